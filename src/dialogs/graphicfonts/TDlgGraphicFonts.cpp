/*
 * Edits one graphic font in a grid of cells and two percentage inputs. Load fills them from the
 * font and must run before the user can save, because Font is null until then. SaveClicked gathers
 * the cells and inputs into a copy, writes that to disk and only then passes the contents on to
 * the font. The Changed flags of the cells, PercentsChanged and Saved together decide whether
 * reject asks before the window closes.
 */
#include "dialogs/graphicfonts/TDlgGraphicFonts.h"

#include "controls/NumInputs.h"
#include "dialogs/graphicfonts/TDlgGraphicsFontChars.h"
#include "dialogs/graphicfonts/TFraGraphicsFonts.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/FitScrollArea.h"
#include "foundation/runtime/OutsideText.h"
#include "text/graphicfonts/TGFCharInfo.h"
#include "text/graphicfonts/TGraphicFont.h"
#include "text/graphicfonts/TGraphicsFontsPool.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

bool SameFolder(const QString& A, const QString& B)
{
    // canonicalPath resolves links and relative parts, so two spellings of one folder compare
    // equal. It is empty for a folder that does not exist; without the second test two missing
    // folders would count as the same.
    return QDir(A).canonicalPath() == QDir(B).canonicalPath() && !QDir(A).canonicalPath().isEmpty();
}

} // namespace

TDlgGraphicFonts::TDlgGraphicFonts(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("DlgGraphicFonts"));
    auto* Layout = new QVBoxLayout(this);
    SCZeichen = new QScrollArea(this);
    SCZeichen->setObjectName(QStringLiteral("SCZeichen"));
    auto* Sheet = new QWidget;
    // Six columns and 15 rows of 150 pixels hold the 90 cells, with 4 pixels of margin at the left
    // and the top: 904 by 2254 pixels.
    Sheet->setFixedSize(4 + 6 * 150, 4 + 15 * 150);
    for (int I = 0; I < 90; ++I) {
        auto* Cell = new TFraGraphicsFonts(I, Sheet);
        // Row by row: cell 8 is in column 2 of row 1 and lies at 304, 154.
        Cell->move(4 + 150 * (I % 6), 4 + 150 * (I / 6));
        // The reporting cell takes the first file; the others go into the cells after it.
        Cell->OnDistribute = [this](TFraGraphicsFonts* From, QStringList Files) { DistributeFiles(Files, From->Index); };
        Cells[size_t(I)] = Cell;
    }
    SCZeichen->setWidget(Sheet);
    SCZeichen->setMinimumSize(Sheet->width() + 24, 480);
    // On a screen too small for the sheet and the inputs they scroll; the
    // buttons below them stay in view.
    auto* Body = new QWidget(this);
    auto* BodyColumn = new QVBoxLayout(Body);
    BodyColumn->setContentsMargins(0, 0, 0, 0);
    BodyColumn->addWidget(SCZeichen, 1);
    Layout->addWidget(new TFitScrollArea(Body, this), 1);

    auto* Inputs = new QGridLayout;
    FISpaceSize = new TIntInput(this);
    FISpaceSize->setObjectName(QStringLiteral("FISpaceSize"));
    FISpaceSize->SetMin(20);
    FISpaceSize->SetMax(150);
    FICharSpace = new TIntInput(this);
    FICharSpace->setObjectName(QStringLiteral("FICharSpace"));
    FICharSpace->SetMin(0);
    FICharSpace->SetMax(100);
    Inputs->addWidget(new QLabel(QStringLiteral("Breite des Leerzeichens in %*:"), this), 0, 0);
    Inputs->addWidget(FISpaceSize, 0, 1);
    Inputs->addWidget(new QLabel(QStringLiteral("Größe des Abstandes\nzwischen zwei Zeichen in %*:"), this), 0, 2);
    Inputs->addWidget(FICharSpace, 0, 3);
    Inputs->addWidget(new QLabel(QStringLiteral("* der durchnittlichen Breite aller definierten Zeichen"), this), 1, 0,
                      1, 4);
    BodyColumn->addLayout(Inputs);

    auto* Buttons = new QHBoxLayout;
    BtnHilfe = new QPushButton(QStringLiteral("&Hilfe"), this);
    BtnHilfe->setObjectName(QStringLiteral("BtnHilfe"));
    BtnUebernehmen = new QPushButton(QStringLiteral("&Übernehmen"), this);
    BtnUebernehmen->setObjectName(QStringLiteral("BtnUebernehmen"));
    BtnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    BtnZuordnen = new QPushButton(QStringLiteral("Grafiken zuordnen ..."), this);
    BtnZuordnen->setObjectName(QStringLiteral("BtnZuordnen"));
    Buttons->addWidget(BtnHilfe);
    Buttons->addWidget(BtnZuordnen);
    Buttons->addStretch();
    Buttons->addWidget(BtnUebernehmen);
    Buttons->addWidget(BtnAbbrechen);
    Layout->addLayout(Buttons);
    connect(BtnUebernehmen, &QPushButton::clicked, this, &TDlgGraphicFonts::SaveClicked);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &TDlgGraphicFonts::reject);
    connect(BtnZuordnen, &QPushButton::clicked, this, &TDlgGraphicFonts::AssignClicked);
    ConnectHelpButton(BtnHilfe);
    // textEdited fires for the user's typing, not for text set by the program, so filling the
    // inputs in Load does not count as a change through this signal.
    connect(FISpaceSize->NumEdit(), &QLineEdit::textEdited, this, [this] { PercentsChanged = true; });
    connect(FICharSpace->NumEdit(), &QLineEdit::textEdited, this, [this] { PercentsChanged = true; });
}

