// The contents dialog of a collection field on a real field: every editor
// writes into the field at once and "Verwerfen" gives the field back byte
// for byte; an empty field shows one disabled "<Keine Angabe>" row; rows
// without a data field are not stored; the presets append; widths are
// whole millimetres; the paragraph separator shows as its symbol glyph; an
// item whose data field this run does not know is kept.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "controls/ComboBoxes.h"
#include "dialogs/fields/TDlgFeldSInhalte.h"
#include "document/TFeldSammel.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/services/TDataID.h"
#include "foundation/textpaths/ProgramFonts.h"
#include "platform/base/Cp1252.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTableWidget>

namespace {

constexpr int Titel = 0xF201;
constexpr int Regie = 0xF311;
// The film preset's rows: its last one ("FSK / AbJahre") only with the
// home-video library.
int FilmRowCount()
{
    return FindDataField(0xF309) ? 11 : 10;
}

struct TContentsFixture : ::testing::Test
{
    TLayoutDocument Doc;
    std::unique_ptr<TFeldSammel> Feld;
    QWidget Main;
    TRecordingView View{&Main};
    std::unique_ptr<TDlgFeldSInhalte> Dialog;
    bool Finished = false;

    void SetUp() override
    {
        ProgramSettings.DlgAutoUpdate = true;
        if (!FindDataField(Titel))
            BuildDataFieldCatalogue();
        // The symbol font, as the program registers it at start.
        RegisterProgramFonts();
        Doc.Layout().ApplyBlattInfo(*BlaetterPool().Add(TBlattInfo::CreateForKind(2)));
        Feld = std::make_unique<TFeldSammel>(Doc.Layout().GetSeite(2)->GetBereich(0), nullptr, 0, 0);
        Feld->SetWidth(500);
        Feld->SetHeight(300);
        Main.setGeometry(50, 50, 1000, 760);
        Main.show();
    }
    void TearDown() override
    {
        if (Dialog && !Finished)
            Close(Dialog->BtnVerwerfen);
    }

    void AddItem(int Code, const QString& Separator, const QString& Caption = QString())
    {
        Feld->AddItem(FindDataField(Code), 0, 0, Separator, 0, Caption);
    }

    void Open()
    {
        Dialog = std::make_unique<TDlgFeldSInhalte>(&Main);
        Finished = false;
        Dialog->Prepare(Feld.get(), &View);
        Dialog->show();
        Dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
    }
    // Presses a closing button; the result of the opening.
    bool Close(QPushButton* Button)
    {
        Click(Button);
        QApplication::processEvents();
        EXPECT_FALSE(Dialog->isVisible());
        Finished = true;
        return Dialog->Finish(Dialog->result());
    }

    QTableWidget* Grid() const { return Dialog->SGInfos; }
    // Clicks a cell of the grid, as a user does.
    void ClickCell(int Row, int Column)
    {
        // A cell whose editor already stands over it is where the user is.
        if (Grid()->currentRow() == Row && Grid()->currentColumn() == Column && Dialog->ActiveEditor())
            return;
        const QRect Cell = Grid()->visualRect(Grid()->model()->index(Row, Column));
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Cell.center());
        ASSERT_EQ(Grid()->currentRow(), Row);
        ASSERT_EQ(Grid()->currentColumn(), Column);
    }
    QString CellText(int Row, int Column) const { return Grid()->item(Row, Column)->text(); }
    // The editor shown over the current cell, which must be Expected.
    template <class T>
    T* Editor(T* Expected)
    {
        EXPECT_EQ(Dialog->ActiveEditor(), Expected);
        EXPECT_TRUE(Expected->isVisible());
        return Expected;
    }
    // Chooses the data field of Code in the cell editor of the current row.
    void ChooseDataField(int Code)
    {
        ClickCell(Grid()->currentRow(), TDlgFeldSInhalte::colDatenQuelle);
        auto* Box = Editor(Dialog->CBDatenQuelle);
        int Index = -1;
        for (int I = 0; I < Box->Count() && Index < 0; ++I)
            if (Box->Object(I) == qintptr(FindDataField(Code)))
                Index = I;
        ASSERT_GE(Index, 0);
        ChooseComboItem(Box, Index);
    }
    void ChooseSeparator(int Row, int Code)
    {
        ClickCell(Row, TDlgFeldSInhalte::colTrenner);
        const auto& Codes = TDlgFeldSInhalte::SeparatorCodes();
        ChooseComboItem(Editor(Dialog->CBTrenner), int(std::find(Codes.begin(), Codes.end(), Code) - Codes.begin()));
    }
    void TypeWidth(int Row, const QString& Text)
    {
        ClickCell(Row, TDlgFeldSInhalte::colBreite);
        QLineEdit* Edit = Editor(Dialog->CBBreite)->lineEdit();
        Edit->selectAll();
        QTest::keyClicks(Edit, Text);
        QTest::keyClick(Edit, Qt::Key_Return);
    }
    // Answers the next confirmation with Answer (mrYes or mrNo).
    void Answer(int Result)
    {
        WhenShownOver(Dialog.get(), [Result](QDialog* M) { M->done(Result); });
    }
    // Runs an item of the grid's popup menu on Row, opened by a right click.
    void PopupItem(int Row, QAction* Item)
    {
        ClickCell(Row, 0);
        const QRect Cell = Grid()->visualRect(Grid()->model()->index(Row, 0));
        QContextMenuEvent Event(QContextMenuEvent::Mouse, Cell.center(), Grid()->viewport()->mapToGlobal(Cell.center()));
        QApplication::sendEvent(Grid()->viewport(), &Event);
        RunEventsUntil([&] { return Dialog->PMDaten->isVisible(); });
        ASSERT_TRUE(Dialog->PMDaten->isVisible());
        ASSERT_TRUE(Item->isEnabled());
        Dialog->PMDaten->hide();
        Item->trigger();
    }
    std::vector<int> Codes() const
    {
        std::vector<int> Result;
        for (const auto& Item : Feld->Infos)
            Result.push_back(Item->Code);
        return Result;
    }
};

