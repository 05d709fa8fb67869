#include "platform/richedit/RichTextDocument.h"
#include "text/RtfWriter.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <cmath>

namespace {

qint32 ToTwips(double Pixels)
{
    return qint32(std::lround(Pixels * TwipsPerPixel));
}

double ToPixels(qint32 Twips)
{
    return Twips / TwipsPerPixel;
}

int IndexIn(QStringList& Table, const QString& Name)
{
    const qsizetype i = Table.indexOf(Name);
    if (i >= 0)
        return int(i);
    Table << Name;
    return int(Table.size() - 1);
}

int ColorIndex(std::vector<ARGB>& Table, const QColor& Color)
{
    const ARGB c = 0xFF000000u | (Color.rgb() & 0xFFFFFFu);
    for (size_t i = 1; i < Table.size(); ++i)
        if (Table[i] == c)
            return int(i);
    Table.push_back(c);
    return int(Table.size() - 1);
}

QString ListText(const QTextBlock& Block)
{
    QTextList* list = Block.textList();
    if (!list)
        return QString();
    if (list->format().style() == QTextListFormat::ListDecimal)
        return QStringLiteral("%1.").arg(list->itemNumber(Block) + 1);
    const QString own = list->format().stringProperty(RichBulletTextProperty);
    return own.isEmpty() ? QString(QChar(0x2022)) : own;
}

} // namespace

TRtfDocument RichDocumentToModel(const QTextDocument& Document)
{
    TRtfDocument doc;
    doc.FontTable << Document.defaultFont().family();
    doc.ColorTable.push_back(0xFF000000u); // entry 0: the automatic colour
    for (QTextBlock b = Document.begin(); b.isValid(); b = b.next()) {
        TRtfParagraph p;
        const QTextBlockFormat bf = b.blockFormat();
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        p.Alignment = (a & Qt::AlignJustify) ? 3 : (a & Qt::AlignHCenter) ? 2 : ((a & Qt::AlignRight) ? 1 : 0);
        p.LeftIndent = ToTwips(bf.leftMargin());
        p.RightIndent = ToTwips(bf.rightMargin());
        p.FirstIndent = ToTwips(bf.textIndent());
        const QList<QVariant> leaders = bf.property(RichTabLeadersProperty).toList();
        const QList<QTextOption::Tab> tabs = bf.tabPositions();
        for (qsizetype i = 0; i < tabs.size(); ++i) {
            TRtfTabStop t;
            t.Position = ToTwips(tabs[i].position);
            switch (tabs[i].type) {
            case QTextOption::CenterTab: t.Kind = 1; break;
            case QTextOption::RightTab: t.Kind = 2; break;
            case QTextOption::DelimiterTab: t.Kind = 3; break;
            default: t.Kind = 0; break;
            }
            t.Leader = quint8(i < leaders.size() ? std::clamp(leaders[i].toInt(), 0, 5) : 0);
            p.TabStops.push_back(t);
        }
        p.BulletText = ListText(b);
        if (!p.BulletText.isEmpty() && b.textList()->format().style() != QTextListFormat::ListDecimal)
        {
            const QString font = b.textList()->format().stringProperty(RichBulletFontProperty);
            p.BulletFont = IndexIn(doc.FontTable, font.isEmpty() ? QStringLiteral("Symbol") : font);
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            TRtfRun run;
            const QStringList families = cf.fontFamilies().toStringList();
            run.FontIndex = IndexIn(doc.FontTable, families.isEmpty() ? Document.defaultFont().family() : families.front());
            run.Size = cf.fontPointSize() > 0 ? float(cf.fontPointSize()) : float(Document.defaultFont().pointSizeF());
            if (cf.foreground().style() != Qt::NoBrush)
                run.ColorIndex = ColorIndex(doc.ColorTable, cf.foreground().color());
            if (cf.background().style() != Qt::NoBrush)
                run.HighlightIndex = ColorIndex(doc.ColorTable, cf.background().color());
            if (cf.fontWeight() >= QFont::Bold)
                run.Flags |= rfBold;
            if (cf.fontItalic())
                run.Flags |= rfItalic;
            if (cf.fontStrikeOut())
                run.Flags |= rfStrikeout;
            if (cf.underlineStyle() == QTextCharFormat::DotLine)
                run.Flags |= rfDottedUnderline;
            else if (cf.fontUnderline())
                run.Flags |= rfUnderline;
            if (cf.verticalAlignment() == QTextCharFormat::AlignSuperScript)
                run.Flags |= rfSuperscript;
            else if (cf.verticalAlignment() == QTextCharFormat::AlignSubScript)
                run.Flags |= rfSubscript;
            // tabs and line breaks are runs of their own
            const QString text = f.text();
            QString piece;
            auto flush = [&] {
                if (piece.isEmpty())
                    return;
                TRtfRun r = run;
                r.Text = piece;
                p.Runs.push_back(r);
                piece.clear();
            };
            for (const QChar c : text) {
                if (c == QLatin1Char('\t') || c == QChar::LineSeparator) {
                    flush();
                    piece = c == QLatin1Char('\t') ? QStringLiteral("\t") : QStringLiteral("\n");
                    flush();
                } else {
                    piece += c;
                }
            }
            flush();
        }
        doc.Paragraphs.push_back(std::move(p));
    }
    return doc;
}

