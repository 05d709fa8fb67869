/*
 * Implements small Qt widgets that show text or scrollable content, plus the path shortening one
 * of them uses when it paints. The info label keeps its full text and shortens only what it draws,
 * while the text box resizes an inner label whenever its text, border or size changes. The scroll
 * box watches its viewport through an event filter, pans a snapshot of it during a drag and moves
 * the scroll bars when the drag ends. The expand box sends clicks on itself and on its arrow
 * button through one toggle, which then calls the owner's handlers.
 */
#include "controls/Labels.h"

#include "platform/base/Graphemes.h"

#include "controls/ImageButtons.h"

#include <algorithm>
#include <memory>
#include <QAbstractSlider>
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleOptionFrame>

// ---------------------------------------------------------------- TFormatLabel

TFormatLabel::TFormatLabel(QWidget* Parent) : QLabel(Parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TFormatLabel::SetFormat(const QString& Value)
{
    // An equal format returns before setText, so a text already filled in by SetArgs stays. A new
    // format is shown raw until SetArgs runs.
    if (Value == FFormat)
        return;
    FFormat = Value;
    setText(Value);
    repaint();
}

// Formats the stored FFormat, so it can be called again with new values once SetFormat has run. A
// failure becomes the label's text instead of reaching the caller.
void TFormatLabel::SetArgs(const QList<TFormatArg>& Args)
{
    try {
        setText(FormatArgs(FFormat, Args));
    } catch (const EConvertError& e) {
        setText(e.Message());
    } catch (...) {
        setText(QStringLiteral("?FEH?"));
    }
}

// ---------------------------------------------------------------- TInfoLabel

namespace {

// Where the kept head of a path ends (the index of the separator after it)
// and which separator the path uses; -1 when Text is no path that can be
// shortened. Drive-letter paths keep "C:\", server paths "\\server\";
// absolute and home-relative paths keep their first folder ("/home/",
// "~/Daten/").
qsizetype PathHeadEnd(const QString& Text, QChar& Separator)
{
    if (Text.startsWith(QLatin1String("\\\\"))) {
        Separator = QLatin1Char('\\');
        // Searching from 2 skips the leading pair. Without a separator after the server name this
        // gives -1, and the caller elides the text as plain text.
        return Text.indexOf(Separator, 2);
    }
    // The first character is not checked. On a text shorter than three characters mid returns less
    // than two, so the comparison simply fails.
    if (Text.mid(1, 2) == QLatin1String(":\\")) {
        Separator = QLatin1Char('\\');
        return 2;
    }
    Separator = QLatin1Char('/');
    if (Text.startsWith(QLatin1Char('/')))
        return Text.indexOf(Separator, 1);
    if (Text.startsWith(QLatin1String("~/")))
        return Text.indexOf(Separator, 2);
    return -1;
}

} // namespace

// Text that fits is returned unchanged. For "C:\Users\Docs\a.txt" the head ends at 2 and the last
// separator is at 13, so head is "C:\", middle "Users\Docs" and tail "\a.txt". The loop tries
// "C:\Users\Docs...\a.txt", then "C:\Users\Doc...\a.txt" and so on, down to "C:\...\a.txt".
QString ShortenInfoText(const QString& Text, const QFontMetrics& Metrics, int Width)
{
    if (Metrics.horizontalAdvance(Text) <= Width)
        return Text;
    QChar Separator;
    const qsizetype HeadEnd = PathHeadEnd(Text, Separator);
    const qsizetype LastSep = Text.lastIndexOf(Separator);
    if (HeadEnd < 0 || LastSep < HeadEnd)
        return Metrics.elidedText(Text, Qt::ElideRight, Width);
    // Keep the head and the file name; drop characters from the end of the
    // folders between them until the text fits.
    const QString dots = QStringLiteral("...");
    const QString tail = Text.mid(LastSep);
    const QString head = Text.left(HeadEnd + 1);
    // When the separator after the head is also the last one, nothing lies between them; middle is
    // empty and the loop is skipped.
    QString middle = LastSep > HeadEnd ? Text.mid(HeadEnd + 1, LastSep - HeadEnd - 1) : QString();
    while (!middle.isEmpty()) {
        const QString candidate = head + middle + dots + tail;
        if (Metrics.horizontalAdvance(candidate) <= Width)
            return candidate;
        // The loop ends because each pass takes something off middle, a whole grapheme at a time
        // so that no combined character is cut in half.
        ChopLastGrapheme(middle);
    }
    const QString shortest = head + dots + tail;
    if (Metrics.horizontalAdvance(shortest) <= Width)
        return shortest;
    // Even head, dots and file name are too wide here, so the end of the file name is given up as
    // well.
    return Metrics.elidedText(shortest, Qt::ElideRight, Width);
}

TInfoLabel::TInfoLabel(QWidget* Parent) : QLabel(Parent)
{
    setTextFormat(Qt::PlainText);
    // paintEvent fills the background itself from the Window colour set below.
    setAutoFillBackground(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TInfoLabel::SetIndent(int Value)
{
    if (Value == FIndent)
        return;
    FIndent = Value;
    update();
}

void TInfoLabel::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    // The width is measured from the text at this moment. An unchanged Value does not return
    // early, so calling again with true measures anew. The extra 4 are the 2 pixels per side that
    // paintEvent leaves beside the indent: 100 pixels of text with an indent of 3 give 110.
    if (Value)
        resize(fontMetrics().horizontalAdvance(text()) + 2 * FIndent + 4, height());
    update();
}

QSize TInfoLabel::sizeHint() const
{
    return QLabel::sizeHint() + QSize(2 * FIndent + 4, 0);
}

QSize TInfoLabel::minimumSizeHint() const
{
    return QLabel::minimumSizeHint() + QSize(2 * FIndent + 4, 0);
}

QString TInfoLabel::ShownText() const
{
    if (FAutoSize)
        return text();
    // Uses the same allowance as paintEvent's text rectangle: a width of 120 with an indent of 3
    // leaves 110. A label narrower than its margins counts as 0, not as a negative width.
    return ShortenInfoText(text(), fontMetrics(), std::max(width() - 2 * FIndent - 4, 0));
}

void TInfoLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = rect();
    frame.lineWidth = 1;
    frame.state |= QStyle::State_Sunken;
    painter.fillRect(rect(), palette().color(QPalette::Window));
    style()->drawPrimitive(QStyle::PE_FrameLineEdit, &frame, &painter, this);
    const QRect textRect = rect().adjusted(FIndent + 2, 1, -FIndent - 2, -1);
    int flags = int(alignment()) | Qt::TextExpandTabs;
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    else
        flags |= Qt::TextSingleLine;
    const QString shown = ShownText();
    if (!isEnabled()) {
        // A disabled text is embossed: the light copy, one pixel right and down, must come first
        // so that the dark one drawn at the end lies over it.
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(textRect.translated(1, 1), flags, shown);
        painter.setPen(palette().color(QPalette::Dark));
    } else {
        painter.setPen(palette().color(QPalette::WindowText));
    }
    painter.drawText(textRect, flags, shown);
}

// ---------------------------------------------------------------- TTextBox

TTextBox::TTextBox(QWidget* Parent) : QScrollArea(Parent)
{
    FLabel = new QLabel;
    FLabel->setTextFormat(Qt::PlainText);
    FLabel->setWordWrap(true);
    FLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FLabel->setAutoFillBackground(true);
    QPalette pal = FLabel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    FLabel->setPalette(pal);
    setPalette(pal);
    setBackgroundRole(QPalette::Window);
    // The scroll area takes ownership of the label here. With widgetResizable off it leaves the
    // label's size alone, so AdjustTextHeight has to set it.
    setWidget(FLabel);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Calls AdjustTextHeight, which uses FLabel, so the label must exist by now.
    SetBorderSingle(false);
    resize(185, 41);
}

QString TTextBox::Text() const { return FLabel->text(); }

void TTextBox::SetText(const QString& Value)
{
    if (Value == FLabel->text())
        return;
    FLabel->setText(Value);
    AdjustTextHeight();
}

Qt::Alignment TTextBox::Alignment() const { return FLabel->alignment() & Qt::AlignHorizontal_Mask; }

void TTextBox::SetAlignment(Qt::Alignment Value)
{
    // The vertical part of Value is dropped; the text stays at the top, where scrolling starts.
    FLabel->setAlignment((Value & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
}

void TTextBox::SetBorderSingle(bool Value)
{
    setFrameShape(Value ? QFrame::StyledPanel : QFrame::NoFrame);
    setFrameShadow(QFrame::Sunken);
    AdjustTextHeight();
}

void TTextBox::AdjustTextHeight()
{
    // The label is as wide as the box without the scroll bar's room and as
    // high as the wrapped text.
    const int frame = 2 * frameWidth();
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The 4 is the label's margin of 2 on both sides, added again in the final resize. A box 185
    // wide without a frame measures the text at 181.
    int width = std::max(this->width() - frame - 4, 1);
    const QRect free(0, 0, width, 100000);
    int h = FLabel->fontMetrics()
                .boundingRect(free, Qt::TextWordWrap | Qt::TextExpandTabs, FLabel->text())
                .height();
    // The text is too high, so a vertical scroll bar will appear and take room. Wrapping again at
    // the narrower width can add lines, hence the second measurement. With a bar of 16, 181
    // becomes 165 and the label ends up 169 wide.
    if (h > this->height() - frame - 4) {
        width = std::max(width - barWidth, 1);
        h = FLabel->fontMetrics()
                .boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::TextExpandTabs, FLabel->text())
                .height();
    }
    FLabel->setContentsMargins(2, 2, 2, 2);
    FLabel->resize(width + 4, h + 4);
}

void TTextBox::resizeEvent(QResizeEvent* Event)
{
    QScrollArea::resizeEvent(Event);
    AdjustTextHeight();
}

// ---------------------------------------------------------------- TVarnScrollBox

namespace {
TScrollCode ScrollCodeOf(int Action)
{
    switch (Action) {
    case QAbstractSlider::SliderSingleStepSub: return scLineUp;
    case QAbstractSlider::SliderSingleStepAdd: return scLineDown;
    case QAbstractSlider::SliderPageStepSub: return scPageUp;
    case QAbstractSlider::SliderPageStepAdd: return scPageDown;
    case QAbstractSlider::SliderToMinimum: return scTop;
    case QAbstractSlider::SliderToMaximum: return scBottom;
    case QAbstractSlider::SliderMove: return scTrack;
    // Also covers SliderNoAction, the state when a value is set by code and not by a user action
    // on the bar.
    default: return scPosition;
    }
}
} // namespace

TVarnScrollBox::TVarnScrollBox(QWidget* Parent) : QScrollArea(Parent)
{
    viewport()->installEventFilter(this);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        const bool horz = bar == horizontalScrollBar();
        // Shared by the two lambdas of one bar. Qt emits actionTriggered before the resulting
        // valueChanged, so the second lambda finds the action behind the change and then resets
        // it.
        auto lastAction = std::make_shared<int>(QAbstractSlider::SliderNoAction);
        connect(bar, &QAbstractSlider::actionTriggered, this, [lastAction](int Action) { *lastAction = Action; });
        connect(bar, &QAbstractSlider::valueChanged, this, [this, horz, lastAction](int Value) {
            int position = Value; // a value written back is not used
            const TScrollCode code = ScrollCodeOf(*lastAction);
            *lastAction = QAbstractSlider::SliderNoAction;
            if (horz && OnScrollHorz)
                OnScrollHorz(this, code, position);
            else if (!horz && OnScrollVert)
                OnScrollVert(this, code, position);
        });
    }
}

void TVarnScrollBox::BeginPan(QWidget* Control, int X, int Y)
{
    if (Panning())
        return;
    // With both bars hidden and both ranges empty there is nothing to scroll, so no pan starts.
    if (!horizontalScrollBar()->isVisible() && !verticalScrollBar()->isVisible() &&
        horizontalScrollBar()->maximum() == 0 && verticalScrollBar()->maximum() == 0)
        return;
    FPanned = Control;
    // Must be taken before Control is hidden below, or the picture would lack it.
    FSnapshot = viewport()->grab().toImage();
    if (FSnapshot.isNull())
        FSnapshot = QImage(viewport()->size(), QImage::Format_RGB32);
    // X and Y are relative to Control, or to the viewport when it is null. FStart is kept in
    // viewport coordinates, which PanMove and EndPan expect for their own X and Y.
    FStart = Control ? Control->mapTo(viewport(), QPoint(X, Y)) : QPoint(X, Y);
    // A child is painted above its parent, so a visible control would cover the pan picture drawn
    // on the viewport.
    if (Control)
        Control->hide();
}

// Leaves the scroll bars alone: the snapshot is redrawn shifted by the distance from FStart, with
// white where it no longer reaches. The update leads to the Paint case of eventFilter.
void TVarnScrollBox::PanMove(int X, int Y)
{
    if (!Panning())
        return;
    FPanPicture = QImage(viewport()->size(), QImage::Format_RGB32);
    FPanPicture.fill(Qt::white);
    {
        QPainter painter(&FPanPicture);
        painter.drawImage(QPoint(X - FStart.x(), Y - FStart.y()), FSnapshot);
    }
    viewport()->setCursor(Qt::ClosedHandCursor);
    viewport()->update();
}

void TVarnScrollBox::EndPan(int X, int Y)
{
    if (!Panning())
        return;
    // Content follows the mouse, so the value moves the opposite way: from 100 to 130 a bar at 50
    // goes to 20. setValue keeps the result within the bar's range, and a changed value also
    // reaches the scroll handlers.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + FStart.x() - X);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + FStart.y() - Y);
    FSnapshot = QImage();
    // Once this picture is null, eventFilter lets the viewport paint normally again.
    FPanPicture = QImage();
    viewport()->unsetCursor();
    viewport()->update();
    if (FPanned) {
        FPanned->show();
        FPanned = nullptr;
    }
}

bool TVarnScrollBox::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == viewport()) {
        switch (Event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(Event);
            if (mouse->button() == Qt::RightButton)
                BeginPan(nullptr, int(mouse->position().x()), int(mouse->position().y()));
            break;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(Event);
            if (Panning())
                PanMove(int(mouse->position().x()), int(mouse->position().y()));
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(Event);
            if (mouse->button() == Qt::RightButton)
                EndPan(int(mouse->position().x()), int(mouse->position().y()));
            break;
        }
        case QEvent::Paint:
            if (!FPanPicture.isNull()) {
                QPainter painter(viewport());
                painter.drawImage(0, 0, FPanPicture);
                // Ends the paint event here, otherwise normal painting would follow over the
                // picture. The mouse cases only watch and let their events continue.
                return true;
            }
            break;
        default: break;
        }
    }
    return QScrollArea::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------- TExpandBox

