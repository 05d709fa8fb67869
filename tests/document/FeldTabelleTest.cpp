// The table field: a new table, its column and grid operations, its record
// (fixed and data-bound, byte for byte; older content versions and formats;
// damaged counts), the layout of column widths, row heights and placement,
// the rows of a data-bound table and its drawing.
#include "DocumentTestSupport.h"
#include "common/PixelSupport.h"

#include "datasources/MediumData.h"
#include "document/TMVL_FeldTabelle.h"
#include "fills/TFillInfo.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/runtime/TList.h"
#include "foundation/services/TDataID.h"
#include "text/TFontInfo.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace {

constexpr int TitelCode = 0xF201, LaengeCode = 0xF206, Breitbild = 0xF216;

struct TTabelleFixture : ::testing::Test
{
    TTestBereich Area{0, 0, QRectF(0, 0, 1500, 1000)};
    int SavedFormat = LoadedFormatVersion, SavedContent = LoadedContentVersion;

    void SetUp() override
    {
        RegisterStandardFeldKinds();
        BuildDataFieldCatalogue();
        SetRecordings(7);
        SetLoadedVersions(LayoutFormatVersion, ContentVersion);
    }
    void TearDown() override
    {
        CurrentMedium = TMediumData();
        FeldDraftMode = false;
        SetLoadedVersions(SavedFormat, SavedContent);
    }
    static void SetRecordings(int n)
    {
        CurrentMedium = TMediumData();
        CurrentMedium.AufnAnzahl = n;
        for (int i = 0; i < n; ++i) {
            CurrentMedium.AufnInfos[size_t(i)].Titel = QStringLiteral("Titel%1").arg(i + 1);
            CurrentMedium.AufnInfos[size_t(i)].Laenge = QStringLiteral("%1min").arg(40 + i);
            CurrentMedium.AufnInfos[size_t(i)].Breitbild = i % 2 == 0;
        }
    }
    // Fields of records that are read back stand outside any area, as the
    // read ones do.
    std::unique_ptr<TMVL_FeldTabelle> Make(float w = 1200, float h = 800, bool inArea = true)
    {
        auto f = std::make_unique<TMVL_FeldTabelle>(inArea ? &Area : nullptr, nullptr, 100, 100);
        PlaceFeld(*f, 100, 100, w, h);
        return f;
    }
    static std::unique_ptr<TMVL_FeldTabelle> Read(const QByteArray& bytes)
    {
        std::unique_ptr<TFeldBasis> f = ReadFeldBytes(bytes);
        auto* t = dynamic_cast<TMVL_FeldTabelle*>(f.get());
        if (!t)
            return nullptr;
        f.release();
        return std::unique_ptr<TMVL_FeldTabelle>(t);
    }
    // The layout in the field's table area, measured on a bitmap surface.
    static TTabLayout LayoutOf(TFeldTabelle& f)
    {
        TTenthMmSurface surface(10, 10);
        f.DrawRect = QRectF(-f.Width / 2, -f.Height / 2, f.Width, f.Height);
        return f.Layout(*surface.G, f.TableArea());
    }
    static QImage Render(TFeldBasis& f)
    {
        TTenthMmSurface surface(1500, 1000);
        f.Draw(*surface.G);
        return surface.Done();
    }
    static void SetFixed(TFeldTabelle& f, const std::vector<QStringList>& columns)
    {
        while (f.GetSpaltenCount() < int(columns.size()))
            f.AddSpalte();
        f.FixedContent = true;
        f.RowCount = qint32(columns.front().size());
        f.Cells = columns;
    }
};

} // namespace

TEST_F(TTabelleFixture, ANewTableHasOneColumnNoRowsAndReadsBackTheSame)
{
    auto f = Make(1200, 800, false);
    EXPECT_EQ(f->GetSpaltenCount(), 1);
    EXPECT_EQ(f->RowCount, 0);
    EXPECT_EQ(f->Cells.size(), 1u);
    EXPECT_EQ(f->GetTypName(), QStringLiteral("Tabellenfeld"));
    EXPECT_FALSE(f->HasFuellung());
    const QByteArray bytes = FeldRecordBytes(*f);
    auto back = Read(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSpaltenCount(), 1);
    EXPECT_EQ(back->RowCount, 0);
    EXPECT_EQ(back->HorzSepLines.DashStyle, 1);
    EXPECT_EQ(back->HorzSepLines.Colour, 0xFFC0C0C0u);
    EXPECT_EQ(back->VertOuterLines.Colour, 0xFF808080u);
    EXPECT_FLOAT_EQ(back->GetSpalte(0).FixedWidth, 200);
    EXPECT_EQ(back->GetSpalte(0).DataField, nullptr);
    EXPECT_EQ(FeldRecordBytes(*back), bytes);
    f->SetWidth(50);
    EXPECT_FLOAT_EQ(f->Width, 100);
}

TEST_F(TTabelleFixture, ColumnsAndTheEditingGrid)
{
    auto f = Make();
    SetFixed(*f, {{"a0", "a1", "a2"}, {"b0", "b1", "b2"}});
    f->GetSpalte(0).Caption = QStringLiteral("A");
    f->InsertSpalte(0);
    ASSERT_EQ(f->GetSpaltenCount(), 3);
    EXPECT_EQ(f->Cells[0], QStringList({"", "", ""}));
    EXPECT_EQ(f->GetSpalte(1).Caption, QStringLiteral("A"));
    EXPECT_EQ(f->Cells[1], QStringList({"a0", "a1", "a2"}));
    f->MoveSpalte(2, 0);
    EXPECT_EQ(f->Cells[0], QStringList({"b0", "b1", "b2"}));
    f->DeleteSpalte(1);
    EXPECT_EQ(f->GetSpaltenCount(), 2);
    EXPECT_THROW(f->GetSpalte(2), EListError);
    EXPECT_THROW(f->DeleteSpalte(-1), EListError);

    TTabGrid grid;
    f->SaveToGrid(grid);
    EXPECT_EQ(grid.RowCount, 4);
    EXPECT_EQ(grid.Cells[2], QStringList({"A", "a0", "a1", "a2"}));
    // a grid of 5 rows and 3 columns: RowCount 4, texts of grid columns 1, 2
    grid.RowCount = 5;
    grid.Cells = {{}, {"h", "1", "2", "3", "4"}, {"h", "x", "y", "z", "w"}};
    grid.ColWidths = {10, 80, 90};
    f->LoadFromGrid(grid);
    EXPECT_EQ(f->RowCount, 4);
    EXPECT_EQ(f->Cells[1], QStringList({"x", "y", "z", "w"}));
    EXPECT_EQ(f->GetSpalte(0).GridColWidth, 80);
    EXPECT_EQ(f->GetSpalte(1).Caption, QStringLiteral("A"));
}

