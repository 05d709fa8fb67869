/*
 * Edits the picture of one character together with its baseline and its left and right limits. A
 * picture comes from a glyph through SetGlyph, or from a file chosen or dropped; several files at
 * once are handed to OnDistribute. The three limits are kept as percentages of the picture, and
 * UpdateRects derives the pixel positions used for painting and hit testing. A drag works the
 * other way: it moves a pixel position, and PercentsFromPositions then writes the percentages.
 * StoreGlyph finally turns the cell into a glyph in the font.
 */
#include "dialogs/graphicfonts/TFraGraphicsFonts.h"

#include "dialogs/framework/RangeMessage.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/OutsideText.h"
#include "platform/gdiplus/TGPImage.h"
#include "platform/gdiplus/TGPImageDecoder.h"
#include "text/graphicfonts/TGFCharInfo.h"
#include "text/graphicfonts/TGraphicFont.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace {

// The folder picture files were last taken from, for the program run.
QString LastFolder;

// Folders, web addresses and files that do not exist are left out, and the order of the rest is
// kept. Null data gives an empty list.
QStringList LocalFiles(const QMimeData* Data)
{
    QStringList Files;
    if (Data)
        for (const QUrl& Url : Data->urls())
            if (Url.isLocalFile() && QFileInfo(Url.toLocalFile()).isFile())
                Files << Url.toLocalFile();
    return Files;
}

} // namespace

// Index must be a valid position in GraphicFontChars(), as it is used there without a check.
TFraGraphicsFonts::TFraGraphicsFonts(int Index, QWidget* Parent)
    : QWidget(Parent), Index(Index), Character(GraphicFontChars()[size_t(Index)])
{
    setObjectName(QStringLiteral("FraGraphicsFonts%1").arg(Index));
    setFixedSize(142, 142);
    setAcceptDrops(true);
    auto* Caption = new QLabel(QStringLiteral("Zeichen:"), this);
    Caption->setGeometry(4, 4, 50, 18);
    LbZeichen = new QLabel(QString(Character), this);
    LbZeichen->setObjectName(QStringLiteral("LbZeichen"));
    LbZeichen->setGeometry(56, 4, 20, 18);
    BtnDatei = new QPushButton(QStringLiteral("..."), this);
    BtnDatei->setObjectName(QStringLiteral("BtnDatei"));
    BtnDatei->setToolTip(QStringLiteral("Grafik laden ..."));
    BtnDatei->setGeometry(86, 2, 26, 22);
    BtnLoeschen = new QPushButton(QStringLiteral("X"), this);
    BtnLoeschen->setObjectName(QStringLiteral("BtnLoeschen"));
    BtnLoeschen->setToolTip(QStringLiteral("Grafik entfernen"));
    BtnLoeschen->setGeometry(114, 2, 26, 22);
    BtnLoeschen->setEnabled(false);
    PBZeichen = new QWidget(this);
    PBZeichen->setObjectName(QStringLiteral("PBZeichen"));
    PBZeichen->setGeometry(0, 26, 142, 116);
    // Without tracking, move events would arrive only while a button is held, and the cursor could
    // not change over a handle.
    PBZeichen->setMouseTracking(true);
    PBZeichen->installEventFilter(this);
    connect(BtnDatei, &QPushButton::clicked, this, &TFraGraphicsFonts::ChooseFile);
    connect(BtnLoeschen, &QPushButton::clicked, this, &TFraGraphicsFonts::AskRemove);
    UpdateRects();
}

TFraGraphicsFonts::~TFraGraphicsFonts() = default;

// FImage is null after this unless the bytes gave a usable picture, so other methods need only
// test the pointer. The bytes are kept even when decoding fails, and the remove button follows
// them, not the image. The rectangles still fit the old picture; callers must run UpdateRects once
// the percentages are set too.
void TFraGraphicsFonts::SetBytes(const QByteArray& Bytes)
{
    FBytes = Bytes;
    FImage = Bytes.isEmpty() ? nullptr : TGPImage::FromData(Bytes);
    if (FImage && (FImage->GetLastStatus() != TGPStatus::Ok || FImage->GetWidth() <= 0))
        FImage.reset();
    BtnLoeschen->setEnabled(!FBytes.isEmpty());
}