void TDlgGraphicFonts::Load(TGraphicFont& F)
{
    // Only the address is kept, so the font must outlive the dialog's use of it.
    Font = &F;
    setWindowTitle(F.Name.isEmpty() ? QStringLiteral("Neue Grafik-Schrift festlegen ...")
                                    : QStringLiteral("Grafik-Schrift \"%1\" verwalten ...").arg(TitleText(F.Name)));
    // An empty name marks a new font, here as in SaveClicked.
    SetHelpContext(this, F.Name.isEmpty() ? 89 : 83);
    // The inputs take whole numbers: 33.5 is shown as 34. Saving reads the inputs back, so the
    // rounded value is what gets stored.
    FISpaceSize->SetValue(int(std::lround(F.SpaceWidthPercent)));
    FICharSpace->SetValue(int(std::lround(F.CharSpacingPercent)));
    for (TFraGraphicsFonts* Cell : Cells)
        Cell->SetGlyph(F.Glyph(Cell->Index));
    // A second pass after all cells are filled, so that a flag raised while filling does not count
    // as an edit by the user.
    for (TFraGraphicsFonts* Cell : Cells)
        Cell->Changed = false;
    PercentsChanged = false;
    Saved = false;
}

bool TDlgGraphicFonts::Execute(TGraphicFont& F, QWidget* Parent)
{
    TDlgGraphicFonts Dialog(Parent);
    Dialog.Load(F);
    CenterFormOn(&Dialog, 3);
    Dialog.exec();
    // Saved is set only after the file is written and the font updated, so true stands for both.
    return Dialog.Saved;
}

void TDlgGraphicFonts::AssignClicked()
{
    // The assignment works on a copy of the cells; confirmed, every cell
    // takes its slot's glyph back from it.
    TGraphicFont Work;
    for (TFraGraphicsFonts* Cell : Cells)
        StoreGlyph(*Cell, Work, Cell->Index);
    if (!TDlgGraphicsFontChars::Execute(Work, this))
        return;
    for (TFraGraphicsFonts* Cell : Cells)
        Cell->SetGlyph(Work.Glyph(Cell->Index));
}