// A fixed-contents table and a data-bound one with every member away from
// its default, a column of a data field this run does not know and a font
// that is not installed: written, read and written again byte for byte.
TEST_F(TTabelleFixture, FixedAndBoundTablesRoundTripByteForByte)
{
    for (bool fixed : {true, false}) {
        SCOPED_TRACE(fixed);
        auto f = Make(1200, 800, false);
        SetFixed(*f, {{"eins", "zwei"}, {"drei", QString::fromUtf8("vier €")}, {"", "fünf"}});
        f->FixedContent = fixed;
        f->GetSpalte(0).SetDataCode(TitelCode);
        f->GetSpalte(1).SetDataCode(0xF3F2);
        f->GetSpalte(2).CellFont->SetName(QStringLiteral("Nirgends Installiert Sans"));
        f->GetSpalte(2).CellFont->OverrideName = true;
        f->GetSpalte(2).WidthMode = twmAuto;
        f->GetSpalte(2).RelativeWidth = 12.5f;
        f->ColSpacing = 7;
        f->RowSpacing = 3;
        f->VertOuterLines = TTabLinie{true, 0.5f, 0x80102030u, 3};
        f->CellFrame = tcfSunken;
        f->CellFrameColour = 0x11223344u;
        f->Reserve = 77;
        f->MaxRecordings = 5;
        f->TableAlignV = 2;
        f->UseAreaFont = false;
        f->GetSpalte(1).ColumnFill->SetFirstLayer(MissingTextureFill());
        const QByteArray bytes = FeldRecordBytes(*f);
        auto back = Read(bytes);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetSpalte(0).DataField, FindDataField(TitelCode));
        EXPECT_EQ(back->GetSpalte(1).DataField, nullptr);
        EXPECT_EQ(back->GetSpalte(1).DataCode(), 0xF3F2);
        EXPECT_EQ(back->GetSpalte(2).CellFont->GetName(), QStringLiteral("Nirgends Installiert Sans"));
        EXPECT_EQ(back->Cells[1][1], QString::fromUtf8("vier €"));
        EXPECT_EQ(back->VertOuterLines, f->VertOuterLines);
        EXPECT_EQ(back->MaxRecordings, 5);
        EXPECT_FLOAT_EQ(back->ColSpacing, 7);
        EXPECT_FLOAT_EQ(back->RowSpacing, 3);
        ExpectMissingTextureKept(back->GetSpalte(1).ColumnFill->FirstLayer());
        EXPECT_EQ(FeldRecordBytes(*back), bytes);
        ExpectEveryCutIsAReadError(bytes);
        // a copy made with Assign has its own columns and the same record
        auto copy = Make(1200, 800, false);
        copy->Assign(*back);
        EXPECT_NE(&copy->GetSpalte(0), &back->GetSpalte(0));
        EXPECT_EQ(FeldRecordBytes(*copy), bytes);
    }
}

namespace {

// The oldest fill record: a colour gradient of two platform colours.
void WriteOldTableFill(TWriter& w, quint32 colour1, quint32 colour2)
{
    w.WriteInteger(1);
    w.WriteInteger(qint32(colour1));
    w.WriteInteger(qint32(colour2));
    w.WriteInteger(255);
    w.WriteInteger(255);
    w.WriteInteger(0);
    for (int v : {0, 0, 255, 0, 255})
        w.WriteInteger(v);
    w.WriteString(QString());
}

// A font record of content versions 13 on, or of the older ones.
void WriteFont(TWriter& w, bool older)
{
    if (!older) {
        TFontInfo().WriteTo(w);
        return;
    }
    w.WriteString(QStringLiteral("Arial"));
    w.WriteInteger(10);
    w.WriteBoolean(false);
    w.WriteBoolean(false);
    w.WriteInteger(0);
    for (int i = 0; i < 4; ++i)
        w.WriteBoolean(false);
}

// A column record of content version 25 (of a format 10 document when
// Older), with a data-field code from format 11 on.
void WriteOldColumn(TWriter& w, bool withCode, bool older = false)
{
    w.WriteString(QStringLiteral("Kopf"));
    WriteFont(w, older);
    w.WriteInteger(0);
    w.WriteInteger(1);
    WriteFont(w, older);
    w.WriteInteger(0);
    w.WriteInteger(1);
    w.WriteBoolean(false);
    w.WriteInteger(0);
    for (int v : {150, 50, 1000})
        w.WriteInteger(v);
    WriteOldTableFill(w, 0x00C0C0C0, 0x00808080);
    w.WriteBoolean(false);
    w.WriteBoolean(false);
    w.WriteInteger(64);
    if (withCode)
        w.WriteInteger(TitelCode);
}

template <class F>
QByteArray Written(const F& write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter w(buffer);
        write(w);
    }
    return buffer.data();
}

