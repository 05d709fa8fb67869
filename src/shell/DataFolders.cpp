/*
 * Lets the user pick folders through two tree dialogs and moves the data folders from one root to
 * another. Both dialogs read their choice through SelectedFolder and check it in done(), where
 * returning without calling QDialog::done keeps the dialog open. The data-root dialog records the
 * folders it makes in Created, so that ChooseDataRoot can remove the unused ones once the dialog
 * has ended. Paths are compared and joined through WithoutSlash and WithSlash. MoveDataRoot works
 * in a fixed order: copy and verify everything, call Switch, then delete the old files.
 */
#include "shell/DataFolders.h"

#include "controls/TDirTreeView.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/OutsideText.h"
#include "foundation/runtime/TWaitCursor.h"
#include "platform/base/Exception.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Strips every trailing slash but keeps a lone "/", so the file system root does not turn into an
// empty path, which stands for "none" here: "/data//" gives "/data", "/" stays "/".
QString WithoutSlash(QString Folder)
{
    while (Folder.size() > 1 && Folder.endsWith(QLatin1Char('/')))
        Folder.chop(1);
    return Folder;
}

QString WithSlash(const QString& Folder)
{
    return Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
}

// Makes the folder with its missing parents; the folders made are added to
// Made, outermost first.
bool MakeFolderPath(const QString& Folder, QStringList& Made)
{
    // The missing folders have to be listed before mkpath runs, as afterwards they all exist. The
    // walk goes upwards and prepends: with only "/a" present, "/a/b/c" gives "/a/b", "/a/b/c". A
    // folder that already exists adds nothing to Made.
    QString Missing = WithoutSlash(QDir::cleanPath(Folder));
    QStringList New;
    while (!Missing.isEmpty() && !QFileInfo::exists(Missing)) {
        New.prepend(Missing);
        Missing = QFileInfo(Missing).path();
    }
    if (!QDir().mkpath(Folder))
        return false;
    Made += New;
    return true;
}

// The checksum of a file's bytes; empty when it cannot be read.
QByteArray FileChecksum(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    // An empty file still has a SHA-256 of 32 bytes, so an empty result can only mean a failed
    // read.
    QCryptographicHash Hash(QCryptographicHash::Sha256);
    if (!Hash.addData(&File))
        return {};
    return Hash.result();
}

// A folder below the program's own installation or the system's program
// folders.
bool IsProgramFolder(const QString& Folder)
{
    // The slash on both sides makes the prefix test stop at whole folder names: "/opt" itself
    // matches "/opt/", while "/optional" does not. cleanPath resolves ".." first, so
    // "/usr/../home" counts as "/home".
    const QString Clean = QDir::cleanPath(Folder) + QLatin1Char('/');
    const QString Program = QDir::cleanPath(QCoreApplication::applicationDirPath()) + QLatin1Char('/');
    for (const QString& Base : {QStringLiteral("/usr/"), QStringLiteral("/opt/"), Program})
        if (Clean.startsWith(Base))
            return true;
    return false;
}

