/*
 * Edits the effect of a field: none, shadow, glow or a fade to transparent. LoadShadow binds a
 * TFeldSchatten owned elsewhere and fills the controls with FLoading set, so the handlers store
 * and report nothing meanwhile. Later edits go directly into the bound object and are then
 * announced through OnChange. The chosen kind decides which group of settings is enabled, while
 * the width is shared by all three effects.
 */
#include "dialogs/frames/TFraSchatten.h"

#include "controls/ColorStuff.h"
#include "controls/ImageButtons.h"
#include "controls/NumInputs.h"
#include "controls/TMyImageList.h"
#include "dialogs/frames/FrameControls.h"
#include "fills/TFeldSchatten.h"
#include "foundation/messages/TExtDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A grey square with its shadow towards (Dx, Dy).
QImage DirectionPicture(int Dx, int Dy)
{
    QImage Picture(18, 18, QImage::Format_ARGB32_Premultiplied);
    Picture.fill(Qt::transparent);
    QPainter P(&Picture);
    const QRect Square(4, 4, 10, 10);
    // The shadow is moved 3 pixels each way. For (-1, 1) it starts at x = 1, y = 7, so it shows at
    // the left and below the square, which is painted over it.
    P.fillRect(Square.translated(3 * Dx, 3 * Dy), QColor(90, 90, 90));
    P.fillRect(Square, QColor(255, 255, 255));
    P.setPen(QColor(0, 0, 0));
    // One pixel smaller because drawRect with a one pixel pen reaches one pixel beyond the
    // rectangle's width and height.
    P.drawRect(Square.adjusted(0, 0, -1, -1));
    return Picture;
}

} // namespace

