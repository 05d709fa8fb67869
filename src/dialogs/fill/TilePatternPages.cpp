#include "dialogs/fill/TilePatternPages.h"

#include "controls/NumInputs.h"
#include "dialogs/fill/TFrmPatternFill.h"
#include "dialogs/fill/TPatternRowsPage.h"
#include "fills/TPatternTileShapes.h"
#include "fills/TPatternTiles.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <functional>
#include <vector>

namespace {

const QString TileMm = QStringLiteral("mm");

template <class T>
T& Tile(void* Target)
{
    return *static_cast<T*>(static_cast<TPatternTileBasic*>(Target));
}

// A length of tile class T in mm (stored / 10).
template <class T>
void AddSize(TPatternRowsPage* Page, QGroupBox* Group, const QByteArray& Name, const QString& Label, float T::*Field)
{
    Page->AddFloat(
        Group, Name.constData(), Label, 5, 100, [Field](void* P) { return Tile<T>(P).*Field / 10.0; },
        [Field](void* P, double V) { Tile<T>(P).*Field = float(V * 10); }, TileMm);
}

template <class T, class V>
void AddChoiceOf(TPatternRowsPage* Page, QGroupBox* Group, const QString& Label,
                 const std::vector<std::pair<const char*, QString>>& Buttons, V T::*Field)
{
    Page->AddChoice(
        Group, Label, Buttons, [Field](void* P) { return double(Tile<T>(P).*Field); },
        [Field](void* P, double Value) { Tile<T>(P).*Field = V(Value); });
}

// Joint width and colour and the turn of the tiling, with its five
// buttons; Code is the page's part of the control names ("TRe" ...).
void AddCommon(TPatternRowsPage* Page, QGroupBox* Group, const QByteArray& Code, const char* JointName)
{
    Page->AddFloat(
        Group, JointName, QStringLiteral("Fugenbreite:"), 0, 100,
        [](void* P) { return Tile<TPatternTileBasic>(P).JointWidth / 10.0; },
        [](void* P, double V) { Tile<TPatternTileBasic>(P).JointWidth = float(V * 10); }, TileMm);
    Page->AddColour(
        Group, ("CB" + Code + "FugenFarbe").constData(), QStringLiteral("Fugenfarbe:"),
        [](void* P) { return double(Tile<TPatternTileBasic>(P).JointColour); },
        [](void* P, double V) { Tile<TPatternTileBasic>(P).JointColour = ARGB(V); });
    TFloatInput* Turn = Page->AddFloat(
        Group, ("FI" + Code + "Drehung").constData(), QStringLiteral("Drehung:"), -180, 180,
        [](void* P) { return double(Tile<TPatternTileBasic>(P).Angle); },
        [](void* P, double V) { Tile<TPatternTileBasic>(P).Angle = float(V); }, QStringLiteral("°"));
    const std::pair<const char*, int> Turns[] = {{"M90", -90}, {"M45", -45}, {"0", 0}, {"P45", 45}, {"P90", 90}};
    std::vector<QByteArray> Names;
    for (const auto& Turn : Turns)
        Names.push_back("Btn" + Code + "Drehung" + Turn.first);
    std::vector<std::pair<const char*, double>> Buttons;
    for (size_t I = 0; I < Names.size(); ++I)
        Buttons.emplace_back(Names[I].constData(), Turns[I].second);
    Page->AddValueButtons(Group, Turn, Buttons);
}

// A paint box of tile class T; the popup's first extra check box shows and
// sets the paint's by-rows flag: "Reihenweise", or "Spaltenweise" on a
// parquet that runs by columns.
template <class T>
void AddTilePaint(TPatternRowsPage* Page, QGroupBox* Group, const char* Name, const QString& Label,
                  std::unique_ptr<TPatternFill> T::*Field)
{
    const auto PaintOf = [Field](void* P) { return (Tile<T>(P).*Field).get(); };
    TPaintBoxOptions Options;
    Options.ShowExtras = [Page, PaintOf](TFrmPatternFill& Popup) {
        bool ByRows = true;
        if constexpr (std::is_same_v<T, TPatternTileParkett>)
            ByRows = Tile<T>(Page->Target()).GetByRows();
        Popup.ExtCheck1()->setText(ByRows ? QStringLiteral("Reihenweise") : QStringLiteral("Spaltenweise"));
        Popup.ExtCheck1()->setChecked(PaintOf(Page->Target())->HoldColor);
        Popup.ExtCheck1()->show();
    };
    Options.TakeExtras = [Page, PaintOf](TFrmPatternFill& Popup) {
        PaintOf(Page->Target())->HoldColor = Popup.ExtCheck1()->isChecked();
    };
    Page->AddPaint(Group, Name, Label, PaintOf, Options);
}

// The "um 90° drehen" box beside the last paint box of tile class T: the
// paint's turned flag. Turns collects it with its paint, so that it is
// enabled only while the paint can be turned (a texture or a hatch).
template <class T>
void AddTurn(TPatternRowsPage* Page, QGroupBox* Group, const char* Name, std::unique_ptr<TPatternFill> T::*Field,
             std::vector<std::pair<QCheckBox*, std::function<TPatternFill*(void*)>>>& Turns)
{
    const auto PaintOf = [Field](void* P) { return (Tile<T>(P).*Field).get(); };
    QCheckBox* Box = Page->AddCheck(
        Group, Name, QStringLiteral("um 90° drehen"), [PaintOf](void* P) { return double(PaintOf(P)->Turned); },
        [PaintOf](void* P, double V) { PaintOf(P)->Turned = V != 0; }, true);
    Turns.emplace_back(Box, PaintOf);
}

// A disabled button beside the last paint box of Group, its picture the
// parquet cell with the stone Stone (0 H1, 1 H2, 2 V1, 3 V2) dark: it
// shows which stone the box paints.
void AddParquetStone(QGroupBox* Group, int Stone)
{
    QPixmap Picture(22, 22);
    Picture.fill(Qt::transparent);
    QPainter Canvas(&Picture);
    // H1 and H2 lie one above the other, V1 and V2 stand side by side.
    const QRect Stones[] = {{1, 1, 10, 5}, {1, 7, 10, 5}, {12, 1, 4, 11}, {17, 1, 4, 11}};
    for (int I = 0; I < 4; ++I)
        Canvas.fillRect(Stones[I], I == Stone ? QColor(64, 64, 64) : QColor(208, 208, 208));
    Canvas.end();
    QIcon Icon;
    Icon.addPixmap(Picture, QIcon::Normal);
    Icon.addPixmap(Picture, QIcon::Disabled);
    auto* Button = new QToolButton(Group);
    Button->setObjectName(QStringLiteral("BtnTPaStein%1").arg(Stone));
    Button->setIcon(Icon);
    Button->setIconSize(Picture.size());
    Button->setEnabled(false);
    auto* Grid = static_cast<QGridLayout*>(Group->layout());
    Grid->addWidget(Button, Grid->rowCount() - 1, 3);
}

} // namespace

