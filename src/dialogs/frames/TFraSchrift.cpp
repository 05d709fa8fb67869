#include "dialogs/frames/TFraSchrift.h"

#include "controls/ColorStuff.h"
#include "controls/DlgColors.h"
#include "controls/NumInputs.h"
#include "foundation/textpaths/TGPFontInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The sample of the font in effect, 20 points high.
class TFontSample : public QWidget
{
public:
    TFontSample(QWidget* Parent, const TFraSchrift* Frame) : QWidget(Parent), FFrame(Frame) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter P(this);
        P.fillRect(rect(), Qt::white);
        P.setPen(palette().color(QPalette::Dark));
        P.drawRect(rect().adjusted(0, 0, -1, -1));
        const TFontInfo& F = FFrame->PreviewFont();
        QFont Q(F.GetName());
        Q.setPointSizeF(20);
        Q.setBold(F.GetBold());
        Q.setItalic(F.GetItalic());
        Q.setUnderline(F.GetUnderline());
        Q.setStrikeOut(F.GetStrikeout());
        P.setFont(Q);
        const quint32 C = F.GetColor();
        P.setPen(QColor((C >> 16) & 0xFF, (C >> 8) & 0xFF, C & 0xFF));
        P.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   F.GetName());
    }

private:
    const TFraSchrift* FFrame;
};

} // namespace

TFraSchrift::TFraSchrift(QWidget* Parent) : QGroupBox(QStringLiteral(" Schrift: "), Parent)
{
    setObjectName(QStringLiteral("FraSchrift"));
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
    PnFontInfos->setEnabled(false);
    auto* Grid = new QGridLayout(PnFontInfos);
    Grid->setContentsMargins(0, 0, 0, 0);
    CBFontName = new QComboBox(PnFontInfos);
    CBFontName->setObjectName(QStringLiteral("CBFontName"));
    CBFontName->setMaxVisibleItems(12);
    CBFontStyle = new QComboBox(PnFontInfos);
    CBFontStyle->setObjectName(QStringLiteral("CBFontStyle"));
    // Each entry carries its style index: bold 1, italic 2.
    CBFontStyle->addItem(QStringLiteral("Standard"), 0);
    CBFontStyle->addItem(QStringLiteral("Fett"), 1);
    CBFontStyle->addItem(QStringLiteral("Kursiv"), 2);
    CBFontStyle->addItem(QStringLiteral("Fett Kursiv"), 3);
    FIFontSize = new TFloatInput(PnFontInfos);
    FIFontSize->setObjectName(QStringLiteral("FIFontSize"));
    FIFontSize->SetPrecision(1);
    FIFontSize->SetMin(4);
    FIFontSize->SetMax(150);
    FIFontSize->SetIncrement(1);
    FIFontSize->SetAutoRange(true);
    FIFontSize->SetShowScrollbar(false);
    FIFontSize->setMinimumWidth(70);
    CBFontColor = new TVarnColorBox(PnFontInfos);
    CBFontColor->setObjectName(QStringLiteral("CBFontColor"));
    CBFontColor->setMinimumSize(90, 22);
    CBUnderline = new QCheckBox(QStringLiteral("Unterstrichen"), PnFontInfos);
    CBUnderline->setObjectName(QStringLiteral("CBUnderline"));
    CBStrikeOut = new QCheckBox(QStringLiteral("Durchgestrichen"), PnFontInfos);
    CBStrikeOut->setObjectName(QStringLiteral("CBStrikeOut"));
    Grid->addWidget(new QLabel(QStringLiteral("Art:"), PnFontInfos), 0, 0);
    Grid->addWidget(CBFontName, 0, 1, 1, 3);
    Grid->addWidget(new QLabel(QStringLiteral("Schnitt:"), PnFontInfos), 1, 0);
    Grid->addWidget(CBFontStyle, 1, 1);
    Grid->addWidget(new QLabel(QStringLiteral("Größe:"), PnFontInfos), 1, 2);
    Grid->addWidget(FIFontSize, 1, 3);
    Grid->addWidget(new QLabel(QStringLiteral("Farbe:"), PnFontInfos), 2, 0);
    Grid->addWidget(CBFontColor, 2, 1);
    Grid->addWidget(CBUnderline, 2, 2);
    Grid->addWidget(CBStrikeOut, 2, 3);
    Grid->setColumnStretch(1, 1);
    Outer->addWidget(PnFontInfos);
    PBVorschau = new TFontSample(this, this);
    PBVorschau->setObjectName(QStringLiteral("PBVorschau"));
    PBVorschau->setMinimumHeight(44);
    Outer->addWidget(PBVorschau);

    connect(RBFontParent, &QRadioButton::clicked, this, &TFraSchrift::ModeClicked);
    connect(RBFontDefined, &QRadioButton::clicked, this, &TFraSchrift::ModeClicked);
    connect(BtnBereich, &QPushButton::clicked, this, &TFraSchrift::TakeOverParent);
    connect(CBFontName, &QComboBox::currentIndexChanged, this, &TFraSchrift::ControlsChanged);
    connect(CBFontStyle, &QComboBox::currentIndexChanged, this, &TFraSchrift::ControlsChanged);
    connect(CBUnderline, &QCheckBox::toggled, this, &TFraSchrift::ControlsChanged);
    connect(CBStrikeOut, &QCheckBox::toggled, this, &TFraSchrift::ControlsChanged);
    FIFontSize->OnChangeValue = [this](QObject*) { ControlsChanged(); };
    CBFontColor->OnBtnClick = [this](QObject*, quint32& Color, quint8& Alpha, bool& Changed) {
        Changed = TDlgColors::ExecuteWithAlpha(Color, Alpha, this);
    };
    CBFontColor->OnChanged = [this](TVarnColorBox*) { ControlsChanged(); };
}

