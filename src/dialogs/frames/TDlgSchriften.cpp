/*
 * Lets the user choose a font family, one of four styles, size and colour, and writes them to a
 * font object on acceptance. Run copies the font into the controls, ShowDialog runs the dialog,
 * and Run copies the controls back. SelectFamily finds out which styles a family has and sizes
 * their samples. UpdatePreviewText decides what the preview shows, LayoutPreview measures it and
 * PaintPreview draws it, so they must work in that order on the shared FPreview fields. The family
 * object exists only while the dialog is in use.
 */
#include "dialogs/frames/TDlgSchriften.h"

#include "controls/ButtonControls.h"
#include "controls/ColorStuff.h"
#include "controls/NumInputs.h"
#include "controls/TImgButton.h"
#include "dialogs/frames/FontFamilyList.h"
#include "dialogs/frames/FrameControls.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/textpaths/TGPFontInfo.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "text/TFontInfo.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/FitScrollArea.h"
#include "foundation/runtime/HelpContexts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Indexed by the style number used throughout: 1 is bold, 2 italic and 3 both. The order differs
// from that of the radio buttons.
const char* const FontStyleNames[4] = {"Normal", "Fett", "Kursiv", "Fett kursiv"};
// Used to measure the samples in SelectFamily and to draw them in PaintStyleSample; with two
// different sizes the text would no longer fit its box.
constexpr int SampleSize = 6;

// Button face, a white field 2 pixels in, and the surface to draw into.
TGPRectF ClearBox(TMyGraphics& G, const QWidget* Box)
{
    const QRect R = Box->rect();
    // The shared brush keeps whatever colour was set last, so it is set before each fill. For a
    // box of 100 x 40 the white field is 96 x 36, and the returned area is 94 x 34, one pixel
    // further in.
    SharedBrush().SetColor(Box->palette().color(QPalette::Button).rgba());
    G.FillRectangle(SharedBrush(), TGPRectF(R.x(), R.y(), R.width(), R.height()));
    SharedBrush().SetColor(0xFFFFFFFFu);
    G.FillRectangle(SharedBrush(), TGPRectF(R.x() + 2, R.y() + 2, R.width() - 4, R.height() - 4));
    return TGPRectF(R.x() + 3, R.y() + 3, R.width() - 6, R.height() - 6);
}

} // namespace