TExpandBox::TExpandBox(QWidget* Parent) : TCustomVarnPanel(Parent)
{
    setFixedHeight(25);
    SetBevelOuter(bvNone);
    SetColor(palette().color(QPalette::Base));
    FButton = new TImgSpeedBtn(this);
    FButton->SetDefaultImages(false);
    connect(FButton, &TCustomSpeedBtn::Clicked, this, [this] { Click(); });
    UpdateGlyph();
    Arrange();
}

void TExpandBox::UpdateGlyph()
{
    FButton->SetCaption(FOpened ? QStringLiteral("\u25B4") : QStringLiteral("\u25BE"));
}

// State and glyph change before the handlers run, so they see the new state. Opening calls OnOpen
// and then OnClick; closing calls OnClick alone.
void TExpandBox::Click()
{
    if (FOpened) {
        FOpened = false;
        UpdateGlyph();
    } else {
        FOpened = true;
        UpdateGlyph();
        if (OnOpen)
            OnOpen(this);
    }
    if (OnClick)
        OnClick(this);
}

// Closes without calling a handler. A cursor inside the box changes nothing: if the box were
// closed here, a following Click would find it closed and open it again.
void TExpandBox::CloseIfOutside(const QPoint& GlobalCursor)
{
    if (!rect().contains(mapFromGlobal(GlobalCursor))) {
        FOpened = false;
        UpdateGlyph();
    }
}