// Takes over the glyph's own Changed flag and does not call OnChanged, since filling a cell is not
// an edit by the user.
void TFraGraphicsFonts::SetGlyph(const TGFCharInfo* Glyph)
{
    if (Glyph) {
        Changed = Glyph->Changed;
        FileName = Glyph->FileName();
        BaselinePercent = Glyph->BaselinePercent;
        LeftPercent = Glyph->LeftPercent;
        RightPercent = Glyph->RightPercent;
        SetBytes(Glyph->Data());
    } else {
        Changed = false;
        FileName.clear();
        BaselinePercent = LeftPercent = RightPercent = 0;
        SetBytes(QByteArray());
    }
    UpdateRects();
    PBZeichen->update();
}

bool TFraGraphicsFonts::LoadFile(const QString& Name)
{
    QByteArray Bytes;
    QString Why;
    if (!TGFCharInfo::ReadPictureFile(Name, Bytes, &Why)) {
        ShowPictureFileRefused(this, Name, Why);
        return false;
    }
    SetBytes(Bytes);
    FileName = Name;
    // The old limits belonged to another picture. Zero puts all three lines on the edges of the
    // new one.
    BaselinePercent = LeftPercent = RightPercent = 0;
    UpdateRects();
    PBZeichen->update();
    Changed = true;
    if (OnChanged)
        OnChanged();
    return true;
}

void TFraGraphicsFonts::Clear()
{
    SetGlyph(nullptr);
    // Set after SetGlyph, which has just reset the flag to false.
    Changed = true;
    if (OnChanged)
        OnChanged();
}

void TFraGraphicsFonts::UpdateRects()
{
    // The margins of 10 pixels at the left, right and bottom leave room for the handles. A box of
    // 142 x 116 gives a paint area of 122 x 106 starting at x 10.
    FPaintArea = QRect(10, 0, PBZeichen->width() - 20, PBZeichen->height() - 10);
    PictureRect = FPaintArea;
    if (FImage) {
        const double W = FImage->GetWidth(), H = FImage->GetHeight();
        // The smaller ratio lets the whole picture fit, and small pictures are enlarged. For 200 x
        // 100 the ratios are 0.61 and 1.06, so it becomes 122 x 61 at x 10, y 22; 50 x 50 becomes
        // 106 x 106 at x 18, y 0.
        const double S = std::min(FPaintArea.width() / W, FPaintArea.height() / H);
        const int PW = int(std::lround(W * S)), PH = int(std::lround(H * S));
        PictureRect = QRect(FPaintArea.left() + (FPaintArea.width() - PW) / 2,
                            FPaintArea.top() + (FPaintArea.height() - PH) / 2, PW, PH);
    }
    // QRectF counts bottom and right as position plus size, where QRect gives one less, so
    // percentages refer to the full extent. For the 122 x 61 picture at y 22 the bottom is 83, and
    // a baseline of 20 percent lies 12 pixels higher, at 71.
    const QRectF R(PictureRect);
    BaselineY = int(R.bottom() - std::lround(R.height() * BaselinePercent / 100));
    LeftX = int(R.left() + std::lround(R.width() * LeftPercent / 100));
    RightX = int(R.right() - std::lround(R.width() * RightPercent / 100));
}

// Reverses UpdateRects, but from whole pixels: the baseline at 71 of the example comes back as
// about 19.7 percent, not 20. It is therefore meant for a drag, not for a mere resize. An empty
// rectangle keeps the old percentages and avoids a division by zero.
void TFraGraphicsFonts::PercentsFromPositions()
{
    const QRectF R(PictureRect);
    if (R.height() <= 0 || R.width() <= 0)
        return;
    BaselinePercent = float((R.bottom() - BaselineY) * 100 / R.height());
    LeftPercent = float((LeftX - R.left()) * 100 / R.width());
    RightPercent = float((R.right() - RightX) * 100 / R.width());
}

