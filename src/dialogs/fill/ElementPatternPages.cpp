/*
 * Builds the four settings pages for flower, star, circle and ray patterns out of the row types of
 * TPatternRowsPage. A row is bound to the pattern by small functions that take it as void* and
 * convert between the stored and the shown unit, so a page holds no values of its own and works on
 * whatever Target() names at that moment. Paint popups get their extra boxes through
 * TPaintBoxOptions, and OnUpdate adjusts inputs that depend on each other. Getter and setter of a
 * row have to use the same member and inverse factors.
 */
#include "dialogs/fill/ElementPatternPages.h"

#include "controls/NumInputs.h"
#include "controls/ColorStuff.h"
#include "dialogs/fill/TFraPatternFill.h"
#include "dialogs/fill/TFrmPatternFill.h"
#include "dialogs/fill/TPatternRowsPage.h"
#include "fills/TPatternFlower.h"
#include "fills/TPatternRays.h"
#include "fills/TPatternStar.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace {

// Sizes have a lower bound of 0.1 mm: an element of no size repeats on a
// grid of no step.
constexpr double MinSize = 0.1;
const QString Mm = QStringLiteral("mm");

// The cast checks nothing, so Target has to point to an object whose P part begins at that very
// address. P is often a base class: a pointer to member has the type of the class that declares
// the member, so the helpers below deduce that class even when the page writes F:: or C::.
template <class P>
P& As(void* Target)
{
    return *static_cast<P*>(Target);
}

// A member of pattern class P as shown: lengths in mm (stored / 10),
// diameters in mm (stored radius x 0.2), percentages (stored x 100).
template <class P>
TPatternRowsPage::TGet Length(float P::*Field)
{
    // Only the member pointer is captured; the pattern arrives with each call, so one function
    // serves any pattern the page is given later.
    return [Field](void* Pattern) { return As<P>(Pattern).*Field / 10.0; };
}
// The inverse of Length: 12.5 mm is stored as 125. Both factors have to change together, or a
// value would shift each time it is shown and taken back.
template <class P>
TPatternRowsPage::TSet SetLength(float P::*Field)
{
    return [Field](void* Pattern, double V) { As<P>(Pattern).*Field = float(V * 10); };
}
template <class P>
TPatternRowsPage::TGet Diameter(float P::*Field)
{
    // The factor joins two steps, tenths of a millimetre to millimetres and radius to diameter: a
    // stored radius of 50 is 5 mm and shows as 10.
    return [Field](void* Pattern) { return As<P>(Pattern).*Field * 0.2; };
}
// The inverse of Diameter: 10 mm shown becomes a radius of 10 / 0.2 = 50.
template <class P>
TPatternRowsPage::TSet SetDiameter(float P::*Field)
{
    return [Field](void* Pattern, double V) { As<P>(Pattern).*Field = float(V / 0.2); };
}
// For members shown as they are stored: angles, counts and flags. A bool comes out as 0 or 1,
// which lets check boxes use the same kind of function as number inputs.
template <class P, class T>
TPatternRowsPage::TGet Plain(T P::*Field)
{
    return [Field](void* Pattern) { return double(As<P>(Pattern).*Field); };
}
template <class P, class T>
TPatternRowsPage::TSet SetPlain(T P::*Field)
{
    return [Field](void* Pattern, double V) {
        // Decided at compile time for the member's type. A flag is set by any value other than 0;
        // for a whole-number member T(V) cuts off the fraction, so 7.9 would be stored as 7.
        if constexpr (std::is_same_v<T, bool>)
            As<P>(Pattern).*Field = V != 0;
        else
            As<P>(Pattern).*Field = T(V);
    };
}

