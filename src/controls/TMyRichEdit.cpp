#include "controls/TMyRichEdit.h"
#include "controls/TRichParaFormat.h"
#include "platform/richedit/RichTextDocument.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPaintDevice>
#include <QTextDocument>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include <cmath>

namespace {

QColor ToColor(quint32 Argb)
{
    return QColor::fromRgb(Argb & 0xFFFFFFu);
}

} // namespace

TMyRichEdit::TMyRichEdit(QWidget* Parent) : QTextEdit(Parent)
{
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    resize(185, 89);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        FScreenLogPixels = std::max(1, int(std::lround(screen->logicalDotsPerInchY())));

    FDefaultPopup = new QMenu(this);
    FDefaultPopup->setObjectName(QStringLiteral("RichEditDefaultPopup"));
    FUndo = FDefaultPopup->addAction(QStringLiteral("&Rückgängig"), this, [this] { undo(); });
    FDefaultPopup->addSeparator();
    FCut = FDefaultPopup->addAction(QStringLiteral("&Auschneiden"), this, [this] { cut(); });
    FCopy = FDefaultPopup->addAction(QStringLiteral("&Kopieren"), this, [this] { copy(); });
    FPaste = FDefaultPopup->addAction(QStringLiteral("&Einfügen"), this, [this] { paste(); });
    FDelete = FDefaultPopup->addAction(QStringLiteral("&Löschen"), this, [this] { textCursor().removeSelectedText(); });
    FDefaultPopup->addSeparator();
    FSelectAll = FDefaultPopup->addAction(QStringLiteral("Alles &markieren"), this, [this] { selectAll(); });

    connect(this, &QTextEdit::cursorPositionChanged, this, &TMyRichEdit::SelectionChangedForRuler);
    connect(this, &QTextEdit::selectionChanged, this, &TMyRichEdit::SelectionChangedForRuler);
}

TMyRichEdit::~TMyRichEdit() = default;

QString TMyRichEdit::RtfText() const
{
    return RichDocumentToRtf(*document());
}

void TMyRichEdit::SetRtfText(const QString& Text)
{
    RichDocumentFromRtf(*document(), Text);
    document()->clearUndoRedoStacks();
    document()->setModified(false);
}

void TMyRichEdit::SetTextWidth(double Millimetres)
{
    const int pixels = int(std::ceil(Millimetres * FScreenLogPixels / 25.4));
    resize(width() + pixels - viewport()->width() + 2, height());
    if (ParaRuler)
        ParaRuler->SetTextWidth(viewport()->width());
}

int TMyRichEdit::TwipsToPixels(int Twips) const
{
    return int(std::nearbyint(Twips / 1440.0 * FScreenLogPixels));
}

int TMyRichEdit::PixelsToTwips(int Pixels) const
{
    return int(std::nearbyint(Pixels / double(FScreenLogPixels) * 1440));
}

// ---------------------------------------------------------------- characters

int TMyRichEdit::SelStyle() const
{
    const QTextCharFormat f = currentCharFormat();
    int s = 0;
    if (f.fontWeight() >= QFont::Bold)
        s |= rsBold;
    if (f.fontItalic())
        s |= rsItalic;
    if (f.fontStrikeOut())
        s |= rsStrikeOut;
    if (f.underlineStyle() == QTextCharFormat::DotLine)
        s |= rsDottedUnderline;
    else if (f.underlineStyle() == QTextCharFormat::SingleUnderline)
        s |= rsUnderline;
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        s |= rsSubscript;
    else if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        s |= rsSuperscript;
    return s;
}

void TMyRichEdit::SetSelStyle(int Styles)
{
    QTextCharFormat f;
    f.setFontWeight((Styles & rsBold) ? QFont::Bold : QFont::Normal);
    f.setFontItalic((Styles & rsItalic) != 0);
    f.setFontStrikeOut((Styles & rsStrikeOut) != 0);
    // both underlines asked for give the single one
    f.setUnderlineStyle((Styles & rsUnderline) ? QTextCharFormat::SingleUnderline
                        : (Styles & rsDottedUnderline) ? QTextCharFormat::DotLine
                                                       : QTextCharFormat::NoUnderline);
    f.setVerticalAlignment((Styles & rsSubscript) ? QTextCharFormat::AlignSubScript
                           : (Styles & rsSuperscript) ? QTextCharFormat::AlignSuperScript
                                                      : QTextCharFormat::AlignNormal);
    mergeCurrentCharFormat(f);
}