// A table record as content version 25 wrote it: one column, Rows stored
// and Cells cell strings written.
QByteArray Version25Record(quint32 lineColour, qint32 rows = 1, qint32 cells = 1)
{
    return Written([&](TWriter& w) {
        w.WriteInteger(FeldTagOf(ftTabelle));
        TTestFeld base(nullptr, nullptr, 0, 0);
        base.Width = 600;
        base.Height = 400;
        base.TFeldBasis::WriteTo(w);
        TMVL_FeldTabelle area(nullptr, nullptr, 0, 0);
        area.WriteArea(w);
        // table font in the old record
        w.WriteString(QStringLiteral("DejaVu Sans"));
        w.WriteInteger(11);
        w.WriteInteger(0);
        w.WriteBoolean(false);
        w.WriteBoolean(false);
        w.WriteBoolean(false); // UseAreaFont
        w.WriteInteger(12);   // column spacing
        w.WriteInteger(8);    // row spacing
        for (int i = 0; i < 4; ++i) {
            w.WriteBoolean(true);
            w.WriteFloat(2);
            w.WriteInteger(qint32(lineColour));
            w.WriteInteger(0);
        }
        w.WriteBoolean(true);
        WriteOldTableFill(w, 0x00FF0000, 0x0000FF00);
        w.WriteBoolean(true);
        w.WriteBoolean(true);
        WriteOldTableFill(w, 0x00FF0000, 0x0000FF00);
        w.WriteBoolean(false);
        w.WriteBoolean(true);
        w.WriteFloat(50);
        w.WriteBoolean(true);
        for (double v : {30.0, 200.0, 30.0, 1.0, 1.0})
            w.WriteFloat(v);
        w.WriteBoolean(false);
        w.WriteFloat(0.5);
        w.WriteFloat(30);
        w.WriteInteger(1);
        w.WriteFloat(10);
        w.WriteInteger(0x000000FF); // cell frame colour, platform red
        w.WriteInteger(0);
        w.WriteBoolean(true);
        w.WriteInteger(0);
        w.WriteBoolean(false);
        w.WriteBoolean(false);
        w.WriteFloat(5);
        w.WriteFloat(5);
        w.WriteInteger(1);
        w.WriteInteger(0);
        w.WriteInteger(1);
        WriteOldColumn(w, true);
        w.WriteBoolean(true);
        w.WriteInteger(rows);
        for (qint32 j = 0; j < cells; ++j)
            w.WriteString(QStringLiteral("Zelle"));
        w.WriteInteger(0);
    });
}

} // namespace

TEST_F(TTabelleFixture, OlderRecordsReadToTheTablesValues)
{
    SetLoadedVersions(13, 25);
    auto t = Read(Version25Record(0x00FF0000));
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->ColSpacing, 12);
    EXPECT_FLOAT_EQ(t->RowSpacing, 8);
    EXPECT_EQ(t->HorzOuterLines.Colour, 0xFF0000FFu);
    EXPECT_EQ(t->CellFrameColour, 0xFFFF0000u);
    EXPECT_EQ(t->TableFont->GetName(), QStringLiteral("DejaVu Sans"));
    ASSERT_EQ(t->GetSpaltenCount(), 1);
    EXPECT_FLOAT_EQ(t->GetSpalte(0).FixedWidth, 150);
    EXPECT_FLOAT_EQ(t->GetSpalte(0).RelativeWidth, 50);
    EXPECT_EQ(t->GetSpalte(0).DataField, FindDataField(TitelCode));
    EXPECT_EQ(t->Cells[0], QStringList({"Zelle"}));
    // clNone as a line colour is a transparent line
    t = Read(Version25Record(clNone));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->VertSepLines.Colour, 0u);
    // a column of a document of format 10 has no data field
    SetLoadedVersions(10, 10);
    const QByteArray column = Written([](TWriter& w) { WriteOldColumn(w, false, true); });
    QBuffer buffer;
    buffer.setData(column);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(buffer);
    TMVL_TabSpalte c(nullptr);
    c.ReadFrom(reader);
    EXPECT_EQ(c.DataField, nullptr);
    EXPECT_EQ(c.DataCode(), -1);
    EXPECT_EQ(c.Caption, QStringLiteral("Kopf"));
    EXPECT_EQ(reader.Remaining(), 0);
}

// A cell list shorter or longer than the rows (or a list without a column)
// is written as RowCount strings per column, so the record reads back, and
// the field after it too; older records holding one string per cell their
// table had read with the missing cells empty and the extra strings passed
// over.
TEST_F(TTabelleFixture, CellListsOfAnotherLengthThanTheRowsStillReadBack)
{
    auto f = Make(1200, 800, false);
    SetFixed(*f, {{"eins", "zwei", "drei"}, {"vier", "fünf", "sechs"}});
    f->Cells[0] = QStringList{QStringLiteral("nur eins")};
    f->Cells[1] << QStringLiteral("zu viel");
    f->Cells.push_back(QStringList{QStringLiteral("ohne Spalte")});
    TFeldFlaeche after(nullptr, nullptr, 10, 20);
    after.SetWidth(333);
    const QByteArray bytes = FeldRecordBytes(*f) + FeldRecordBytes(after);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(buffer);
    std::unique_ptr<TFeldBasis> read = ReadFeldRecord(reader, nullptr);
    auto* back = dynamic_cast<TMVL_FeldTabelle*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->RowCount, 3);
    ASSERT_EQ(back->Cells.size(), 2u);
    EXPECT_EQ(back->Cells[0], QStringList({QStringLiteral("nur eins"), QString(), QString()}));
    EXPECT_EQ(back->Cells[1], QStringList({QStringLiteral("vier"), QStringLiteral("fünf"), QStringLiteral("sechs")}));
    std::unique_ptr<TFeldBasis> next = ReadFeldRecord(reader, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Typ, ftFlaeche);
    EXPECT_FLOAT_EQ(next->Width, 333);
    EXPECT_EQ(reader.Remaining(), 0);

    SetLoadedVersions(13, 25);
    const struct
    {
        qint32 Rows, Strings;
        QStringList Cells;
    } Older[] = {
        {3, 1, {"Zelle", "", ""}},
        {1, 3, {"Zelle"}},
        {1, 0, {""}},
    };
    for (const auto& O : Older) {
        SCOPED_TRACE(O.Rows * 10 + O.Strings);
        auto t = Read(Version25Record(0, O.Rows, O.Strings));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->RowCount, O.Rows);
        EXPECT_EQ(t->Cells[0], O.Cells);
        EXPECT_EQ(t->MaxRecordings, 0);
    }
}