TDlgSchriften::TDlgSchriften(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("DlgSchriften"));
    setModal(true);
    SetHelpContext(this, 249);

    CBFontname = new TFontFamilyBox(this, -50, true);
    SetHelpContext(CBFontname, 250);
    GBFontFamilies = new TFontKindFilter(this);
    SetHelpContext(GBFontFamilies, 251);

    auto* Styles = new QGridLayout;
    // These arrays run in parallel in the order shown on screen. BoxStyles turns that position
    // into the style number, so the second button, "Kursiv:", belongs to style 2.
    const char* const RadioNames[4] = {"RBNormal", "RBKursiv", "RBFett", "RBFettKursiv"};
    const char* const RadioCaptions[4] = {"Normal:", "Kursiv:", "Fett:", "Fett Kursiv:"};
    const char* const BoxNames[4] = {"PBNormal", "PbKursiv", "PBFett", "PBFettKursiv"};
    const int BoxStyles[4] = {0, 2, 1, 3};
    QRadioButton** Radios[4] = {&RBNormal, &RBKursiv, &RBFett, &RBFettKursiv};
    for (int I = 0; I < 4; ++I) {
        *Radios[I] = new QRadioButton(QString::fromLatin1(RadioCaptions[I]), this);
        (*Radios[I])->setObjectName(QString::fromLatin1(RadioNames[I]));
        SetHelpContext(*Radios[I], 252);
        auto* Box = new TPaintBox(this, BoxNames[I]);
        // Each paint handler captures its own copy of the style number. The grid takes two rows
        // per pair: I = 2 puts the button into row 2 and its sample into row 3, column 0.
        const int Style = BoxStyles[I];
        Box->OnPaint = [this, Style](TPaintBox* Sender, QPainter& P) { PaintStyleSample(Sender, P, Style); };
        auto* Scroll = new QScrollArea(this);
        Scroll->setWidget(Box);
        Scroll->setFixedSize(340, 118);
        StyleBoxes[size_t(Style)] = Box;
        FStyleScrolls[size_t(Style)] = Scroll;
        Styles->addWidget(*Radios[I], (I / 2) * 2, I % 2);
        Styles->addWidget(Scroll, (I / 2) * 2 + 1, I % 2);
        // A change of style toggles two buttons, one off and one on. Reacting only to the one
        // going on updates the preview once.
        connect(*Radios[I], &QRadioButton::toggled, this, [this](bool On) {
            if (On)
                PreviewChanged();
        });
    }
    // Already triggers PreviewChanged, which returns at once because the OK button and the preview
    // box don't exist yet.
    RBNormal->setChecked(true);

    FIFontSize = MakeFloatInput(this, "FIFontSize", 4, 150, 1, 1);
    FIFontSize->SetAutoRange(true);
    FIFontSize->SetValue(10);
    SetHelpContext(FIFontSize, 250);
    FIFontSize->OnChangeValue = [this](QObject*) { PreviewChanged(); };
    // No change handler, since the preview isn't drawn in the chosen colour; Run reads the colour
    // when the dialog is accepted.
    CBFontColor = MakeColourBox(this, "CBFontColor", nullptr);
    PEVorschau = new TPromptEdit(this);
    PEVorschau->setObjectName(QStringLiteral("PEVorschau"));
    PEVorschau->SetPrompt(QStringLiteral("Geben Sie hier einen anderen Text für die Vorschau ein"));
    SetHelpContext(PEVorschau, 253);
    connect(PEVorschau, &QLineEdit::textChanged, this, [this] { PreviewChanged(); });
    CBUnderline = new QCheckBox(QStringLiteral("Unterstrichen"), this);
    CBUnderline->setObjectName(QStringLiteral("CBUnderline"));
    // Both effect boxes are hidden but still in use: they carry the font's underline and
    // strike-out through the dialog into the preview and back.
    CBUnderline->setVisible(false);
    CBStrikeOut = new QCheckBox(QStringLiteral("Durchgestrichen"), this);
    CBStrikeOut->setObjectName(QStringLiteral("CBStrikeOut"));
    CBStrikeOut->setVisible(false);
    connect(CBUnderline, &QCheckBox::toggled, this, [this] { PreviewChanged(); });
    connect(CBStrikeOut, &QCheckBox::toggled, this, [this] { PreviewChanged(); });

    auto* GBVorschau = new QGroupBox(QStringLiteral("Vorschau:   "), this);
    GBVorschau->setObjectName(QStringLiteral("GBVorschau"));
    PBVorschau = new TPaintBox(GBVorschau, "PBVorschau");
    PBVorschau->OnPaint = [this](TPaintBox* Sender, QPainter& P) { PaintPreview(Sender, P); };
    // The scroll area doesn't resize its content, so LayoutPreview has to give the box its size.
    FPreviewScroll = new QScrollArea(GBVorschau);
    FPreviewScroll->setWidget(PBVorschau);
    FPreviewScroll->setMinimumHeight(110);
    auto* PreviewLayout = new QVBoxLayout(GBVorschau);
    PreviewLayout->addWidget(PEVorschau);
    PreviewLayout->addWidget(FPreviewScroll);

    BtnOK = new TImgButton(this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->SetKind(bkOK);
    BtnOK->setText(QStringLiteral("Übernehmen"));
    // ShowDialog takes 6 as accepted and everything else as discarded.
    BtnOK->SetModalResult(6);
    BtnOK->setDefault(true);
    BtnCancel = new TImgButton(this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->SetKind(bkCancel);
    BtnCancel->setText(QStringLiteral("Verwerfen"));
    BtnCancel->SetModalResult(7);
    ImgButton1 = new TImgButton(this);
    ImgButton1->setObjectName(QStringLiteral("ImgButton1"));
    ImgButton1->SetKind(bkHelp);
    ImgButton1->setText(QStringLiteral("Hilfe"));

    auto* Top = new QGridLayout;
    Top->addWidget(new QLabel(QStringLiteral("Schriftart:"), this), 0, 0);
    Top->addWidget(CBFontname, 1, 0);
    auto* SizeColour = new QHBoxLayout;
    SizeColour->addWidget(new QLabel(QStringLiteral("Größe in Pt:"), this));
    SizeColour->addWidget(FIFontSize);
    SizeColour->addSpacing(12);
    SizeColour->addWidget(new QLabel(QStringLiteral("Farbe:"), this));
    SizeColour->addWidget(CBFontColor);
    SizeColour->addStretch(1);
    Top->addLayout(SizeColour, 2, 0);
    Top->addWidget(GBFontFamilies, 0, 1, 4, 1);
    Top->setColumnStretch(0, 1);
    Top->setRowStretch(3, 1);
    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(CBUnderline);
    Buttons->addWidget(CBStrikeOut);
    Buttons->addStretch(1);
    Buttons->addWidget(BtnOK);
    Buttons->addWidget(BtnCancel);
    Buttons->addWidget(ImgButton1);
    // The font's controls and samples scroll on a screen too low for them;
    // the buttons stay in view below.
    auto* Body = new QWidget;
    Body->setObjectName(QStringLiteral("PnBody"));
    auto* BodyColumn = new QVBoxLayout(Body);
    BodyColumn->setContentsMargins(0, 0, 0, 0);
    BodyColumn->addLayout(Top);
    BodyColumn->addLayout(Styles);
    BodyColumn->addWidget(GBVorschau, 1);
    auto* Outer = new QVBoxLayout(this);
    Outer->addWidget(new TFitScrollArea(Body, this), 1);
    Outer->addLayout(Buttons);
    resize(727, 609);

    // Ignored while the dialog is hidden, so setting the filter before it is shown doesn't change
    // KindFilter. Each kind has one bit: unticking kind 1 in a filter of 6 leaves 6 & ~2 = 4.
    GBFontFamilies->OnKindClicked = [this](int Kind, bool Checked) {
        if (!isVisible())
            return;
        KindFilter = Checked ? quint8(KindFilter | (1 << Kind)) : quint8(KindFilter & ~(1 << Kind));
        FillFontList();
    };
    GBFontFamilies->OnAllFamilies = [this] {
        KindFilter = AllFontKinds;
        GBFontFamilies->ShowFilter(KindFilter);
        FillFontList();
    };
    // An index of -1 means the box has no current entry; the family chosen last then stays.
    connect(CBFontname, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (Index >= 0)
            SelectFamily(CBFontname->Item(Index));
    });
}

