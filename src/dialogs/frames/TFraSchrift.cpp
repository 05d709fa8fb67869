/*
 * Edits one object's font in place through a set of controls and paints a sample of the font in
 * effect. LoadFont comes first: it stores pointers to the object's own font and to the font of the
 * level above, and both must stay alive while the frame uses them. Edits run from a handler into
 * the own font, then into FPreview where the sample shows the change, then through DoChange to the
 * owner. ShowFont runs the other way, from a font into the controls, and sets FLoading meanwhile
 * so that the handlers ignore the signals this causes.
 */
#include "dialogs/frames/TFraSchrift.h"

#include "controls/ButtonPictures.h"
#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "controls/ImageButtons.h"
#include "controls/NumInputs.h"
#include "dialogs/frames/FontFamilyList.h"
#include "dialogs/frames/FrameControls.h"
#include "dialogs/frames/TDlgSchriften.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/runtime/TList.h"
#include "foundation/startup/ProductConstants.h"
#include "foundation/textpaths/TextMeasuring.h"
#include "foundation/runtime/HelpContexts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFraSchrift::TFraSchrift(QWidget* Parent) : QGroupBox(QStringLiteral(" Schrift: "), Parent)
{
    setObjectName(QStringLiteral("FraSchrift"));
    SetHelpContext(this, 8);
    auto* Outer = new QVBoxLayout(this);
    auto* Modes = new QHBoxLayout;
    RBFontParent = new QRadioButton(QStringLiteral("wie Bereich"), this);
    RBFontParent->setObjectName(QStringLiteral("RBFontParent"));
    RBFontParent->setChecked(true);
    RBFontDefined = new QRadioButton(QStringLiteral("wie angegeben:"), this);
    RBFontDefined->setObjectName(QStringLiteral("RBFontDefined"));
    BtnBereich = new QPushButton(QStringLiteral("Übernehme Bereichsschrift"), this);
    BtnBereich->setObjectName(QStringLiteral("BtnBereich"));
    Modes->addWidget(RBFontParent);
    Modes->addWidget(RBFontDefined);
    Modes->addStretch(1);
    Modes->addWidget(BtnBereich);
    Outer->addLayout(Modes);

    PnFontInfos = new QWidget(this);
    PnFontInfos->setObjectName(QStringLiteral("PnFontInfos"));
    // Matches the checked RBFontParent and the default of UseAreaFont: while the level above is
    // followed, the own font's controls are off.
    PnFontInfos->setEnabled(false);
    auto* Grid = new QGridLayout(PnFontInfos);
    Grid->setContentsMargins(0, 0, 0, 0);
    CBFontName = new TDataComboBox(PnFontInfos);
    CBFontName->setObjectName(QStringLiteral("CBFontName"));
    CBFontName->SetStyle(csDropDownList);
    CBFontName->SetItemHeight(16);
    CBFontName->setMaxVisibleItems(12);
    BtnSchrift = new TImgSpeedBtn(PnFontInfos);
    BtnSchrift->setObjectName(QStringLiteral("BtnSchrift"));
    BtnSchrift->SetEnabledImages(&DefaultImages18(true));
    // The picture's index is one less than the value of the button kind.
    BtnSchrift->SetEnabledIndex(bkFont - 1);
    BtnSchrift->setFixedSize(26, 24);
    BtnSchrift->setToolTip(QStringLiteral("Andere Schrift"));
    CBFontStyle = new TDataComboBox(PnFontInfos);
    CBFontStyle->setObjectName(QStringLiteral("CBFontStyle"));
    CBFontStyle->SetStyle(csDropDownList);
    CBFontStyle->SetItemHeight(16);
    FIFontSize = MakeFloatInput(PnFontInfos, "FIFontSize", 4, 150, 1, 1);
    FIFontSize->SetAutoRange(true);
    CBFontColor = MakeColourBox(PnFontInfos, "CBFontColor", [this] { ColourChanged(); });
    CBUnderline = new QCheckBox(QStringLiteral("Unterstrichen"), PnFontInfos);
    CBUnderline->setObjectName(QStringLiteral("CBUnderline"));
    CBStrikeOut = new QCheckBox(QStringLiteral("Durchgestrichen"), PnFontInfos);
    CBStrikeOut->setObjectName(QStringLiteral("CBStrikeOut"));
    // A font's record holds no underline and no strike-out, so either would
    // be lost at the next save: the two boxes only carry the font's bits
    // through the frame, as in the font chooser.
    CBUnderline->setVisible(false);
    CBStrikeOut->setVisible(false);
    Grid->addWidget(new QLabel(QStringLiteral("Art:"), PnFontInfos), 0, 0);
    Grid->addWidget(CBFontName, 0, 1, 1, 3);
    Grid->addWidget(BtnSchrift, 0, 4);
    Grid->addWidget(new QLabel(QStringLiteral("Schnitt:"), PnFontInfos), 1, 0);
    Grid->addWidget(CBFontStyle, 1, 1);
    Grid->addWidget(new QLabel(QStringLiteral("Größe:"), PnFontInfos), 1, 2);
    Grid->addWidget(FIFontSize, 1, 3, 1, 2);
    Grid->addWidget(new QLabel(QStringLiteral("Farbe:"), PnFontInfos), 2, 0);
    Grid->addWidget(CBFontColor, 2, 1);
    Grid->addWidget(CBUnderline, 2, 2);
    Grid->addWidget(CBStrikeOut, 2, 3, 1, 2);
    Grid->setColumnStretch(1, 1);
    Outer->addWidget(PnFontInfos);
    // PBVorschau is declared as a plain QWidget, so the paint callback has to be set through
    // Sample, while the full type is at hand.
    auto* Sample = new TPaintBox(this, "PBVorschau");
    Sample->OnPaint = [this](TPaintBox*, QPainter& P) { PaintPreview(P); };
    PBVorschau = Sample;
    PBVorschau->setMinimumHeight(44);
    Outer->addWidget(PBVorschau);

    // The mode buttons are connected through clicked, which setChecked does not emit, so LoadFont
    // can set them without a call to ModeClicked. The combo boxes below use currentIndexChanged,
    // which also fires on changes made in code; the methods that fill them therefore block
    // signals.
    connect(RBFontParent, &QRadioButton::clicked, this, &TFraSchrift::ModeClicked);
    connect(RBFontDefined, &QRadioButton::clicked, this, &TFraSchrift::ModeClicked);
    connect(BtnBereich, &QPushButton::clicked, this, &TFraSchrift::TakeOverParent);
    connect(BtnSchrift, &TCustomSpeedBtn::Clicked, this, &TFraSchrift::ChooseFont);
    connect(CBFontName, &QComboBox::currentIndexChanged, this, &TFraSchrift::FamilyChanged);
    connect(CBFontStyle, &QComboBox::currentIndexChanged, this, &TFraSchrift::StyleChanged);
    connect(CBUnderline, &QCheckBox::clicked, this, &TFraSchrift::UnderlineClicked);
    connect(CBStrikeOut, &QCheckBox::clicked, this, &TFraSchrift::StrikeOutClicked);
    FIFontSize->OnChangeValue = [this](QObject*) { SizeChanged(); };
    // Text still being typed is only announced; the font is written when the input reports a
    // value.
    FIFontSize->OnChangeText = [this](QObject*) {
        if (OnTextInput)
            OnTextInput(this);
    };
}