TEST_F(TTabelleFixture, DamagedCountsAreReadErrors)
{
    SetLoadedVersions(13, 25);
    ASSERT_NE(Read(Version25Record(0, 1, 1)), nullptr);
    // a negative row count, and more rows than bytes left
    EXPECT_THROW(Read(Version25Record(0, -1, 0)), EReadError);
    EXPECT_THROW(Read(Version25Record(0, 100000, 1)), EReadError);
}

TEST_F(TTabelleFixture, ColumnWidthsRowHeightsAndPlacement)
{
    auto f = Make(1200, 800);
    // no outer lines, no margins: the area is the field
    f->HorzOuterLines.On = f->VertOuterLines.On = false;
    f->MinMarginH = f->MinMarginV = 0;
    f->ColSpacing = 0;
    SetFixed(*f, {{"a"}, {"b"}, {"c"}});
    struct TCase
    {
        const char* Name;
        std::vector<float> Relative;
        std::vector<float> Expected;
    };
    const TCase cases[] = {
        {"50 50 0: the sum is not above 100, the third gets the rest", {50, 50, 0}, {600, 600, 0}},
        {"100 100 0: shares of the rest", {100, 100, 0}, {600, 600, 0}},
        {"25 25 0: the third gets what is left", {25, 25, 0}, {300, 300, 600}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (int i = 0; i < 3; ++i) {
            f->GetSpalte(i).WidthMode = twmRelative;
            f->GetSpalte(i).RelativeWidth = c.Relative[size_t(i)];
        }
        const TTabLayout l = LayoutOf(*f);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(l.ColW[size_t(i)], c.Expected[size_t(i)], 0.01) << i;
    }

    // automatic row height: at least the minimum plus the text distances,
    // at most the maximum
    f->RowHeightMin = 80;
    f->TextDistV = 4;
    TTabLayout l = LayoutOf(*f);
    ASSERT_EQ(l.RowH.size(), 1u);
    EXPECT_FLOAT_EQ(l.RowH[0], 88);
    f->Cells[0][0] = QStringLiteral("eine\nzweite\ndritte\nvierte\nfünfte Zeile");
    f->GetSpalte(0).WordWrap = true;
    f->RowHeightMax = 90;
    EXPECT_FLOAT_EQ(LayoutOf(*f).RowH[0], 90);

    // a fixed column of 20 mm with no rows: only the head row; centred
    f->RowCount = 0;
    f->Cells = {{}};
    while (f->GetSpaltenCount() > 1)
        f->DeleteSpalte(1);
    f->Cells.resize(1);
    f->GetSpalte(0).WidthMode = twmFixed;
    l = LayoutOf(*f);
    EXPECT_TRUE(l.RowH.empty());
    EXPECT_FLOAT_EQ(l.TotalH, l.HeadH);
    EXPECT_FLOAT_EQ(l.TotalW, 200);
    EXPECT_NEAR(l.T.x(), -100, 0.01);
    // with the cell shadow the table is 3 units wider and higher
    f->CellShadow = true;
    const TTabLayout s = LayoutOf(*f);
    EXPECT_FLOAT_EQ(s.TotalW, 203);
    EXPECT_FLOAT_EQ(s.TotalH, l.TotalH + 3);
    // a table wider than its area starts at its left and is cut
    f->GetSpalte(0).FixedWidth = 5000;
    l = LayoutOf(*f);
    EXPECT_NEAR(l.T.x(), -600, 0.01);
    EXPECT_NEAR(l.T.width(), 1200, 0.01);
}

TEST_F(TTabelleFixture, RowsOfABoundTableAreTheRecordings)
{
    auto f = Make();
    struct TCase
    {
        int Recordings, Max, Rows;
    };
    for (const TCase& c : {TCase{7, 0, 7}, TCase{7, 5, 5}, TCase{3, 5, 3}, TCase{0, 0, 0}}) {
        SetRecordings(c.Recordings);
        f->MaxRecordings = c.Max;
        EXPECT_EQ(f->GetZeilenCount(), c.Rows) << c.Recordings << " " << c.Max;
        EXPECT_EQ(int(LayoutOf(*f).RowH.size()), c.Rows);
    }
    // a column without data field still gives each row the height of "Xy"
    SetRecordings(7);
    f->MaxRecordings = 0;
    f->RowHeightMin = 0;
    f->TextDistV = 0;
    const TTabLayout l = LayoutOf(*f);
    EXPECT_GT(l.RowH[0], 20);
    EXPECT_TRUE(f->IsVariable());
    f->FixedContent = true;
    EXPECT_TRUE(f->IsVariable());
    EXPECT_TRUE(f->UsesDatenFelder());
}

// A bound table drawn on a bitmap: the column fill in the cells of the
// rows, the gap fill between them, the symbol column's pictures only in the
// rows of recordings with the flag, and no cell below the last recording.
TEST_F(TTabelleFixture, ABoundTableDrawsItsCellsGapsAndSymbols)
{
    auto f = Make(1200, 800);
    f->AddSpalte();
    f->AddSpalte();
    f->GetSpalte(0).SetDataCode(TitelCode);
    f->GetSpalte(1).SetDataCode(LaengeCode);
    f->GetSpalte(2).SetDataCode(Breitbild);
    f->GetSpalte(2).WidthMode = twmAuto;
    f->GetSpalte(0).ColumnFill->SetSolidColor(0xFF00FF00u);
    f->GetSpalte(2).ColumnFill->Filled = false;
    f->GapFill->SetSolidColor(0xFFFF00FFu);
    f->RowSpacing = 20;
    f->HorzSepLines.On = f->VertSepLines.On = false;
    const QImage image = Render(*f);
    const TTabLayout l = LayoutOf(*f);
    ASSERT_EQ(l.RowH.size(), 7u);
    const QPointF centre(100 + 600, 100 + 400);
    const auto at = [&](QPointF p) { return image.pixel((p + centre).toPoint()); };
    for (int j = 0; j < 7; ++j) {
        SCOPED_TRACE(j);
        const QRectF cell = l.CellRect(0, j, f->ColSpacing, f->RowSpacing, true);
        EXPECT_EQ(at(QPointF(cell.right() - 3, cell.bottom() - 3)), qRgb(0, 255, 0));
        EXPECT_EQ(at(QPointF(cell.right() - 3, cell.bottom() + 10)), j < 6 ? qRgb(255, 0, 255) : qRgb(255, 255, 255));
        // the symbol column, without a fill of its own, shows something
        // exactly in the rows with the flag
        const QRectF r = l.CellRect(2, j, f->ColSpacing, f->RowSpacing, true).translated(centre);
        const QImage pixels = image.copy(r.toAlignedRect().adjusted(2, 2, -2, -2));
        bool drawn = false;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                drawn = drawn || pixels.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_EQ(drawn, j % 2 == 0);
    }
}

// Lengths of a damaged record are kept within what the table dialog lets a
// user set, so the table draws in the time an ordinary one takes; a value
// that is no number is the default.
TEST_F(TTabelleFixture, DamagedLengthsReadWithinTheDialogsRanges)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct TCase
    {
        const char* Name;
        float Stored;
        float (*Read)(const TMVL_FeldTabelle&);
        void (*Set)(TMVL_FeldTabelle&, float);
        float Expected;
    };
    const auto colSpacing = [](const TMVL_FeldTabelle& t) { return t.ColSpacing; };
    const auto setColSpacing = [](TMVL_FeldTabelle& t, float v) { t.ColSpacing = v; };
    const auto textDist = [](const TMVL_FeldTabelle& t) { return t.TextDistH; };
    const auto setTextDist = [](TMVL_FeldTabelle& t, float v) { t.TextDistH = v; };
    const auto fixedWidth = [](const TMVL_FeldTabelle& t) { return t.GetSpalte(0).FixedWidth; };
    const auto setFixedWidth = [](TMVL_FeldTabelle& t, float v) { t.GetSpalte(0).FixedWidth = v; };
    const auto maxWidth = [](const TMVL_FeldTabelle& t) { return t.GetSpalte(0).MaxWidth; };
    const auto setMaxWidth = [](TMVL_FeldTabelle& t, float v) { t.GetSpalte(0).MaxWidth = v; };
    const auto lineWidth = [](const TMVL_FeldTabelle& t) { return t.HorzSepLines.Width; };
    const auto setLineWidth = [](TMVL_FeldTabelle& t, float v) { t.HorzSepLines.Width = v; };
    const auto offset = [](const TMVL_FeldTabelle& t) { return t.ShadowOffset; };
    const auto setOffset = [](TMVL_FeldTabelle& t, float v) { t.ShadowOffset = v; };
    const auto rowMax = [](const TMVL_FeldTabelle& t) { return t.RowHeightMax; };
    const auto setRowMax = [](TMVL_FeldTabelle& t, float v) { t.RowHeightMax = v; };
    const auto margin = [](const TMVL_FeldTabelle& t) { return t.MinMarginV; };
    const auto setMargin = [](TMVL_FeldTabelle& t, float v) { t.MinMarginV = v; };
    const TCase cases[] = {
        {"column spacing 1e9: 10 mm", 1e9f, colSpacing, setColSpacing, 100},
        {"column spacing 1e30: 10 mm", 1e30f, colSpacing, setColSpacing, 100},
        {"column spacing infinite: the default", inf, colSpacing, setColSpacing, 10},
        {"column spacing negative: none", -40, colSpacing, setColSpacing, 0},
        {"text distance 1e9: 10 mm", 1e9f, textDist, setTextDist, 100},
        {"text distance not a number: the default", nan, textDist, setTextDist, 1},
        {"fixed width 1e30: 100 mm", 1e30f, fixedWidth, setFixedWidth, 1000},
        {"fixed width infinite: the default", inf, fixedWidth, setFixedWidth, 200},
        {"fixed width 0: 1 mm", 0, fixedWidth, setFixedWidth, 10},
        {"largest width -inf: the default", -inf, maxWidth, setMaxWidth, 1000},
        {"line width 1e9: 2 mm", 1e9f, lineWidth, setLineWidth, 20},
        {"line width 0.1 units: kept", 0.1f, lineWidth, setLineWidth, 0.1f},
        {"shadow offset 1e30: 10 mm", 1e30f, offset, setOffset, 100},
        {"row height at most 1e9: 100 mm", 1e9f, rowMax, setRowMax, 1000},
        {"margin 1e9: 50 mm", 1e9f, margin, setMargin, 500},
        {"column spacing 4.5: kept", 4.5f, colSpacing, setColSpacing, 4.5f},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto f = Make(1200, 800, false);
        c.Set(*f, c.Stored);
        auto back = Read(FeldRecordBytes(*f));
        ASSERT_NE(back, nullptr);
        EXPECT_FLOAT_EQ(c.Read(*back), c.Expected);
    }
}