TDlgSchriften::~TDlgSchriften() = default;

// One dialog is kept for all calls, so the kind filter the user set is still there at the next
// opening.
TDlgSchriften& TDlgSchriften::Instance()
{
    static TDlgSchriften* Dialog = nullptr;
    if (!Dialog)
        Dialog = new TDlgSchriften(nullptr);
    return *Dialog;
}

bool TDlgSchriften::Execute(const QString& Caption, TGPFontInfo& Font, const QString& Sample)
{
    return Instance().Run(Caption, Font, Sample);
}

// The font is changed only if the dialog was accepted.
bool TDlgSchriften::Run(const QString& Caption, TGPFontInfo& Font, const QString& Sample)
{
    setWindowTitle(Caption);
    resize(width(), 609);
    // These setters may already call PreviewChanged. No family object exists at this point, so
    // nothing is measured, and SelectFamily works out the preview anew for the font passed in.
    FIFontSize->SetValue(Font.GetSize());
    CBFontColor->SetARGB(Font.GetColor());
    CBUnderline->setChecked(Font.GetUnderline());
    CBStrikeOut->setChecked(Font.GetStrikeout());
    QRadioButton* Style = Font.GetBold() ? (Font.GetItalic() ? RBFettKursiv : RBFett)
                                         : (Font.GetItalic() ? RBKursiv : RBNormal);
    Style->setChecked(true);
    if (!ShowDialog(Font.GetName(), Sample))
        return false;
    quint8 Bits = quint8(CheckedStyle());
    if (CBUnderline->isChecked())
        Bits |= FontBitUnderline;
    if (CBStrikeOut->isChecked())
        Bits |= FontBitStrikeout;
    Font.SetStyle(Bits);
    Font.SetColor(CBFontColor->GetARGB());
    Font.SetSize(float(FIFontSize->Value()));
    Font.SetName(FFamily);
    // The name's look at the family may change the style bits: the two
    // check boxes decide underline and strike-out.
    Font.SetUnderline(CBUnderline->isChecked());
    Font.SetStrikeout(CBStrikeOut->isChecked());
    return true;
}