struct TContentsCase
{
    const char* Name;
    std::function<void(TContentsFixture&)> Do;
    std::function<bool(const TFeldSammel&)> Reached;
};

} // namespace

TEST_F(TContentsFixture, EveryEditorWritesIntoTheFieldAndVerwerfenGivesItBackByteForByte)
{
    using C = TDlgFeldSInhalte;
    AddItem(Titel, QStringLiteral(" "));
    AddItem(0xF305, QStringLiteral(";"), QStringLiteral("L: "));
    const std::vector<TContentsCase> Cases = {
        {"data field", [](TContentsFixture& T) { T.ClickCell(0, C::colDatenQuelle); T.ChooseDataField(Regie); },
         [](const TFeldSammel& F) { return F.Infos[0]->Code == Regie && F.Infos[0]->DataField == FindDataField(Regie); }},
        {"value style",
         [](TContentsFixture& T) { T.ClickCell(0, C::colDAttr); ChooseComboItem(T.Editor(T.Dialog->CBAttr), 2); },
         [](const TFeldSammel& F) { return F.Infos[0]->ValueStyle == 2; }},
        {"caption",
         [](TContentsFixture& T) {
             T.ClickCell(1, C::colBeschriftung);
             QTest::keyClick(T.Grid(), Qt::Key_F2);
             QLineEdit* Edit = nullptr;
             for (auto* E : T.Grid()->viewport()->findChildren<QLineEdit*>())
                 if (E->isVisible() && !qobject_cast<QComboBox*>(E->parentWidget()))
                     Edit = E;
             ASSERT_NE(Edit, nullptr);
             Edit->selectAll();
             QTest::keyClicks(Edit, QStringLiteral("Land: "));
             QTest::keyClick(Edit, Qt::Key_Return);
             // The grid takes the typed text once the key is handled.
             QApplication::processEvents();
         },
         [](const TFeldSammel& F) { return F.Infos[1]->Caption == QStringLiteral("Land: "); }},
        {"caption style",
         [](TContentsFixture& T) { T.ClickCell(1, C::colBAttr); ChooseComboItem(T.Editor(T.Dialog->CBAttr), 4); },
         [](const TFeldSammel& F) { return F.Infos[1]->CaptionStyle == 4; }},
        {"separator", [](TContentsFixture& T) { T.ChooseSeparator(0, ','); },
         [](const TFeldSammel& F) { return F.Infos[0]->Separator == QStringLiteral(","); }},
        {"width", [](TContentsFixture& T) { T.TypeWidth(1, QStringLiteral("25")); },
         [](const TFeldSammel& F) { return F.Infos[1]->MaxWidth == 250; }},
        {"added row",
         [](TContentsFixture& T) {
             Click(T.Dialog->BtnInfoNeu);
             T.ChooseDataField(Regie);
         },
         [](const TFeldSammel& F) { return F.Infos.size() == 3 && F.Infos[2]->Code == Regie; }},
        {"inserted row",
         [](TContentsFixture& T) {
             T.PopupItem(1, T.Dialog->MIInfoEinfuegen);
             EXPECT_EQ(T.Grid()->currentRow(), 1);
             T.ChooseDataField(Regie);
         },
         [](const TFeldSammel& F) { return F.Infos.size() == 3 && F.Infos[1]->Code == Regie; }},
        {"removed row",
         [](TContentsFixture& T) {
             T.ClickCell(1, C::colDatenQuelle);
             T.Answer(mrYes);
             Click(T.Dialog->BtnInfosLoeschen);
         },
         [](const TFeldSammel& F) { return F.Infos.size() == 1 && F.Infos[0]->Code == Titel; }},
        {"all removed",
         [](TContentsFixture& T) {
             T.Answer(mrYes);
             Click(T.Dialog->BtnInfosLeeren);
         },
         [](const TFeldSammel& F) { return F.Infos.empty(); }},
        {"moved to the top", [](TContentsFixture& T) { T.PopupItem(1, T.Dialog->MIInfoAnfang); },
         [](const TFeldSammel& F) { return F.Infos[0]->Code == 0xF305 && F.Infos[1]->Code == Titel; }},
        {"film preset", [](TContentsFixture& T) { Click(T.Dialog->BtnInfosFilm); },
         [](const TFeldSammel& F) { return F.Infos.size() > size_t(2 + FilmRowCount()); }},
        {"several edits",
         [](TContentsFixture& T) {
             T.ChooseSeparator(1, 182);
             T.TypeWidth(0, QStringLiteral("40"));
             T.PopupItem(0, T.Dialog->MIInfoRunter);
             Click(T.Dialog->BtnInfosFilm);
         },
         [](const TFeldSammel& F) { return F.Infos[0]->Code == 0xF305 && F.Infos[1]->MaxWidth == 400; }},
    };
    for (const TContentsCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QByteArray Before = FeldRecord(*Feld);
        Open();
        EXPECT_EQ(FeldRecord(*Feld), Before);
        Case.Do(*this);
        EXPECT_TRUE(Case.Reached(*Feld));
        EXPECT_NE(FeldRecord(*Feld), Before);
        EXPECT_FALSE(Close(Dialog->BtnVerwerfen));
        EXPECT_EQ(FeldRecord(*Feld), Before);
    }
}