// Whether the settings file can keep Folder: a control character in its
// name (a line break, a tab) would cut its line there. A folder that holds
// one is refused with a message over Parent.
bool FolderNameFits(QWidget* Parent, const QString& Folder)
{
    // Covers the control characters below 0x20 as well as 0x7F to 0x9F, which includes U+0085,
    // another line break.
    const auto Control = [](QChar C) { return C.unicode() < 0x20 || (C.unicode() >= 0x7F && C.unicode() <= 0x9F); };
    if (std::none_of(Folder.cbegin(), Folder.cend(), Control))
        return true;
    // Only this copy is altered, so that a line break in the name does not break up the message as
    // well; the caller's folder stays as it is.
    QString Shown = Folder;
    for (QChar& C : Shown)
        if (Control(C))
            C = QLatin1Char('?');
    TExtDialog Message(Parent);
    Message.Title = QStringLiteral("Verzeichnis nicht verwendbar!");
    Message.DialogType = mtWarning;
    Message.ShowAccelChar = false;
    Message.Info = {QStringLiteral("Der Name des gewählten Verzeichnisses"), QStringLiteral("\"%s\""),
                    QStringLiteral("enthält ein Steuerzeichen (etwa einen Zeilenumbruch)."), QString(),
                    QStringLiteral("Bitte wählen Sie ein Verzeichnis ohne Steuerzeichen im Namen aus.")};
    Message.ExecuteFmtArgs(Shown);
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Folder tree

QString SelectedFolder(const TDirTreeView& Tree)
{
    return WithoutSlash(Tree.Directory());
}

// ---------------------------------------------------------------------------
// Data-root dialog

TDlgDatenVerzeichnis::TDlgDatenVerzeichnis(const QString& Root, QWidget* Parent)
    : QDialog(Parent), DirTree(new TDirTreeView(this))
{
    setObjectName(QStringLiteral("DlgDatenVerzeichnis"));
    setWindowTitle(QStringLiteral("Verzeichnis auswählen"));
    SetHelpContext(this, 605);
    // Only OK ends the dialog.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* Layout = new QVBoxLayout(this);
    auto* Explanation = new QLabel(
        QStringLiteral("Das Programm verwaltet eine Reihe von Informationen (z.B. Daten, Bilder, Layout-Infos) in "
                       "einem separaten Datei-Verzeichnis. Dieses Datei-Verzeichnis konnte nicht gefunden werden!\n\n"
                       "Falls Sie das Verzeichnis verschoben haben, wählen Sie es bitte hier aus.\n\n"
                       "Wenn Sie das Programm zum ersten Mal starten, wählen Sie bitte ein (leeres) Verzeichnis, in "
                       "dem das Programm seine Dateien anlegen soll."),
        this);
    Explanation->setWordWrap(true);
    Layout->addWidget(Explanation);
    Layout->addWidget(DirTree, 1);
    TxtVerz = NewPlainLabel(QString(), this);
    TxtVerz->setObjectName(QStringLiteral("TxtVerz"));
    Layout->addWidget(TxtVerz);
    BtnNeu = new QPushButton(QStringLiteral("&Neues Verzeichnis anlegen ..."), this);
    BtnNeu->setObjectName(QStringLiteral("BtnNeu"));
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    auto* Row = new QHBoxLayout;
    Row->addWidget(BtnNeu);
    Row->addStretch(1);
    Row->addWidget(BtnOK);
    Layout->addLayout(Row);
    resize(480, 460);

    connect(DirTree, &TDirTreeView::Changed, this,
            [this] { TxtVerz->setText(SelectedFolder(*DirTree)); });
    connect(BtnNeu, &QPushButton::clicked, this, &TDlgDatenVerzeichnis::NewFolderClick);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);

    // A proposed root that does not exist is made, and taken away again
    // when another folder is chosen.
    MakeFolderPath(Root, Created);
    DirTree->SetDirectory(Root);
    // Set directly, so the label holds the root even if the tree reports no change. done() and
    // ChooseDataRoot fall back on this text when the tree has no selection.
    TxtVerz->setText(WithoutSlash(Root));
}

TDlgDatenVerzeichnis::~TDlgDatenVerzeichnis() = default;

void TDlgDatenVerzeichnis::NewFolderClick()
{
    // The input starts with the selected folder's full path, and the edited text is used as a
    // whole path, not as a name below the selection. Several levels can thus be made at once, and
    // each one made is added to Created.
    QString Folder = SelectedFolder(*DirTree);
    if (!ExtInputQuery(QStringLiteral("Neues Dateiverzeichnis"),
                       QStringLiteral("Bitte geben Sie ein neues Dateiverzeichnis an:"), Folder, 255, 220))
        return;
    TWaitCursor Wait;
    if (!MakeFolderPath(Folder, Created))
        return;
    DirTree->SetDirectory(Folder);
    DirTree->setFocus();
}

void TDlgDatenVerzeichnis::done(int Result)
{
    // The tree's selection comes first, the label's text stands in when there is none.
    // ChooseDataRoot must use the same rule after the dialog, or it would return a folder other
    // than the one checked here.
    const QString Folder = SelectedFolder(*DirTree).isEmpty() ? TxtVerz->text() : SelectedFolder(*DirTree);
    if (!FolderNameFits(this, Folder))
        return;
    if (IsProgramFolder(Folder)) {
        TExtDialog Ask(this);
        Ask.Title = QStringLiteral("Warnung!");
        Ask.DialogType = mtWarning;
        Ask.Info = {QStringLiteral("Das gewählte Verzeichnis liegt im Programm-Verzeichnis."),
                    QStringLiteral("Soll das Daten-Verzeichnis trotzdem dort angelegt werden?")};
        Ask.SetBtnSystem(mbYes | mbNo);
        Ask.SetBtnDefault(2);
        if (Ask.Execute() != 6)
            return;
    }
    const QDir Dir(Folder);
    // A non-empty folder passes only if it holds "Layouts", the first of DataSubFolders, which
    // marks an existing data root. Hidden entries do not count under QDir's default filter, so a
    // folder with nothing else is taken as empty.
    if (!Dir.isEmpty() && !Dir.exists(QStringLiteral("Layouts"))) {
        TExtDialog Message(this);
        Message.Title = QStringLiteral("Verzeichnis nicht leer!");
        Message.DialogType = mtWarning;
        Message.Info = {QStringLiteral("Das gewählte Verzeichnis"), QStringLiteral("\"%s\""),
                        QStringLiteral("ist nicht leer!"), QString(),
                        QStringLiteral("Bitte wählen Sie ein leeres Verzeichnis oder ein vorhandenes "
                                       "Daten-Verzeichnis aus.")};
        Message.ExecuteFmtArgs(Folder);
        return;
    }
    QDialog::done(Result);
}

