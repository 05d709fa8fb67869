// Opening the property dialog of each field kind on a real field of that
// kind (a 60 x 30 mm field in the first area of a cover card, with the
// content the dialog tests give it), as the main window opens it:
//
// BM_Open/<kind>/Erste: the program run's first opening: the dialog is made,
// bound to the field (backup, pages loaded), shown and painted, then closed
// with "Verwerfen".
// BM_Open/<kind>/Wieder: a later opening of the dialog already made.
// BM_Reference/<kind>/<pages>: an empty QDialog with a tab widget of as many
// empty pages as the kind's dialog, made, shown, painted and closed: what
// any dialog of that many pages costs.
// Goal: every opening within 100 ms (median of five) on one core.
#include "dialogs/fields/TDlgFeldBild.h"
#include "dialogs/fields/TDlgFeldFlaeche.h"
#include "dialogs/fields/TDlgFeldForm.h"
#include "dialogs/fields/TDlgFeldGrafik.h"
#include "dialogs/fields/TDlgFeldGrafikText.h"
#include "dialogs/fields/TDlgFeldLinie.h"
#include "dialogs/fields/TDlgFeldMengenText.h"
#include "dialogs/fields/TDlgFeldObjekt.h"
#include "dialogs/fields/TDlgFeldRahmen.h"
#include "dialogs/fields/TDlgFeldSammel.h"
#include "dialogs/fields/TDlgFeldShape.h"
#include "dialogs/fields/TDlgFeldStrichcode.h"
#include "dialogs/fields/TDlgFeldTabelle.h"
#include "dialogs/fields/TDlgFeldText.h"
#include "../tests/common/RealFields.h"
#include "BenchProgram.h"
#include "controls/ControlsStartup.h"
#include "document/FeldFactory.h"
#include "document/TBlaetterPool.h"
#include "document/TBlattInfo.h"
#include "document/TFelder.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "fills/FillsStartup.h"
#include "foundation/runtime/Basics.h"
#include "foundation/settings/RegistryHelpers.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/startup/ProductConstants.h"

#include <QApplication>
#include <QTabWidget>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

// The page view as the dialog sees it; nothing to repaint.
class TQuietView : public TFeldDialogView
{
public:
    explicit TQuietView(QWidget* Window) : FWindow(Window) {}
    void RepaintPage() override {}
    QWidget* ViewWindow() const override { return FWindow; }

private:
    QWidget* FWindow;
};

// The document with one field of the kind, and the window the dialogs are
// centred on.
struct TScene
{
    TLayoutDocument Doc;
    TFeldBasis* Feld = nullptr;
    QWidget Main;
    TQuietView View{&Main};

    explicit TScene(int Kind)
    {
        Doc.Layout().ApplyBlattInfo(*BlaetterPool().Add(TBlattInfo::CreateForKind(2)));
        TLayoutBereich* Area = Doc.Layout().GetSeite(2)->GetBereich(0);
        Feld = Doc.Felder(2).AddFeld(CreateNewFeld(Kind, Area, nullptr, 100, 150));
        Feld->SetX(100);
        Feld->SetY(150);
        Feld->SetWidth(600);
        Feld->SetHeight(300);
        GiveRealContent(*Feld, QStringLiteral(MV_TEST_DATA "/metafiles/libreoffice-shapes.emf"));
        Feld->IsNew = false;
        Main.setGeometry(50, 50, 1000, 760);
        Main.show();
        QApplication::processEvents();
    }
};

// One opening: bound, shown and painted, then closed as "Verwerfen" closes.
void OpenOnce(TFeldDialog& Dialog, TScene& Scene)
{
    Dialog.Prepare(Scene.Feld, &Scene.View, 0);
    Dialog.show();
    QApplication::processEvents();
    Dialog.repaint();
    Dialog.done(7);
    Dialog.Finish(7);
    QApplication::processEvents();
}

template <class TDlg>
void Open(benchmark::State& State, int Kind, bool First)
{
    TScene Scene(Kind);
    std::unique_ptr<TDlg> Made = First ? nullptr : std::make_unique<TDlg>(&Scene.Main);
    if (Made)
        OpenOnce(*Made, Scene);
    int Pages = 0;
    for (auto _ : State) {
        if (First) {
            TDlg Dialog(&Scene.Main);
            OpenOnce(Dialog, Scene);
            Pages = Dialog.PageControl1->count();
        } else {
            OpenOnce(*Made, Scene);
            Pages = Made->PageControl1->count();
        }
    }
    State.counters["Seiten"] = Pages;
}

// An empty dialog of Pages empty pages: made, shown, painted, closed.
void Reference(benchmark::State& State, int Pages)
{
    QWidget Main;
    Main.setGeometry(50, 50, 1000, 760);
    Main.show();
    QApplication::processEvents();
    for (auto _ : State) {
        QDialog Dialog(&Main);
        auto* Layout = new QVBoxLayout(&Dialog);
        auto* Tabs = new QTabWidget(&Dialog);
        for (int I = 0; I < Pages; ++I)
            Tabs->addTab(new QWidget, QStringLiteral("Seite %1").arg(I + 1));
        Layout->addWidget(Tabs);
        Dialog.resize(700, 500);
        Dialog.show();
        QApplication::processEvents();
        Dialog.repaint();
        Dialog.done(0);
        QApplication::processEvents();
    }
}

struct TKind
{
    const char* Name;
    std::function<void(benchmark::State&, bool)> Run;
    int Pages;
};

template <class TDlg>
TKind Kind(const char* Name, int Kind)
{
    const TDlg Counted;
    return {Name, [Kind](benchmark::State& S, bool First) { Open<TDlg>(S, Kind, First); },
            Counted.PageControl1->count()};
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenPlatform();
    QApplication App(argc, argv);
    StartProgramForBenchmarks();
    const std::vector<TKind> Kinds = {
        Kind<TDlgFeldText>("Text", ftText),
        Kind<TDlgFeldSammel>("Sammel", ftSammel),
        Kind<TDlgFeldBild>("Bild", ftBild),
        Kind<TDlgFeldFlaeche>("Flaeche", ftFlaeche),
        Kind<TDlgFeldForm>("Form", ftForm),
        Kind<TDlgFeldLinie>("Linie", ftLinie),
        Kind<TDlgFeldGrafik>("Grafik", ftGrafik),
        Kind<TDlgFeldObjekt>("Objekt", ftObjekt),
        Kind<TDlgFeldRahmen>("Rahmen", ftRahmen),
        Kind<TDlgFeldTabelle>("Tabelle", ftTabelle),
        Kind<TDlgFeldStrichcode>("Strichcode", ftStrichcode),
        Kind<TDlgFeldMengenText>("MengenText", ftMengenText),
        Kind<TDlgFeldShape>("Shape", ftShape),
        Kind<TDlgFeldGrafikText>("GrafikText", ftGrafikText),
    };
    const auto Measured = [](benchmark::internal::Benchmark* B) {
        B->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
    };
    for (const TKind& K : Kinds) {
        for (const bool First : {true, false})
            Measured(benchmark::RegisterBenchmark(
                (std::string("BM_Open/") + K.Name + (First ? "/Erste" : "/Wieder")).c_str(),
                [Run = K.Run, First](benchmark::State& S) { Run(S, First); }));
        Measured(benchmark::RegisterBenchmark(
            (std::string("BM_Reference/") + K.Name + "/" + std::to_string(K.Pages) + " Seiten").c_str(),
            [Pages = K.Pages](benchmark::State& S) { Reference(S, Pages); }));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ProductShutdown();
    CentralShutdown();
    DoneBasics();
    return 0;
}