// The cell shadow lies down and to the right of the cells and only outside
// them; the gaps between the cells show the gap fill.
TEST_F(TTabelleFixture, TheCellShadowShowsOnlyOutsideTheCells)
{
    auto f = Make(1200, 800);
    SetFixed(*f, {{"", "", ""}, {"", "", ""}});
    for (int i = 0; i < 2; ++i) {
        f->GetSpalte(i).ColumnFill->SetSolidColor(0xFFFFFFFFu);
        f->GetSpalte(i).WidthMode = twmFixed;
        f->GetSpalte(i).FixedWidth = 300;
    }
    f->ShowHeads = false;
    f->RowHeightAuto = false;
    f->RowHeightFixed = 100;
    f->ColSpacing = f->RowSpacing = 60;
    f->GapFill->Filled = false;
    f->HorzSepLines.On = f->VertSepLines.On = f->HorzOuterLines.On = f->VertOuterLines.On = false;
    f->CellShadow = true;
    f->ShadowOffset = 200; // 20 units
    f->ShadowStrength = 1;
    const QImage image = Render(*f);
    const TTabLayout l = LayoutOf(*f);
    const QPointF centre(100 + 600, 100 + 400);
    const auto at = [&](QPointF p) { return image.pixel((p + centre).toPoint()); };
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) {
            SCOPED_TRACE(::testing::Message() << i << " " << j);
            const QRectF cell = l.CellRect(i, j, f->ColSpacing, f->RowSpacing, false);
            EXPECT_EQ(at(cell.center()), qRgb(255, 255, 255));                              // the cell
            EXPECT_EQ(at(QPointF(cell.right() + 10, cell.center().y())), qRgb(0, 0, 0));   // its shadow
            EXPECT_EQ(at(QPointF(cell.center().x(), cell.bottom() + 10)), qRgb(0, 0, 0));
            EXPECT_EQ(at(QPointF(cell.right() + 30, cell.center().y())), qRgb(255, 255, 255)); // beyond it
            EXPECT_EQ(at(QPointF(cell.left() + 5, cell.bottom() + 10)), qRgb(255, 255, 255)); // not left of it
        }
}

