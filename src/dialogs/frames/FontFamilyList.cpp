/*
 * Builds a combo box of font families, each name painted in its own face, and the check box group
 * that narrows it by kind. Filling the list asks the font catalogue for the families of the wanted
 * kinds and keeps those that leave visible ink in a small off-screen test drawing, whose result is
 * cached per family. One kind number, 0 to 6, ties everything together: it is the bit in the
 * filter, the index of the caption and check box, the value stored with each list item and,
 * through a slot table, the choice of icon. The filter group changes no list itself; it reports
 * clicks through callbacks.
 */
#include "dialogs/frames/FontFamilyList.h"

#include "controls/TImgButton.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/startup/ProductConstants.h"
#include "platform/fonts/TFontCatalog.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/gdiplus/TGPStringFormat.h"
#include "text/TFontInfo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPainter>

namespace {

// The first style the family has, in the order regular, italic, bold, bold
// italic; -1 when it has none.
int FirstStyle(const TGPFontFamily& Family)
{
    if (!Family.IsAvailable())
        return -1;
    for (int Style : {FontStyleRegular, FontStyleItalic, FontStyleBold, FontStyleBoldItalic})
        if (Family.IsStyleAvailable(Style))
            return Style;
    return -1;
}

// Shared by the name and its repetition in parentheses: both stay on one line, centred vertically,
// and a name too long for its rectangle ends in an ellipsis instead of wrapping.
TGPStringFormat NameFormat()
{
    TGPStringFormat Format;
    Format.SetFormatFlags(StringFormatFlagsNoWrap);
    Format.SetAlignment(TGPStringAlignment::Near);
    Format.SetLineAlignment(TGPStringAlignment::Center);
    Format.SetTrimming(TGPStringTrimming::EllipsisCharacter);
    return Format;
}

// The icon of a kind: the pictures are kept in the order decorative,
// modern, roman, script, swiss, symbol, unspecified.
const TGPBitmap* KindPicture(int Kind)
{
    // Translates a kind into a picture position: kind 1 (roman) gives slot 2, kind 3 (modern)
    // gives slot 1. A kind outside 0 to 6 falls back to slot 6, the unspecified picture.
    static const int Slot[7] = {6, 2, 4, 1, 3, 0, 5};
    const int Index = Kind >= 0 && Kind < 7 ? Slot[Kind] : 6;
    const auto& Pictures = FontFamilyPictures();
    // The picture list may be shorter than expected or hold empty entries; callers get null then
    // and must draw without an icon.
    if (Index < int(Pictures.size()) && Pictures[Index])
        return Pictures[Index].get();
    return nullptr;
}

// Indexed by kind, in step with KindBoxNames and the filter bits, so reordering one table means
// reordering the others.
const char* const KindCaptions[7] = {
    "Ohne Angabe",
    "mit Serifen (Serif / Roman)",
    "ohne Serifen (Sans-serif / Swiss)",
    "dicktengleich (Monospace / Modern)",
    "schreibschriftartig (Cursive / Script)",
    "ungewöhnlich (Fantasy / Decorative)",
    "Symbolschriftarten",
};
const char* const KindBoxNames[7] = {"CBDontCare", "CBRoman", "CBSwiss", "CBModern",
                                     "CBScript", "CBDecorative", "CBSymbol"};

} // namespace

bool FamilyDraws(const QString& Family)
{
    // Negative answers are cached as well, so a family that draws nothing is tested only once. The
    // whole cache is dropped when the catalogue's generation number differs from the one
    // remembered.
    static QHash<QString, bool> Known;
    static int Generation = -1;
    if (Generation != gdi::TFontCatalog::Generation()) {
        Known.clear();
        Generation = gdi::TFontCatalog::Generation();
    }
    const auto Found = Known.constFind(Family);
    if (Found != Known.constEnd())
        return *Found;
    bool Draws = false;
    const TGPFontFamily F(Family);
    const int Style = FirstStyle(F);
    // A family without a usable style, or one the catalogue resolves to nothing, skips the drawing
    // and is recorded as not drawing.
    if (Style >= 0 && gdi::TFontCatalog::ResolveFamily(Family).size() > 0) {
        QImage Sample(400, 80, QImage::Format_ARGB32);
        Sample.fill(Qt::white);
        {
            // The inner block ends the life of G before the pixels of Sample are read below.
            TMyGraphics G(&Sample, false, true);
            G.DrawFamilyTextPt(QStringLiteral("ABCabc0123"), F, Style, 6, 0, 0, TGPRectF(2, 2, 396, 76),
                               0xFF000000u);
        }
        // One pixel darker than mid-grey is enough: the paper is 255 and the text black, so a
        // faint edge of grey 200 does not count but a stroke of grey 100 does. The break leaves
        // the row and the test of Draws ends the outer loop.
        for (int Y = 0; Y < Sample.height() && !Draws; ++Y) {
            const auto* Line = reinterpret_cast<const QRgb*>(Sample.constScanLine(Y));
            for (int X = 0; X < Sample.width(); ++X)
                if (qGray(Line[X]) < 128) {
                    Draws = true;
                    break;
                }
        }
    }
    Known.insert(Family, Draws);
    return Draws;
}

