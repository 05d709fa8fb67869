/*
 * Leads from the picture dialog to the gallery dialog: question, connection test, loading of the
 * catalogue, then TDlgLumirex. The pointer behind GalleryCatalogue() carries the state between
 * calls: once it is set, the question and the loading are skipped, but the connection is still
 * tested. A failed load empties it again, so the next call starts from the beginning. Message
 * texts depend on the shared client's LastError and on the catalogue's own reason.
 */
#include "pictures/gallery/GalleryEntry.h"

#include "foundation/messages/TExtDialog.h"
#include "foundation/services/TransferStatus.h"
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
    // Reasons of the server and the transfer: "&" is shown as it is.
    Message.ShowAccelChar = false;
    Message.Execute();
}

// A failed transfer names its reason; a server that answers without the
// expected echo gets the general advice.
void ShowNoConnection(QWidget* Parent)
{
    // Has to be read before the client runs another transfer, which would clear it. It is empty
    // when the server did answer, but without the echo.
    const QString Reason = GalleryClient().LastError();
    if (!Reason.isEmpty()) {
        ShowMessage(Parent, mtWarning, QStringLiteral("Keine Verbindung!"),
                    {QStringLiteral("Der Server von Varno's Lumirex kann zurzeit nicht erreicht werden:"), QString(),
                     Reason});
        return;
    }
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
    Question.HelpContext = 5010;
    Question.SetBtnSystem(0);
    TExtDlgButton Weiter;
    Weiter.Caption = QStringLiteral("Weiter");
    TExtDlgButton Abbrechen;
    Abbrechen.Caption = QStringLiteral("Abbrechen");
    Abbrechen.Cancel = true;
    Question.DlgButtons = {Weiter, Abbrechen};
    // 1 is the answer "Weiter", the first of DlgButtons. Any other answer leaves before the check
    // box is looked at, so ticking it and then choosing "Abbrechen" keeps the question on.
    if (Question.Execute() != 1)
        return false;
    if (Question.CheckBoxChecked)
        ProgramSettings.GalerieConfirm = false;
    return true;
}

// Tests the connection with the status window and "Abbrechen"; a failure
// is reported unless the user cancelled.
bool Connected(QWidget* Parent)
{
    // Lives outside the block because Status ends with the block, before ShowNoConnection opens
    // its message.
    bool Cancelled = false;
    {
        TTransferStatus Status(QStringLiteral("Internetverbindung wird hergestellt ... "));
        if (GalleryClient().TestConnection(&Status))
            return true;
        // TestConnection returns a plain false for a cancelled transfer as well as for a failed
        // one. Only this flag tells them apart.
        Cancelled = Status.Cancel.Cancelled();
    }
    if (!Cancelled)
        ShowNoConnection(Parent);
    return false;
}

} // namespace

bool ChooseGalleryPicture(QByteArray& Stream, QString& ThemeName, QString& PictureName, QWidget* Parent)
{
    // A reference to the program-wide pointer itself: what is assigned or reset below is what the
    // next call finds.
    auto& Catalogue = GalleryCatalogue();
    if (Catalogue)
        return Connected(Parent) && TDlgLumirex::Execute(Stream, ThemeName, PictureName, Parent);
    // Asked before the connection test, so nothing is sent until the user has agreed.
    if (ProgramSettings.GalerieConfirm && !ConfirmConnection(Parent))
        return false;
    if (!Connected(Parent))
        return false;
    bool Cancelled = false;
    {
        TTransferStatus Status(QStringLiteral("Bilder werden gesucht ... "));
        // The constructor downloads and reads the whole catalogue while Status is shown. The
        // pointer is set even when that fails, so the result has to be checked below.
        Catalogue = std::make_unique<TBilderInfos>(&Status);
        Cancelled = Status.Cancel.Cancelled();
    }
    const TCatalogueResult Result = Catalogue->LoadResult();
    if (Result != crSuccess) {
        // Copied, not referenced: the reset in the next line destroys the catalogue that owns the
        // string.
        const QString Reason = Catalogue->LoadReason();
        // Without this the next call would find a catalogue, skip the loading and open the dialog
        // with no themes.
        Catalogue.reset();
        // Comes before the cases below because a cancelled load also has the result
        // crTransferFailed and would be reported as a missing connection.
        if (Cancelled)
            return false;
        // The order runs from the specific to the general. The last branch is left for a wrong
        // magic and for damaged data, which have no reason of their own.
        if (Result == crTransferFailed)
            ShowNoConnection(Parent);
        else if (Result == crWrongVersion)
            ShowMessage(Parent, mtError, QStringLiteral("Fehler!"),
                        {QStringLiteral("Um Varno's Lumirex nutzen zu können"),
                         QStringLiteral("benötigen Sie eine aktuellere Version dieses Programms!")});
        else if (!Reason.isEmpty())
            // A refusal names its own reason.
            ShowMessage(Parent, mtError, QStringLiteral("Fehler!"),
                        {QStringLiteral("Die Informationen von Varno's Lumirex konnten nicht gelesen werden:"),
                         QString(), Reason, QString(),
                         QStringLiteral("Sollte dieser Fehler wiederholt auftreten, so melden Sie ihn bitte dem "
                                        "Hersteller.")});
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