// A table far longer and wider than its field (a damaged record's 400
// columns of 100 mm and 2000 rows) draws what shows: its cells in the
// field, its grid lines beyond the field up to the picture's edge.
TEST_F(TTabelleFixture, ATableFarBeyondItsFieldDrawsWhatShows)
{
    auto f = Make(1200, 800);
    std::vector<QStringList> columns(400, QStringList());
    for (QStringList& c : columns)
        for (int j = 0; j < 2000; ++j)
            c.append(QStringLiteral("x"));
    SetFixed(*f, columns);
    for (int i = 0; i < f->GetSpaltenCount(); ++i) {
        f->GetSpalte(i).WidthMode = twmFixed;
        f->GetSpalte(i).FixedWidth = 1000;
        f->GetSpalte(i).ColumnFill->SetSolidColor(0xFF00FF00u);
    }
    f->ShowHeads = false;
    f->RowHeightAuto = false;
    f->RowHeightFixed = 100;
    f->HorzSepLines = f->VertSepLines = TTabLinie{true, 6, 0xFFFF0000u, 1};
    const QImage image = Render(*f);
    const TTabLayout l = LayoutOf(*f);
    const QPointF centre(100 + 600, 100 + 400);
    const QRectF cell = l.CellRect(0, 0, f->ColSpacing, f->RowSpacing, false).translated(centre);
    EXPECT_EQ(image.pixel(cell.center().toPoint()), qRgb(0, 255, 0));
    // the first row separator runs on to the right edge of the picture, the
    // first column separator down to its bottom, dashed
    const int y = qRound(cell.bottom() + f->RowSpacing / 2), x = qRound(cell.right() + f->ColSpacing / 2);
    int red = 0;
    for (int px = image.width() - 60; px < image.width(); ++px)
        red += image.pixel(px, y) == qRgb(255, 0, 0);
    EXPECT_GT(red, 20);
    red = 0;
    for (int py = image.height() - 60; py < image.height(); ++py)
        red += image.pixel(x, py) == qRgb(255, 0, 0);
    EXPECT_GT(red, 20);
}

// Rows that start below what can show are not measured: they keep the
// least height a row has; the rows above are measured as ever.
TEST_F(TTabelleFixture, RowsBelowWhatShowsAreNotMeasured)
{
    auto f = Make(1200, 800);
    QStringList cells;
    for (int j = 0; j < 2000; ++j)
        cells.append(j == 1 || j == 1999 ? QStringLiteral("eins\nzwei\ndrei") : QStringLiteral("x"));
    SetFixed(*f, {cells});
    f->GetSpalte(0).WordWrap = true;
    TTenthMmSurface surface(10, 10);
    f->DrawRect = QRectF(-f->Width / 2, -f->Height / 2, f->Width, f->Height);
    const TTabLayout all = f->Layout(*surface.G, f->TableArea());
    const TTabLayout shown = f->Layout(*surface.G, f->TableArea(), 1000);
    ASSERT_EQ(shown.RowH.size(), 2000u);
    EXPECT_GT(all.RowH[1], all.RowH[0]);
    EXPECT_FLOAT_EQ(shown.RowH[1], all.RowH[1]);
    EXPECT_FLOAT_EQ(shown.RowH[0], all.RowH[0]);
    EXPECT_GT(all.RowH[1999], all.RowH[0]);
    EXPECT_FLOAT_EQ(shown.RowH[1999], f->RowHeightMin + 2 * f->TextDistV);
}