TEST_F(TContentsFixture, AnEmptyFieldShowsOneDisabledRowThatAddingTakesOver)
{
    Open();
    EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Inhalte des Sammelfeldes:"));
    ASSERT_EQ(Grid()->rowCount(), 1);
    EXPECT_EQ(CellText(0, TDlgFeldSInhalte::colDatenQuelle), QStringLiteral("<Keine Angabe>"));
    EXPECT_FALSE(Grid()->isEnabled());
    EXPECT_FALSE(Dialog->BtnInfosLoeschen->isEnabled());
    EXPECT_FALSE(Dialog->BtnInfosLeeren->isEnabled());
    // With automatic refresh the preview button has nothing to do.
    EXPECT_FALSE(Dialog->BtnVorschau->isEnabled());
    QStringList Headers;
    for (int I = 0; I < TDlgFeldSInhalte::ColumnCount; ++I)
        Headers << Dialog->HCInfos->model()->headerData(I, Qt::Horizontal).toString();
    EXPECT_EQ(Headers, (QStringList{QStringLiteral("Daten-Quelle"), QStringLiteral("D.-Attr."),
                                    QStringLiteral("Beschriftung"), QStringLiteral("B.-Attr."), QStringLiteral("Tr."),
                                    QStringLiteral("Max. Breite")}));

    Click(Dialog->BtnInfoNeu);
    EXPECT_TRUE(Grid()->isEnabled());
    EXPECT_EQ(Grid()->rowCount(), 1);
    EXPECT_EQ(Dialog->ActiveEditor(), Dialog->CBDatenQuelle);
    // A row without a data field is not stored.
    EXPECT_TRUE(Feld->Infos.empty());
    Click(Dialog->BtnInfoNeu);
    EXPECT_EQ(Grid()->rowCount(), 2);
    ChooseDataField(Regie);
    ASSERT_EQ(Feld->Infos.size(), 1u);
    EXPECT_EQ(Feld->Infos[0]->Code, Regie);
    EXPECT_EQ(CellText(1, TDlgFeldSInhalte::colDatenQuelle), FindDataField(Regie)->LongName);

    // "No" leaves the rows; the last row removed leaves the empty grid.
    ClickCell(1, TDlgFeldSInhalte::colDatenQuelle);
    Answer(mrNo);
    Click(Dialog->BtnInfosLeeren);
    EXPECT_EQ(Grid()->rowCount(), 2);
    QString Question;
    WhenShownOver(Dialog.get(), [&](QDialog* M) {
        Question = MessageWindowText(M);
        M->done(mrYes);
    });
    ClickCell(1, TDlgFeldSInhalte::colDatenQuelle);
    Click(Dialog->BtnInfosLoeschen);
    EXPECT_TRUE(Question.contains(QStringLiteral("\"") + FindDataField(Regie)->LongName + QStringLiteral("\"")))
        << Question.toStdString();
    Answer(mrYes);
    ClickCell(0, TDlgFeldSInhalte::colDatenQuelle);
    Click(Dialog->BtnInfosLoeschen);
    EXPECT_EQ(Grid()->rowCount(), 1);
    EXPECT_FALSE(Grid()->isEnabled());
    EXPECT_TRUE(Feld->Infos.empty());
    EXPECT_TRUE(Close(Dialog->BtnUebernehmen));
}