quint32 TMyRichEdit::SelColor() const
{
    const QTextCharFormat f = currentCharFormat();
    if (f.foreground().style() == Qt::NoBrush)
        return RichAutoTextColor;
    return 0xFF000000u | (f.foreground().color().rgb() & 0xFFFFFFu);
}

void TMyRichEdit::SetSelColor(quint32 Color)
{
    QTextCursor c = textCursor();
    QTextCharFormat f;
    if (Color == RichAutoTextColor) {
        // the automatic colour: the format's own colour is removed
        if (!c.hasSelection())
            c.select(QTextCursor::WordUnderCursor);
        f.clearForeground();
        QTextCharFormat cur = c.charFormat();
        cur.clearForeground();
        c.setCharFormat(cur);
        QTextCharFormat caret = currentCharFormat();
        caret.clearForeground();
        setCurrentCharFormat(caret);
        return;
    }
    f.setForeground(ToColor(Color));
    mergeCurrentCharFormat(f);
}

quint32 TMyRichEdit::SelBackColor() const
{
    const QTextCharFormat f = currentCharFormat();
    if (f.background().style() == Qt::NoBrush)
        return RichAutoBackColor;
    return 0xFF000000u | (f.background().color().rgb() & 0xFFFFFFu);
}

void TMyRichEdit::SetSelBackColor(quint32 Color)
{
    if (Color == RichAutoBackColor) {
        QTextCursor c = textCursor();
        if (c.hasSelection()) {
            QTextCharFormat cur = c.charFormat();
            cur.clearBackground();
            c.setCharFormat(cur);
        }
        QTextCharFormat caret = currentCharFormat();
        caret.clearBackground();
        setCurrentCharFormat(caret);
        return;
    }
    QTextCharFormat f;
    f.setBackground(ToColor(Color));
    mergeCurrentCharFormat(f);
}

QString TMyRichEdit::SelFontName() const
{
    const QStringList families = currentCharFormat().fontFamilies().toStringList();
    return families.isEmpty() ? document()->defaultFont().family() : families.front();
}

void TMyRichEdit::SetSelFontName(const QString& Name)
{
    QTextCharFormat f;
    f.setFontFamilies({Name.left(31)});
    mergeCurrentCharFormat(f);
}

int TMyRichEdit::SelFontSize() const
{
    const double s = currentCharFormat().fontPointSize();
    return int(s > 0 ? s : document()->defaultFont().pointSizeF());
}

void TMyRichEdit::SetSelFontSize(int Points)
{
    QTextCharFormat f;
    f.setFontPointSize(std::clamp(Points, 1, 1638));
    mergeCurrentCharFormat(f);
}

int TMyRichEdit::SelConsistentAttributes() const
{
    int all = rcaBold | rcaBackColor | rcaColor | rcaFace | rcaItalic | rcaSize | rcaStrikeOut | rcaSubscript
              | rcaSuperscript | rcaUnderline | rcaProtected;
    const QTextCursor c = textCursor();
    if (!c.hasSelection())
        return all;
    const int start = c.selectionStart(), end = c.selectionEnd();
    bool first = true;
    QTextCharFormat f0;
    for (QTextBlock b = document()->findBlock(start); b.isValid() && b.position() <= end; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (fr.position() + fr.length() <= start || fr.position() >= end)
                continue;
            const QTextCharFormat f = fr.charFormat();
            if (first) {
                f0 = f;
                first = false;
                continue;
            }
            if ((f.fontWeight() >= QFont::Bold) != (f0.fontWeight() >= QFont::Bold))
                all &= ~rcaBold;
            if (f.background() != f0.background())
                all &= ~rcaBackColor;
            if (f.foreground() != f0.foreground())
                all &= ~rcaColor;
            if (f.fontFamilies() != f0.fontFamilies())
                all &= ~rcaFace;
            if (f.fontItalic() != f0.fontItalic())
                all &= ~rcaItalic;
            if (f.fontPointSize() != f0.fontPointSize())
                all &= ~rcaSize;
            if (f.fontStrikeOut() != f0.fontStrikeOut())
                all &= ~rcaStrikeOut;
            if ((f.verticalAlignment() == QTextCharFormat::AlignSubScript)
                != (f0.verticalAlignment() == QTextCharFormat::AlignSubScript))
                all &= ~rcaSubscript;
            if ((f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
                != (f0.verticalAlignment() == QTextCharFormat::AlignSuperScript))
                all &= ~rcaSuperscript;
            if (f.underlineStyle() != f0.underlineStyle())
                all &= ~rcaUnderline;
        }
    return all;
}

int TMyRichEdit::LineCount() const
{
    const int count = document()->blockCount();
    return document()->lastBlock().length() <= 1 ? count - 1 : count;
}

// ---------------------------------------------------------------- paragraphs

void TMyRichEdit::MergeBlockFormat(const std::function<void(QTextBlockFormat&)>& Change)
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart(), end = c.selectionEnd();
    QTextCursor walk(document());
    walk.beginEditBlock();
    for (QTextBlock b = document()->findBlock(start); b.isValid() && b.position() <= end; b = b.next()) {
        walk.setPosition(b.position());
        QTextBlockFormat f = b.blockFormat();
        Change(f);
        walk.setBlockFormat(f);
    }
    walk.endEditBlock();
    emit SelectionChangedForRuler();
}