// Returns 1 or 2 for the left or right end of the baseline, 3 for the left limit, 4 for the right
// limit and 0 for no handle. The areas lie in the margin outside the picture, so a press on the
// picture itself grabs nothing. When both limits meet in the middle, the left one is found first.
int TFraGraphicsFonts::HandleAt(QPoint P) const
{
    if (!FImage)
        return 0;
    const QRect R = PictureRect;
    const int Y = BaselineY;
    if (QRect(QPoint(R.left() - 10, Y - 4), QPoint(R.left() - 1, Y + 4)).contains(P))
        return 1;
    if (QRect(QPoint(R.right() + 1, Y - 4), QPoint(R.right() + 10, Y + 4)).contains(P))
        return 2;
    if (QRect(QPoint(LeftX - 4, R.bottom() + 1), QPoint(LeftX + 4, R.bottom() + 10)).contains(P))
        return 3;
    if (QRect(QPoint(RightX - 4, R.bottom() + 1), QPoint(RightX + 4, R.bottom() + 10)).contains(P))
        return 4;
    return 0;
}

void TFraGraphicsFonts::PaintPicture(QPainter& Painter)
{
    Painter.fillRect(PBZeichen->rect(), palette().color(QPalette::Button));
    if (!FImage) {
        QFont Font(QStringLiteral("Arial"));
        Font.setPixelSize(80);
        Painter.setFont(Font);
        Painter.setPen(QColor(0x80, 0x80, 0x80));
        Painter.drawText(FPaintArea, Qt::AlignCenter, QString(Character));
        return;
    }
    Painter.fillRect(PictureRect, Qt::white);
    {
        // Saved and restored so that settings made while drawing the picture do not carry over to
        // the lines below.
        Painter.save();
        TMyGraphics Graphics(&Painter, false, true);
        Graphics.DrawImage(*FImage, TGPRectF(QRectF(PictureRect)));
        Painter.restore();
    }
    const QRect R = PictureRect;
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setPen(Qt::black);
    Painter.setBrush(Qt::black);
    const int Y = BaselineY;
    Painter.drawLine(R.left(), Y, R.right(), Y);
    // The triangles point at the picture and fill the same 10 pixel margin that HandleAt tests;
    // their positions have to be changed together.
    Painter.drawPolygon(QPolygon({QPoint(R.left() - 1, Y), QPoint(R.left() - 10, Y - 5), QPoint(R.left() - 10, Y + 5)}));
    Painter.drawPolygon(
        QPolygon({QPoint(R.right() + 1, Y), QPoint(R.right() + 10, Y - 5), QPoint(R.right() + 10, Y + 5)}));
    for (int X : {LeftX, RightX}) {
        Painter.drawLine(X, R.top(), X, R.bottom());
        Painter.drawPolygon(QPolygon({QPoint(X, R.bottom() + 1), QPoint(X - 5, R.bottom() + 10), QPoint(X + 5, R.bottom() + 10)}));
    }
}

bool TFraGraphicsFonts::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != PBZeichen)
        return QWidget::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::Paint: {
        QPainter Painter(PBZeichen);
        PaintPicture(Painter);
        return true;
    }
    case QEvent::Resize:
        // The percentages stay as they are and the lines are placed anew from them, so they keep
        // their relative position.
        UpdateRects();
        return false;
    case QEvent::MouseButtonPress: {
        auto* E = static_cast<QMouseEvent*>(Event);
        const QPoint P = E->position().toPoint();
        // A press with another button also clears the grabbed handle and so ends a drag under way.
        FGrabbed = E->button() == Qt::LeftButton ? HandleAt(P) : 0;
        // The distance between pointer and line is remembered so the line does not jump on the
        // first move. Pressing at y 74 with the baseline at 71 stores 3; moving to 80 then asks
        // for 77.
        if (FGrabbed == 1 || FGrabbed == 2)
            FGrabOffset = P.y() - BaselineY;
        else if (FGrabbed == 3)
            FGrabOffset = P.x() - LeftX;
        else if (FGrabbed == 4)
            FGrabOffset = P.x() - RightX;
        return FGrabbed != 0;
    }
    case QEvent::MouseMove: {
        auto* E = static_cast<QMouseEvent*>(Event);
        const QPoint P = E->position().toPoint();
        // No drag is under way, so only the cursor is adapted: vertical for the baseline,
        // horizontal for the side limits.
        if (!(E->buttons() & Qt::LeftButton) || FGrabbed == 0) {
            const int H = HandleAt(P);
            PBZeichen->setCursor(H == 1 || H == 2 ? Qt::SplitVCursor : H ? Qt::SplitHCursor : Qt::ArrowCursor);
            return false;
        }
        // Each line stays in its half of the picture.
        const QRect R = PictureRect;
        // For the picture of 122 x 61 at x 10, y 22 the middle is x 71, y 52: the baseline can
        // move from 52 to 82, the left limit from 10 to 71 and the right one from 71 to 131. The
        // limits can meet but not cross.
        const int MidY = R.top() + R.height() / 2, MidX = R.left() + R.width() / 2;
        if (FGrabbed <= 2)
            BaselineY = std::clamp(P.y() - FGrabOffset, MidY, R.bottom());
        else if (FGrabbed == 3)
            LeftX = std::clamp(P.x() - FGrabOffset, R.left(), MidX);
        else
            RightX = std::clamp(P.x() - FGrabOffset, MidX, R.right());
        // Done before OnChanged, so that a listener already reads the new percentages.
        PercentsFromPositions();
        Changed = true;
        PBZeichen->update();
        if (OnChanged)
            OnChanged();
        return true;
    }
    case QEvent::MouseButtonRelease:
        FGrabbed = 0;
        return false;
    default:
        return false;
    }
}