void TDlgGraphicFonts::DistributeFiles(QStringList Files, int First)
{
    // Sorting without regard to case lets files named in the order of the characters land in
    // consecutive cells: "a", "B", "c" instead of "B", "a", "c".
    std::sort(Files.begin(), Files.end(),
              [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    // With First 88 and three files, cells 88 and 89 are loaded and the third file is left out.
    for (int I = 0; I < Files.size() && First + I < 90; ++I)
        Cells[size_t(First + I)]->LoadFile(Files[I]);
}

QString TDlgGraphicFonts::AskFileName()
{
    const QString Folder = GraphicFontFolder();
    // The folder has to exist before the question: SameFolder never matches a missing folder, so
    // every choice would be refused.
    QDir().mkpath(Folder);
    // Asks again after a wrong folder; the loop ends with a file in the font folder or with a
    // cancelled dialog.
    for (;;) {
        QFileDialog Save(this, QStringLiteral("Grafik-Schrift speichern"), Folder,
                         QStringLiteral("Grafik-Schriften (*.vif)"));
        Save.setObjectName(QStringLiteral("SaveDialog1"));
        Save.setOption(QFileDialog::DontUseNativeDialog);
        Save.setAcceptMode(QFileDialog::AcceptSave);
        Save.setDefaultSuffix(QStringLiteral("vif"));
        // The question below names the font that would be replaced.
        Save.setOption(QFileDialog::DontConfirmOverwrite);
        if (Save.exec() != QDialog::Accepted || Save.selectedFiles().isEmpty())
            return QString();
        const QString Chosen = Save.selectedFiles().first();
        if (SameFolder(QFileInfo(Chosen).absolutePath(), Folder))
            return Chosen;
        TExtDialog Wrong(this);
        Wrong.Title = QStringLiteral("Falscher Ordner!");
        Wrong.DialogType = mtWarning;
        Wrong.Info = {QStringLiteral("Die Grafik-Schriften können nur in dem "),
                      QStringLiteral("Ordner \"%1\" verwaltet werden.").arg(QDir::toNativeSeparators(Folder)),
                      QString(), QStringLiteral("Bitte wählen Sie daher keinen anderen"),
                      QStringLiteral("Ordern zum Speichern der Grafik-Schrift aus.")};
        Wrong.Execute();
    }
}

void TDlgGraphicFonts::SaveClicked()
{
    // A font that already has a name is saved under it without any question. Only a new one goes
    // through the file dialog and the check for an existing font.
    QString Name = Font->Name;
    if (Name.isEmpty()) {
        const QString File = AskFileName();
        if (File.isEmpty())
            return;
        // The name typed stays whole ("Fest.2026" is the font
        // "Fest.2026.vif"); only the font file's extension leaves it.
        Name = QFileInfo(File).fileName();
        // "Fest.vif" becomes "Fest". The length test keeps a file called just ".vif" from ending
        // up with an empty name, which would mark the font as new again.
        if (Name.endsWith(QStringLiteral(".vif"), Qt::CaseInsensitive) && Name.size() > 4)
            Name.chop(4);
        // A font of that name is replaced only when the user agrees.
        if (GraphicFontPool().Find(Name) || QFileInfo::exists(GraphicFontFolder() + Name + QStringLiteral(".vif"))) {
            TExtDialog Ask(this);
            Ask.Title = QStringLiteral("Ersetzen?");
            Ask.DialogType = mtConfirmation;
            Ask.Info = {QStringLiteral("Eine Grafik-Schrift \"%1\" gibt es bereits.").arg(CaptionText(Name)), QString(),
                        QStringLiteral("Soll sie ersetzt werden?")};
            Ask.SetBtnSystem(mbYes | mbNo);
            // 6 is the answer yes. Any other answer goes back to the open editor with nothing
            // written.
            if (Ask.Execute() != 6)
                return;
        }
    }
    // Written from a copy first: the font itself changes only when the
    // file was saved completely.
    TGraphicFont Copy;
    Copy.Name = Name;
    Copy.SpaceWidthPercent = float(FISpaceSize->Value());
    Copy.CharSpacingPercent = float(FICharSpace->Value());
    for (TFraGraphicsFonts* Cell : Cells)
        StoreGlyph(*Cell, Copy, Cell->Index);
    try {
        // The name is joined directly to the folder, so GraphicFontFolder has to end with a
        // separator.
        Copy.SaveToFile(GraphicFontFolder() + Name + QStringLiteral(".vif"));
    } catch (const Exception& E) {
        // After a failed save the editor stays open with its cells and inputs, and neither Font
        // nor Saved has been touched, so the user can try again.
        TExtDialog Failed(this);
        Failed.DialogType = mtError;
        Failed.Info = {E.Message()};
        Failed.ShowAccelChar = false;
        Failed.Execute();
        return;
    }
    Font->Name = Name;
    Font->SpaceWidthPercent = Copy.SpaceWidthPercent;
    Font->CharSpacingPercent = Copy.CharSpacingPercent;
    // The glyphs are taken out of the copy, which is why this must come after SaveToFile; the copy
    // is of no use afterwards.
    for (int I = 0; I < GraphicFontCharCount; ++I)
        Font->SetGlyph(I, Copy.TakeGlyph(I));
    // Both updates run once the name, percentages and all glyphs are in place, and
    // GraphicFontsChanged is called last, when the font is complete.
    Font->UpdateMetrics();
    Font->UpdateFallback();
    GraphicFontsChanged();
    Saved = true;
    accept();
}

bool TDlgGraphicFonts::AnyCellChanged() const
{
    return std::any_of(Cells.begin(), Cells.end(), [](const TFraGraphicsFonts* C) { return C->Changed; });
}

bool TDlgGraphicFonts::CanDiscard()
{
    // No question after a save or when neither a percentage nor a cell has changed.
    if (Saved || (!PercentsChanged && !AnyCellChanged()))
        return true;
    TExtDialog Ask(this);
    Ask.Title = QStringLiteral("Verwerfen?");
    Ask.DialogType = mtConfirmation;
    Ask.Info = {QStringLiteral("Sollen alle Änderungen wirklich verworfen werden?")};
    Ask.SetBtnSystem(mbYes | mbNo);
    return Ask.Execute() == 6;
}

// QDialog also calls reject for Escape and for the window's close button, so the question covers
// these ways out as well as the cancel button.
void TDlgGraphicFonts::reject()
{
    if (CanDiscard())
        QDialog::reject();
}