// Turned tables in the page units of the page view and the printer (page
// unit millimetre on a painter that maps 0.1 mm to 300 dpi), wherever they
// lie: every head and body cell shows its fill, none is lost under the fill
// of the gaps or left white.
TEST_F(TTabelleFixture, TurnedTablesShowEveryCellInMillimetrePageUnits)
{
    const double zoom = 300 / 254.0;
    for (const float angle : {0.0f, 10.0f, 30.0f, -20.0f, 90.0f, 180.0f, 270.0f, -90.0f})
        for (int step = 0; step < 5; ++step) {
            SCOPED_TRACE(testing::Message() << angle << " degrees, step " << step);
            auto f = Make(360, 240);
            PlaceFeld(*f, 150 + step * 137.3f, 120 + step * 71.9f, 360, 240);
            f->SetAngle(angle);
            f->UseAreaFont = false;
            SetFixed(*f, {{QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")},
                          {QStringLiteral("3:10"), QStringLiteral("4:20"), QStringLiteral("5:30")}});
            f->GetSpalte(0).Caption = QStringLiteral("Titel");
            f->GetSpalte(1).Caption = QStringLiteral("Länge");
            QImage image(int(1500 * zoom), int(1000 * zoom), QImage::Format_ARGB32);
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                painter.scale(zoom, zoom);
                TMyGraphics g(&painter, false, false);
                f->Draw(g);
            }
            const TTabLayout layout = LayoutOf(*f);
            QTransform onPage;
            onPage.translate(f->FeldRect.center().x(), f->FeldRect.center().y());
            onPage.rotate(-f->AngleDeg);
            // the cell's middle, on its fill or its text
            auto filled = [&](const QRectF& cell) {
                const QPointF p = onPage.map(cell.center());
                return qGray(image.pixel(int(p.x() * zoom), int(p.y() * zoom))) < 0xD8;
            };
            for (int i = 0; i < 2; ++i) {
                EXPECT_TRUE(filled(layout.HeadRect(i, f->ColSpacing))) << "head " << i;
                for (int j = 0; j < 3; ++j)
                    EXPECT_TRUE(filled(layout.CellRect(i, j, f->ColSpacing, f->RowSpacing, true)))
                        << "cell " << i << "," << j;
            }
        }
}

namespace {

// A German text of 300 characters of long compound words, another for
// every cell.
QString LongText(int i, int j)
{
    static const QStringList Words = {QStringLiteral("Donaudampfschifffahrtsgesellschaft"),
                                      QStringLiteral("Rindfleischetikettierung"), QStringLiteral("und"),
                                      QStringLiteral("Grundstücksverkehrsgenehmigung"), QStringLiteral("für"),
                                      QStringLiteral("Straßenbahnhaltestelle"), QStringLiteral("Eichhörnchen")};
    QString text;
    for (int k = (i * 3 + j) % int(Words.size()); text.size() < 300; k = (k + 1) % int(Words.size()))
        text += Words[k] + u' ';
    return text.left(300);
}

} // namespace

// Rows as high as the highest row a table allows are measured only until
// they pass what can show: the rows below keep the least height a row has.
TEST_F(TTabelleFixture, TallRowsAreMeasuredOnlyUntilTheyPassWhatShows)
{
    auto f = Make(1200, 800);
    QStringList cells;
    for (int j = 0; j < 200; ++j)
        cells.append(LongText(0, j));
    SetFixed(*f, {cells});
    f->GetSpalte(0).WidthMode = twmFixed;
    f->GetSpalte(0).FixedWidth = 300;
    f->GetSpalte(0).WordWrap = true;
    TTenthMmSurface surface(10, 10);
    f->DrawRect = QRectF(-f->Width / 2, -f->Height / 2, f->Width, f->Height);
    const TTabLayout all = f->Layout(*surface.G, f->TableArea());
    const TTabLayout shown = f->Layout(*surface.G, f->TableArea(), 1000);
    EXPECT_FALSE(all.RowsCut);
    EXPECT_TRUE(shown.RowsCut);
    // five rows of 20 mm and their gaps reach past 100 mm
    for (int j = 0; j < 5; ++j)
        EXPECT_FLOAT_EQ(shown.RowH[size_t(j)], f->RowHeightMax) << j;
    EXPECT_FLOAT_EQ(all.RowH[10], f->RowHeightMax);
    EXPECT_FLOAT_EQ(shown.RowH[10], f->RowHeightMin + 2 * f->TextDistV);
}