TPatternRowsPage* MakeTilePage(int Kind, QWidget* Parent)
{
    auto* Page = new TPatternRowsPage(Parent);
    Page->setObjectName(QStringLiteral("PageKachel%1").arg(Kind));
    QGroupBox* Shape = Page->AddGroup(QStringLiteral("Form:"));
    QGroupBox* Joint = Page->AddGroup(QStringLiteral("Fugen:"));
    // The paints in a row of their own: beside shape and joints their
    // labels would not fit.
    Page->NewGroupRow();
    QGroupBox* Paints = Page->AddGroup(QStringLiteral("Füllung:"));
    std::vector<std::pair<QCheckBox*, std::function<TPatternFill*(void*)>>> Turns;
    switch (Kind) {
    case ttRechteck:
        AddSize(Page, Shape, "FITReBreite", QStringLiteral("Kachelbreite:"), &TPatternTileRechteck::TileWidth);
        AddSize(Page, Shape, "FITReHoehe", QStringLiteral("Kachelhöhe:"), &TPatternTileRechteck::TileHeight);
        AddChoiceOf(Page, Shape, QStringLiteral("Versatz:"),
                    {{"BtnTReVersatz0", QStringLiteral("0")},
                     {"BtnTReVersatz25", QStringLiteral("¼")},
                     {"BtnTReVersatz50", QStringLiteral("½")},
                     {"BtnTReVersatz75", QStringLiteral("¾")}},
                    &TPatternTileRechteck::OffsetMode);
        Page->AddCheck(
            Shape, "CBTReFortlaufend", QStringLiteral("Fortlaufend über mehrere Reihen"),
            [](void* P) { return double(Tile<TPatternTileRechteck>(P).Continuous); },
            [](void* P, double V) { Tile<TPatternTileRechteck>(P).Continuous = V != 0; });
        AddCommon(Page, Joint, "TRe", "FITReFugenBreite");
        AddTilePaint(Page, Paints, "EBTReKachelFuellung", QStringLiteral("Kachelfüllung:"),
                     &TPatternTileRechteck::Paint);
        break;
    case ttRaute:
        AddSize(Page, Shape, "FITRaBreite", QStringLiteral("Rautenbreite:"), &TPatternTileRaute::RhombusWidth);
        AddSize(Page, Shape, "FITRaHoehe", QStringLiteral("Rautenhöhe:"), &TPatternTileRaute::RhombusHeight);
        AddCommon(Page, Joint, "TRa", "FITRaFugenBreite");
        AddTilePaint(Page, Paints, "EBTRaRautenFuellung", QStringLiteral("Rautenfüllung:"), &TPatternTileRaute::Paint);
        break;
    case ttSechseck:
        AddSize(Page, Shape, "FITSeGroesse", QStringLiteral("Sechseckgröße:"), &TPatternTileSechseck::Size);
        AddChoiceOf(Page, Shape, QStringLiteral("Grundform:"),
                    {{"BtnTSeAufSeite", QStringLiteral("Seite")}, {"BtnTSeAufSpitze", QStringLiteral("Spitze")}},
                    &TPatternTileSechseck::OnPoint);
        AddCommon(Page, Joint, "TSe", "FITSeFugenBreite");
        AddTilePaint(Page, Paints, "EBTSeFuellung", QStringLiteral("Sechseckfüllung:"), &TPatternTileSechseck::Paint);
        break;
    case ttAchteck:
        AddSize(Page, Shape, "FITAcGroesse", QStringLiteral("Achteckgröße:"), &TPatternTileAchteck::Size);
        AddChoiceOf(Page, Shape, QStringLiteral("Anordnung:"),
                    {{"BtnTAcRaute", QStringLiteral("Raute")}, {"BtnTAcQuadrat", QStringLiteral("Quadrat")}},
                    &TPatternTileAchteck::UprightSquares);
        AddCommon(Page, Joint, "TAc", "FITAcFugenBreite");
        AddTilePaint(Page, Paints, "EBTAcFuellungA", QStringLiteral("Achteckfüllung:"),
                     &TPatternTileAchteck::OctagonPaint);
        AddTilePaint(Page, Paints, "EBTAcFuellungQ", QStringLiteral("Quadratfüllung:"),
                     &TPatternTileAchteck::SquarePaint);
        break;
    case ttEllenbogen:
        AddSize(Page, Shape, "FITElLaenge", QStringLiteral("Steinlänge:"), &TPatternTileEllenbogen::StoneLength);
        AddChoiceOf(Page, Shape, QStringLiteral("Anordnung:"),
                    {{"BtnTElNormal", QStringLiteral("Normal")}, {"BtnTElGespiegelt", QStringLiteral("Gespiegelt")}},
                    &TPatternTileEllenbogen::Mirrored);
        AddCommon(Page, Joint, "TEl", "FITElFugenBreite");
        AddTilePaint(Page, Paints, "EBTElFuellungH", QStringLiteral("Füllung Stein H:"),
                     &TPatternTileEllenbogen::HPaint);
        AddTilePaint(Page, Paints, "EBTElFuellungV", QStringLiteral("Füllung Stein V:"),
                     &TPatternTileEllenbogen::VPaint);
        AddTurn(Page, Paints, "CBTElKippenV", &TPatternTileEllenbogen::VPaint, Turns);
        break;
    default:
        AddSize(Page, Shape, "FITPaLaenge", QStringLiteral("Steinlänge:"), &TPatternTileParkett::StoneLength);
        AddChoiceOf(Page, Shape, QStringLiteral("Anordnung:"),
                    {{"BtnTPaHV", QStringLiteral("H, V")}, {"BtnTPaVH", QStringLiteral("V, H")}},
                    &TPatternTileParkett::Arrangement);
        // The offset also decides whether the tiling runs by rows.
        Page->AddChoice(
            Shape, QStringLiteral("Versatz:"),
            {{"BtnTPaVersatzOhne", QStringLiteral("\u2013")},
             {"BtnTPaVersatzRechts", QStringLiteral("\u2192")},
             {"BtnTPaVersatzLinks", QStringLiteral("\u2190")},
             {"BtnTPaVersatzUnten", QStringLiteral("\u2193")},
             {"BtnTPaVersatzOben", QStringLiteral("\u2191")}},
            [](void* P) { return double(Tile<TPatternTileParkett>(P).GetOffsetMode()); },
            [](void* P, double V) { Tile<TPatternTileParkett>(P).SetOffsetMode(quint8(V)); });
        AddCommon(Page, Joint, "TPa", "FITPaFugenbreite");
        AddTilePaint(Page, Paints, "EBTPaFuellungH1", QStringLiteral("Füllung Stein H1:"),
                     &TPatternTileParkett::H1Paint);
        AddParquetStone(Paints, 0);
        AddTilePaint(Page, Paints, "EBTPaFuellungH2", QStringLiteral("Füllung Stein H2:"),
                     &TPatternTileParkett::H2Paint);
        AddParquetStone(Paints, 1);
        AddTilePaint(Page, Paints, "EBTPaFuellungV1", QStringLiteral("Füllung Stein V1:"),
                     &TPatternTileParkett::V1Paint);
        AddParquetStone(Paints, 2);
        AddTurn(Page, Paints, "CBTPaKippenV1", &TPatternTileParkett::V1Paint, Turns);
        AddTilePaint(Page, Paints, "EBTPaFuellungV2", QStringLiteral("Füllung Stein V2:"),
                     &TPatternTileParkett::V2Paint);
        AddParquetStone(Paints, 3);
        AddTurn(Page, Paints, "CBTPaKippenV2", &TPatternTileParkett::V2Paint, Turns);
        break;
    }
    // The rhombus draws from a prepared texture: rebuilt after every change.
    Page->OnUpdate = [Page, Turns] {
        if (!Page->Target())
            return;
        Tile<TPatternTileBasic>(Page->Target()).PrepareTexture();
        for (const auto& [Box, PaintOf] : Turns)
            Box->setEnabled(PaintOf(Page->Target())->CanTurn());
    };
    return Page;
}