TRichAlignment TMyRichEdit::Alignment() const
{
    const Qt::Alignment a = textCursor().blockFormat().alignment();
    if (a & Qt::AlignJustify)
        return TRichAlignment::raJustify;
    if (a & Qt::AlignHCenter)
        return TRichAlignment::raCenter;
    if (a & Qt::AlignRight)
        return TRichAlignment::raRight;
    return TRichAlignment::raLeft;
}

void TMyRichEdit::SetAlignment(TRichAlignment Value)
{
    static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
    MergeBlockFormat([&](QTextBlockFormat& f) { f.setAlignment(aligns[int(Value)]); });
}

TRichNumbering TMyRichEdit::Numbering() const
{
    const QTextList* list = textCursor().currentList();
    if (!list)
        return TRichNumbering::rnNone;
    return list->format().style() == QTextListFormat::ListDecimal ? TRichNumbering::rnNumber : TRichNumbering::rnBullet;
}

void TMyRichEdit::SetNumbering(TRichNumbering Value)
{
    if (Value == TRichNumbering::rnNone) {
        SetLeftIndent(0);
    } else if (LeftIndent() < TwipsToPixels(360)) {
        SetLeftIndent(TwipsToPixels(360));
    }
    QTextCursor c = textCursor();
    c.beginEditBlock();
    if (Value == TRichNumbering::rnNone) {
        for (QTextBlock b = document()->findBlock(c.selectionStart()); b.isValid() && b.position() <= c.selectionEnd();
             b = b.next())
            if (QTextList* list = b.textList())
                list->remove(b);
    } else {
        QTextListFormat lf;
        lf.setStyle(Value == TRichNumbering::rnNumber ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
        if (Value == TRichNumbering::rnNumber)
            lf.setNumberSuffix(QStringLiteral("."));
        const QTextBlockFormat keep = c.blockFormat();
        c.createList(lf);
        // the paragraph keeps its own indents
        QTextBlockFormat again = c.blockFormat();
        again.setIndent(0);
        again.setLeftMargin(keep.leftMargin());
        again.setTextIndent(keep.textIndent());
        c.setBlockFormat(again);
    }
    c.endEditBlock();
    emit SelectionChangedForRuler();
}

int TMyRichEdit::FirstIndent() const
{
    const QTextBlockFormat f = textCursor().blockFormat();
    return int(std::lround(f.leftMargin() + f.textIndent()));
}

void TMyRichEdit::SetFirstIndent(int Pixels)
{
    MergeBlockFormat([&](QTextBlockFormat& f) {
        const double offset = -f.textIndent();
        f.setLeftMargin(Pixels + offset);
        f.setTextIndent(-offset);
    });
}

int TMyRichEdit::LeftIndent() const
{
    return int(std::lround(-textCursor().blockFormat().textIndent()));
}

void TMyRichEdit::SetLeftIndent(int Pixels)
{
    MergeBlockFormat([&](QTextBlockFormat& f) {
        const double first = f.leftMargin() + f.textIndent();
        f.setLeftMargin(first + Pixels);
        f.setTextIndent(-Pixels);
    });
}

int TMyRichEdit::RightIndent() const
{
    return int(std::lround(textCursor().blockFormat().rightMargin()));
}

void TMyRichEdit::SetRightIndent(int Pixels)
{
    MergeBlockFormat([&](QTextBlockFormat& f) { f.setRightMargin(Pixels); });
}

std::vector<TRtfTabStop> TMyRichEdit::TabStops() const
{
    const QTextBlockFormat f = textCursor().blockFormat();
    const QList<QVariant> leaders = f.property(RichTabLeadersProperty).toList();
    std::vector<TRtfTabStop> out;
    const QList<QTextOption::Tab> tabs = f.tabPositions();
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        TRtfTabStop t;
        t.Position = qint32(std::lround(tabs[i].position * TwipsPerPixel));
        t.Kind = tabs[i].type == QTextOption::CenterTab ? 1
                 : tabs[i].type == QTextOption::RightTab ? 2
                 : tabs[i].type == QTextOption::DelimiterTab ? 3
                                                             : 0;
        t.Leader = quint8(i < leaders.size() ? std::clamp(leaders[i].toInt(), 0, 5) : 0);
        out.push_back(t);
    }
    return out;
}