// A table of long texts, wrapped, with automatic row heights, reaching far
// below what shows: what shows of it is drawn as when every row is
// measured (on a page long enough to show the whole table), upright and
// turned, on screen and into a PDF.
TEST_F(TTabelleFixture, ALongTableShowsTheSameCellsAsWhenEveryRowIsMeasured)
{
    const auto table = [&](float angle) {
        auto f = Make(1200, 5000);
        PlaceFeld(*f, 100, 100, 1200, 5000);
        std::vector<QStringList> columns(6);
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 40; ++j)
                columns[size_t(i)].append(LongText(i, j));
        SetFixed(*f, columns);
        for (int i = 0; i < 6; ++i) {
            f->GetSpalte(i).WidthMode = twmRelative;
            f->GetSpalte(i).RelativeWidth = 0;
            f->GetSpalte(i).WordWrap = true;
        }
        f->SetAngle(angle);
        return f;
    };
    // The pixels inside the table rectangle (shrunk by 1 mm, away from its
    // frame) of the first 900 x 900 units.
    const auto inside = [](TFeldTabelle& f, const QImage& image, double perUnit) {
        TTenthMmSurface probe(10, 10);
        f.DrawRect = QRectF(-f.Width / 2, -f.Height / 2, f.Width, f.Height);
        const QRectF t = f.Layout(*probe.G, f.TableArea()).T.adjusted(10, 10, -10, -10);
        QTransform onPage;
        onPage.translate(f.FeldRect.center().x(), f.FeldRect.center().y());
        onPage.rotate(-f.AngleDeg);
        const QTransform toTable = (onPage * QTransform::fromScale(perUnit, perUnit)).inverted();
        QImage part(int(900 * perUnit), int(900 * perUnit), QImage::Format_ARGB32);
        part.fill(Qt::white);
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                if (t.contains(toTable.map(QPointF(x + 0.5, y + 0.5))))
                    part.setPixel(x, y, image.pixel(x, y));
        return part;
    };
    for (const float angle : {0.0f, 30.0f, -20.0f}) {
        SCOPED_TRACE(testing::Message() << angle << " degrees");
        auto f = table(angle);
        TTenthMmSurface small(1000, 1000), tall(1000, 6000);
        f->Draw(*small.G);
        f->Draw(*tall.G);
        const QImage a = inside(*f, small.Done(), 1), b = inside(*f, tall.Done(), 1);
        int inked = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                inked += qGray(a.pixel(x, y)) < 128 ? 1 : 0;
        EXPECT_GT(inked, 2000);
        EXPECT_EQ(a, b);
    }
    if (!HaveTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm missing (poppler-utils)";
    for (const float angle : {0.0f, 30.0f}) {
        SCOPED_TRACE(testing::Message() << angle << " degrees, PDF");
        auto f = table(angle);
        QTemporaryDir dir;
        QImage pages[2];
        for (int k = 0; k < 2; ++k) {
            const QString pdf = dir.filePath(QStringLiteral("tabelle-%1.pdf").arg(k));
            {
                QPdfWriter writer(pdf);
                writer.setResolution(254);
                writer.setPageSize(QPageSize(QSizeF(100, k == 0 ? 100 : 600), QPageSize::Millimeter));
                writer.setPageMargins(QMarginsF(0, 0, 0, 0));
                QPainter painter(&writer);
                const auto g = TMyGraphics::CreateForPrinter(&painter, false);
                f->Draw(*g);
            }
            pages[k] = PdfPageImage(pdf, 1, 127, true).convertToFormat(QImage::Format_ARGB32);
            ASSERT_FALSE(pages[k].isNull());
        }
        // the rasteriser places the two pages' content a rounding error
        // apart (PDF counts from the page's bottom): a few edge pixels may
        // differ by a shade, a moved line or word differs by far more
        const QImage a = inside(*f, pages[0], 0.5), b = inside(*f, pages[1], 0.5);
        ASSERT_EQ(a.size(), b.size());
        int apart = 0, inked = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                inked += qGray(a.pixel(x, y)) < 128 ? 1 : 0;
                apart += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 16 ? 1 : 0;
            }
        EXPECT_GT(inked, 500);
        EXPECT_EQ(apart, 0);
    }
}

namespace {

// A column that notes the longest text it is given to draw; with Whole set
// it draws the whole texts of Originals instead, one a row in turn, as
// cells were drawn before only what they show was handed on.
class TNotingColumn : public TMVL_TabSpalte
{
public:
    using TMVL_TabSpalte::TMVL_TabSpalte;
    void DrawTextCell(TMyGraphics& graphics, const TGPStringFormat& format, const QString& text, const TGPRectF& rect,
                      const TGPSolidBrush& brush, const TGPFont& symbolFont, const TGPFont& cellFont) const override
    {
        Longest = std::max(Longest, text.size());
        TMVL_TabSpalte::DrawTextCell(graphics, format, Whole ? Originals.at(size_t(Next++)) : text, rect, brush,
                                     symbolFont, cellFont);
    }
    bool Whole = false;
    QStringList Originals;
    mutable qsizetype Longest = 0;
    mutable int Next = 0;
};

} // namespace

// Cells of 100,000 characters without wrapping, with automatic widths: a
// cell shows the start of each line up to its width, with an ellipsis, and
// only that start is laid out, measured and drawn; the table looks as when
// the whole texts are drawn. A line that fits stays whole.
TEST_F(TTabelleFixture, ACellWithoutWrappingLaysOutOnlyTheStartItsWidthShows)
{
    const QString words = QStringLiteral("Donaudampfschifffahrtsgesellschaft und Grundstücksverkehrsgenehmigung ");
    const QString longText = words.repeated(100000 / int(words.size()) + 1).left(100000);
    const QStringList cells = {longText, QStringLiteral("kurz\n") + longText + QStringLiteral("\nEnde"),
                               QStringLiteral("kurz")};
    const auto table = [&](bool whole, float angle) {
        auto f = Make(1200, 800);
        SetFixed(*f, {cells, cells});
        for (int i = 0; i < 2; ++i) {
            auto column = std::make_unique<TNotingColumn>(f->TableFont.get());
            column->WidthMode = twmAuto;
            column->WordWrap = false;
            column->Whole = whole;
            column->Originals = cells;
            f->Columns[size_t(i)] = std::move(column);
        }
        f->SetAngle(angle);
        return f;
    };
    for (const float angle : {0.0f, 30.0f}) {
        SCOPED_TRACE(testing::Message() << angle << " degrees");
        auto shown = table(false, angle), whole = table(true, angle);
        const QImage a = Render(*shown), b = Render(*whole);
        EXPECT_EQ(a, b);
        EXPECT_GT(Ink(a), 1000) << "the cells show text";
        for (int i = 0; i < 2; ++i)
            EXPECT_LE(dynamic_cast<TNotingColumn&>(*shown->Columns[size_t(i)]).Longest, 4096 + 10) << i;
    }
    // Shown as a column of its greatest width, a line of few characters
    // stays whole; wrapped, a text is laid out as it is.
    TTenthMmSurface surface(10, 10);
    TMVL_TabSpalte column(nullptr);
    std::unique_ptr<TGPFont> font;
    auto f = Make();
    column.MakeCellFont(*surface.G, font, nullptr, f->GetFont());
    column.WordWrap = false;
    const QString fitting = QStringLiteral("i").repeated(5000);
    EXPECT_EQ(column.ShownText(*surface.G, fitting, *font, 1e9f), fitting);
    EXPECT_EQ(column.ShownText(*surface.G, fitting, *font, 100).size(), 4096);
    column.WordWrap = true;
    EXPECT_EQ(column.ShownText(*surface.G, longText, *font, 100), longText);
}