// The grid group "Verteilung:" of the repeated elements.
void AddRepeatGroup(TPatternRowsPage* Page, const char* Prefix)
{
    // Builds the object names, for example "FIFlowerOffsetX" from the prefix "Flower", so that the
    // same group has distinct names on each page. The temporary QByteArray lives until the end of
    // the AddFloat call it is written in, which keeps constData() valid for that long.
    const auto Name = [Prefix](const char* Rest) { return QByteArray("FI") + Prefix + Rest; };
    QGroupBox* G = Page->AddGroup(QStringLiteral("Verteilung:"));
    Page->AddHeading(G, QStringLiteral("Offset:"));
    // The members belong to TPatternRepeat, the part the flower, star and circle patterns have in
    // common, so these rows need no template parameter for the page's pattern.
    Page->AddFloat(G, Name("OffsetX").constData(), QStringLiteral("horz.:"), -100, 100, Length(&TPatternRepeat::OffsetX),
                   SetLength(&TPatternRepeat::OffsetX), Mm);
    Page->AddFloat(G, Name("OffsetY").constData(), QStringLiteral("vert.:"), -100, 100, Length(&TPatternRepeat::OffsetY),
                   SetLength(&TPatternRepeat::OffsetY), Mm);
    Page->AddHeading(G, QStringLiteral("Abstand:"));
    Page->AddFloat(G, Name("DeltaX").constData(), QStringLiteral("horz.:"), -100, 100, Length(&TPatternRepeat::SpacingX),
                   SetLength(&TPatternRepeat::SpacingX), Mm);
    Page->AddFloat(G, Name("DeltaY").constData(), QStringLiteral("vert.:"), -100, 100, Length(&TPatternRepeat::SpacingY),
                   SetLength(&TPatternRepeat::SpacingY), Mm);
    const QByteArray Check = QByteArray("CB") + Prefix + "Stagger";
    Page->AddCheck(G, Check.constData(), QStringLiteral("Jede 2. Reihe und Spalte versetzt"),
                   Plain(&TPatternRepeat::Staggered), SetPlain(&TPatternRepeat::Staggered));
}

// The distance of a ring may start inside the centre circle, not beyond
// its middle: its lower bound is minus the centre radius in mm.
void FollowCentre(TPatternRowsPage* Page, TFloatInput* Diameter, TFloatInput* Distance)
{
    // Takes the place of the fixed lower bound of -50 given when the input was made: a diameter of
    // 30 mm allows a distance down to -15. OnUpdate holds one function, so a page that needs
    // further adjustments has to do them in the same one.
    Page->OnUpdate = [Diameter, Distance] { Distance->SetMin(-Diameter->Value() / 2); };
}

// The paint a member of pattern class P holds.
template <class P>
std::function<TPatternFill*(void*)> PaintOf(std::unique_ptr<TPatternFill> P::*Field)
{
    // Lends the paint without handing it over; the pattern's unique_ptr stays the owner. The
    // pointer is fetched anew at each call, so a paint that has been replaced in the meantime is
    // found too.
    return [Field](void* Pattern) { return (As<P>(Pattern).*Field).get(); };
}

// The outline a member of pattern class P holds.
template <class P>
std::function<TLineStyle*(void*)> OutlineOf(TLineStyle P::*Field)
{
    // The address lies inside the pattern itself, so it is valid only as long as that pattern
    // exists.
    return [Field](void* Pattern) { return &(As<P>(Pattern).*Field); };
}

// The popup's first extra check box shows and sets a flag of the ring
// pattern: each petal or circle in a colour of its own.
TPaintBoxOptions EachOwnColourOption(TPatternRowsPage* Page, const QString& Caption)
{
    TPaintBoxOptions Options;
    // Page is captured, not the pattern: Target() is asked when the popup calls, so the flag
    // belongs to the pattern edited then. A target has to be set by that time, as it is used
    // without a test.
    Options.ShowExtras = [Page, Caption](TFrmPatternFill& Popup) {
        Popup.ExtCheck1()->setText(Caption);
        Popup.ExtCheck1()->setChecked(As<TPatternRing>(Page->Target()).EachOwnColour);
        Popup.ExtCheck1()->show();
    };
    Options.TakeExtras = [Page](TFrmPatternFill& Popup) {
        As<TPatternRing>(Page->Target()).EachOwnColour = Popup.ExtCheck1()->isChecked();
    };
    return Options;
}

