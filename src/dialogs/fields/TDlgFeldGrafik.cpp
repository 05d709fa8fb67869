/*
 * Edits the metafile of one graphic field: Execute binds the field through Prepare, asks for a
 * file if neither the field nor the clipboard has a picture, and then runs the dialog.
 * ChooseGrafik and PasteGrafik write straight into the bound field and report through Changed. The
 * clipboard button is the shared state here: FillControls and ClipboardChanged set it, and Execute
 * reads it to decide whether the file dialog is needed.
 */
#include "dialogs/fields/TDlgFeldGrafik.h"

#include "dialogs/framework/TFraDlgButtons.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraRahmen3.h"
#include "dialogs/frames/TFraSchatten.h"
#include "document/TFeldGrafik.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/services/ShellServices.h"
#include "foundation/settings/SettingsStore.h"
#include "pictures/TExtClipboard.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// One object with static lifetime, so successive dialogs of this class hand the same memory to the
// base class.
TFeldDialogMemory GrafikMemory;

// The cast is unchecked: the caller must pass a graphic field. Null stays null and must be tested
// before use.
TFeldGrafik* Grafik(TFeldBasis* Feld)
{
    return static_cast<TFeldGrafik*>(Feld);
}

} // namespace

TDlgFeldGrafik::TDlgFeldGrafik(QWidget* Parent) : TFramedFieldDialog(GrafikMemory, Parent)
{
    setObjectName(QStringLiteral("DlgFeldGrafik"));
    setWindowTitle(QStringLiteral("Eigenschaften des Grafik-Feldes:"));
    SetHelpContext(this, 59);

    TSGrafikInfos = new QWidget;
    TSGrafikInfos->setObjectName(QStringLiteral("TSGrafikInfos"));
    QGroupBox* Scale = MakeScale(TSGrafikInfos, QStringLiteral("Anzeige der Grafik:"), QStringLiteral("Komplett ausfüllend"),
                                 [this](bool Stretch) { Grafik(Feld())->Stretch = Stretch; });
    BtnZwischenablage = new QPushButton(QStringLiteral("Grafik aus Zwischenablage"), TSGrafikInfos);
    BtnZwischenablage->setObjectName(QStringLiteral("BtnZwischenablage"));
    // Stays off until a field is bound; FillControls then sets the real state.
    BtnZwischenablage->setEnabled(false);
    BtnDatei = new QPushButton(QStringLiteral("Grafik aus Datei laden ..."), TSGrafikInfos);
    BtnDatei->setObjectName(QStringLiteral("BtnDatei"));
    auto* Buttons = new QVBoxLayout;
    Buttons->addWidget(BtnZwischenablage);
    Buttons->addWidget(BtnDatei);
    auto* Row = new QHBoxLayout;
    Row->addWidget(Scale);
    Row->addSpacing(12);
    Row->addLayout(Buttons);
    Row->addStretch(1);
    auto* First = new QVBoxLayout(TSGrafikInfos);
    First->addLayout(Row);
    First->addStretch(1);
    AddPage(TSGrafikInfos, QStringLiteral("Eigenschaften der Grafik"), 59);

    BuildFramePages();
    resize(700, 560);

    FMsgLoadError = MakeLoadErrorMessage(this);

    connect(BtnDatei, &QPushButton::clicked, this, [this] { ChooseGrafik(); });
    connect(BtnZwischenablage, &QPushButton::clicked, this, [this] { PasteGrafik(); });
    // The clipboard is watched only while a field is bound.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TDlgFeldGrafik::ClipboardChanged);
}

TDlgFeldGrafik::~TDlgFeldGrafik()
{
    // An input that loses the focus may report a last edit. Clearing it here lets that happen
    // while this class's members still exist, not while the base class deletes the child widgets.
    if (QWidget* Focused = focusWidget())
        Focused->clearFocus();
}

