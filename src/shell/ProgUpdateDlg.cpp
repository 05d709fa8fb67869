/*
 * Shows the windows of the program update: the first question about the search interval, the news
 * of a newer version with its notes and download, and the settings. They work on the shared
 * UpdateSettings and store it with SaveUpdateSettings. Two conversions recur: a button index 0..3
 * is Intervall minus 1, and folders are shown without the final "/" that
 * UpdateSettings.DownloadPath needs. The update dialog stores a new folder at once, while the
 * settings dialog holds its changes in its controls until it is accepted.
 */
#include "shell/ProgUpdateDlg.h"

#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/OutsideText.h"
#include "foundation/services/TransferStatus.h"
#include "foundation/startup/ProductConstants.h"
#include "platform/richedit/HtmlSubset.h"
#include "shell/DataFolders.h"
#include "shell/ProgUpdate.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QDate>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// For display only; whoever writes a shown folder back to UpdateSettings has to append the slash
// again.
QString UpdateFolderWithoutSlash(const QString& Folder)
{
    return ExcludeTrailingStr(Folder, QStringLiteral("/"));
}

const char* const IntervalTexts[4] = {"Bei jedem Programmstart", "Nur beim ersten Programmstart des Tages (empfohlen)",
                                      "Nur beim ersten Programmstart der aktuellen Kalenderwoche",
                                      "Keine Suche nach Programm-Updates"};

QPushButton* Button(const QString& Caption, const char* Name, QWidget* Parent)
{
    auto* B = new QPushButton(Caption, Parent);
    B->setObjectName(QString::fromLatin1(Name));
    return B;
}

// The row with the download folder and the button that changes it, shared
// by the update dialog and its settings dialog.
QHBoxLayout* DownloadPathRow(QWidget* Parent, QLabel*& Path, QPushButton*& Change)
{
    // Path and Change are handed back to the caller, which connects the button itself, because the
    // two dialogs treat a new folder differently.
    auto* Row = new QHBoxLayout;
    Row->addWidget(new QLabel(QStringLiteral("Download-Verzeichnis:"), Parent));
    Path = NewPlainLabel(UpdateFolderWithoutSlash(UpdateSettings.DownloadPath), Parent);
    Path->setObjectName(QStringLiteral("TxtDownloadPath"));
    Row->addWidget(Path, 1);
    Change = Button(QStringLiteral("Anderes Verzeichnis ..."), "BtnDownloadPath", Parent);
    Row->addWidget(Change);
    return Row;
}

} // namespace

// ---------------------------------------------------------------------------

TUpdateNotesView::TUpdateNotesView(QWidget* Parent)
    : QTextBrowser(Parent)
{
    setObjectName(QStringLiteral("WBNotes"));
    // A click on a link in the notes neither loads another page into the view nor opens a browser.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
}

void TUpdateNotesView::SetNotes(const QString& Notes, const QString& Failure)
{
    // Failure is escaped together with its sentence, so characters such as "<" in it appear as
    // text and not as markup. The notes themselves pass through NotesToHtml.
    QString Html = NotesToHtml(Notes);
    // A request that failed ends the notes with its reason, so that missing
    // notes never look like a version without changes.
    if (!Failure.isEmpty())
        Html += QStringLiteral("<p><i>%1</i></p>")
                    .arg(QStringLiteral("Die Änderungen konnten nicht vollständig geladen werden: %1")
                             .arg(Failure)
                             .toHtmlEscaped());
    // Replaces the whole content, so a second call does not add to the first.
    setHtml(Html);
}

// The view asks here for what the notes refer to, such as images and style sheets.
QVariant TUpdateNotesView::loadResource(int Type, const QUrl& /*Name*/)
{
    // Nothing outside the notes themselves is fetched or read. An empty
    // answer of the resource's kind: on no answer at all the document would
    // read a local file of that name itself.
    if (Type == QTextDocument::ImageResource)
        return QImage();
    return QString();
}

// Radio buttons whose ids in the button group equal their index, so that Index can read the choice
// from checkedId. The second one, daily, is preset until SetIndex is called.
TUpdateIntervalGroup::TUpdateIntervalGroup(QWidget* Parent)
    : QWidget(Parent), FGroup(new QButtonGroup(this))
{
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(new QLabel(QStringLiteral("Wann soll nach einem Programm-Update gesucht werden?"), this));
    for (int I = 0; I < 4; ++I) {
        Buttons[I] = new QRadioButton(QString::fromUtf8(IntervalTexts[I]), this);
        Buttons[I]->setObjectName(QStringLiteral("RBIntervall%1").arg(I));
        FGroup->addButton(Buttons[I], I);
        Layout->addWidget(Buttons[I]);
    }
    Buttons[1]->setChecked(true);
}