// The star's popup: "innerhalb der Form", "von innen heraus" and the inner
// colour. The second check box needs the first and a colour list; the inner
// colour needs both and the first without the second.
TPaintBoxOptions StarOptions(TPatternRowsPage* Page)
{
    // Works from the pattern's values, not from the boxes, and reads Star.Paint without a test, so
    // the star needs a paint. With a colour list and the first flag set, the second box is
    // enabled, and the inner colour only while the second flag is off.
    const auto Enable = [](TFrmPatternFill& Popup, const TPatternStar& Star) {
        const bool List = Star.Paint->Kind == pfColors;
        Popup.ExtCheck2()->setEnabled(List && Star.GradientInShape);
        Popup.FraPatternFill1->PnExtColor->setEnabled(List && Star.GradientInShape && !Star.FromInside);
    };
    TPaintBoxOptions Options;
    Options.ExtraColourCaption = QStringLiteral("Innere Farbe:");
    Options.ShowExtras = [Page, Enable](TFrmPatternFill& Popup) {
        const auto& Star = As<TPatternStar>(Page->Target());
        Popup.ExtCheck1()->setText(QStringLiteral("innerhalb der Form"));
        Popup.ExtCheck1()->setChecked(Star.GradientInShape);
        Popup.ExtCheck1()->show();
        Popup.ExtCheck2()->setText(QStringLiteral("von innen heraus"));
        Popup.ExtCheck2()->setChecked(Star.FromInside);
        Popup.ExtCheck2()->show();
        // The colour is filled in even when its panel will be disabled, so TakeExtras reads back
        // the stored colour and not a leftover of the popup.
        Popup.FraPatternFill1->CBExtColor->SetARGB(Star.InnerColour);
        Enable(Popup, Star);
    };
    Options.TakeExtras = [Page, Enable](TFrmPatternFill& Popup) {
        auto& Star = As<TPatternStar>(Page->Target());
        Star.GradientInShape = Popup.ExtCheck1()->isChecked();
        // Taken over even from a disabled box: a tick survives while the first box is off and
        // counts again once that is on.
        Star.FromInside = Popup.ExtCheck2()->isChecked();
        Star.InnerColour = Popup.FraPatternFill1->CBExtColor->GetARGB();
        // Has to follow the assignments, because Enable reads the flags from Star; called earlier
        // it would show the state before the click.
        Enable(Popup, Star);
    };
    return Options;
}

} // namespace

// The page belongs to Parent in the usual Qt way and is made without a pattern; the getters and
// setters run once a target is there. The two inputs kept in variables are those FollowCentre
// links at the end.
TPatternRowsPage* MakeFlowerPage(QWidget* Parent)
{
    auto* Page = new TPatternRowsPage(Parent);
    Page->setObjectName(QStringLiteral("PageBlumen"));
    using F = TPatternFlower;
    QGroupBox* Centre = Page->AddGroup(QStringLiteral("Innerer Kreis:"));
    // The limits are diameters as shown: 0.1 to 200 mm are stored as radii from 0.5 to 1000.
    TFloatInput* CentreSize = Page->AddFloat(Centre, "FIFlowerRadius", QStringLiteral("Durchmesser:"), MinSize, 200,
                                           Diameter(&F::CentreRadius), SetDiameter(&F::CentreRadius), Mm);
    Page->AddPaint(Centre, "EBFlowerCenter", QStringLiteral("Füllung:"), PaintOf(&F::CentrePaint));
    Page->AddOutline(Centre, "LSBFlowerCenter", QStringLiteral("Umrahmung:"), OutlineOf(&F::CentreLine));
    QGroupBox* Petal = Page->AddGroup(QStringLiteral("Blütenblatt:"));
    // The bound of -50 holds only until OnUpdate first runs and derives it from the centre's
    // diameter.
    TFloatInput* Distance = Page->AddFloat(Petal, "FIFlowerAbstand", QStringLiteral("Abstand:"), -50, 100,
                                           Length(&F::RingDistance), SetLength(&F::RingDistance), Mm);
    Page->AddFloat(Petal, "FIFlowerLaenge", QStringLiteral("Blattlänge:"), MinSize, 200, Length(&F::PetalLength),
                   SetLength(&F::PetalLength), Mm);
    Page->AddFloat(Petal, "FIFlowerBreite", QStringLiteral("Blattbreite:"), MinSize, 200, Length(&F::PetalWidth),
                   SetLength(&F::PetalWidth), Mm);
    Page->AddInt(Petal, "IIFlowerBlaetter", QStringLiteral("Anzahl Blätter:"), 3, 40, Plain(&F::RingCount),
                 SetPlain(&F::RingCount));
    Page->AddFloat(Petal, "FIFlowerWinkel", QStringLiteral("Startwinkel:"), 0, 359, Plain(&F::StartAngle),
                   SetPlain(&F::StartAngle), QStringLiteral("°"));
    // The extra box of this popup writes to the pattern's ring part, not to the paint being
    // edited.
    Page->AddPaint(Petal, "EBFlowerPental", QStringLiteral("Füllung:"), PaintOf(&F::RingPaint),
                   EachOwnColourOption(Page, QStringLiteral("Jedes Blatt anders")));
    Page->AddOutline(Petal, "LSBFlowerPental", QStringLiteral("Umrahmung:"), OutlineOf(&F::RingLine));
    AddRepeatGroup(Page, "Flower");
    // Both inputs have to exist by now, since the function stored in OnUpdate keeps their plain
    // pointers.
    FollowCentre(Page, CentreSize, Distance);
    return Page;
}