bool TDlgSchriften::ShowDialog(const QString& Family, const QString& Sample)
{
    // On first use, or after the user unticked every kind, the list starts with the kind of the
    // current font: kind 2 gives 1 << 2 = 4. The result is never 0 for a kind from 0 to 7.
    if (KindFilter == 0)
        KindFilter = quint8(1 << GetFontKind(Family));
    GBFontFamilies->ShowFilter(KindFilter);
    // Must come before FillFontList, which passes on the FFamily set here.
    SelectFamily(Family);
    FillFontList();
    PEVorschau->setText(Sample);
    // The preview takes the size of its box once the dialog is laid out.
    QTimer::singleShot(0, this, [this] { LayoutPreview(); });
    // Over the window it was opened from, whole on the screen.
    CenterFormOn(this, 4);
    const int Result = exec();
    // Only the family object goes; Run still needs the name in FFamily. Measuring and painting
    // check for the missing object.
    FFamilyObject.reset();
    return Result == 6;
}

// Gives the style number, 1 for bold plus 2 for italic, which indexes FHasStyle and FontStyleNames
// and forms the low bits of the font's style.
int TDlgSchriften::CheckedStyle() const
{
    if (RBFettKursiv->isChecked())
        return 3;
    if (RBFett->isChecked())
        return 1;
    if (RBKursiv->isChecked())
        return 2;
    return 0;
}

// Called on opening and for each family picked in the list. FHasStyle has to be complete before
// UpdatePreviewText, which looks up the checked style in it.
void TDlgSchriften::SelectFamily(const QString& Family)
{
    FFamily = Family;
    FFamilyObject = std::make_unique<TGPFontFamily>(Family);
    // A family that is not installed has no style at all.
    const bool Installed = GetFontKind(Family) != 0 || FontNameList().contains(Family, Qt::CaseInsensitive);
    for (int Style = 0; Style < 4; ++Style)
        FHasStyle[size_t(Style)] = Installed && FFamilyObject->IsAvailable() && FFamilyObject->IsStyleAvailable(Style);
    // Disabling a button doesn't uncheck it. If the new family lacks the checked style, it stays
    // checked, and the preview shows a notice until another style is picked.
    RBNormal->setEnabled(FHasStyle[0]);
    RBFett->setEnabled(FHasStyle[1]);
    RBKursiv->setEnabled(FHasStyle[2]);
    RBFettKursiv->setEnabled(FHasStyle[3]);
    UpdatePreviewText();
    for (int Style = 0; Style < 4; ++Style) {
        TPaintBox* Box = StyleBoxes[size_t(Style)];
        if (FHasStyle[size_t(Style)]) {
            // The one-pixel image is never shown; it only gives the graphics object a surface to
            // measure on.
            QImage Probe(1, 1, QImage::Format_ARGB32);
            TMyGraphics G(&Probe, false, true);
            const TGPSize Size = G.MeasureFamilyTextSizePt(FontStyleSampleText(), *FFamilyObject, Style, SampleSize);
            // The 10 pixels cover the 3 ClearBox takes on each side and leave 4 to spare: a text
            // of 120 x 20 gets a box of 130 x 30 and an inner area of 124 x 24.
            Box->resize(Size.Width + 10, Size.Height + 10);
            Box->update();
        }
        FStyleScrolls[size_t(Style)]->setVisible(FHasStyle[size_t(Style)]);
    }
    LayoutPreview();
}

void TDlgSchriften::FillFontList()
{
    CBFontname->Fill(KindFilter, FFamily);
}