void TFraSchrift::SetParentCaptions(const QString& Follow, const QString& TakeOver)
{
    RBFontParent->setText(Follow);
    BtnBereich->setText(TakeOver);
}

void TFraSchrift::LoadFont(TFontInfo* FeldFont, const TFontInfo* BereichFont, bool UseArea, const QString& Sample,
                           const QString& Caption)
{
    // Keeps the handlers quiet while the controls are filled. The catch block clears the flag too,
    // otherwise a failed load would leave the frame deaf to later input.
    FLoading = true;
    try {
        FFeldFont = FeldFont;
        FBereichFont = BereichFont;
        UseAreaFont = UseArea;
        {
            const QSignalBlocker Block(CBFontName);
            CBFontName->ClearItems();
            CBFontName->addItems(FontNameList());
        }
        (UseAreaFont ? RBFontParent : RBFontDefined)->setChecked(true);
        // The font in effect may be null; the controls then keep what they showed before.
        if (const TFontInfo* Shown = UseAreaFont ? FBereichFont : FFeldFont)
            ShowFont(*Shown);
        PnFontInfos->setEnabled(!UseAreaFont);
        BtnBereich->setEnabled(!UseAreaFont);
        FSample = Sample;
        if (!Caption.isEmpty())
            FCaption = Caption;
    } catch (...) {
        FLoading = false;
        throw;
    }
    FLoading = false;
    PBVorschau->update();
}