// Runs the dialog and then tidies up from its Created list. A folder stays if it is the chosen one
// or lies above it: with "/u/a" and "/u/a/b" made and "/u/a" chosen, "/u/a/b" is removed and
// "/u/a" kept. rmdir removes only empty folders, so one that has been filled meanwhile survives.
bool ChooseDataRoot(QString& Root)
{
    TDlgDatenVerzeichnis Dialog(Root, MainForm);
    CenterFormOnMainForm(&Dialog);
    Dialog.exec();
    const QString Chosen = SelectedFolder(*Dialog.DirTree).isEmpty() ? Dialog.TxtVerz->text()
                                                                     : SelectedFolder(*Dialog.DirTree);
    // MoveDataRoot appends the subfolder names straight to a root, so the slash must be there.
    Root = WithSlash(Chosen);
    // Folders made on the way and not chosen go again, innermost first.
    for (auto It = Dialog.Created.crbegin(); It != Dialog.Created.crend(); ++It)
        if (WithoutSlash(*It) != WithoutSlash(Chosen) && !WithSlash(Chosen).startsWith(WithSlash(*It)))
            QDir().rmdir(*It);
    return true;
}

// ---------------------------------------------------------------------------
// General folder chooser

TDlgSelectDirectory::TDlgSelectDirectory(const QString& Prompt, const QString& Start, bool OfferNew, QWidget* Parent)
    : QDialog(Parent), DirTree(new TDirTreeView(this))
{
    setObjectName(QStringLiteral("DlgSelectDirectory"));
    setWindowTitle(QStringLiteral("Verzeichnis auswählen ..."));
    SetHelpContext(this, 606);
    auto* Layout = new QVBoxLayout(this);
    LbInfo = new QLabel(Prompt, this);
    LbInfo->setObjectName(QStringLiteral("LbInfo"));
    Layout->addWidget(LbInfo);
    Layout->addWidget(DirTree, 1);
    BtnNeu = new QPushButton(QStringLiteral("&Neues Verzeichnis anlegen ..."), this);
    BtnNeu->setObjectName(QStringLiteral("BtnNeu"));
    BtnNeu->setVisible(OfferNew);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    auto* Row = new QHBoxLayout;
    Row->addWidget(BtnNeu);
    Row->addStretch(1);
    Row->addWidget(BtnOK);
    Row->addWidget(BtnCancel);
    Layout->addLayout(Row);
    resize(420, 420);
    connect(BtnNeu, &QPushButton::clicked, this, &TDlgSelectDirectory::NewFolderClick);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DirTree, &TDirTreeView::Changed, this,
            [this] { BtnNeu->setEnabled(!SelectedFolder(*DirTree).isEmpty()); });

    // The start folder, or the nearest of its parents that exists.
    QString Folder = WithoutSlash(Start);
    // Climbs one level at a time: if only "/home/u" exists, "/home/u/x/y" becomes "/home/u/x",
    // then "/home/u". The length limit ends the loop at short paths such as "/" or ".", whose
    // parent is the path itself.
    while (!QFileInfo::exists(Folder) && Folder.size() >= 3)
        Folder = QFileInfo(Folder).path();
    DirTree->SetDirectory(Folder);
    // Sets the starting state here, so it does not depend on the tree having sent Changed for the
    // start folder.
    BtnNeu->setEnabled(!SelectedFolder(*DirTree).isEmpty());
}

// Makes one folder directly below the selection. Unlike in the data-root dialog, new folders are
// not recorded, so they remain even after Cancel.
void TDlgSelectDirectory::NewFolderClick()
{
    const QString Parent = SelectedFolder(*DirTree);
    if (Parent.isEmpty())
        return;
    QString Name;
    if (!ExtInputQuery(QStringLiteral("Neues Verzeichnis anlegen"),
                       QStringLiteral("Neues Unterverzeichnis in \"%1\":").arg(Parent), Name, 255, 220))
        return;
    const QString Folder = WithSlash(Parent) + Name.trimmed();
    // A slash in the name is refused, since mkpath would otherwise make several levels. An empty
    // name leads back to the parent, where mkpath succeeds because it exists, and the parent is
    // simply selected again.
    if (Name.trimmed().contains(QLatin1Char('/')) || !QDir().mkpath(Folder))
        return;
    DirTree->SetDirectory(Folder);
}

void TDlgSelectDirectory::done(int Result)
{
    // Only OK is checked, so Cancel can close the dialog whatever is selected.
    if (Result == QDialog::Accepted && !FolderNameFits(this, SelectedFolder(*DirTree)))
        return;
    QDialog::done(Result);
}

