// A file tile of the character assignment window: a picture file's name,
// its 100 x 100 thumbnail (a grey "?" until it is made) and the character
// its picture is assigned to. The border tells its state: red selected,
// green assigned, grey otherwise.
#pragma once
#include <QWidget>

class QLabel;
class TGraphicsFontCharsInfo;

class TFraGraphicFontFile : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TileWidth = 118;
    static constexpr int TileHeight = 154;

    explicit TFraGraphicFontFile(QWidget* Parent = nullptr);

    // Shows the file entry (none detaches the tile); no character.
    void Attach(int Index, TGraphicsFontCharsInfo* Info);
    // The character the file is assigned to; a null character for none.
    void SetAssignedChar(QChar Character);
    void SetSelected(bool Value);
    // Makes the thumbnail when there is none yet and shows it; true when
    // it was made now.
    bool LoadThumbnail();
    // Whether the tile overlaps the visible part of its scroll area.
    bool IsVisible() const;

    TGraphicsFontCharsInfo* Info() const { return FInfo; }
    int Index() const { return FIndex; }
    QChar AssignedChar() const { return FChar; }
    bool Selected() const { return FSelected; }
    QColor BorderColour() const;

    QLabel* InfoLabel1 = nullptr;
    QWidget* PaintBox1 = nullptr;
    QLabel* TxtChar = nullptr;

protected:
    void paintEvent(QPaintEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void UpdateColours();

    TGraphicsFontCharsInfo* FInfo = nullptr;
    int FIndex = -1;
    QChar FChar;
    bool FSelected = false;
};
