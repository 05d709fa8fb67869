// Every window of the program, each opened as the program opens it: by the
// main window's command where it has one, else by the entry point that the
// program's dialogs call (with the main window as parent, as they pass it).
// Each window is handed to a visitor once it shows and closed again, modal
// dialogs with "Abbrechen" (field dialogs with "Verwerfen"), tool windows
// by hiding them.
#pragma once

#include "MainWindowFixture.h"
#include "backup/BackupCopyFrm.h"
#include "common/FeldDialogKit.h"
#include "common/GraphicFontFixtures.h"
#include "common/ModalWindow.h"
#include "controls/DlgColors.h"
#include "controls/TVarnSaveDialog.h"
#include "datasources/DatenEingabe.h"
#include "datasources/KassOpenDlg.h"
#include "dialogs/fields/TDlgFarbenMuster.h"
#include "dialogs/fields/TDlgFeldSInhalte.h"
#include "dialogs/fields/TDlgRahmenMuster.h"
#include "dialogs/fields/TDlgRahmenZeichen.h"
#include "dialogs/fill/TDlgFuellung.h"
#include "dialogs/frames/TDlgRichEditFont.h"
#include "dialogs/frames/TDlgSchriften.h"
#include "dialogs/frames/TDlgSonderzeichen.h"
#include "dialogs/graphicfonts/TDlgGraphicFont.h"
#include "dialogs/graphicfonts/TDlgGraphicFonts.h"
#include "dialogs/graphicfonts/TDlgGraphicsFontChars.h"
#include "dialogs/graphicfonts/TDlgGraphicsFontVerw.h"
#include "dialogs/layout/TDlgEinfuegen.h"
#include "dialogs/layout/TDlgKlonen.h"
#include "document/FeldFactory.h"
#include "document/TFeldBild.h"
#include "document/TFeldSammel.h"
#include "document/TFeldText.h"
#include "fills/TFillInfo.h"
#include "foundation/printer/TPrinter.h"
#include "pictures/TBild.h"
#include "shell/DataFolders.h"
#include "shell/DiscPrinterDialog.h"
#include "shell/PrintCommand.h"
#include "shell/PrinterInfo.h"
#include "shell/TDlgBlattTypen.h"
#include "shell/ProgUpdateDlg.h"
#include "shell/TFrmEditTextPath.h"
#include "shell/TFrmEditTextRect.h"
#include "shell/TFrmWillkommen.h"
#include "text/TTextInfo.h"
#include "text/graphicfonts/TGraphicFont.h"

#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using TWindowVisitor = std::function<void(const QString& Name, QWidget* Window)>;

namespace ProgramWindows {

// Closes a modal window as its cancel does.
inline void Dismiss(QDialog* D)
{
    if (auto* Feld = qobject_cast<TFeldDialog*>(D)) {
        // The dialog remembers its page for the next opening: the first.
        Feld->SelectPage(0);
        D->done(7);
        return;
    }
    D->done(QDialog::Rejected);
}

// Runs Open; the first modal window other than Over that shows is visited
// under Name and dismissed. The names of the windows that never showed are
// added to Missing.
inline void Modal(const QString& Name, const TWindowVisitor& Visit, QStringList& Missing,
                  const std::function<void()>& Open, QWidget* Over = nullptr)
{
    bool Shown = false;
    QTimer Poll;
    QObject::connect(&Poll, &QTimer::timeout, [&] {
        auto* W = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (Shown || !W || !W->isVisible() || W == Over)
            return;
        Shown = true;
        Poll.stop();
        Visit(Name, W);
        Dismiss(W);
    });
    Poll.start(5);
    try {
        Open();
    } catch (const std::exception& E) {
        ADD_FAILURE() << Name.toStdString() << ": " << E.what();
    }
    RunUntil([&] { return Shown; });
    Poll.stop();
    if (!Shown)
        Missing << Name;
}

// A window the program shows without a modal loop.
inline void Shown(const QString& Name, const TWindowVisitor& Visit, QStringList& Missing, QWidget* Window)
{
    if (!Window || !Window->isVisible()) {
        Missing << Name;
        return;
    }
    Visit(Name, Window);
}

// A field of Kind, placed 60 x 30 mm in the current area of the main
// window, with real contents, current and alone selected.
inline TFeldBasis* AddField(TFrmMain& Main, int Kind)
{
    TFeldBasis* Feld = Main.Document().Felder(Main.CurrentBlattArt()).AddFeld(
        CreateNewFeld(Kind, Main.CurrentBereich(), Main.PageView()->Preview(), 100, 150));
    if (!Feld)
        return nullptr;
    PlaceField(*Feld, 600, 300);
    GiveRealContent(*Feld, testDataPath(QStringLiteral("metafiles/libreoffice-shapes.emf")));
    Feld->IsNew = false;
    Main.SetCurrentFeld(Feld);
    Main.UpdateActions();
    return Feld;
}

} // namespace ProgramWindows