// Corners, concavity and radius are read straight from the members but written through the star's
// own setters, so whatever the class does on such a change is not passed by. A plain SetPlain or
// SetDiameter would skip it. Rotation has no such need here and is written directly.
TPatternRowsPage* MakeStarPage(QWidget* Parent)
{
    auto* Page = new TPatternRowsPage(Parent);
    Page->setObjectName(QStringLiteral("PageSterne"));
    using S = TPatternStar;
    QGroupBox* Shape = Page->AddGroup(QStringLiteral("Form:"));
    Page->AddInt(Shape, "IIStarCorners", QStringLiteral("Ecken:"), 3, 40, Plain(&S::Corners),
                 [](void* P, double V) { As<S>(P).SetCorners(int(V)); });
    Page->AddFloat(Shape, "FIStarAngle", QStringLiteral("Drehung:"), 0, 360, Plain(&S::Rotation),
                   SetPlain(&S::Rotation), QStringLiteral("°"));
    Page->AddFloat(Shape, "FIStarConcav", QStringLiteral("Dellung:"), -100, 100, Plain(&S::Concavity),
                   [](void* P, double V) { As<S>(P).SetConcavity(float(V)); });
    // Shown as a diameter like the other round sizes, but the setter wants the radius: 30 mm is
    // handed to SetRadius as 150.
    Page->AddFloat(Shape, "FIStarSize", QStringLiteral("Größe:"), MinSize, 500, Diameter(&S::Radius),
                   [](void* P, double V) { As<S>(P).SetRadius(float(V / 0.2)); }, Mm);
    QGroupBox* Colours = Page->AddGroup(QStringLiteral("Farben:"));
    Page->AddPaint(Colours, "EBStarFill", QStringLiteral("Füllung:"), PaintOf(&S::Paint), StarOptions(Page));
    Page->AddOutline(Colours, "LSBStarLine", QStringLiteral("Umrahmung:"), OutlineOf(&S::Line));
    AddRepeatGroup(Page, "Star");
    return Page;
}

// Built like the flower page on the same centre, ring and repeat members. The outer circles need a
// single diameter where petals have a length and a width.
TPatternRowsPage* MakeCirclesPage(QWidget* Parent)
{
    auto* Page = new TPatternRowsPage(Parent);
    Page->setObjectName(QStringLiteral("PageKreise"));
    using C = TPatternCircles;
    QGroupBox* Centre = Page->AddGroup(QStringLiteral("Innerer Kreis:"));
    TFloatInput* CentreSize = Page->AddFloat(Centre, "FICirclesInnerRadius", QStringLiteral("Durchmesser:"), MinSize,
                                           200, Diameter(&C::CentreRadius), SetDiameter(&C::CentreRadius), Mm);
    Page->AddPaint(Centre, "EBCirclesInner", QStringLiteral("Füllung:"), PaintOf(&C::CentrePaint));
    Page->AddOutline(Centre, "LSBCirclesInner", QStringLiteral("Umrahmung:"), OutlineOf(&C::CentreLine));
    QGroupBox* Outer = Page->AddGroup(QStringLiteral("Äußere Kreise:"));
    TFloatInput* Distance = Page->AddFloat(Outer, "FICirclesOuterDistance", QStringLiteral("Abstand:"), -50, 100,
                                           Length(&C::RingDistance), SetLength(&C::RingDistance), Mm);
    // A radius in the pattern, so it goes through the diameter pair, while the distance above is a
    // plain length.
    Page->AddFloat(Outer, "FICirclesOuterRadius", QStringLiteral("Durchmesser:"), MinSize, 200,
                   Diameter(&C::SatelliteRadius), SetDiameter(&C::SatelliteRadius), Mm);
    Page->AddInt(Outer, "IICirclesOuterCircles", QStringLiteral("Anzahl Kreise:"), 3, 40, Plain(&C::RingCount),
                 SetPlain(&C::RingCount));
    Page->AddFloat(Outer, "FICirclesOuterAngle", QStringLiteral("Startwinkel:"), 0, 359, Plain(&C::StartAngle),
                   SetPlain(&C::StartAngle), QStringLiteral("°"));
    Page->AddPaint(Outer, "EBCirclesOuter", QStringLiteral("Füllung:"), PaintOf(&C::RingPaint),
                   EachOwnColourOption(Page, QStringLiteral("Jeder Kreis anders")));
    Page->AddOutline(Outer, "LSBCirclesOuter", QStringLiteral("Umrahmung:"), OutlineOf(&C::RingLine));
    AddRepeatGroup(Page, "Circles");
    FollowCentre(Page, CentreSize, Distance);
    return Page;
}