TFraSchatten::TFraSchatten(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("FraSchatten"));
    FMsgRangeError = MakeFrameRangeMessage(this);
    ILSchatten = new TMyImageList(this, 18);
    // The order gives the image numbers used by the buttons below and matches the stored direction
    // codes: 0 lower right, 1 lower left, 2 upper left, 3 upper right.
    ILSchatten->AddPicture(DirectionPicture(1, 1));
    ILSchatten->AddPicture(DirectionPicture(-1, 1));
    ILSchatten->AddPicture(DirectionPicture(-1, -1));
    ILSchatten->AddPicture(DirectionPicture(1, -1));

    LbArt = new QLabel(QStringLiteral("Art:"), this);
    CBSchattenArt = new QComboBox(this);
    CBSchattenArt->setObjectName(QStringLiteral("CBSchattenArt"));
    // The item index is stored directly as the shadow's Kind, so the order of these entries must
    // not change.
    CBSchattenArt->addItems({QStringLiteral("Kein Schatten oder sonstiger Effekt"), QStringLiteral("Schatten"),
                             QStringLiteral("Glüh-Effekt"), QStringLiteral("Farbverlauf zu Transparent ")});
    GBSchattenArt = new QGroupBox(QStringLiteral(" "), this);
    GBSchattenArt->setObjectName(QStringLiteral("GBSchattenArt"));
    FIBreite = MakeFloatInput(GBSchattenArt, "FIBreite", 0.2, 50, 0.1, 1);
    // A width out of range is reported like every other value.
    ReportRange(FIBreite, FMsgRangeError.get());

    GBSchatten = new QGroupBox(QStringLiteral("Schatten:"), GBSchattenArt);
    GBSchatten->setObjectName(QStringLiteral("GBSchatten"));
    BtnSchattenUR = MakeGroupButton(GBSchatten, "BtnSchattenUR", 1, ILSchatten, 0, QStringLiteral("Schatten unten-rechts"));
    BtnSchattenUL = MakeGroupButton(GBSchatten, "BtnSchattenUL", 1, ILSchatten, 1, QStringLiteral("Schatten unten-links"));
    BtnSchattenOL = MakeGroupButton(GBSchatten, "BtnSchattenOL", 1, ILSchatten, 2, QStringLiteral("Schatten oben-links"));
    BtnSchattenOR = MakeGroupButton(GBSchatten, "BtnSchattenOR", 1, ILSchatten, 3, QStringLiteral("Schatten oben-rechts"));
    // The three colour boxes share ColourChanged and differ only in the member they name. The box
    // pointer is read when the callback runs, after this assignment is complete.
    CBSchattenFarbe = MakeColourBox(GBSchatten, "CBSchattenFarbe", [this] { ColourChanged(CBSchattenFarbe, &TFeldSchatten::ShadowColor); });
    CBHarterSchatten = new QCheckBox(QStringLiteral("Harter\nSchatten"), GBSchatten);
    CBHarterSchatten->setObjectName(QStringLiteral("CBHarterSchatten"));
    GBGluehen = new QGroupBox(QStringLiteral("Glüh-Effekt"), GBSchattenArt);
    GBGluehen->setObjectName(QStringLiteral("GBGluehen"));
    CBGluehFarbe = MakeColourBox(GBGluehen, "CBGluehFarbe", [this] { ColourChanged(CBGluehFarbe, &TFeldSchatten::GlowColor); });
    GBVerlauf = new QGroupBox(QStringLiteral("Farbverlauf zu Transparent:"), GBSchattenArt);
    GBVerlauf->setObjectName(QStringLiteral("GBVerlauf"));
    CBVerlaufFarbe =
        MakeColourBox(GBVerlauf, "CBVerlaufFarbe", [this] { ColourChanged(CBVerlaufFarbe, &TFeldSchatten::FadeColor); });

    auto* Directions = new QHBoxLayout;
    Directions->addWidget(new QLabel(QStringLiteral("Richtung:"), GBSchatten));
    for (TImgSpeedBtn* B : {BtnSchattenUR, BtnSchattenUL, BtnSchattenOL, BtnSchattenOR})
        Directions->addWidget(B);
    Directions->addStretch(1);
    auto* ShadowColour = new QHBoxLayout;
    ShadowColour->addWidget(new QLabel(QStringLiteral("Farbe:"), GBSchatten));
    ShadowColour->addWidget(CBSchattenFarbe);
    ShadowColour->addSpacing(12);
    ShadowColour->addWidget(CBHarterSchatten);
    ShadowColour->addStretch(1);
    auto* ShadowColumn = new QVBoxLayout(GBSchatten);
    ShadowColumn->addLayout(Directions);
    ShadowColumn->addLayout(ShadowColour);
    auto* GlowRow = new QHBoxLayout(GBGluehen);
    GlowRow->addWidget(new QLabel(QStringLiteral("Farbe:"), GBGluehen));
    GlowRow->addWidget(CBGluehFarbe);
    GlowRow->addStretch(1);
    auto* FadeRow = new QHBoxLayout(GBVerlauf);
    FadeRow->addWidget(new QLabel(QStringLiteral("Farbe:"), GBVerlauf));
    FadeRow->addWidget(CBVerlaufFarbe);
    FadeRow->addStretch(1);
    auto* WidthRow = new QHBoxLayout;
    WidthRow->addWidget(new QLabel(QStringLiteral("Breite:"), GBSchattenArt));
    WidthRow->addWidget(FIBreite);
    WidthRow->addWidget(new QLabel(QStringLiteral("mm"), GBSchattenArt));
    WidthRow->addStretch(1);
    auto* Inner = new QVBoxLayout(GBSchattenArt);
    Inner->addLayout(WidthRow);
    Inner->addWidget(GBSchatten);
    Inner->addWidget(GBGluehen);
    Inner->addWidget(GBVerlauf);
    auto* KindRow = new QHBoxLayout;
    KindRow->addWidget(LbArt);
    KindRow->addWidget(CBSchattenArt, 1);
    auto* Outer = new QVBoxLayout(this);
    Outer->addLayout(KindRow);
    Outer->addWidget(GBSchattenArt);
    Outer->addStretch(1);

    // The groups are switched before the guard, so they follow the kind during loading as well.
    connect(CBSchattenArt, &QComboBox::currentIndexChanged, this, [this](int Index) {
        EnableByKind();
        if (FLoading || !FShadow || Index < 0)
            return;
        FShadow->Kind = quint8(Index);
        DoChange();
    });
    FIBreite->OnChangeValue = [this](QObject*) {
        if (FLoading || !FShadow)
            return;
        // Millimetres on screen, tenths of a millimetre in the object: 2.5 is stored as 25.
        FShadow->Size = float(FIBreite->Value() * 10);
        DoChange();
    };
    // Each handler keeps its own copy of Direction, and that number is what is stored.
    for (int Direction = 0; Direction < 4; ++Direction)
        connect(DirectionButton(Direction), &TCustomSpeedBtn::Clicked, this, [this, Direction] {
            if (FLoading || !FShadow)
                return;
            FShadow->Direction = quint8(Direction);
            DoChange();
        });
    // The clicked signal is not sent by setChecked, so loading the check mark does not start this
    // handler.
    connect(CBHarterSchatten, &QCheckBox::clicked, this, [this](bool Checked) {
        if (FLoading || !FShadow)
            return;
        FShadow->HardShadow = Checked;
        DoChange();
    });
    // Entry 0 was selected when the list was filled, before the signal was connected. This call
    // therefore sets the first state, with the settings disabled.
    EnableByKind();
}