void TMyRichEdit::SetTabStops(const std::vector<TRtfTabStop>& Stops)
{
    QList<QTextOption::Tab> tabs;
    QList<QVariant> leaders;
    for (const TRtfTabStop& t : Stops) {
        static const QTextOption::TabType types[] = {QTextOption::LeftTab, QTextOption::CenterTab, QTextOption::RightTab,
                                                     QTextOption::DelimiterTab};
        tabs << QTextOption::Tab(t.Position / TwipsPerPixel, types[std::min<int>(t.Kind, 3)],
                                 t.Kind == 3 ? QChar(QLatin1Char(',')) : QChar());
        leaders << int(t.Leader);
    }
    MergeBlockFormat([&](QTextBlockFormat& f) {
        f.setTabPositions(tabs);
        f.setProperty(RichTabLeadersProperty, leaders);
    });
}

// ---------------------------------------------------------------- input

void TMyRichEdit::keyPressEvent(QKeyEvent* Event)
{
    // Ctrl+Minus: a soft hyphen in place of the selection
    if ((Event->modifiers() & Qt::ControlModifier) && Event->key() == Qt::Key_Minus) {
        textCursor().insertText(QString(QChar(0xAD)));
        return;
    }
    QTextEdit::keyPressEvent(Event);
}

void TMyRichEdit::UpdateDefaultPopup()
{
    const bool selected = textCursor().hasSelection();
    FUndo->setEnabled(document()->isUndoAvailable());
    FCut->setEnabled(selected && !isReadOnly());
    FCopy->setEnabled(selected);
    FDelete->setEnabled(selected && !isReadOnly());
    const QMimeData* data = QApplication::clipboard()->mimeData();
    FPaste->setEnabled(data && data->hasText() && !isReadOnly());
    FSelectAll->setEnabled(!document()->isEmpty());
}

void TMyRichEdit::contextMenuEvent(QContextMenuEvent* Event)
{
    if (contextMenuPolicy() != Qt::DefaultContextMenu) {
        QTextEdit::contextMenuEvent(Event);
        return;
    }
    UpdateDefaultPopup();
    FDefaultPopup->popup(Event->globalPos());
}

// ---------------------------------------------------------------- drawing

TMyRichEdit* GetSharedRichEdit()
{
    static QPointer<TMyRichEdit> shared;
    if (!shared) {
        shared = new TMyRichEdit;
        shared->setAttribute(Qt::WA_DontShowOnScreen);
        shared->hide();
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, shared.data(), &QObject::deleteLater);
    }
    return shared;
}

int DrawRichEditText(QPainter* Canvas, const QString& Rtf, const QRect& Rect, int Resolution, int VerticalAlignment)
{
    if (!Canvas || !Canvas->device() || Rect.width() <= 0)
        return 0;
    TMyRichEdit* edit = GetSharedRichEdit();
    edit->SetRtfText(Rtf);
    std::unique_ptr<QTextDocument> doc(edit->document()->clone());
    edit->clear();
    // the document's pixels are 1/96 inch; Rect counts 1/Resolution inch
    const double unitsPerInch = Resolution > 0 ? Resolution : Canvas->device()->logicalDpiY();
    const double scale = unitsPerInch / 96.0;
    doc->setDocumentMargin(0);
    doc->setTextWidth(Rect.width() / scale);
    const double height = doc->size().height() * scale;
    double top = Rect.top();
    if (VerticalAlignment == 1)
        top = Rect.top() + (Rect.height() - height) / 2;
    else if (VerticalAlignment == 2)
        top = Rect.bottom() + 1 - height;
    Canvas->save();
    Canvas->setClipRect(Rect, Qt::IntersectClip);
    Canvas->translate(Rect.left(), top);
    Canvas->scale(scale, scale);
    doc->drawContents(Canvas);
    Canvas->restore();
    return int(std::lround(height));
}