int TUpdateIntervalGroup::Index() const
{
    // checkedId is -1 when no button is checked; that counts as the first one.
    return qMax(0, FGroup->checkedId());
}

void TUpdateIntervalGroup::SetIndex(int Index)
{
    // Callers pass Intervall - 1, which is -1 while nothing is chosen. The bounds turn that into
    // 0, every start, and keep a stored value such as 9 within the array.
    Buttons[qBound(0, Index, 3)]->setChecked(true);
}

// ---------------------------------------------------------------------------

TDlgProgUpdateStart::TDlgProgUpdateStart(QWidget* Parent)
    : QDialog(Parent)
{
    // Only collects the choice; AskUpdateInterval reads it from RGIntervall after the dialog has
    // closed.
    setObjectName(QStringLiteral("DlgProgUpdateStart"));
    setWindowTitle(QStringLiteral("Automatisches Programm-Update:"));
    SetHelpContext(this, 612);
    auto* Layout = new QVBoxLayout(this);
    auto* Text = new QLabel(QStringLiteral("Das Programm kann beim Start im Internet nachsehen, ob eine neuere "
                                           "Version verfügbar ist. Dabei werden keine persönlichen Daten "
                                           "übertragen."),
                            this);
    Text->setWordWrap(true);
    Layout->addWidget(Text);
    RGIntervall = new TUpdateIntervalGroup(this);
    Layout->addWidget(RGIntervall);
    BtnOK = Button(QStringLiteral("OK"), "BtnOK", this);
    auto* Row = new QHBoxLayout;
    Row->addStretch(1);
    Row->addWidget(BtnOK);
    Layout->addLayout(Row);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void AskUpdateInterval()
{
    TDlgProgUpdateStart Dialog(MainForm);
    Dialog.exec();
    // The result of exec() is not consulted, so closing the window by other means than "OK" also
    // stores the checked button. With the preset untouched this gives 1 + 1 = 2, daily. Intervall
    // is then 1..4 and no longer 0, "not chosen".
    UpdateSettings.Intervall = Dialog.RGIntervall->Index() + 1;
    SaveUpdateSettings();
}

// ---------------------------------------------------------------------------

TDlgProgUpdate::TDlgProgUpdate(const QString& Version, QWidget* Parent)
    : QDialog(Parent), FVersion(Version)
{
    // Builds the window with an empty notes view; ShowUpdateDialog fills it once the window is
    // visible. Version is kept in FVersion for the download.
    setObjectName(QStringLiteral("DlgProgUpdate"));
    setWindowTitle(ProductName);
    SetHelpContext(this, 245);
    auto* Layout = new QVBoxLayout(this);
    FLbText = new QLabel(QStringLiteral("Es ist eine neue Version (%1) dieses Programms verfügbar!").arg(Version), this);
    FLbText->setObjectName(QStringLiteral("FLbText"));
    QFont Bold = FLbText->font();
    Bold.setBold(true);
    FLbText->setFont(Bold);
    Layout->addWidget(FLbText);
    WBNotes = new TUpdateNotesView(this);
    // The notes take the space gained when the window is enlarged, while the rows around them keep
    // their height.
    Layout->addWidget(WBNotes, 1);
    Layout->addLayout(DownloadPathRow(this, TxtDownloadPath, BtnDownloadPath));
    auto* Row = new QHBoxLayout;
    BtnHelp = Button(QStringLiteral("Hilfe"), "BtnHelp", this);
    BtnUpdate = Button(QStringLiteral("Update laden ..."), "BtnUpdate", this);
    BtnCancel = Button(QStringLiteral("Abbrechen"), "BtnCancel", this);
    Row->addWidget(BtnHelp);
    Row->addStretch(1);
    Row->addWidget(BtnUpdate);
    Row->addWidget(BtnCancel);
    Layout->addLayout(Row);
    resize(560, 420);
    connect(BtnUpdate, &QPushButton::clicked, this, &TDlgProgUpdate::BtnUpdateClick);
    connect(BtnDownloadPath, &QPushButton::clicked, this, &TDlgProgUpdate::BtnDownloadPathClick);
    ConnectHelpButton(BtnHelp);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TDlgProgUpdate::BtnUpdateClick()
{
    int Major = 0, Minor = 0;
    // The numbers serve only to name the file in the status window. The result needs no check
    // here: ShowUpdateDialog opens the dialog only for a version that parses, and DownloadUpdate
    // parses it again and throws on failure.
    ParseVersionText(FVersion, Major, Minor);
    TTransferStatus Status(QStringLiteral("Download der Datei \"%1\" ...").arg(SetupFileName(Major, Minor)));
    TExtDialog Message(this);
    Message.Position = poAppCenter;
    try {
        // Downloaded is assigned only on success, since a failed or cancelled download leaves
        // DownloadUpdate by its exception.
        Downloaded = DownloadUpdate(FVersion, &Status);
    } catch (const EUpdateError& E) {
        // Hidden before anything else, so that the status window does not stand beside the error
        // message. Its Cancel state is still needed for the next test, so the object has to
        // outlive the hiding.
        Status.Hide();
        // "Abbrechen" leaves the dialog as it was.
        if (Status.Cancel.Cancelled())
            return;
        Message.Title = QStringLiteral("Fehler beim Download!");
        Message.DialogType = mtError;
        Message.Info = {QStringLiteral("Der Download wurde vorzeitig mit folgender Meldung beendet:"), QString(),
                        QStringLiteral("%s")};
        // The reason is passed as the argument for "%s" instead of being built into the text
        // lines.
        Message.ExecuteFmtArgs(E.Message());
        return;
    }
    Status.Hide();
    const QFileInfo File(Downloaded);
    Message.Title = QStringLiteral("Download beendet ...");
    Message.DialogType = mtInformation;
    Message.Info = {QStringLiteral("Die Datei \"%s\" wurde in das Verzeichnis"), QStringLiteral("\"%s\""),
                    QStringLiteral("geladen."), QString(),
                    QStringLiteral("Beenden Sie das Programm und starten Sie dann \"%s\","),
                    QStringLiteral("um das Update zu installieren.")};
    // The arguments follow the order of the three "%s": file, folder, file. Changing the lines
    // means changing this list too.
    Message.ExecuteFmtArgs(File.fileName(), UpdateFolderWithoutSlash(File.absolutePath()), File.fileName());
    // Closes the dialog, as the update has been fetched; after an error or a cancellation it stays
    // open for another try.
    reject();
}

void TDlgProgUpdate::BtnDownloadPathClick()
{
    QString Folder;
    // On cancellation nothing changes, neither the label nor the setting.
    if (!SelectFolder(this, QStringLiteral("Download-Verzeichnis für Updates ändern:"), UpdateSettings.DownloadPath,
                      Folder, true))
        return;
    // Takes effect at once: DownloadUpdate reads this setting, so the next click on "Update laden
    // ..." uses the new folder. Closing the dialog with "Abbrechen" does not undo it.
    UpdateSettings.DownloadPath = Folder + QLatin1Char('/');
    TxtDownloadPath->setText(Folder);
    SaveUpdateSettings();
}

bool ShowUpdateDialog(const QString& Version)
{
    int Major = 0, Minor = 0;
    // Checked before any window appears; the numbers are also needed to work out which notes to
    // ask for.
    if (!ParseVersionText(Version, Major, Minor))
        return false;
    TDlgProgUpdate Dialog(Version, MainForm);
    // Modal from the first show: exec() on a window already shown would not
    // block the main window.
    Dialog.setWindowModality(Qt::ApplicationModal);
    // Shown without exec() so that the notes can be loaded by the code that follows, with the
    // window already visible.
    Dialog.show();
    {
        // The notes load while the dialog shows; the download waits for them.
        // "Abbrechen" of the status window shows what arrived until then.
        Dialog.BtnUpdate->setEnabled(false);
        QString Notes, Failure;
        {
            // The inner block ends the status object before the notes are displayed and the button
            // is enabled again.
            TTransferStatus Status(QStringLiteral("Die Änderungen der neuen Version werden geladen ..."));
            // Compares the program's own version with the offered one. After a failure Notes still
            // holds the files read before it, and SetNotes puts the reason below them.
            Notes = CollectChangeNotes(VersionMajor, VersionMinor, Major, Minor, &Status, &Failure);
        }
        Dialog.WBNotes->SetNotes(Notes, Failure);
        // Enabled again whether the notes arrived, failed or were cancelled: the download does not
        // depend on them.
        Dialog.BtnUpdate->setEnabled(true);
    }
    // Closed while the notes were loading.
    if (!Dialog.isVisible())
        return false;
    // Continues with the window already on screen and waits until it is closed. On a closed dialog
    // exec() would show it again, hence the test before.
    Dialog.exec();
    return false;
}

// ---------------------------------------------------------------------------

TDlgProgUpdateEinst::TDlgProgUpdateEinst(QWidget* Parent)
    : QDialog(Parent)
{
    // The controls act as a working copy: nothing here writes to UpdateSettings. "Verwerfen"
    // therefore only has to close the window, and ShowUpdateSettings takes over the values after
    // "Übernehmen".
    setObjectName(QStringLiteral("DlgProgUpdateEinst"));
    setWindowTitle(QStringLiteral("Einstellungen des automatischen Programm-Updates: "));
    SetHelpContext(this, 246);
    auto* Layout = new QVBoxLayout(this);
    auto* LastRow = new QHBoxLayout;
    LastRow->addWidget(new QLabel(QStringLiteral("Letzte Suche nach einem Update:"), this));
    TxtLastSearch = new QLabel(LastSearchText(UpdateSettings.LastSearch, QDate::currentDate()), this);
    TxtLastSearch->setObjectName(QStringLiteral("TxtLastSearch"));
    LastRow->addWidget(TxtLastSearch, 1);
    Layout->addLayout(LastRow);
    RGIntervall = new TUpdateIntervalGroup(this);
    // Intervall 2 checks button 1. The value 0, not chosen, becomes -1, which SetIndex raises to
    // the first button.
    RGIntervall->SetIndex(UpdateSettings.Intervall - 1);
    Layout->addWidget(RGIntervall);
    Layout->addLayout(DownloadPathRow(this, TxtDownloadPath, BtnDownloadPath));
    auto* Row = new QHBoxLayout;
    auto* Help = Button(QStringLiteral("Hilfe"), "BtnHelp", this);
    BtnUebernehmen = Button(QStringLiteral("Übernehmen"), "BtnUebernehmen", this);
    BtnVerwerfen = Button(QStringLiteral("Verwerfen"), "BtnVerwerfen", this);
    Row->addWidget(Help);
    Row->addStretch(1);
    Row->addWidget(BtnUebernehmen);
    Row->addWidget(BtnVerwerfen);
    Layout->addLayout(Row);
    ConnectHelpButton(Help);
    connect(BtnDownloadPath, &QPushButton::clicked, this, [this] {
        QString Folder;
        // Starts from the label's text and not from the setting, so a second click continues from
        // the folder just picked. Only the label changes.
        if (SelectFolder(this, QStringLiteral("Download-Verzeichnis für Updates ändern:"), TxtDownloadPath->text(),
                         Folder, true))
            TxtDownloadPath->setText(Folder);
    });
    connect(BtnUebernehmen, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnVerwerfen, &QPushButton::clicked, this, &QDialog::reject);
}

// The order of the tests matters, as each one relies on the later dates being handled already.
// With 10 May as today, 10 May gives "Heute", 9 May "Gestern" and 8 May the date itself. A date
// after today also counts as "Heute".
QString LastSearchText(QDate Last, QDate Today)
{
    if (!Last.isValid())
        return QStringLiteral("Noch nie");
    if (Last >= Today)
        return QStringLiteral("Heute");
    if (Last >= Today.addDays(-1))
        return QStringLiteral("Gestern");
    return QLocale().toString(Last, QLocale::ShortFormat);
}

void ShowUpdateSettings()
{
    TDlgProgUpdateEinst Dialog(MainForm);
    // Any result other than acceptance leaves both the settings in memory and the stored ones
    // unchanged.
    if (Dialog.exec() != QDialog::Accepted)
        return;
    UpdateSettings.Intervall = Dialog.RGIntervall->Index() + 1;
    // The label holds the folder without its final slash, which is put back here. An unchanged
    // folder thus returns to the form it had before.
    UpdateSettings.DownloadPath = Dialog.TxtDownloadPath->text() + QLatin1Char('/');
    SaveUpdateSettings();
}
