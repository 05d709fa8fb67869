/*
 * Shows one picture file as a tile and reflects its selection and assignment. The file entry is
 * borrowed and holds the thumbnail, so the tile keeps no picture of its own and can be attached to
 * another entry at any time. Changes of state end in UpdateColours, which refreshes the character
 * label and repaints the border, while the picture area is repainted separately when the entry or
 * its thumbnail changes.
 */
#include "dialogs/graphicfonts/TFraGraphicFontFile.h"

#include "dialogs/graphicfonts/TGraphicsFontCharsInfos.h"
#include "foundation/runtime/OutsideText.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>

TFraGraphicFontFile::TFraGraphicFontFile(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("FraGraphicFontFile"));
    setFixedSize(TileWidth, TileHeight);
    InfoLabel1 = NewPlainLabel(QString(), this);
    InfoLabel1->setObjectName(QStringLiteral("InfoLabel1"));
    InfoLabel1->setGeometry(5, 4, TileWidth - 10, 18);
    InfoLabel1->setAlignment(Qt::AlignCenter);
    PaintBox1 = new QWidget(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setGeometry(9, 24, 100, 100);
    PaintBox1->installEventFilter(this);
    TxtChar = NewPlainLabel(QString(), this);
    TxtChar->setObjectName(QStringLiteral("TxtChar"));
    TxtChar->setGeometry(5, 127, TileWidth - 10, 22);
    TxtChar->setAlignment(Qt::AlignCenter);
    QFont Bold = TxtChar->font();
    Bold.setBold(true);
    Bold.setPixelSize(18);
    TxtChar->setFont(Bold);
    TxtChar->hide();
    UpdateColours();
}

void TFraGraphicFontFile::Attach(int Index, TGraphicsFontCharsInfo* Info)
{
    FIndex = Index;
    FInfo = Info;
    // Character and selection belong to the previous entry, so a reused tile must not carry them
    // over.
    FChar = QChar();
    FSelected = false;
    InfoLabel1->setText(Info ? QFileInfo(Info->Path).fileName() : QString());
    InfoLabel1->setToolTip(Info ? ToolTipHtml(Info->Path) : QString());
    UpdateColours();
    PaintBox1->update();
}

void TFraGraphicFontFile::SetAssignedChar(QChar Character)
{
    FChar = Character;
    UpdateColours();
}

void TFraGraphicFontFile::SetSelected(bool Value)
{
    FSelected = Value;
    UpdateColours();
}

// False means nothing was made by this call, which covers a detached tile too; the repaint is then
// spared.
bool TFraGraphicFontFile::LoadThumbnail()
{
    if (!FInfo || !FInfo->MakeThumbnail())
        return false;
    PaintBox1->update();
    return true;
}

bool TFraGraphicFontFile::IsVisible() const
{
    // The tile sits in the scroll area's content widget.
    const QWidget* Content = parentWidget();
    const QWidget* Viewport = Content ? Content->parentWidget() : nullptr;
    if (!Viewport)
        return false;
    // The viewport is mapped into content coordinates, the ones geometry() uses. Scrolled down by
    // 300 with a viewport 400 high, Area runs from 300 to 699: a tile with its top at 616 counts
    // as visible, one whose bottom is at 299 does not. Only the vertical position is tested, and a
    // partial overlap is enough.
    const QRect Area(Content->mapFrom(Viewport, QPoint(0, 0)), Viewport->size());
    return geometry().top() < Area.bottom() + 1 && geometry().bottom() >= Area.top();
}

// Selection wins over assignment. FChar is kept meanwhile, so the green returns when the tile is
// deselected.
QColor TFraGraphicFontFile::BorderColour() const
{
    if (FSelected)
        return Qt::red;
    return FChar.isNull() ? QColor(0x80, 0x80, 0x80) : QColor(0, 0x80, 0);
}

void TFraGraphicFontFile::UpdateColours()
{
    TxtChar->setText(FChar.isNull() ? QString() : QString(FChar));
    TxtChar->setVisible(!FChar.isNull());
    QPalette P = TxtChar->palette();
    P.setColor(QPalette::WindowText, FSelected ? QColor(Qt::red) : FChar.isNull() ? QColor(Qt::black) : QColor(0, 0x80, 0));
    TxtChar->setPalette(P);
    update();
}

void TFraGraphicFontFile::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    P.fillRect(rect(), Qt::white);
    P.setPen(QPen(BorderColour(), 3));
    P.drawRect(rect().adjusted(1, 1, -2, -2));
}

bool TFraGraphicFontFile::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == PaintBox1 && Event->type() == QEvent::Paint) {
        QPainter P(PaintBox1);
        // Asked anew at each paint, so a thumbnail made in the meantime replaces the "?" with the
        // next repaint.
        if (FInfo && FInfo->HasThumbnail()) {
            P.drawImage(0, 0, FInfo->Thumbnail);
        } else {
            QFont Font(QStringLiteral("Arial"));
            Font.setPointSize(10);
            P.setFont(Font);
            P.setPen(QColor(0x80, 0x80, 0x80));
            P.drawText(PaintBox1->rect(), Qt::AlignCenter, QStringLiteral("?"));
        }
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}