TEST_F(TContentsFixture, PresetsAppendEachTimeAndTheSymbolRowsFollow)
{
    Open();
    Click(Dialog->BtnInfosFilm);
    ASSERT_EQ(Feld->Infos.size(), size_t(FilmRowCount() + 6));
    const size_t Once = Feld->Infos.size();
    EXPECT_EQ(Feld->Infos[0]->Code, Titel);
    EXPECT_EQ(Feld->Infos[0]->Separator, DecodeCp1252("\xB6"));
    EXPECT_EQ(Feld->Infos[1]->Caption, QStringLiteral("O: "));
    EXPECT_EQ(Feld->Infos[1]->ValueStyle, 3);
    EXPECT_EQ(Feld->Infos[1]->CaptionStyle, 2);
    EXPECT_EQ(Feld->Infos[9]->Code, 0xF313);
    EXPECT_EQ(Feld->Infos[FilmRowCount()]->Code, 0xF212);
    EXPECT_EQ(Feld->Infos.back()->Code, 0xF226);
    EXPECT_EQ(Grid()->rowCount(), int(Once));
    EXPECT_TRUE(Grid()->isEnabled());
    Click(Dialog->BtnInfosFilm);
    EXPECT_EQ(Feld->Infos.size(), 2 * Once);
    EXPECT_EQ(Feld->Infos[Once]->Code, Titel);
    SaveScreenshot(Dialog.get(), QStringLiteral("sammelinhalte-film"));
    EXPECT_TRUE(Close(Dialog->BtnUebernehmen));
    EXPECT_EQ(Feld->Infos.size(), 2 * Once);
}