void TFraSchrift::SetParentCaptions(const QString& Follow, const QString& TakeOver)
{
    RBFontParent->setText(Follow);
    BtnBereich->setText(TakeOver);
}

void TFraSchrift::LoadFont(TFontInfo* FeldFont, const TFontInfo* BereichFont, bool UseArea, const QString& Sample,
                           const QString& Caption)
{
    FLoading = true;
    FFeldFont = FeldFont;
    FBereichFont = BereichFont;
    UseAreaFont = UseArea;
    if (CBFontName->count() == 0)
        CBFontName->addItems(FontNameList());
    const TFontInfo* Shown = UseAreaFont ? FBereichFont : FFeldFont;
    (UseAreaFont ? RBFontParent : RBFontDefined)->setChecked(true);
    if (Shown)
        ShowFont(*Shown);
    PnFontInfos->setEnabled(!UseAreaFont);
    BtnBereich->setEnabled(!UseAreaFont);
    FSample = Sample;
    if (!Caption.isEmpty())
        FCaption = Caption;
    FLoading = false;
    PBVorschau->update();
}

void TFraSchrift::ShowFont(const TFontInfo& Font)
{
    const bool Was = FLoading;
    FLoading = true;
    FPreview.Assign(Font);
    CBFontName->setCurrentIndex(CBFontName->findText(Font.GetName(), Qt::MatchFixedString));
    CBFontStyle->setCurrentIndex((Font.GetBold() ? 1 : 0) + (Font.GetItalic() ? 2 : 0));
    FIFontSize->SetValue(Font.GetSize());
    CBFontColor->SetARGB(Font.GetColor());
    CBUnderline->setChecked(Font.GetUnderline());
    CBStrikeOut->setChecked(Font.GetStrikeout());
    FPreview.SetSize(20);
    FLoading = Was;
    PBVorschau->update();
}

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

void TFraSchrift::ControlsChanged()
{
    if (FLoading || !FFeldFont || UseAreaFont)
        return;
    if (CBFontName->currentIndex() >= 0)
        FFeldFont->SetName(CBFontName->currentText());
    quint8 Style = quint8(CBFontStyle->currentData().toInt() & (FontBitBold | FontBitItalic));
    if (CBUnderline->isChecked())
        Style |= FontBitUnderline;
    if (CBStrikeOut->isChecked())
        Style |= FontBitStrikeout;
    FFeldFont->SetStyle(Style);
    FFeldFont->SetSize(float(FIFontSize->Value()));
    FFeldFont->SetColor(CBFontColor->GetARGB());
    ShowFont(*FFeldFont);
    DoChange();
}

void TFraSchrift::DoChange()
{
    PBVorschau->update();
    if (OnChange)
        OnChange(this);
}