// Sets text, size and style of the preview from the controls, or a notice if the family lacks the
// checked style. OK is blocked for as long as the notice stands.
void TDlgSchriften::UpdatePreviewText()
{
    const int Style = CheckedStyle();
    FStyleMissing = !FHasStyle[size_t(Style)];
    BtnOK->setEnabled(!FStyleMissing);
    if (FStyleMissing) {
        FPreviewText = QStringLiteral("Der Schriftschnitt \"") + QString::fromLatin1(FontStyleNames[Style])
            + QStringLiteral("\" ist bei dieser Schrift nicht verfügbar!\r\nWählen Sie einen anderen Schriftschnitt aus.");
        // Fixed values keep the notice readable, whatever size or effects are set.
        FPreviewSize = 10;
        FPreviewStyle = 0;
        return;
    }
    FPreviewText = PEVorschau->text();
    if (FPreviewText.isEmpty())
        FPreviewText = QStringLiteral("Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich.");
    FPreviewSize = float(FIFontSize->Value());
    // Adds 4 for underline and 8 for strike-out to the style number, so bold underlined is 1 | 4 =
    // 5.
    FPreviewStyle = Style | (CBUnderline->isChecked() ? 4 : 0) | (CBStrikeOut->isChecked() ? 8 : 0);
}

void TDlgSchriften::LayoutPreview()
{
    if (!FFamilyObject)
        return;
    QImage Probe(1, 1, QImage::Format_ARGB32);
    TMyGraphics G(&Probe, false, true);
    // For 10 points this gives 10 * 254 / 72 / 2, about 17.6. PaintPreview computes the same, and
    // the two must stay equal or the text won't fit the measured box.
    const float Size = float(FPreviewSize * 254.0 / 72.0 / 2.0);
    // The notice can't be drawn in the style the family lacks, so it is measured, and later drawn,
    // in the generic sans-serif.
    const TGPFontFamily& Family = FStyleMissing ? TGPFontFamily::GenericSansSerif() : *FFamilyObject;
    // The text wraps at the dialog's width less 30; the height of 100000 is there so that long
    // texts aren't cut.
    const TGPRectF Bounds = G.MeasureFamilyText(FPreviewText, Family, FPreviewStyle, Size,
                                                TGPRectF(0, 0, float(width() - 30), 100000));
    const QSize View = FPreviewScroll->viewport()->size();
    // At least as large as the visible area, so the white field fills it; a larger text makes the
    // area scroll. A text of 400 x 150 in a view of 600 x 108 gives a box of 600 x 160.
    PBVorschau->resize(std::max(int(Bounds.Width) + 10, View.width()), std::max(int(Bounds.Height) + 10, View.height()));
    PBVorschau->update();
}

// Common handler for style, size, text and effects. The text is settled first because the layout
// measures it.
void TDlgSchriften::PreviewChanged()
{
    if (!BtnOK || !PBVorschau)
        return; // still being built
    UpdatePreviewText();
    LayoutPreview();
}

// Draws the same text at the same size SelectFamily measured for this box. Without a family object
// or the style there is nothing to draw.
void TDlgSchriften::PaintStyleSample(TPaintBox* Box, QPainter& Painter, int Style)
{
    if (!FFamilyObject || !FHasStyle[size_t(Style)])
        return;
    TMyGraphics G(&Painter, false, true);
    const TGPRectF Inner = ClearBox(G, Box);
    G.DrawFamilyTextPt(FontStyleSampleText(), *FFamilyObject, Style, SampleSize, 0, 0, Inner, 0xFF000000u);
}

// Black for the chosen font, red for the notice. The generic face also steps in if a paint comes
// while no family object exists.
void TDlgSchriften::PaintPreview(TPaintBox* Box, QPainter& Painter)
{
    TMyGraphics G(&Painter, false, true);
    const TGPRectF Inner = ClearBox(G, Box);
    const float Size = float(FPreviewSize * 254.0 / 72.0 / 2.0);
    if (FStyleMissing || !FFamilyObject)
        G.DrawFamilyText(FPreviewText, TGPFontFamily::GenericSansSerif(), 0, Size, 1, 1, Inner, 0xFFFF0000u);
    else
        G.DrawFamilyText(FPreviewText, *FFamilyObject, FPreviewStyle, Size, 1, 1, Inner, 0xFF000000u);
}