const QString& FontStyleSampleText()
{
    static const QString Text = QStringLiteral(
        "ABCDEFGHIJKLMNOPQRSTUVWXZY\r\nabcdefghijklmnopqrstuvwxyz\r\nAÖÜ äöüß 0123456789\r\n"
        "@€°!\"§$%&/()=?`^{}[]\\´*+~'#<>|,.;:-_\r\n¡¿¢£¤¥¦©®™»«±×÷¹²³¼½‰¾\r\n"
        "ÀÁÂÃÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕØÙÚÛÝŸŒÞŠ\r\nàáâãåæçèéêëìíîïðñòóôõøùúûýÿœþš");
    return Text;
}

TPaintBox::TPaintBox(QWidget* Parent, const char* Name) : QWidget(Parent)
{
    if (Name)
        setObjectName(QString::fromLatin1(Name));
}

// The painter lives only for this call, so the callback must not keep a reference to it.
void TPaintBox::paintEvent(QPaintEvent*)
{
    QPainter Painter(this);
    if (OnPaint)
        OnPaint(this, Painter);
}

TFontFamilyBox::TFontFamilyBox(QWidget* Parent, float ParenthesisTop, bool ClampTop)
    : TDataComboBox(Parent), FParenthesisTop(ParenthesisTop), FClampTop(ClampTop)
{
    setObjectName(QStringLiteral("CBFontname"));
    SetStyle(csOwnerDrawFixed);
    SetItemHeight(24);
    setMaxVisibleItems(14);
    OnDrawItem = [this](TMyComboBox*, QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State) {
        DrawFamilyItem(Painter, Index, Rect, State);
    };
}

void TFontFamilyBox::Fill(quint8 Kinds, const QString& Current)
{
    // Clearing, adding and selecting would otherwise emit index changes as if the user had picked
    // a family.
    const QSignalBlocker Block(this);
    std::vector<TFontKindItem> Items;
    FillFontNames(Items, Kinds, Current);
    ClearItems();
    // Current is let in without the ink test, so a family already in use stays selectable even if
    // it draws nothing.
    for (const TFontKindItem& Item : Items)
        if (Item.Name == Current || FamilyDraws(Item.Name))
            AddItem(Item.Name, Item.Kind);
    // MatchFixedString ignores case, unlike the comparison above. When nothing matches, findText
    // returns -1, which clears the selection, and Family() then returns an empty string.
    setCurrentIndex(findText(Current, Qt::MatchFixedString));
}

QString TFontFamilyBox::Family() const
{
    return currentIndex() >= 0 ? Item(currentIndex()) : QString();
}