// Exchanges the font of the level above while the frame stays bound. The controls follow only if
// that font is in effect, and OnChange is not called, as the object's own font is untouched.
void TFraSchrift::SetParentFont(const TFontInfo* BereichFont)
{
    FBereichFont = BereichFont;
    if (UseAreaFont && FBereichFont)
        ShowFont(*FBereichFont);
}

// Refills the style list for Family; each entry carries its bold and italic bits as its object
// value. The choice is left open, so SelectStyleEntry has to follow.
void TFraSchrift::FillStyles(const QString& Family)
{
    const QSignalBlocker Block(CBFontStyle);
    TStringObjects Styles;
    FillFontStyleList(Family, Styles);
    CBFontStyle->ClearItems();
    for (const TStringObject& Style : Styles)
        CBFontStyle->AddItem(Style.Text, qintptr(Style.Object));
}

// Selects the entry for the bold and italic bits of Style. Returns true if nothing fitted and the
// first entry was taken instead, which tells FamilyChanged to read the bits back from the list.
bool TFraSchrift::SelectStyleEntry(quint8 Style)
{
    const QSignalBlocker Block(CBFontStyle);
    const bool Bold = Style & FontBitBold;
    const bool Italic = Style & FontBitItalic;
    // First a match on bold alone, so that there is a choice even without a fitting italic entry;
    // the loop then replaces it with an exact match. Bold and italic give 1 + 2 = 3, italic alone
    // gives 2.
    CBFontStyle->SelectObject(Bold ? 1 : 0);
    const int Full = (Bold ? 1 : 0) + (Italic ? 2 : 0);
    for (int I = 1; I < CBFontStyle->Count(); ++I)
        if (CBFontStyle->Object(I) == Full) {
            CBFontStyle->setCurrentIndex(I);
            break;
        }
    if (CBFontStyle->currentIndex() < 0 && CBFontStyle->Count() > 0) {
        CBFontStyle->setCurrentIndex(0);
        return true;
    }
    return false;
}

// Without a selection the result is 0, neither bold nor italic.
quint8 TFraSchrift::GetSelectedStyle() const
{
    if (CBFontStyle->currentIndex() < 0)
        return 0;
    return quint8(CBFontStyle->GetSelectedObject() & (FontBitBold | FontBitItalic));
}

// Copies Font into the preview and the controls without reporting a change. FLoading is saved and
// restored, not simply cleared, because LoadFont calls this with the flag already set and still
// has work to do afterwards.
void TFraSchrift::ShowFont(const TFontInfo& Font)
{
    const bool Was = FLoading;
    FLoading = true;
    FPreview.Assign(Font);
    {
        const QSignalBlocker Block(CBFontName);
        // The search ignores case. A family that is not in the list gives -1, which leaves the box
        // without a selection.
        CBFontName->setCurrentIndex(CBFontName->findText(Font.GetName(), Qt::MatchFixedString));
    }
    FillStyles(Font.GetName());
    SelectStyleEntry(Font.GetStyle());
    FIFontSize->SetLoading(true);
    FIFontSize->SetValue(Font.GetSize());
    FIFontSize->SetLoading(false);
    CBFontColor->SetARGB(Font.GetColor());
    CBUnderline->setChecked(Font.GetUnderline());
    CBStrikeOut->setChecked(Font.GetStrikeout());
    // The sample is drawn at a fixed size of 20, whatever the font's own size; SizeChanged can
    // therefore leave FPreview alone.
    FPreview.SetSize(20);
    FLoading = Was;
    PBVorschau->update();
}

// Switching only changes UseAreaFont and what is shown. The own font keeps its values, so
// switching back brings them up again.
void TFraSchrift::ModeClicked()
{
    if (FLoading)
        return;
    UseAreaFont = RBFontParent->isChecked();
    PnFontInfos->setEnabled(!UseAreaFont);
    BtnBereich->setEnabled(!UseAreaFont);
    if (const TFontInfo* Shown = UseAreaFont ? FBereichFont : FFeldFont)
        ShowFont(*Shown);
    DoChange();
}