bool TDlgFeldGrafik::Execute(TFeldBasis* Feld, TFeldDialogView* View, int StartPage)
{
    // Must come first: ChooseGrafik returns at once without a bound field, and the button's state
    // tested below belongs to the filled dialog.
    Prepare(Feld, View, StartPage);
    // Nothing to show yet and nothing on the clipboard: the file is asked
    // for before the dialog shows.
    if (!Grafik(Feld)->HasGrafik() && !BtnZwischenablage->isEnabled())
        ChooseGrafik();
    // The result of ChooseGrafik is not looked at, so a cancelled file dialog still leads to the
    // property dialog.
    return Finish(exec());
}

bool TDlgFeldGrafik::ChooseGrafik()
{
    TFeldGrafik* F = Feld() ? Grafik(Feld()) : nullptr;
    if (!F)
        return false;
    // Execute may call this before the dialog is shown; a hidden window is a poor owner, so the
    // parent takes its place.
    QFileDialog Dialog(isVisible() ? static_cast<QWidget*>(this) : parentWidget(),
                       QStringLiteral("Grafik aus Datei laden ..."));
    Dialog.setObjectName(QStringLiteral("DlgGrafikDatei"));
    PrepareMetafileDialog(Dialog);
    Dialog.setDefaultSuffix(QStringLiteral("emf"));
    // The field's folder (older documents write it the Windows way), else
    // the graphics folder; the field's file unless it came from the
    // clipboard.
    QString Folder = QString(F->Folder).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (Folder.isEmpty())
        Folder = GraphicsFolder;
    // A folder that no longer exists is skipped, and the file dialog keeps its own starting
    // directory.
    if (!Folder.isEmpty() && QFileInfo(Folder).isDir())
        Dialog.setDirectory(Folder);
    // The emptiness test has to stand before front(), which needs at least one character.
    if (!F->FileName.isEmpty() && F->FileName.front() != QLatin1Char('('))
        Dialog.selectFile(F->FileName);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return false;
    const QString Path = Dialog.selectedFiles().constFirst();
    // Data, folder and name are kept together, because a failed load has to put back all three.
    const QByteArray OldData = F->Data;
    const QString OldFolder = F->Folder, OldName = F->FileName;
    // Without this the old picture would still satisfy HasGrafik below, and an unreadable file
    // would pass as loaded.
    F->Data.clear();
    F->SetGrafikDatei(Path);
    if (!F->HasGrafik()) {
        // A file that is no metafile leaves the field as it was.
        F->Data = OldData;
        F->Folder = OldFolder;
        F->FileName = OldName;
        FMsgLoadError->Info = {QStringLiteral("Die Datei \"%1\" ist keine lesbare Metadatei (WMF/EMF).")
                                   .arg(QFileInfo(Path).fileName())};
        FMsgLoadError->Execute();
        return false;
    }
    // Reached only with a new graphic in place; a cancelled or failed choice returns earlier and
    // reports no change.
    Changed(ProgramSettings.DlgAutoUpdate);
    return true;
}

void TDlgFeldGrafik::PasteGrafik()
{
    if (!Feld())
        return;
    Grafik(Feld())->PasteFromClipboard();
    Changed(ProgramSettings.DlgAutoUpdate);
}

void TDlgFeldGrafik::ClipboardChanged()
{
    // The signal is connected for the dialog's whole life, so it can arrive with no field bound.
    if (Feld())
        BtnZwischenablage->setEnabled(ExtClipboard().HasMetafile());
}

std::unique_ptr<TFeldBasis> TDlgFeldGrafik::CreateBackup() const
{
    // A blank field of the matching class; nothing of the edited field is copied here.
    return std::make_unique<TFeldGrafik>(nullptr, nullptr, 0, 0);
}

void TDlgFeldGrafik::FillControls()
{
    TFeldGrafik* F = Grafik(Feld());
    LoadFramePages(*F, F->Stretch);
    // Clipboard changes are ignored while no field is bound, so the state is read afresh for the
    // new field.
    BtnZwischenablage->setEnabled(ExtClipboard().HasMetafile());
}