void TFontFamilyBox::DrawFamilyItem(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State)
{
    if (Index < 0 || Index >= Count() || Rect.top() < 0)
        return;
    FillItemBackground(Painter, Rect, State);
    const QString Name = Item(Index);
    const int Kind = int(Object(Index));
    // The closed box draws on the plain background even while it has the
    // focus: its text keeps the normal colour there.
    const bool Highlighted = (State & odSelected) && !(State & odComboBoxEdit);
    const QColor Pen = Highlighted ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::Text);
    const ARGB TextColor = Pen.rgba();
    TMyGraphics G(&Painter, false, true);
    // Centres the 16-pixel icon in the row: with a height of 24 it starts 4 pixels below the top.
    const TGPRectF Icon(Rect.left() + 2, Rect.top() + (Rect.height() - 16) / 2.0f, 16, 16);
    float Top = Rect.top() - 1.0f;
    if (FClampTop && Top < 0)
        Top = 0;
    // The text starts right of the icon and is 2 pixels taller than the row, beginning one pixel
    // above it. For a row at top 0 that start is -1, which FClampTop raises to 0.
    TGPRectF Text(Rect.left() + 22, Top, Rect.width() - 24, Rect.height() + 2);
    if (const TGPBitmap* Picture = KindPicture(Kind))
        G.DrawImage(*Picture, Icon);
    const TGPStringFormat Format = NameFormat();
    const TGPFontFamily Generic = TGPFontFamily::GenericSansSerif();
    const auto DrawIn = [&](const TGPFontFamily& Family, int Style, float Size, const QString& S, const TGPRectF& R) {
        return G.DrawFormattedFamilyText(S, Family, Style, Size, Format, R, TextColor);
    };
    // Symbol faces may have no letters, so the name is written in the generic face alone and the
    // family's own face is never created.
    if (Kind == FontKindSymbol) {
        DrawIn(Generic, FontStyleRegular, 5, Name, Text);
        return;
    }
    const TGPFontFamily Family(Name);
    const int Style = FirstStyle(Family);
    // No style to draw with: the name still appears, in the generic face, as can happen for
    // Current, which Fill adds untested.
    if (Style < 0) {
        DrawIn(Generic, FontStyleRegular, 5, Name, Text);
        return;
    }
    const TGPRectF Bounds = DrawIn(Family, Style, 5, Name, Text);
    // A name whose own face is hard to read (script and decorative faces,
    // among them those that draw symbols in place of letters, or a face
    // reaching far above its line) is repeated in the generic face.
    const float MeasuredTop = Bounds.Y - Text.Y;
    const bool Repeat = MeasuredTop < FParenthesisTop || Kind == FontKindScript || Kind == FontKindDecorative;
    if (!Repeat)
        return;
    // The repetition gets what the name left over, after a gap of 4. In a row 200 wide the text
    // has 176: a name measuring 120 leaves 52 and is repeated, one measuring 150 leaves 22 and is
    // not.
    Text.X += Bounds.Width + 4;
    Text.Width -= Bounds.Width + 4;
    if (Text.Width > 30)
        DrawIn(Generic, FontStyleRegular, 4, QLatin1Char('(') + Name + QLatin1Char(')'), Text);
}

TFontKindFilter::TFontKindFilter(QWidget* Parent)
    : QGroupBox(QStringLiteral("Schriftklassen in Aufklappliste \"Schriftart\":"), Parent)
{
    setObjectName(QStringLiteral("GBFontFamilies"));
    auto* Grid = new QGridLayout(this);
    Grid->setVerticalSpacing(2);
    for (int Kind = 0; Kind < 7; ++Kind) {
        auto* Box = new QCheckBox(QString::fromUtf8(KindCaptions[Kind]), this);
        Box->setObjectName(QString::fromLatin1(KindBoxNames[Kind]));
        auto* Icon = new QLabel(this);
        Icon->setFixedSize(16, 16);
        if (const TGPBitmap* Picture = KindPicture(Kind)) {
            QImage Image(16, 16, QImage::Format_ARGB32_Premultiplied);
            Image.fill(Qt::transparent);
            {
                TMyGraphics G(&Image, false, true);
                G.DrawImage(*Picture, TGPRectF(0, 0, 16, 16));
            }
            Icon->setPixmap(QPixmap::fromImage(Image));
        }
        Grid->addWidget(Icon, Kind, 0);
        Grid->addWidget(Box, Kind, 1);
        Boxes[size_t(Kind)] = Box;
        // The clicked signal comes from user action and not from setChecked, so setting the boxes
        // in code does not reach OnKindClicked. Kind is captured by value because the loop
        // variable changes.
        connect(Box, &QCheckBox::clicked, this, [this, Kind](bool Checked) {
            if (OnKindClicked)
                OnKindClicked(Kind, Checked);
        });
    }
    BtnAllFamilies = new TImgButton(this);
    BtnAllFamilies->setObjectName(QStringLiteral("BtnAllFamilies"));
    BtnAllFamilies->setText(QStringLiteral("Alle Schriftklassen anzeigen"));
    Grid->addWidget(BtnAllFamilies, 7, 0, 1, 2);
    connect(BtnAllFamilies, &QPushButton::clicked, this, [this] {
        if (OnAllFamilies)
            OnAllFamilies();
    });
}

void TFontKindFilter::ShowFilter(quint8 Filter, bool KeepDontCare)
{
    // A Filter of 6 (binary 110) checks kinds 1 and 2, roman and swiss, and unchecks the rest. Bit
    // 7 is ignored.
    for (int Kind = KeepDontCare ? 1 : 0; Kind < 7; ++Kind) {
        const QSignalBlocker Block(Boxes[size_t(Kind)]);
        Boxes[size_t(Kind)]->setChecked((Filter >> Kind) & 1);
    }
}