TEST_F(TContentsFixture, TheCellEditorFollowsItsCellWhenTheGridScrolls)
{
    for (int I = 0; I < 30; ++I)
        AddItem(Titel, QStringLiteral(" "));
    Open();
    ClickCell(1, TDlgFeldSInhalte::colDAttr);
    QWidget* Shown = Editor(Dialog->CBAttr);
    const QPoint Before = Shown->pos();
    const auto Wheel = [&](int Delta) {
        const QPointF At = Grid()->viewport()->rect().center();
        QWheelEvent Event(At, Grid()->viewport()->mapToGlobal(At), QPoint(), QPoint(0, Delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Grid()->viewport(), &Event);
        QApplication::processEvents();
    };
    Wheel(-120);
    ASSERT_GT(Grid()->verticalScrollBar()->value(), 0);
    // Row 1 scrolled out of view: the editor with it.
    EXPECT_TRUE(Shown->isHidden());
    Wheel(120);
    ASSERT_EQ(Grid()->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(Shown->isHidden());
    EXPECT_EQ(Shown->pos(), Before);
    EXPECT_TRUE(Close(Dialog->BtnUebernehmen));
}

TEST_F(TContentsFixture, WidthsAreWholeMillimetresAndAnythingElseIsAutomatic)
{
    AddItem(Titel, QStringLiteral(" "));
    Open();
    TypeWidth(0, QStringLiteral("25"));
    EXPECT_EQ(Feld->Infos[0]->MaxWidth, 250);
    EXPECT_EQ(CellText(0, TDlgFeldSInhalte::colBreite), QStringLiteral("25 mm"));
    // The editor shows the millimetres again.
    ClickCell(0, TDlgFeldSInhalte::colDatenQuelle);
    ClickCell(0, TDlgFeldSInhalte::colBreite);
    EXPECT_EQ(Dialog->CBBreite->currentText(), QStringLiteral("25"));
    // "Automatisch" chosen from the list.
    Dialog->CBBreite->showPopup();
    QAbstractItemView* List = Dialog->CBBreite->view();
    RunEventsUntil([&] { return List->isVisible(); });
    QTest::mouseClick(List->viewport(), Qt::LeftButton, Qt::NoModifier,
                      List->visualRect(List->model()->index(0, 0)).center());
    EXPECT_EQ(Feld->Infos[0]->MaxWidth, 0);
    EXPECT_EQ(CellText(0, TDlgFeldSInhalte::colBreite), QStringLiteral("Automatisch"));
    for (const char* Typed : {"abc", "-5", "0"}) {
        TypeWidth(0, QStringLiteral("12"));
        TypeWidth(0, QString::fromLatin1(Typed));
        EXPECT_EQ(Feld->Infos[0]->MaxWidth, 0) << Typed;
        EXPECT_EQ(CellText(0, TDlgFeldSInhalte::colBreite), QStringLiteral("Automatisch")) << Typed;
    }
    EXPECT_TRUE(Close(Dialog->BtnUebernehmen));
}

TEST_F(TContentsFixture, TheParagraphSeparatorShowsAsItsSymbolGlyph)
{
    // "¶" is shown as the symbol font's glyph 195; "Ã" (195) itself draws
    // the same glyph, "," draws in the grid's font.
    AddItem(Titel, DecodeCp1252("\xB6"));
    AddItem(Titel, DecodeCp1252("\xC3"));
    AddItem(Titel, QStringLiteral(","));
    AddItem(Titel, QStringLiteral("l"));
    AddItem(Titel, QStringLiteral(" "));
    Open();
    const auto CellPicture = [&](int Row) {
        const QRect R = Grid()->visualRect(Grid()->model()->index(Row, TDlgFeldSInhalte::colTrenner));
        return Grid()->viewport()->grab(R).toImage();
    };
    const QImage Paragraph = CellPicture(0);
    const QImage Blank = CellPicture(4);
    EXPECT_NE(Paragraph, Blank);
    EXPECT_EQ(Paragraph, CellPicture(1));
    EXPECT_NE(CellPicture(2), Blank);
    EXPECT_NE(Paragraph, CellPicture(2));
    EXPECT_NE(CellPicture(3), Blank);
    EXPECT_NE(CellPicture(3), CellPicture(2));
    EXPECT_TRUE(TDlgFeldSInhalte::DrawnAsSymbol(182));
    EXPECT_TRUE(TDlgFeldSInhalte::DrawnAsSymbol('l'));
    EXPECT_FALSE(TDlgFeldSInhalte::DrawnAsSymbol(','));
    ChooseSeparator(2, 182);
    EXPECT_EQ(Feld->Infos[2]->Separator, DecodeCp1252("\xB6"));
    ClickCell(0, TDlgFeldSInhalte::colDatenQuelle);
    EXPECT_EQ(CellPicture(2), Paragraph);
    Dialog->CBTrenner->showPopup();
    SaveScreenshot(Dialog->CBTrenner->view()->window(), QStringLiteral("sammelinhalte-trenner"));
    Dialog->CBTrenner->hidePopup();
    SaveScreenshot(Dialog.get(), QStringLiteral("sammelinhalte-trenner-zeilen"));
    EXPECT_TRUE(Close(Dialog->BtnUebernehmen));
}

TEST_F(TContentsFixture, AnItemWhoseDataFieldIsUnknownIsKeptWhenOthersChange)
{
    AddItem(Titel, QStringLiteral(" "));
    TSammelInfo Unknown;
    Unknown.Code = 0xF2FE;
    Unknown.Caption = QStringLiteral("X: ");
    Unknown.Separator = QStringLiteral(";");
    Feld->AddItemCopy(Unknown);
    Open();
    ASSERT_EQ(Grid()->rowCount(), 2);
    EXPECT_EQ(CellText(1, TDlgFeldSInhalte::colDatenQuelle), TSammelInfo::MissingFieldText());
    ClickCell(0, TDlgFeldSInhalte::colDAttr);
    ChooseComboItem(Editor(Dialog->CBAttr), 3);
    ASSERT_EQ(Feld->Infos.size(), 2u);
    EXPECT_EQ(Feld->Infos[0]->ValueStyle, 3);
    EXPECT_EQ(Feld->Infos[1]->Code, 0xF2FE);
    EXPECT_EQ(Feld->Infos[1]->Caption, QStringLiteral("X: "));
    EXPECT_TRUE(Close(Dialog->BtnUebernehmen));
}