// Opens every window of the program in turn; Main shows an inlay card with
// its areas. Missing receives the names of the windows that did not show.
inline void VisitProgramWindows(TFrmMain& Main, const TWindowVisitor& Visit, QStringList& Missing)
{
    using namespace ProgramWindows;
    QWidget* M = &Main;
    const auto Command = [&Main](const char* Name) {
        return [&Main, Name] { Main.Action(QString::fromLatin1(Name))->trigger(); };
    };

    // The start of the program.
    QTemporaryDir Folders;
    Modal(QStringLiteral("Programmstart"), Visit, Missing, [] {
        int Choice = 2;
        ShowStartWindow(QString(), Choice);
    });
    Modal(QStringLiteral("Update-Intervall"), Visit, Missing, [] { AskUpdateInterval(); });
    Modal(QStringLiteral("Datenverzeichnis"), Visit, Missing, [&Folders] {
        QString Root = Folders.path() + QStringLiteral("/Neue Daten/");
        ChooseDataRoot(Root);
    });

    // The commands of the main window's menus.
    Modal(QStringLiteral("Blattlayout"), Visit, Missing, Command("AcLayoutBlatt"));
    Modal(QStringLiteral("Blatt-Typen"), Visit, Missing, [M] {
        auto Sheet = TBlattInfo::CreateForKind(skInlay);
        TDlgBlattTypen::Execute(*Sheet, M);
    });
    Modal(QStringLiteral("Objekt-Layout"), Visit, Missing, Command("AcLayoutObjekt"));
    Modal(QStringLiteral("Bereich-Layout"), Visit, Missing, Command("AcLayoutSeiteM"));
    Modal(QStringLiteral("Datensicherung"), Visit, Missing, Command("MIDatensicherung"));
    Modal(QStringLiteral("Standard-Verzeichnis verschieben"), Visit, Missing, Command("MIStdVerzVerschieben"));
    Modal(QStringLiteral("CD/DVD-Drucker"), Visit, Missing, Command("MIDruckCD"));
    Modal(QStringLiteral("Update-Einstellungen"), Visit, Missing, Command("MIUpdEinstellungen"));
    Modal(QStringLiteral("Info"), Visit, Missing, Command("MIHilfeInfo"));
    Modal(QStringLiteral("Neue Mediendatei"), Visit, Missing, Command("MIDQ_DateiNeu"));
    Modal(QStringLiteral("Mediendatei öffnen"), Visit, Missing, Command("MIDQ_DateiOeffnen"));
    // The printing dialogs, where the program offers them: with a printer.
    if (!SharedPrinter().GetPrinters().isEmpty()) {
        Modal(QStringLiteral("Drucker-Info"), Visit, Missing, Command("MIHilfeDruckerInfo"));
        Modal(QStringLiteral("Drucker einrichten"), Visit, Missing, [M] { TVarnPrinterSetup(M).Execute(); });
        Modal(QStringLiteral("Drucken"), Visit, Missing, [M] {
            TPrintDialogInput Input;
            Input.Kind = skInlay;
            Input.TwoSided = true;
            Input.PrinterName = SharedPrinter().GetPrinterName();
            bool EachSheet = false;
            TDlgDrucken::Execute(Input, EachSheet, M);
        });
    }
    Modal(QStringLiteral("Medien auswählen"), Visit, Missing, [M] {
        std::vector<TMediumChoice> Selection;
        TDlgKassetten::Execute(Selection, M);
    });
    Modal(QStringLiteral("Programm-Update"), Visit, Missing, [M] {
        TDlgProgUpdate Dialog(QStringLiteral("9.99"), M);
        Dialog.exec();
    });

    // Graphic fonts: the list, a new font from its "Hinzufügen", the
    // characters of a font, and the question for a missing font.
    const TWindowVisitor FontList = [&](const QString& Name, QWidget* List) {
        Visit(Name, List);
        if (auto* Fonts = qobject_cast<TDlgGraphicsFontVerw*>(List))
            Modal(QStringLiteral("Neue Grafik-Schrift"), Visit, Missing, [Fonts] { Fonts->BtnNeu->click(); }, List);
    };
    Modal(QStringLiteral("Grafik-Schriften"), FontList, Missing, Command("AcVerwGraphicFonts"));
    auto Font = SolidFont(QStringLiteral("Probe"), QStringLiteral("ABC"));
    Modal(QStringLiteral("Grafik-Schrift bearbeiten"), Visit, Missing, [&] { TDlgGraphicFonts::Execute(*Font, M); });
    Modal(QStringLiteral("Grafik-Schrift-Zeichen"), Visit, Missing,
          [&] { TDlgGraphicsFontChars::Execute(*Font, M); });
    Modal(QStringLiteral("Grafik-Schrift nicht gefunden"), Visit, Missing, [M] {
        TDlgGraphicFont Dialog(QStringLiteral("Verschollen"), QStringLiteral("Donaudampfschifffahrt"), M);
        Dialog.exec();
    });

    // The field dialogs, each on a field of its kind from "Eigenschaften".
    RegisterFeldKindsAndDialogs();
    for (const TFeldKindCase& Case : FeldKindsWithDialog()) {
        if (!AddField(Main, Case.Kind)) {
            Missing << QString::fromLatin1(Case.Name);
            continue;
        }
        Modal(QStringLiteral("Feld ") + QString::fromLatin1(Case.Name), Visit, Missing, Command("AcFelderEigenschaft"));
    }
    // The main window's dialogs on the selection.
    TFeldBasis* Picture = AddField(Main, ftBild);
    Modal(QStringLiteral("Klonen"), Visit, Missing, [&Main] { Main.CloneDialog()->Execute(); });
    Modal(QStringLiteral("Einfügen in"), Visit, Missing, [&Main] {
        TLayoutBereich* Chosen = nullptr;
        Main.PasteTargetDialog()->Execute(*Main.CurrentBereich(), nullptr, true, Chosen);
    });

    // The dialogs the field dialogs open.
    TRecordingView View(M);
    Modal(QStringLiteral("Füllung"), Visit, Missing, [M] {
        const auto Fill = TFillInfo::CreateBlend(4, 0xFF2040C0u, 0xFFFFFFFFu, true, 1);
        TDlgFuellung::Execute(*Fill, nullptr, M);
    });
    Modal(QStringLiteral("Bild"), Visit, Missing,
          [Picture] { TDlgBilder::Execute(static_cast<TFeldBild*>(Picture)->Bild.get(), true); });
    Modal(QStringLiteral("Schrift"), Visit, Missing, [] {
        TGPFontInfo Info;
        TDlgSchriften::Execute(QStringLiteral("Schrift"), Info, QStringLiteral("Grüße"));
    });
    Modal(QStringLiteral("Sonderzeichen"), Visit, Missing, [] {
        QString FontName = QStringLiteral("Liberation Sans");
        QString Character;
        TDlgSonderzeichen::Execute(FontName, Character, false, true);
    });
    Modal(QStringLiteral("Rich-Text-Schrift"), Visit, Missing, [] { TDlgRichEditFont::Instance().exec(); });
    TFeldBasis* Sammel = AddField(Main, ftSammel);
    Modal(QStringLiteral("Sammelfeld-Inhalte"), Visit, Missing,
          [&] { TDlgFeldSInhalte::Execute(static_cast<TFeldSammel*>(Sammel), &View, M); });
    Modal(QStringLiteral("Rahmenmuster"), Visit, Missing, [M] {
        TRMusterInfo Pattern;
        TDlgRahmenMuster::Execute(Pattern, M);
    });
    Modal(QStringLiteral("Rahmenzeichen"), Visit, Missing, [M] {
        TRZeichenInfo Zeichen;
        TDlgRahmenZeichen::Execute(Zeichen, M);
    });
    Modal(QStringLiteral("Farbfolge"), Visit, Missing, [M] {
        std::vector<quint32> Farben{0xFFFF0000u, 0xFF00FF00u};
        qint32 Abstand = 10;
        bool Oszillierend = false;
        TDlgFarbenMuster::Execute(Farben, Abstand, Oszillierend, M);
    });
    Modal(QStringLiteral("Farben"), Visit, Missing, [M] {
        quint32 Colour = 0xFF336699u;
        TDlgColors::Execute(Colour, true, M);
    });

    // Windows without a modal loop: the text tools, the progress of a
    // backup copy and the picture save dialog.
    if (auto* Text = static_cast<TFeldText*>(AddField(Main, ftText))) {
        // A text set along a path: the path tool edits it.
        Text->TextInfo->LayoutMode = tlmPath;
        Text->TextInfo->PathKind = 5;
        Text->TextChanged();
        Main.UpdateActions();
        Command("AcEditTextPath")();
        RunUntil([&Main] { return Main.TextPathWindow() && Main.TextPathWindow()->isVisible(); });
        Shown(QStringLiteral("Textpfad"), Visit, Missing, Main.TextPathWindow());
        if (Main.TextPathWindow())
            Main.TextPathWindow()->close();
        QApplication::processEvents();
    }
    if (AddField(Main, ftShape)) {
        Command("AcEditTextRect")();
        RunUntil([&Main] { return Main.TextRectWindow() && Main.TextRectWindow()->isVisible(); });
        Shown(QStringLiteral("Text-Rechteck"), Visit, Missing, Main.TextRectWindow());
        if (Main.TextRectWindow())
            Main.TextRectWindow()->close();
        QApplication::processEvents();
    }
    {
        TFrmBackupCopy Copy(M);
        Copy.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Copy));
        Shown(QStringLiteral("Sicherungskopie"), Visit, Missing, &Copy);
    }
    {
        TVarnSaveDialog Save(M);
        Save.SetFilter(QStringLiteral("Portable Network Graphics (*.png)|*.png|JPEG-Grafikdatei (*.jpg)|*.jpg"));
        Save.show();
        Save.SetFilterIndex(2);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Save));
        Shown(QStringLiteral("Bild speichern"), Visit, Missing, &Save);
        Save.hide();
    }
}