// Has no repeat group, since its measures are shares of the area to be filled. The exception is
// the width of rays drawn as lines, which is in millimetres.
TPatternRowsPage* MakeRaysPage(QWidget* Parent)
{
    auto* Page = new TPatternRowsPage(Parent);
    Page->setObjectName(QStringLiteral("PageStrahlen"));
    using R = TPatternRays;
    // Stored fractions shown as percentages: 0.25 appears as 25. Getter and setter come as a pair
    // from one member, so they cannot be bound to different ones by mistake.
    const auto Relative = [](float R::*Field) {
        return std::pair<TPatternRowsPage::TGet, TPatternRowsPage::TSet>(
            [Field](void* P) { return As<R>(P).*Field * 100.0; },
            [Field](void* P, double V) { As<R>(P).*Field = float(V / 100); });
    };
    // The stored position runs from 0 to 1 with the middle at 0.5, while the input counts from the
    // middle: -50 % is stored as 0, 0 % as 0.5 and 20 % as 0.7.
    const auto Position = [](float R::*Field) {
        return std::pair<TPatternRowsPage::TGet, TPatternRowsPage::TSet>(
            [Field](void* P) { return (As<R>(P).*Field - 0.5) * 100.0; },
            [Field](void* P, double V) { As<R>(P).*Field = float(V / 100 + 0.5); });
    };
    QGroupBox* Centre = Page->AddGroup(QStringLiteral("Zentrum:"));
    auto [SizeGet, SizeSet] = Relative(&R::CentreSize);
    Page->AddFloat(Centre, "FIRaysInnerSize", QStringLiteral("Durchmesser*:"), 0, 50, SizeGet, SizeSet,
                   QStringLiteral("%"));
    auto [HGet, HSet] = Position(&R::CentreX);
    Page->AddFloat(Centre, "FIRaysCenterH", QStringLiteral("Horiz. Lage: "), -50, 50, HGet, HSet, QStringLiteral("%"));
    auto [VGet, VSet] = Position(&R::CentreY);
    Page->AddFloat(Centre, "FIRaysCenterV", QStringLiteral("Vert. Lage: "), -50, 50, VGet, VSet, QStringLiteral("%"));
    auto* Note = new QLabel(QStringLiteral("relativ zur Breite\r\nbzw. Höhe der\r\nFüllfläche"), Centre);
    Note->setObjectName(QStringLiteral("LbRaysCenter"));
    // The cast is unchecked and relies on AddGroup giving the group a QGridLayout. The note goes
    // directly into that grid, across three columns, at the high row number 20 to stay below the
    // numbered rows of inputs.
    static_cast<QGridLayout*>(Centre->layout())->addWidget(Note, 20, 0, 1, 3);
    TPaintBoxOptions NoList;
    // Applies to the centre's paint alone; the paint of the rays below is added with the default
    // options.
    NoList.MultiColour = false;
    Page->AddPaint(Centre, "EBRaysInnerFill", QStringLiteral("Füllung:"), PaintOf(&R::CentrePaint), NoList);
    Page->AddOutline(Centre, "LSBRaysInnerLine", QStringLiteral("Umrahmung:"), OutlineOf(&R::CentreLine));

    QGroupBox* Rays = Page->AddGroup(QStringLiteral("Strahlen:"));
    Page->AddInt(Rays, "IIRaysRays", QStringLiteral("Anzahl:"), 10, 200, Plain(&R::RayCount), SetPlain(&R::RayCount));
    auto [StartGet, StartSet] = Relative(&R::RayStart);
    // The upper bound of 50 % meets the lower bound of the length below, so values entered in
    // these two inputs cannot make a ray end before it starts.
    Page->AddFloat(Rays, "FIRaysRayStart", QStringLiteral("Abstand*:"), 0, 50, StartGet, StartSet, QStringLiteral("%"));
    auto [EndGet, EndSet] = Relative(&R::RayEnd);
    TFloatInput* End =
        Page->AddFloat(Rays, "FIRaysRayEnd", QStringLiteral("Länge*:"), 50, 200, EndGet, EndSet, QStringLiteral("%"));
    QCheckBox* Auto = Page->AddCheck(Rays, "CBRaysAutoLen", QStringLiteral("Automatisch"), Plain(&R::AutoLength),
                                     SetPlain(&R::AutoLength));
    // One input for the width that applies: the line width of rays drawn
    // as lines, the relative width of rays drawn as areas.
    TFloatInput* Width = Page->AddFloat(
        Rays, "FIRaysRayWidth", QStringLiteral("Rel. Breite:"), 1, 100,
        [](void* P) { return As<R>(P).AsLines ? As<R>(P).LineWidth / 10.0 : As<R>(P).RayWidth * 100.0; },
        [](void* P, double V) {
            // The flag is looked up at each write, so the same number goes to different members: 5
            // is stored as a LineWidth of 50 for lines, but as a RayWidth of 0.05 for areas. The
            // other member keeps its value.
            if (As<R>(P).AsLines)
                As<R>(P).LineWidth = float(V * 10);
            else
                As<R>(P).RayWidth = float(V / 100);
        });
    // Finds the caption that belongs to the width input by its object name. The name has to match,
    // as OnUpdate uses the pointer without a test.
    QLabel* WidthLabel = Rays->findChild<QLabel*>(QStringLiteral("LbRaysRayWidth"));
    QCheckBox* Lines = Page->AddCheck(Rays, "CBRaysAsLines", QStringLiteral("Linien"), Plain(&R::AsLines),
                                      SetPlain(&R::AsLines));
    Page->AddCheck(Rays, "CBRaysPeaked", QStringLiteral("Spitzer Beginn"), Plain(&R::Peaked), SetPlain(&R::Peaked));
    Page->AddPaint(Rays, "EBRaysRayFill", QStringLiteral("Füllung:"), PaintOf(&R::RayPaint));
    Page->AddOutline(Rays, "LSBRaysRayLine", QStringLiteral("Umrahmung:"), OutlineOf(&R::RayLine));
    auto* Starred = new QLabel(QStringLiteral("* relativ zur kürzesten Seite der Füllfläche "), Page);
    Page->layout()->addWidget(Starred);
    // Brings the dependent inputs in line with the check boxes. The captured pointers are all
    // children of the page, so they last as long as the function stored in it.
    Page->OnUpdate = [Page, End, Auto, Width, WidthLabel, Lines] {
        End->setEnabled(!Auto->isChecked());
        WidthLabel->setText(Lines->isChecked() ? QStringLiteral("Breite (mm):") : QStringLiteral("Rel. Breite:"));
        // Without a target there is no width to show, and only the enabled state and the caption
        // are set.
        if (Page->Target()) {
            const R& P = As<R>(Page->Target());
            // Switching between lines and areas changes which member the input stands for, so its
            // number is fetched again: with a LineWidth of 20 and a RayWidth of 0.3, ticking the
            // box turns 30 into 2. The loading state marks this as a display change, not as an
            // entry to be written back.
            Width->SetLoading(true);
            Width->SetValue(P.AsLines ? P.LineWidth / 10.0 : P.RayWidth * 100.0);
            Width->SetLoading(false);
        }
    };
    return Page;
}
