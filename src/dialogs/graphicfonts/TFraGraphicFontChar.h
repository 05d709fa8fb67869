// A character cell of the character assignment window: the character, the
// picture it has (the font's glyph, or a new glyph made from a dropped
// file) as a 100 x 100 thumbnail, and a button that removes the picture.
// The border tells where the picture comes from: green from a file of the
// current folder, blue from elsewhere, grey without picture.
#pragma once
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class TFraGraphicFontFile;
class TGFCharInfo;
class TGraphicFont;
class TGraphicsFontCharsInfo;

class TFraGraphicFontChar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int CellWidth = 116;
    static constexpr int CellHeight = 134;

    TFraGraphicFontChar(int Slot, QChar Character, QWidget* Parent = nullptr);
    ~TFraGraphicFontChar() override;

    // The folder whose files count as current, ending with "/"; shared by
    // every cell.
    static QString& CurrentFolder();

    // Shows the font's glyph (not owned; none for an empty slot); a new
    // glyph and the linked tile are dropped.
    void SetGlyph(TGFCharInfo* Glyph);
    // A new glyph made from the file, when it is a picture a glyph can
    // show; otherwise the cell stays as it was and the user is told why,
    // with the file's name (false).
    bool AssignFile(TGraphicsFontCharsInfo* Info);
    // Takes the picture of another cell: its new glyph, else a copy of its
    // font glyph.
    void TakeFrom(TFraGraphicFontChar& Source);
    // No picture; the linked tile loses its character.
    void Clear();
    // The cell's result into the font's slot: its new glyph (marked
    // changed), or an empty slot when the user removed the picture.
    void Commit(TGraphicFont& Font);
    void DiscardNew();
    void UpdateBorder();
    // The source path of the new glyph, else of the font's glyph, else "".
    QString GetFileName() const;
    bool HasGlyph() const { return Shown() != nullptr; }
    bool HasNewGlyph() const { return FNew != nullptr; }

    int Slot() const { return FSlot; }
    QChar Character() const { return FChar; }
    QColor BorderColour() const { return FBorder; }
    const QImage& Thumbnail() const { return FThumbnail; }
    TFraGraphicFontFile* Tile = nullptr;

    QLabel* TxtChar = nullptr;
    QWidget* PaintBox1 = nullptr;
    QPushButton* BtnDelete = nullptr;

    std::function<void()> OnChanged;

protected:
    void paintEvent(QPaintEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TGFCharInfo* Shown() const;
    void ShowPicture(const QImage& Thumbnail);

    int FSlot;
    QChar FChar;
    TGFCharInfo* FFontGlyph = nullptr;
    std::unique_ptr<TGFCharInfo> FNew;
    // The user removed the font's picture: the slot is emptied on commit.
    bool FRemoved = false;
    QImage FThumbnail;
    QColor FBorder;
};