// Defined here because the unique_ptr member needs the complete TExtDialog.
TFraSchatten::~TFraSchatten() = default;

// Translates a direction code into its button. Codes outside 1 to 3 give the lower right button,
// so LoadShadow gets a button for an unknown code too.
TImgSpeedBtn* TFraSchatten::DirectionButton(int Direction) const
{
    switch (Direction) {
    case 1:
        return BtnSchattenUL;
    case 2:
        return BtnSchattenOL;
    case 3:
        return BtnSchattenOR;
    default:
        return BtnSchattenUR;
    }
}

// Shadow must not be null and must outlive the binding, because the handlers write through the
// stored pointer.
void TFraSchatten::LoadShadow(TFeldSchatten* Shadow)
{
    FLoading = true;
    try {
        FShadow = Shadow;
        // A kind of 4 or more is shown as entry 0. The stored value stays as it is until the user
        // picks another kind.
        CBSchattenArt->setCurrentIndex(Shadow->Kind < 4 ? Shadow->Kind : 0);
        EnableByKind();
        FIBreite->SetValue(Shadow->Size / 10);
        CBSchattenFarbe->SetARGB(Shadow->ShadowColor);
        DirectionButton(Shadow->Direction)->SetDown(true);
        CBHarterSchatten->setChecked(Shadow->HardShadow);
        CBGluehFarbe->SetARGB(Shadow->GlowColor);
        CBVerlaufFarbe->SetARGB(Shadow->FadeColor);
    } catch (...) {
        // Cleared on failure too, or the handlers would ignore later edits.
        FLoading = false;
        throw;
    }
    FLoading = false;
}

void TFraSchatten::EnableByKind()
{
    // The kind can always be chosen; the settings only for a kind.
    const int Kind = CBSchattenArt->currentIndex();
    // This group contains the width and the three inner groups, and a Qt child is disabled along
    // with its parent. Kind 2 leaves the width and the glow colour usable. With no selection the
    // index is -1 and the whole group is off.
    GBSchattenArt->setEnabled(Kind > 0);
    GBSchatten->setEnabled(Kind == 1);
    GBGluehen->setEnabled(Kind == 2);
    GBVerlauf->setEnabled(Kind == 3);
    LbArt->setEnabled(true);
}

// Member says which colour of the bound object receives the box's value, so one method serves
// shadow, glow and fade.
void TFraSchatten::ColourChanged(TVarnColorBox* Box, ARGB TFeldSchatten::*Member)
{
    if (FLoading || !FShadow)
        return;
    FShadow->*Member = Box->GetARGB();
    DoChange();
}

void TFraSchatten::DoChange()
{
    if (OnChange)
        OnChange(this);
}