void RichModelToDocument(const TRtfDocument& Model, QTextDocument& Document)
{
    Document.clear();
    QTextCursor cursor(&Document);
    cursor.beginEditBlock();
    QTextList* list = nullptr;
    bool listIsNumbered = false;
    const size_t count = RtfTextParagraphCount(Model);
    for (size_t i = 0; i < count; ++i) {
        const TRtfParagraph& p = Model.Paragraphs[i];
        QTextBlockFormat bf;
        static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
        bf.setAlignment(aligns[std::min<int>(p.Alignment, 3)]);
        bf.setLeftMargin(ToPixels(p.LeftIndent));
        bf.setRightMargin(ToPixels(p.RightIndent));
        bf.setTextIndent(ToPixels(p.FirstIndent));
        QList<QTextOption::Tab> tabs;
        QList<QVariant> leaders;
        for (const TRtfTabStop& t : p.TabStops) {
            static const QTextOption::TabType types[] = {QTextOption::LeftTab, QTextOption::CenterTab,
                                                         QTextOption::RightTab, QTextOption::DelimiterTab};
            tabs << QTextOption::Tab(ToPixels(t.Position), types[std::min<int>(t.Kind, 3)],
                                     t.Kind == 3 ? QChar(QLatin1Char(',')) : QChar());
            leaders << int(t.Leader);
        }
        bf.setTabPositions(tabs);
        if (!leaders.isEmpty())
            bf.setProperty(RichTabLeadersProperty, leaders);
        if (i == 0)
            cursor.setBlockFormat(bf);
        else
            cursor.insertBlock(bf);
        if (!p.BulletText.isEmpty()) {
            const bool numbered = p.BulletText.front().isDigit();
            if (list && listIsNumbered == numbered
                && (numbered || list->format().stringProperty(RichBulletTextProperty) == p.BulletText)) {
                list->add(cursor.block());
            } else {
                QTextListFormat lf;
                lf.setStyle(numbered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
                if (!numbered) {
                    lf.setProperty(RichBulletTextProperty, p.BulletText);
                    lf.setProperty(RichBulletFontProperty, Model.FontNameAt(p.BulletFont));
                }
                list = cursor.createList(lf);
                listIsNumbered = numbered;
            }
            // the list's own indent stays out of the paragraph's margins
            QTextBlockFormat again = cursor.blockFormat();
            again.setIndent(0);
            again.setLeftMargin(ToPixels(p.LeftIndent));
            cursor.setBlockFormat(again);
        } else {
            list = nullptr;
        }
        for (const TRtfRun& r : p.Runs) {
            if (r.Text.isEmpty())
                continue;
            QTextCharFormat cf;
            cf.setFontFamilies({Model.FontNameAt(r.FontIndex)});
            cf.setFontPointSize(r.Size);
            if (r.ColorIndex > 0)
                cf.setForeground(QColor::fromRgba(Model.TextColorAt(r.ColorIndex)));
            if (r.HighlightIndex > 0)
                cf.setBackground(QColor::fromRgba(Model.HighlightColorAt(r.HighlightIndex)));
            cf.setFontWeight((r.Flags & rfBold) ? QFont::Bold : QFont::Normal);
            cf.setFontItalic((r.Flags & rfItalic) != 0);
            cf.setFontStrikeOut((r.Flags & rfStrikeout) != 0);
            if (r.Flags & rfUnderline)
                cf.setUnderlineStyle(QTextCharFormat::SingleUnderline);
            else if (r.Flags & rfDottedUnderline)
                cf.setUnderlineStyle(QTextCharFormat::DotLine);
            if (r.Flags & rfSuperscript)
                cf.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            else if (r.Flags & rfSubscript)
                cf.setVerticalAlignment(QTextCharFormat::AlignSubScript);
            QString text = r.Text;
            text.replace(QLatin1Char('\n'), QChar::LineSeparator);
            cursor.insertText(text, cf);
        }
    }
    cursor.endEditBlock();
}

QString RichDocumentToRtf(const QTextDocument& Document)
{
    return WriteRtf(RichDocumentToModel(Document));
}

void RichDocumentFromRtf(QTextDocument& Document, const QString& Rtf)
{
    if (!Rtf.trimmed().startsWith(QLatin1String("{\\rtf"))) {
        Document.setPlainText(Rtf);
        return;
    }
    RichModelToDocument(ParseRtf(Rtf), Document);
}