void TExpandBox::CloseIfMouseOutside() { CloseIfOutside(QCursor::pos()); }

void TExpandBox::Arrange()
{
    const QRect client = rect().adjusted(1, 1, -1, -1);
    // QRect::right() is the last pixel inside, hence the + 1. In a box 100 wide the client spans 1
    // to 98 and the button 83 to 98.
    FButton->setGeometry(client.right() + 1 - 16, client.top(), 16, client.height());
}

void TExpandBox::resizeEvent(QResizeEvent* Event)
{
    TCustomVarnPanel::resizeEvent(Event);
    Arrange();
}

void TExpandBox::mousePressEvent(QMouseEvent* Event)
{
    // A press on the button reaches the box as well: the button's own
    // click toggles then, not both.
    if (Event->button() == Qt::LeftButton && !FButton->geometry().contains(Event->position().toPoint()))
        Click();
    TCustomVarnPanel::mousePressEvent(Event);
}

void TExpandBox::DrawContent(QPainter& Painter)
{
    QRect r = rect().adjusted(1, 1, -1, -1);
    // Leaves two pixels before the button: at a width of 100, r ends at 80 and the button starts
    // at 83.
    r.setRight(r.right() - FButton->width() - 2);
    if (OnDraw)
        OnDraw(this, Painter, r);
}

void TExpandBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel outline falls one pixel beyond the rectangle's width and height, so both are
    // reduced to keep the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    DrawContent(painter);
}
