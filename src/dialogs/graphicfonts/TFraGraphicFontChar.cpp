/*
 * Holds one character's picture as a pending edit that reaches the font only through Commit. Two
 * glyphs can be present: FFontGlyph, borrowed from the font, and FNew, owned by the cell and shown
 * in preference. The methods that change the picture set these first and then call ShowPicture,
 * which brings thumbnail, delete button and border into line. The current folder is one static
 * string for all cells, so after changing it UpdateBorder has to be called on them.
 */
#include "dialogs/graphicfonts/TFraGraphicFontChar.h"

#include "dialogs/framework/RangeMessage.h"
#include "dialogs/graphicfonts/TFraGraphicFontFile.h"
#include "dialogs/graphicfonts/TGraphicsFontCharsInfos.h"
#include "text/graphicfonts/TGFCharInfo.h"
#include "text/graphicfonts/TGraphicFont.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

TFraGraphicFontChar::TFraGraphicFontChar(int Slot, QChar Character, QWidget* Parent)
    : QWidget(Parent), FSlot(Slot), FChar(Character)
{
    setObjectName(QStringLiteral("FraGraphicFontChar"));
    setFixedSize(CellWidth, CellHeight);
    TxtChar = new QLabel(QString(Character), this);
    TxtChar->setObjectName(QStringLiteral("TxtChar"));
    TxtChar->setGeometry(8, 4, 40, 24);
    QFont Bold = TxtChar->font();
    Bold.setBold(true);
    Bold.setPixelSize(18);
    TxtChar->setFont(Bold);
    BtnDelete = new QPushButton(QStringLiteral("×"), this);
    BtnDelete->setObjectName(QStringLiteral("BtnDelete"));
    BtnDelete->setToolTip(QStringLiteral("Entfernt\r\ndie Grafik"));
    BtnDelete->setGeometry(CellWidth - 30, 4, 24, 22);
    BtnDelete->hide();
    PaintBox1 = new QWidget(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setGeometry(8, 29, 100, 100);
    PaintBox1->installEventFilter(this);
    // Clear does not report the change itself, since TakeFrom uses it too; the click therefore
    // calls OnChanged afterwards.
    connect(BtnDelete, &QPushButton::clicked, this, [this] {
        Clear();
        if (OnChanged)
            OnChanged();
    });
    UpdateBorder();
}

// Defined here because the unique_ptr member needs the complete type TGFCharInfo, which the header
// only declares.
TFraGraphicFontChar::~TFraGraphicFontChar() = default;

QString& TFraGraphicFontChar::CurrentFolder()
{
    static QString Folder;
    return Folder;
}

TGFCharInfo* TFraGraphicFontChar::Shown() const
{
    return FNew ? FNew.get() : FFontGlyph;
}

// FNew and FFontGlyph must be final before this call, as the button and the border are worked out
// from them.
void TFraGraphicFontChar::ShowPicture(const QImage& Thumbnail)
{
    FThumbnail = Thumbnail;
    BtnDelete->setVisible(HasGlyph());
    UpdateBorder();
    PaintBox1->update();
}

void TFraGraphicFontChar::SetGlyph(TGFCharInfo* Glyph)
{
    // The link is simply dropped; unlike in Clear, the tile is not told and keeps its character.
    Tile = nullptr;
    FNew.reset();
    FRemoved = false;
    FFontGlyph = Glyph;
    ShowPicture(Glyph ? FittedThumbnail(Glyph->Data()) : QImage());
}

// The file is read before anything in the cell changes, so a refusal leaves the old picture in
// place. FFontGlyph is kept but hidden behind FNew. Linking the tile is left to the caller.
bool TFraGraphicFontChar::AssignFile(TGraphicsFontCharsInfo* Info)
{
    QByteArray Bytes;
    QString Why;
    if (!TGFCharInfo::ReadPictureFile(Info->Path, Bytes, &Why)) {
        ShowPictureFileRefused(this, Info->Path, Why);
        return false;
    }
    FNew = TGFCharInfo::CreateFromBytes(Bytes);
    FNew->SetFileName(Info->Path);
    if (!Info->HasThumbnail())
        Info->MakeThumbnail();
    // If the entry is marked unreadable its thumbnail cannot be used, so one is made from the
    // bytes just read.
    ShowPicture(Info->Unreadable ? FittedThumbnail(FNew->Data()) : Info->Thumbnail);
    return true;
}

// A new glyph can be moved because the source cell owns it; a font glyph belongs to the font and
// has to be copied. Source must be a different cell, as it is cleared here. An empty source
// changes nothing.
void TFraGraphicFontChar::TakeFrom(TFraGraphicFontChar& Source)
{
    if (Source.FNew)
        FNew = std::move(Source.FNew);
    else if (Source.FFontGlyph)
        FNew = std::make_unique<TGFCharInfo>(*Source.FFontGlyph);
    else
        return;
    Tile = Source.Tile;
    // Unlinked before Clear, which would otherwise take the character away from the tile that is
    // moving to this cell.
    Source.Tile = nullptr;
    // Kept before Clear replaces the source's thumbnail with an empty image.
    const QImage Picture = Source.FThumbnail;
    Source.Clear();
    ShowPicture(Picture);
}

void TFraGraphicFontChar::Clear()
{
    if (Tile)
        Tile->SetAssignedChar(QChar());
    Tile = nullptr;
    FNew.reset();
    FRemoved = FFontGlyph != nullptr;
    FFontGlyph = nullptr;
    ShowPicture(QImage());
}

void TFraGraphicFontChar::Commit(TGraphicFont& Font)
{
    if (FNew) {
        // Marked before the move, since FNew is null afterwards. A cell with neither a new glyph
        // nor a removal leaves its slot alone.
        FNew->Changed = true;
        Font.SetGlyph(FSlot, std::move(FNew));
    } else if (FRemoved) {
        Font.SetGlyph(FSlot, nullptr);
    }
    FRemoved = false;
}

void TFraGraphicFontChar::DiscardNew()
{
    FNew.reset();
    FRemoved = false;
}

QString TFraGraphicFontChar::GetFileName() const
{
    const TGFCharInfo* G = Shown();
    return G ? G->FileName() : QString();
}

void TFraGraphicFontChar::UpdateBorder()
{
    const QString Path = GetFileName();
    if (!HasGlyph())
        FBorder = QColor(0x80, 0x80, 0x80);
    else if (!CurrentFolder().isEmpty() && Path.startsWith(CurrentFolder(), Qt::CaseInsensitive) &&
             QFileInfo::exists(Path))
        FBorder = QColor(0, 0x80, 0);
    else
        FBorder = Qt::blue;
    update();
}

void TFraGraphicFontChar::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    P.fillRect(rect(), palette().color(QPalette::Window));
    P.setPen(QPen(FBorder, 3));
    // The 3 pixel pen is centred on the line, so the rectangle is drawn from 1 to 114 in a cell
    // 116 wide and covers pixels 0 to 115 without being cut off.
    P.drawRect(rect().adjusted(1, 1, -2, -2));
}

bool TFraGraphicFontChar::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == PaintBox1 && Event->type() == QEvent::Paint) {
        QPainter P(PaintBox1);
        P.fillRect(PaintBox1->rect(), Qt::white);
        if (!FThumbnail.isNull()) {
            P.drawImage(0, 0, FThumbnail);
        } else {
            QFont Font(QStringLiteral("Arial"));
            Font.setPixelSize(60);
            P.setFont(Font);
            P.setPen(QColor(0x80, 0x80, 0x80));
            P.drawText(PaintBox1->rect(), Qt::AlignCenter, QString(FChar));
        }
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}
