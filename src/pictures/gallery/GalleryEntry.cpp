#include "pictures/gallery/GalleryEntry.h"

#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/TWaitCursor.h"
#include "foundation/services/StatusHideGuard.h"
#include "foundation/settings/SettingsStore.h"
#include "pictures/gallery/GalleryCatalogue.h"
#include "pictures/gallery/TDlgLumirex.h"

using namespace Gallery;

namespace {

void ShowMessage(QWidget* Parent, TMsgDlgType Type, const QString& Title, const QStringList& Info)
{
    TExtDialog Message(Parent);
    Message.DialogType = Type;
    Message.Position = poAppCenter;
    Message.Title = Title;
    Message.Info = Info;
    Message.Execute();
}

void ShowNoConnection(QWidget* Parent)
{
    ShowMessage(Parent, mtWarning, QStringLiteral("Keine Verbindung!"),
                {QStringLiteral("Der Server von Varno's Lumirex kann zurzeit nicht erreicht werden."), QString(),
                 QStringLiteral("Bitte prüfen Sie Ihren Internetzugang oder versuchen Sie es später noch einmal.")});
}

// "Weiter" or "Abbrechen"; "Weiter" with the check box ticked turns the
// question off.
bool ConfirmConnection(QWidget* Parent)
{
    TExtDialog Question(Parent);
    Question.DialogType = mtConfirmation;
    Question.Position = poAppCenter;
    Question.Title = QStringLiteral("Bild auswählen ...");
    Question.Info = {QStringLiteral("Die Bilder von Varno's Lumirex liegen auf dem Server des Herstellers."),
                     QStringLiteral("Um ein Bild auszuwählen, wird eine Verbindung zum Internet benötigt."), QString(),
                     QStringLiteral("Möchten Sie fortfahren?")};
    Question.CheckBoxCaption = QStringLiteral("Dieses Meldungsfenster in Zukunft nicht mehr anzeigen.");
    Question.SetBtnSystem(0);
    TExtDlgButton Weiter;
    Weiter.Caption = QStringLiteral("Weiter");
    TExtDlgButton Abbrechen;
    Abbrechen.Caption = QStringLiteral("Abbrechen");
    Question.DlgButtons = {Weiter, Abbrechen};
    if (Question.Execute() != 1)
        return false;
    if (Question.CheckBoxChecked)
        ProgramSettings.GalerieConfirm = false;
    return true;
}

// The status window with a marquee and the hourglass cursor while a step
// runs; both go also when it fails.
struct TStatusScope
{
    TWaitCursor Wait;
    TStatusHideGuard Hide;
    explicit TStatusScope(const QString& Text)
    {
        if (FrmStatus)
            FrmStatus->ShowStatus(Text, true);
    }
};

bool TestConnectionShown()
{
    TStatusScope Status(QStringLiteral("Internetverbindung wird hergestellt ... "));
    return GalleryClient().TestConnection();
}

} // namespace

bool ChooseGalleryPicture(QByteArray& Stream, QString& ThemeName, QString& PictureName, QWidget* Parent)
{
    auto& Catalogue = GalleryCatalogue();
    if (Catalogue) {
        if (!GalleryClient().TestConnection()) {
            ShowNoConnection(Parent);
            return false;
        }
        return TDlgLumirex::Execute(Stream, ThemeName, PictureName, Parent);
    }
    if (ProgramSettings.GalerieConfirm && !ConfirmConnection(Parent))
        return false;
    if (!TestConnectionShown()) {
        ShowNoConnection(Parent);
        return false;
    }
    {
        TStatusScope Status(QStringLiteral("Bilder werden gesucht ... "));
        Catalogue = std::make_unique<TBilderInfos>();
    }
    const TCatalogueResult Result = Catalogue->LoadResult();
    if (Result != crSuccess) {
        Catalogue.reset();
        if (Result == crWrongVersion)
            ShowMessage(Parent, mtError, QStringLiteral("Fehler!"),
                        {QStringLiteral("Um Varno's Lumirex nutzen zu können"),
                         QStringLiteral("benötigen Sie eine aktuellere Version dieses Programms!")});
        else
            ShowMessage(Parent, mtError, QStringLiteral("Fehler!"),
                        {QStringLiteral("Beim Lesen der Informationen von Varno's Lumirex ist ein allgemeiner "
                                        "Lesefehler aufgetreten."),
                         QString(),
                         QStringLiteral("Sollte dieser Fehler wiederholt auftreten, so melden Sie ihn bitte dem "
                                        "Hersteller.")});
        return false;
    }
    return TDlgLumirex::Execute(Stream, ThemeName, PictureName, Parent);
}