void TFraGraphicsFonts::dragEnterEvent(QDragEnterEvent* Event)
{
    // Without this acceptance Qt delivers no drop, so the cell refuses data that holds no existing
    // local file.
    if (!LocalFiles(Event->mimeData()).isEmpty())
        Event->acceptProposedAction();
}

void TFraGraphicsFonts::dropEvent(QDropEvent* Event)
{
    const QStringList Files = LocalFiles(Event->mimeData());
    if (Files.isEmpty())
        return;
    Event->acceptProposedAction();
    // One file belongs to this cell. Several are passed on with the cell they were dropped on, and
    // are ignored when OnDistribute is not set.
    if (Files.size() == 1)
        LoadFile(Files.first());
    else if (OnDistribute)
        OnDistribute(this, Files);
}

void TFraGraphicsFonts::ChooseFile()
{
    const QStringList Files = QFileDialog::getOpenFileNames(
        this, QStringLiteral("Grafik laden ..."), LastFolder,
        QStringLiteral("Alle (*.tif;*.png;*.jpg;*.jpeg;*.bmp;*.emf;*.wmf) (*.tif *.vgf *.png *.jpg *.jpeg *.bmp *.ico "
                       "*.emf *.wmf);;Tag Image File Format (*.tif);;Portable Network Graphics (*.png);;"
                       "JPEG-Grafikdatei (*.jpg);;JPEG-Grafikdatei (*.jpeg);;Bitmaps (*.bmp);;"
                       "Erweiterte Metadateien (*.emf);;Metadateien (*.wmf)"));
    // An empty list means the user cancelled; the remembered folder then stays as it was.
    if (Files.isEmpty())
        return;
    // Shared by all cells, and remembered even if the file is refused afterwards.
    LastFolder = QFileInfo(Files.first()).absolutePath();
    if (Files.size() == 1)
        LoadFile(Files.first());
    else if (OnDistribute)
        OnDistribute(this, Files);
}

void TFraGraphicsFonts::AskRemove()
{
    TExtDialog Ask(this);
    Ask.Title = QStringLiteral("Entfernen?");
    Ask.DialogType = mtConfirmation;
    Ask.Info = {QStringLiteral("Soll die Grafik für das Zeichen %1").arg(CaptionText(QString(Character))),
                QStringLiteral("wirklich entfernt werden?")};
    Ask.SetBtnSystem(mbYes | mbNo);
    if (Ask.Execute() == 6)
        Clear();
}

// Builds a fresh glyph from the cell's bytes and gives it to the font; a cell without picture
// empties the slot. The Changed flag is passed on as it stands, so a glyph that was merely shown
// keeps the flag it came with.
void StoreGlyph(const TFraGraphicsFonts& Cell, TGraphicFont& Font, int Slot)
{
    if (!Cell.HasPicture()) {
        Font.SetGlyph(Slot, nullptr);
        return;
    }
    auto Glyph = TGFCharInfo::CreateFromBytes(Cell.Bytes());
    Glyph->SetFileName(Cell.FileName);
    Glyph->BaselinePercent = Cell.BaselinePercent;
    Glyph->LeftPercent = Cell.LeftPercent;
    Glyph->RightPercent = Cell.RightPercent;
    Glyph->Changed = Cell.Changed;
    Font.SetGlyph(Slot, std::move(Glyph));
}