void TFraSchrift::TakeOverParent()
{
    if (!FFeldFont || !FBereichFont)
        return;
    FFeldFont->Assign(*FBereichFont);
    ShowFont(*FFeldFont);
    DoChange();
}

void TFraSchrift::ChooseFont()
{
    // The null test has to come first, as the dialog is handed the font itself. A false result
    // ends here with no change reported.
    if (!FFeldFont || !TDlgSchriften::Execute(FCaption, *FFeldFont, FSample))
        return;
    ShowFont(*FFeldFont);
    DoChange();
}

// The style bits of the field font with new bold and italic bits; underline
// and strike-out stay.
static quint8 WithFamilyStyle(quint8 Style, quint8 BoldItalic)
{
    // For example, bold and underline in Style with italic in BoldItalic give italic and
    // underline: the old bold bit goes, the underline stays.
    return quint8((Style & (FontBitUnderline | FontBitStrikeout)) | (BoldItalic & (FontBitBold | FontBitItalic)));
}

void TFraSchrift::FamilyChanged()
{
    if (FLoading || !FFeldFont || CBFontName->currentIndex() < 0)
        return;
    // Read before FillStyles empties the style list; afterwards the old choice would be gone.
    const quint8 Remembered = GetSelectedStyle();
    FFeldFont->SetName(CBFontName->Text());
    FillStyles(FFeldFont->GetName());
    quint8 Bits = Remembered;
    // The first entry was taken for want of a fitting one, so the font must get that entry's bits
    // and not the remembered ones.
    if (SelectStyleEntry(Remembered))
        Bits = GetSelectedStyle();
    FFeldFont->SetStyle(WithFamilyStyle(FFeldFont->GetStyle(), Bits));
    FPreview.SetName(FFeldFont->GetName());
    FPreview.SetStyle(FFeldFont->GetStyle());
    DoChange();
}

void TFraSchrift::StyleChanged()
{
    if (FLoading || !FFeldFont)
        return;
    FFeldFont->SetStyle(WithFamilyStyle(FFeldFont->GetStyle(), GetSelectedStyle()));
    FPreview.SetStyle(FFeldFont->GetStyle());
    DoChange();
}

void TFraSchrift::SizeChanged()
{
    if (FLoading || !FFeldFont)
        return;
    FFeldFont->SetSize(float(FIFontSize->Value()));
    DoChange();
}

void TFraSchrift::ColourChanged()
{
    if (FLoading || !FFeldFont)
        return;
    FFeldFont->SetColor(CBFontColor->GetARGB());
    // PaintPreview uses this colour twice, for the text and to derive the background behind it.
    FPreview.SetColor(CBFontColor->GetARGB());
    DoChange();
}

void TFraSchrift::UnderlineClicked()
{
    if (FLoading || !FFeldFont)
        return;
    FFeldFont->SetUnderline(CBUnderline->isChecked());
    FPreview.SetUnderline(FFeldFont->GetUnderline());
    DoChange();
}

void TFraSchrift::StrikeOutClicked()
{
    if (FLoading || !FFeldFont)
        return;
    FFeldFont->SetStrikeout(CBStrikeOut->isChecked());
    FPreview.SetStrikeout(FFeldFont->GetStrikeout());
    DoChange();
}

void TFraSchrift::PaintPreview(QPainter& Painter)
{
    TMyGraphics G(&Painter, false, true);
    const QRect R = PBVorschau->rect();
    const TGPRectF Box(R.x(), R.y(), R.width(), R.height());
    G.Clear(ContrastBackgroundARGB(FPreview.GetColor()));
    DrawFontInfoText(G, QStringLiteral("AaBbCc ÄäÖöÜüß 01234"), FPreview, Box);
    Painter.setPen(QColor(0x80, 0x80, 0x80));
    Painter.setBrush(Qt::NoBrush);
    // The outline drawn by drawRect reaches one pixel past the given width and height. A box of
    // 200 by 44 is passed as 199 by 43, so that its right and bottom edges stay inside the widget.
    Painter.drawRect(R.adjusted(0, 0, -1, -1));
}

// Last step of an edit: the owner is called after the font holds the new value, so it can read the
// font straight away.
void TFraSchrift::DoChange()
{
    PBVorschau->update();
    if (OnChange)
        OnChange(this);
}