bool SelectFolder(QWidget* Parent, const QString& Prompt, const QString& Start, QString& Folder, bool OfferNew)
{
    TDlgSelectDirectory Dialog(Prompt, Start, OfferNew, Parent);
    // OK without a selection counts as Cancel, and Folder is written only after this test.
    if (Dialog.exec() != QDialog::Accepted || SelectedFolder(*Dialog.DirTree).isEmpty())
        return false;
    Folder = SelectedFolder(*Dialog.DirTree);
    return true;
}

// ---------------------------------------------------------------------------
// Moving the data root

void MoveDataRoot(const QString& OldRoot, const QString& NewRoot, const std::function<void()>& Switch,
                  const std::function<void(const QString&)>& Status, const std::function<void()>& Step)
{
    static const char* const StatusTexts[] = {"Layouts werden verschoben ...", "Daten werden verschoben ...",
                                              "Bilder werden verschoben ...", "Grafiken werden verschoben ..."};
    struct TCopied
    {
        QString Source, Target;
    };
    // Filled in copying order and used for both outcomes: a rollback deletes each Target, a
    // completed move each Source.
    std::vector<TCopied> Copied;
    QStringList MadeFolders;
    // Files go before folders, and folders in reverse order of making, because rmdir fails on a
    // folder that still holds something. Only what this call made is listed, so folders that were
    // there before are left alone.
    auto RollBack = [&] {
        for (auto It = Copied.crbegin(); It != Copied.crend(); ++It)
            QFile::remove(It->Target);
        for (auto It = MadeFolders.crbegin(); It != MadeFolders.crend(); ++It)
            QDir().rmdir(*It);
    };
    auto MakeFolder = [&](const QString& Folder) {
        if (!MakeFolderPath(Folder, MadeFolders))
            throw Exception(QStringLiteral("Das Verzeichnis \"%1\" kann nicht angelegt werden.").arg(Folder));
    };

    try {
        for (int I = 0; I < 4; ++I) {
            if (Status)
                Status(QString::fromUtf8(StatusTexts[I]));
            const QString Name = QString::fromLatin1(DataSubFolders[I]);
            const QString Source = OldRoot + Name;
            const QString Target = NewRoot + Name;
            MakeFolder(Target);
            // Lists files only, hidden ones included. Subfolders arise in the target through the
            // paths of their files, so one without files is not recreated. A missing source folder
            // yields no files.
            QDirIterator It(Source, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (It.hasNext()) {
                const QString From = It.next();
                // Keeps the path below the data folder: with Source "/old/Bilder", the file
                // "/old/Bilder/x/a.png" leaves "/x/a.png" and goes to "/new/Bilder/x/a.png".
                const QString To = Target + From.mid(Source.size());
                MakeFolder(QFileInfo(To).path());
                // Tested before the file enters Copied, so a rollback never deletes a file that
                // was already in the new root.
                if (QFileInfo::exists(To))
                    throw Exception(QStringLiteral("Im neuen Standard-Verzeichnis gibt es bereits die Datei \"%1\".")
                                        .arg(To));
                if (!QFile::copy(From, To))
                    throw Exception(QStringLiteral("Die Datei \"%1\" konnte nicht nach \"%2\" kopiert werden.")
                                        .arg(From, To));
                // Recorded before the checksums are compared, so that a copy that turns out wrong
                // is deleted by the rollback too.
                Copied.push_back({From, To});
                const QByteArray Sum = FileChecksum(From);
                // The test for empty is needed because two unreadable files would both give an
                // empty checksum and pass as equal.
                if (Sum.isEmpty() || Sum != FileChecksum(To))
                    throw Exception(
                        QStringLiteral("Die Kopie der Datei \"%1\" stimmt nicht mit dem Original überein.").arg(From));
                if (Step)
                    Step();
            }
        }
        // Still inside the try: if Switch throws, the copies are removed and the old files are
        // untouched. Once it has returned, nothing is rolled back any more.
        if (Switch)
            Switch();
    } catch (...) {
        RollBack();
        throw;
    }

    // Everything arrived and the program uses the new root: the old files go.
    for (const TCopied& C : Copied)
        QFile::remove(C.Source);
    for (const char* Name : DataSubFolders) {
        const QString Source = OldRoot + QString::fromLatin1(Name);
        // The iterator gives a folder before its contents, so prepending puts the deepest first,
        // as rmdir needs. The list is complete before the first removal, so the tree does not
        // change under the iterator.
        QDirIterator It(Source, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QStringList Folders;
        while (It.hasNext())
            Folders.prepend(It.next());
        for (const QString& Folder : Folders)
            QDir().rmdir(Folder);
        QDir().rmdir(Source);
    }
    // Succeeds only if nothing else is left in the old root; other files of the user keep it in
    // place.
    QDir().rmdir(OldRoot);
}
