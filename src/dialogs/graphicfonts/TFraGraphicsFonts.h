// One character cell of the graphic-font editor: the character, its
// picture with the three guide lines the user drags (baseline, left and
// right line), a button to load a picture file and one to remove it. Files
// dropped on the cell are loaded into it; several files fill this cell and
// the following ones (DistributeFiles through the editor).
#pragma once
#include <QByteArray>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class TGFCharInfo;
class TGPImage;
class TGraphicFont;

class TFraGraphicsFonts : public QWidget
{
    Q_OBJECT

public:
    TFraGraphicsFonts(int Index, QWidget* Parent);
    ~TFraGraphicsFonts() override;

    // Shows a copy of the glyph (none clears the cell).
    void SetGlyph(const TGFCharInfo* Glyph);
    // The file's bytes become the cell's picture, with all guide values 0,
    // when the file is a picture a glyph can show; otherwise the cell keeps
    // its picture and the user is told why, with the file's name (false).
    bool LoadFile(const QString& FileName);
    void Clear();
    // Paint area, picture rectangle and guide positions from the percents.
    void UpdateRects();
    // 0 none, 1 and 2 the baseline's handles, 3 the left, 4 the right line.
    int HandleAt(QPoint P) const;
    bool HasPicture() const { return !FBytes.isEmpty(); }

    int Index;
    QChar Character;
    QString FileName;
    float BaselinePercent = 0;
    float LeftPercent = 0;
    float RightPercent = 0;
    bool Changed = false;
    QRect PictureRect;
    int BaselineY = 0;
    int LeftX = 0;
    int RightX = 0;

    QLabel* LbZeichen = nullptr;
    QPushButton* BtnDatei = nullptr;
    QPushButton* BtnLoeschen = nullptr;
    QWidget* PBZeichen = nullptr;

    // Several files dropped or chosen: the editor spreads them from here.
    std::function<void(TFraGraphicsFonts* Cell, QStringList Files)> OnDistribute;
    std::function<void()> OnChanged;

    const QByteArray& Bytes() const { return FBytes; }

protected:
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SetBytes(const QByteArray& Bytes);
    void PaintPicture(QPainter& Painter);
    void PercentsFromPositions();
    void ChooseFile();
    void AskRemove();

    QByteArray FBytes;
    std::unique_ptr<TGPImage> FImage;
    QRect FPaintArea;
    int FGrabbed = 0;
    int FGrabOffset = 0;
};

// The cell's picture into the font's slot (or the slot emptied).
void StoreGlyph(const TFraGraphicsFonts& Cell, TGraphicFont& Font, int Slot);
