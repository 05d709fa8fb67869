/*
 * Edits the list of items of a TFeldSammel as a table, one row per item, in a modal dialog. FRows
 * is the working copy: a change goes into FRows first, SetRow then writes the row's cell texts,
 * and Update writes the whole list back to the field and may repaint the page. Because the field
 * changes while the dialog is open, Prepare keeps a backup, and Finish assigns it back for every
 * result but 6. The combo boxes are laid over the current cell and loaded from FRows by
 * CellSelected; the caption alone is edited by the grid itself. An empty list is shown as one
 * placeholder row in a disabled grid, which FGridEnabled records.
 */
#include "dialogs/fields/TDlgFeldSInhalte.h"
#include "controls/TEditGrid.h"

#include "controls/ComboBoxes.h"
#include "dialogs/framework/TFeldDialog.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/TSortList.h"
#include "foundation/services/ShellServices.h"
#include "foundation/services/TDataID.h"
#include "foundation/settings/SettingsStore.h"
#include "platform/base/Cp1252.h"
#include "platform/gdiplus/SymbolGlyphs.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <QAbstractItemView>
#include <QFontInfo>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shared by all instances, so that the next dialog opens where the last one was closed. Finish
// writes both; while LastLeft is 0 there is no remembered place and Prepare centres the dialog.
int LastLeft = 0;
int LastTop = 0;

constexpr int ColumnWidths[TDlgFeldSInhalte::ColumnCount] = {137, 65, 99, 65, 39, 99};
// One section more than the grid has columns: the first six stand over the columns, the last one
// over the strip at the right with the scroll bar. The sum, 556, becomes the width of header and
// grid, against 504 for the columns alone.
constexpr int HeaderWidths[TDlgFeldSInhalte::ColumnCount + 1] = {140, 66, 100, 66, 40, 100, 44};
constexpr int RowHeight = 22;
constexpr int ParagraphCode = 182; // "¶": a line break after the value
// Stands in for 182 in the drawing and in DrawnAsSymbol only; the item itself keeps 182 as its
// separator.
constexpr int ParagraphGlyph = 195;

// Shown for a row with neither data field nor code, and also the first entry of the source list,
// where its object is 0.
const QString NoDataField = QStringLiteral("<Keine Angabe>");
// Means width 0. WidthTyped compares the typed text with this string, so list entry and comparison
// have to use the same constant.
const QString Automatic = QStringLiteral("Automatisch");

QStringList StyleNames()
{
    // The position is the stored style number: 2 is "Fett", 3 is "Kursiv". The preset rows and the
    // index of CBAttr rely on this order, so a new style may only go at the end.
    return {QStringLiteral("Vorgabe"), QStringLiteral("Normal"), QStringLiteral("Fett"), QStringLiteral("Kursiv"),
            QStringLiteral("Fett/Kursiv")};
}

QString StyleText(int Style)
{
    // A style number outside the list is shown as the plain number, so 7 appears as "7" instead of
    // reading past the end.
    const QStringList Names = StyleNames();
    return Style >= 0 && Style < Names.size() ? Names[Style] : QString::number(Style);
}

QString CharOfCode(int Code)
{
    // The code is one byte in code page 1252, so 182 gives "¶". Going through the code page keeps
    // list, presets and stored separators on the same characters.
    return DecodeCp1252(QByteArray(1, char(quint8(Code))));
}

// Draws the separator of Code in Rect: the symbol codes in "Wingdings" at
// 12 points ("¶" as its arrow glyph), the others at NormalPoints in Font.
void DrawSeparatorChar(QPainter& P, const QRect& Rect, int Code, int NormalPoints, const QFont& Font,
                       const QColor& Colour)
{
    const QRect Inner = Rect.adjusted(2, 0, 0, 0);
    if (TDlgFeldSInhalte::DrawnAsSymbol(Code)) {
        // Only the paragraph code is exchanged here: 182 is drawn with glyph 195, while 169, for
        // example, is drawn with its own number.
        const int Glyph = Code == ParagraphCode ? ParagraphGlyph : Code;
        QFont Symbol = Font;
        Symbol.setPointSize(12);
        // The outline needs its em size in pixels, while the font is set in points. QFontInfo
        // gives the pixel size for the 12 points just set, so that line has to come first.
        const float EmSize = float(QFontInfo(Symbol).pixelSize());
        // The sign as an outline: from "Wingdings", or the same sign from an
        // installed font where that one lacks it.
        TGPGraphicsPath Outline;
        AddSymbolCharacter(Outline, QStringLiteral("Wingdings"), quint8(Glyph), EmSize);
        QPainterPath Sign = Outline.ToQPainterPath();
        // Centres the em square vertically: in a cell 22 high with an em of 16 the sign starts 3
        // below the top.
        Sign.translate(Inner.left(), Inner.top() + (Inner.height() - EmSize) / 2);
        P.save();
        P.setRenderHint(QPainter::Antialiasing);
        P.fillPath(Sign, Colour);
        P.restore();
        return;
    }
    // This branch leaves font and pen of the painter changed; both callers put save and restore
    // around the call for that reason.
    QFont Normal = Font;
    Normal.setPointSize(NormalPoints);
    P.setFont(Normal);
    P.setPen(Colour);
    P.drawText(Inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, CharOfCode(Code));
}

// The grid's separator column: each cell drawn like the separator list.
class TSeparatorColumn : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        // The base class is not called, so background, selection colour and sign all have to be
        // drawn here. An empty cell still gets its background, as that is filled before the text
        // is looked at.
        const bool Selected = Option.state & QStyle::State_Selected;
        P->fillRect(Option.rect, Option.palette.color(Selected ? QPalette::Highlight : QPalette::Base));
        const QString Text = Index.data().toString();
        if (Text.isEmpty())
            return;
        // Only the first character counts, turned back into its code, since DrawSeparatorChar
        // chooses between symbol and text by the number.
        const QByteArray Byte = EncodeCp1252(QStringView(Text).left(1));
        if (Byte.isEmpty())
            return;
        P->save();
        DrawSeparatorChar(*P, Option.rect, quint8(Byte[0]), 10, Option.font,
                          Option.palette.color(Selected ? QPalette::HighlightedText : QPalette::Text));
        P->restore();
    }
};

// The item of a new or emptied row.
TSammelInfo EmptyRow()
{
    // The blank keeps the value apart from the one after it. As long as a row has neither data
    // field nor code, StoreRows leaves it out of the field.
    TSammelInfo Row;
    Row.Separator = QStringLiteral(" ");
    return Row;
}

// A row of the presets: a known data field with its styles, caption and
// separator, automatic width.
struct TPresetRow
{
    // Looked up with FindDataField when the preset is appended; a code the catalogue does not have
    // drops the row.
    int Code;
    // Like CaptionStyle an index into StyleNames.
    int ValueStyle;
    const char* Caption;
    int CaptionStyle;
    // A code of SeparatorCodes, not a text; AppendPreset converts it with CharOfCode.
    int Separator;
};

// The order here is the order of the rows in the grid. The second row, for example, has an italic
// value (3) after the bold caption "O: " (2) and ends its line.
constexpr TPresetRow FilmRows[] = {
    {0xF201, 0, "", 0, ParagraphCode},   {0xF302, 3, "O: ", 2, ParagraphCode}, {0xF305, 0, "", 0, ' '},
    {0xF306, 0, "", 0, ';'},             {0xF307, 0, "Min: ", 0, ';'},         {0xF308, 0, "", 0, ';'},
    {0xF304, 0, "", 0, ParagraphCode},   {0xF311, 0, "R: ", 2, ';'},           {0xF312, 0, "M: ", 2, ParagraphCode},
    {0xF313, 0, "D: ", 2, ParagraphCode}, {0xF309, 0, "FSK: ", 2, ';'},
};
// Counts from the start of FilmRows: indexes 0 to 7, the last being 0xF311 with the caption "R: ".
// A row put in or taken out before that point needs this number changed too.
constexpr int SeriesFromFilm = 8; // the film rows up to "Regie"
constexpr TPresetRow SeriesRows[] = {
    {0xF314, 0, "S: ", 2, ParagraphCode},
    {0xF315, 0, "G: ", 2, ParagraphCode},
    {0xF30A, 0, "Staffel: ", 0, ','},
    {0xF30B, 0, "Folge: ", 0, ' '},
};
// Symbol rows: the program's own, those of the home-video library and those
// of its version 5.
constexpr int PictureSymbols[] = {0xF212, 0xF214, 0xF216};
// Appended only while KestrovaAvailable is set; the V5 rows need KestrovaV5Connected as well.
constexpr int PictureSymbolsLibrary[] = {0xF218, 0xF21A, 0xF21C};
constexpr int PictureSymbolsV5[] = {0xF241, 0xF243, 0xF245, 0xF247};
constexpr int SoundSymbols[] = {0xF222, 0xF224, 0xF226};
constexpr int SoundSymbolsLibrary[] = {0xF228, 0xF22A, 0xF22C};
constexpr int SoundSymbolsV5[] = {0xF251, 0xF253, 0xF255, 0xF257, 0xF261, 0xF263, 0xF265, 0xF267};

// Whether W is Root or lies inside it, popup windows of Root included.
bool Inside(const QWidget* W, const QWidget* Root)
{
    // Follows parentWidget also across window borders, which QWidget::isAncestorOf does not do;
    // the popup list of a combo box is a window of its own. A null W gives false.
    for (; W; W = W->parentWidget())
        if (W == Root)
            return true;
    return false;
}

} // namespace

// --- the separator codes ----------------------------------------------------------

const std::vector<int>& TDlgFeldSInhalte::SeparatorCodes()
{
    // The position in this list is also the index in CBTrenner: the constructor adds the entries
    // in this order, and CellSelected searches here to find the entry to select. Neither may be
    // sorted or filtered alone.
    static const std::vector<int> Codes{32,  44,  59,  58,  42,  43,  45,  47,  124, 166, 126, 35,
                                        108, 110, 111, 115, 116, 117, 118, 119, 122, 167, 169, 170,
                                        171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181, 220,
                                        182, 234, 180, 129, 130, 131, 132, 133, 134, 135, 136, 137};
    return Codes;
}

bool TDlgFeldSInhalte::DrawnAsSymbol(int Code)
{
    // The paragraph code is mapped first, because 182 lies just outside the range 169 to 181 and
    // would otherwise count as text. So 182 becomes 195 and gives true, 181 gives true by the
    // range, and 166 gives false.
    switch (Code == ParagraphCode ? ParagraphGlyph : Code) {
    case 108: case 110: case 111: case 122: case 167: case 195: case 220: case 234:
        return true;
    default:
        return (Code >= 115 && Code <= 119) || (Code >= 129 && Code <= 137) || (Code >= 169 && Code <= 181);
    }
}

QString TDlgFeldSInhalte::WidthText(int Width)
{
    // Widths are kept in tenths of a millimetre and shown in whole ones: 250 gives "25", and 255
    // gives "25" too, as the division cuts off. 0 stands for automatic.
    return Width == 0 ? Automatic : QString::number(Width / 10);
}

int TDlgFeldSInhalte::ParseWidth(const QString& Text)
{
    bool Ok = false;
    // Takes whole millimetres without a unit: "25" gives 250, while "abc", "-3", "0" and an empty
    // text give 0, that is automatic. The limit is applied before the multiplication, so a huge
    // number cannot overflow.
    const int Mm = Text.trimmed().toInt(&Ok);
    // Widths beyond ten metres are no width a cover can have.
    return Ok && Mm > 0 ? std::min(Mm, 10000) * 10 : 0;
}

// --- the form -----------------------------------------------------------------------

TDlgFeldSInhalte::TDlgFeldSInhalte(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("DlgFeldSInhalte"));
    setWindowTitle(QStringLiteral("Inhalte des Sammelfeldes:"));
    SetHelpContext(this, 63);
    setModal(true);

    // The visible header is a view of its own with its own model, because it has one section more
    // than the grid; the grid's built-in header is hidden below.
    auto* HeaderModel = new QStandardItemModel(0, ColumnCount + 1, this);
    HeaderModel->setHorizontalHeaderLabels({QStringLiteral("Daten-Quelle"), QStringLiteral("D.-Attr."),
                                            QStringLiteral("Beschriftung"), QStringLiteral("B.-Attr."),
                                            QStringLiteral("Tr."), QStringLiteral("Max. Breite"), QString()});
    HCInfos = new QHeaderView(Qt::Horizontal, this);
    HCInfos->setObjectName(QStringLiteral("HCInfos"));
    HCInfos->setModel(HeaderModel);
    // Sections can be neither clicked nor resized, as nothing would carry a changed width over to
    // the grid columns.
    HCInfos->setSectionsClickable(false);
    HCInfos->setSectionResizeMode(QHeaderView::Fixed);
    HCInfos->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int I = 0; I <= ColumnCount; ++I)
        HCInfos->resizeSection(I, HeaderWidths[I]);

    SGInfos = new TEditGrid(0, ColumnCount, this);
    // The grid of the values has a topic of its own.
    SetHelpContext(SGInfos, 140);
    SGInfos->setObjectName(QStringLiteral("SGInfos"));
    SGInfos->horizontalHeader()->hide();
    SGInfos->verticalHeader()->hide();
    SGInfos->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SGInfos->verticalHeader()->setDefaultSectionSize(RowHeight);
    // Always on, so the room beside the columns stays the same whether or not the rows fill the
    // grid.
    SGInfos->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SGInfos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGInfos->setSelectionMode(QAbstractItemView::SingleSelection);
    SGInfos->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Only the starting state; CellSelected sets the triggers anew with each selected cell.
    SGInfos->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    SGInfos->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view does not take ownership of a delegate, so the grid is given as its parent to have
    // it deleted.
    SGInfos->setItemDelegateForColumn(colTrenner, new TSeparatorColumn(SGInfos));
    for (int I = 0; I < ColumnCount; ++I)
        SGInfos->setColumnWidth(I, ColumnWidths[I]);
    // The header and the grid below it are as wide as the header's sections.
    int Width = 0;
    for (const int Section : HeaderWidths)
        Width += Section;
    HCInfos->setFixedSize(Width, HCInfos->sizeHint().height());
    SGInfos->setFixedWidth(Width);
    SGInfos->setMinimumHeight(8 * RowHeight);

    // The editors over the current cell.
    QWidget* Cells = SGInfos->viewport();
    // The editors are children of the viewport, not of the grid: visualRect gives cell positions
    // in viewport coordinates, so PlaceEditor can use them unchanged.
    CBDatenQuelle = new TDataComboBox(Cells);
    CBDatenQuelle->setObjectName(QStringLiteral("CBDatenQuelle"));
    CBAttr = new QComboBox(Cells);
    CBAttr->setObjectName(QStringLiteral("CBAttr"));
    CBAttr->addItems(StyleNames());
    CBTrenner = new TMyComboBox(Cells);
    CBTrenner->setObjectName(QStringLiteral("CBTrenner"));
    CBTrenner->SetStyle(csOwnerDrawFixed);
    CBTrenner->SetItemHeight(RowHeight);
    // Each entry carries its code as object; the drawing and EditorChosen read the code from there
    // and not from the text.
    for (const int Code : SeparatorCodes())
        CBTrenner->AddItem(CharOfCode(Code), Code);
    CBTrenner->OnDrawItem = [](TMyComboBox* Box, QPainter& P, int Index, const QRect& Rect,
                               TOwnerDrawState State) {
        // The closed box is drawn with the normal colours even when its entry counts as selected;
        // only the entries of the open list are highlighted.
        const bool Selected = (State & odSelected) && !(State & odComboBoxEdit);
        P.fillRect(Rect, Box->palette().color(Selected ? QPalette::Highlight : QPalette::Base));
        // With no entry selected, Index is negative and there is no object to read, so only the
        // background is drawn.
        if (Index < 0)
            return;
        P.save();
        DrawSeparatorChar(P, Rect, int(Box->Object(Index)), 12, Box->font(),
                          Box->palette().color(Selected ? QPalette::HighlightedText : QPalette::Text));
        P.restore();
    };
    CBBreite = new QComboBox(Cells);
    CBBreite->setObjectName(QStringLiteral("CBBreite"));
    CBBreite->setEditable(true);
    // Keeps typed widths out of the list, which thus holds "Automatisch" and nothing more.
    CBBreite->setInsertPolicy(QComboBox::NoInsert);
    CBBreite->addItem(Automatic);
    for (QComboBox* Editor : {static_cast<QComboBox*>(CBDatenQuelle), CBAttr, static_cast<QComboBox*>(CBTrenner),
                              CBBreite}) {
        // Without this call the boxes would appear together with the dialog, as children do by
        // default.
        Editor->hide();
        Editor->installEventFilter(this);
    }
    CBBreite->lineEdit()->installEventFilter(this);

    BtnInfoNeu = new QPushButton(QStringLiteral("Einzel-Info hinzufügen"), this);
    BtnInfosLoeschen = new QPushButton(QStringLiteral("Markiertes Info entfernen"), this);
    BtnInfosLeeren = new QPushButton(QStringLiteral("Alle Infos entfernen"), this);
    BtnInfosFilm = new QPushButton(QStringLiteral("Standard: Film-Infos"), this);
    BtnInfosSerien = new QPushButton(QStringLiteral("Standard: Serien-Infos"), this);
    BtnVorschau = new QPushButton(QStringLiteral("Vor&schau"), this);
    BtnHilfe = new QPushButton(QStringLiteral("&Hilfe"), this);
    BtnUebernehmen = new QPushButton(QStringLiteral("&Übernehmen"), this);
    BtnVerwerfen = new QPushButton(QStringLiteral("&Verwerfen"), this);
    const std::pair<QPushButton*, const char*> Names[] = {
        {BtnInfoNeu, "BtnInfoNeu"},         {BtnInfosLoeschen, "BtnInfosLoeschen"}, {BtnInfosLeeren, "BtnInfosLeeren"},
        {BtnInfosFilm, "BtnInfosFilm"},     {BtnInfosSerien, "BtnInfosSerien"},     {BtnVorschau, "BtnVorschau"},
        {BtnHilfe, "BtnHilfe"},             {BtnUebernehmen, "BtnUebernehmen"},     {BtnVerwerfen, "BtnVerwerfen"}};
    for (const auto& [Button, Name] : Names) {
        Button->setObjectName(QString::fromLatin1(Name));
        // Buttons in a QDialog start as auto-default and take over the default role when they get
        // the focus. Switched off, so that BtnUebernehmen remains the default button.
        Button->setAutoDefault(false);
    }
    BtnUebernehmen->setDefault(true);

    PMDaten = new QMenu(this);
    PMDaten->setObjectName(QStringLiteral("PMDaten"));
    MIInfoEinfuegen = PMDaten->addAction(QStringLiteral("Einzel-Info einfügen"));
    MIInfoHinzufuegen = PMDaten->addAction(QStringLiteral("Einzel-Info hinzufügen"));
    PMDaten->addSeparator();
    MIInfoHoch = PMDaten->addAction(QStringLiteral("Info nach oben verschieben"));
    MIInfoRunter = PMDaten->addAction(QStringLiteral("Info nach unten verschieben"));
    PMDaten->addSeparator();
    MIInfoAnfang = PMDaten->addAction(QStringLiteral("Info an den Anfang schieben"));
    MIInfoEnde = PMDaten->addAction(QStringLiteral("Info an das Ende schieben"));
    PMDaten->addSeparator();
    MIInfoEntfernen = PMDaten->addAction(QStringLiteral("Info entfernen"));

    // Builds both questions alike. The "%s" in the lines of the first is filled with the cell text
    // when DeleteRow executes it.
    const auto Confirmation = [this](const QString& Title, const QStringList& Lines) {
        auto Dlg = std::make_unique<TExtDialog>(this);
        Dlg->Title = Title;
        Dlg->DialogType = mtConfirmation;
        Dlg->Position = poActiveCenter;
        Dlg->Info = Lines;
        Dlg->SetBtnSystem(mbYes | mbNo);
        return Dlg;
    };
    DlgInfoLoeschen = Confirmation(QStringLiteral("Entfernen?"),
                                   {QStringLiteral("Soll das markierte Einzel-Info"), QStringLiteral("\"%s\""),
                                    QStringLiteral("wirklich entfernt werden?")});
    DlgInfosLeeren = Confirmation(QStringLiteral("Leeren?"),
                                  {QStringLiteral("Sollen wirklich alle in der Liste vorhandenen"),
                                   QStringLiteral("Einzel-Infos entfernt werden?")});

    auto* GridColumn = new QVBoxLayout;
    // Without a gap the separate header sits directly on the grid and looks like part of it.
    GridColumn->setSpacing(0);
    GridColumn->addWidget(HCInfos);
    GridColumn->addWidget(SGInfos, 1);
    auto* RowButtons = new QHBoxLayout;
    for (QPushButton* B : {BtnInfoNeu, BtnInfosLoeschen, BtnInfosLeeren})
        RowButtons->addWidget(B);
    RowButtons->addStretch(1);
    auto* PresetButtons = new QHBoxLayout;
    for (QPushButton* B : {BtnInfosFilm, BtnInfosSerien})
        PresetButtons->addWidget(B);
    PresetButtons->addStretch(1);
    auto* Left = new QVBoxLayout;
    Left->addLayout(GridColumn, 1);
    Left->addLayout(RowButtons);
    Left->addLayout(PresetButtons);
    auto* Right = new QVBoxLayout;
    for (QPushButton* B : {BtnUebernehmen, BtnVerwerfen, BtnVorschau, BtnHilfe})
        Right->addWidget(B);
    Right->addStretch(1);
    auto* Outer = new QHBoxLayout(this);
    Outer->addLayout(Left, 1);
    Outer->addLayout(Right);

    // Editing.
    connect(SGInfos, &QTableWidget::currentCellChanged, this,
            [this](int Row, int Column, int, int) { CellSelected(Row, Column); });
    // A click on the cell that is already current does not emit currentCellChanged, so this second
    // connection brings a hidden editor back. Where both signals come, CellSelected merely loads
    // the same values twice.
    connect(SGInfos, &QTableWidget::cellClicked, this, [this](int Row, int Column) { CellSelected(Row, Column); });
    connect(SGInfos, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* Item) {
        // SetRow's own setText calls emit itemChanged too; FFilling keeps them from being taken
        // for typing. Only the caption is editable in the grid, so the other columns are passed
        // over.
        if (FFilling || !FFeld || Item->column() != colBeschriftung || Item->row() >= int(FRows.size()))
            return;
        FRows[size_t(Item->row())].Caption = Item->text();
        Update();
    });
    connect(SGInfos->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceEditor(); });
    connect(SGInfos, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        // A right click first makes the row under the pointer current, since the menu actions work
        // on the current row. The column is kept, or set to 0 if there was none.
        const int Row = SGInfos->rowAt(Pos.y());
        if (Row >= 0 && FGridEnabled)
            SGInfos->setCurrentCell(Row, std::max(SGInfos->currentColumn(), 0));
        UpdateMenu();
        PMDaten->popup(SGInfos->viewport()->mapToGlobal(Pos));
    });
    // The activated signal comes only from a choice by the user. That is why CellSelected can set
    // the index of a box without a value being written back.
    connect(CBDatenQuelle, &QComboBox::activated, this, [this] { EditorChosen(colDatenQuelle); });
    // CBAttr serves both style columns, so the current column decides which of the two styles is
    // meant.
    connect(CBAttr, &QComboBox::activated, this, [this] { EditorChosen(SGInfos->currentColumn()); });
    connect(CBTrenner, &QComboBox::activated, this, [this] { EditorChosen(colTrenner); });
    connect(CBBreite, &QComboBox::activated, this, [this] { WidthTyped(); });
    // Also emitted when the line edit loses the focus, so a typed width is taken without Return.
    // WidthTyped returns early when nothing has changed, which makes repeated calls harmless.
    connect(CBBreite->lineEdit(), &QLineEdit::editingFinished, this, [this] { WidthTyped(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) {
        // Leaving the grid and the editor hides the editor.
        QWidget* Editor = ActiveEditor();
        // The open list of a combo box lies outside the grid's own area but belongs to the editor,
        // so it is checked separately. When Now is null, as on a switch to another program, the
        // editor stays.
        if (Editor && Now && !Inside(Now, SGInfos) && !Inside(Now, Editor) &&
            !Inside(Now, static_cast<QComboBox*>(Editor)->view()))
            HideEditors();
    });

    // Buttons and menu.
    connect(BtnInfoNeu, &QPushButton::clicked, this, [this] { AddRow(); });
    connect(MIInfoHinzufuegen, &QAction::triggered, this, [this] { AddRow(); });
    connect(MIInfoEinfuegen, &QAction::triggered, this, [this] { InsertRow(); });
    connect(BtnInfosLoeschen, &QPushButton::clicked, this, [this] { DeleteRow(); });
    connect(MIInfoEntfernen, &QAction::triggered, this, [this] { DeleteRow(); });
    connect(BtnInfosLeeren, &QPushButton::clicked, this, [this] { ClearRows(); });
    connect(MIInfoHoch, &QAction::triggered, this, [this] { MoveRow(SGInfos->currentRow() - 1); });
    connect(MIInfoRunter, &QAction::triggered, this, [this] { MoveRow(SGInfos->currentRow() + 1); });
    connect(MIInfoAnfang, &QAction::triggered, this, [this] { MoveRow(0); });
    connect(MIInfoEnde, &QAction::triggered, this, [this] { MoveRow(int(FRows.size()) - 1); });
    connect(BtnInfosFilm, &QPushButton::clicked, this, [this] { AppendPreset(false); });
    connect(BtnInfosSerien, &QPushButton::clicked, this, [this] { AppendPreset(true); });
    // The field already has the current rows through Update, so a repaint is all the preview
    // needs.
    connect(BtnVorschau, &QPushButton::clicked, this, [this] {
        if (FView)
            FView->RepaintPage();
    });
    ConnectHelpButton(BtnHilfe);
    // 6 is the one result that Finish takes as acceptance. 7, and also the result of Escape or of
    // closing the window, restores the backup.
    connect(BtnUebernehmen, &QPushButton::clicked, this, [this] { done(6); });
    connect(BtnVerwerfen, &QPushButton::clicked, this, [this] { done(7); });
    resize(720, 420);
}

TDlgFeldSInhalte::~TDlgFeldSInhalte()
{
    // Takes the focus away while the members still exist. Losing it can emit editingFinished and
    // focusChanged, whose handlers use the editors; later, in the base destructor, those members
    // would be gone.
    if (QWidget* Focused = focusWidget())
        Focused->clearFocus();
}

bool TDlgFeldSInhalte::Execute(TFeldSammel* Feld, TFeldDialogView* View, QWidget* Parent)
{
    // Returns true only if the changes were accepted; without a field no dialog appears. Prepare
    // has to run before exec and Finish after it, as Finish needs the backup and clears the
    // pointers.
    if (!Feld)
        return false;
    TDlgFeldSInhalte Dlg(Parent);
    Dlg.Prepare(Feld, View);
    return Dlg.Finish(Dlg.exec());
}

void TDlgFeldSInhalte::Prepare(TFeldSammel* Feld, TFeldDialogView* View)
{
    if (LastLeft > 0) {
        move(LastLeft, LastTop);
    } else {
        // Centred on the window of the view, or on the parent's if there is no view window. With
        // neither, the position is left to the system.
        QWidget* Main = View && View->ViewWindow() ? View->ViewWindow()->window()
                                                   : (parentWidget() ? parentWidget()->window() : nullptr);
        if (Main)
            move(Main->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    // The list does not depend on the field, so a further Prepare on the same dialog does not fill
    // it again.
    if (CBDatenQuelle->count() == 0)
        FillDataSources();
    FFeld = Feld;
    FView = View;
    // Taken before the Update at the end of this method, which already rewrites the field's items.
    FBackup = std::make_unique<TFeldSammel>(nullptr, nullptr, 0, 0);
    FBackup->Assign(*Feld);
    // The button is needed only where Update does not repaint the page by itself.
    BtnVorschau->setEnabled(!ProgramSettings.DlgAutoUpdate);

    FRows.clear();
    // The rows are copies, so StoreRows can clear the field's items and build them again from
    // FRows.
    for (const auto& Item : Feld->Infos)
        FRows.push_back(*Item);
    const bool HasItems = !FRows.empty();
    // FRows is never left empty while the dialog works; the placeholder gives the disabled grid a
    // row to show.
    if (!HasItems)
        FRows.push_back(EmptyRow());
    // Covers the change of the row count as well as the filling, so that no itemChanged in between
    // writes into FRows.
    FFilling = true;
    SGInfos->setRowCount(int(FRows.size()));
    for (int Row = 0; Row < int(FRows.size()); ++Row)
        SetRow(Row);
    FFilling = false;
    EnableGrid(HasItems);
    BtnInfosSerien->setEnabled(KestrovaAvailable);
    // Comes after EnableGrid, because CellSelected, run by the change of the current cell, opens
    // no editor in a disabled grid.
    SGInfos->setCurrentCell(0, colDatenQuelle);
    Update();
}

bool TDlgFeldSInhalte::Finish(int Result)
{
    HideEditors();
    // Every edit has gone into the field at once, so discarding means assigning the backup and
    // having the text laid out again. The page is repainted even without automatic update, as the
    // preview may have drawn the discarded state.
    if (FFeld && Result != 6) {
        FFeld->Assign(*FBackup);
        FFeld->TextChanged();
        if (FView)
            FView->RepaintPage();
    }
    LastLeft = x();
    LastTop = y();
    // From here on, late signals from the editors find no field: StoreRows, EditorChosen,
    // WidthTyped and the itemChanged handler all check FFeld first.
    FFeld = nullptr;
    FView = nullptr;
    return Result == 6;
}

void TDlgFeldSInhalte::FillDataSources()
{
    TStringObjects Entries;
    FillDataFieldList(Entries, DataGroupRecording, true, true, KestrovaAvailable, OndrilaAvailable);
    // Compares by the rules of the user's language, so that umlauts are sorted where a reader
    // looks for them.
    std::sort(Entries.begin(), Entries.end(),
              [](const TStringObject& A, const TStringObject& B) { return A.Text.localeAwareCompare(B.Text) < 0; });
    // Added after the sorting and before the others, so it stays on top. Its object 0 equals a
    // null DataField, which lets SelectObject find it for a row without a source.
    CBDatenQuelle->AddItem(NoDataField, 0);
    for (const TStringObject& Entry : Entries)
        CBDatenQuelle->AddItem(Entry.Text, qintptr(Entry.Object));
}

QWidget* TDlgFeldSInhalte::ActiveEditor() const
{
    // FEditor stays set while its cell is scrolled out of view and the box is hidden; such an
    // editor does not count as active.
    return FEditor && !FEditor->isHidden() ? FEditor : nullptr;
}

bool TDlgFeldSInhalte::eventFilter(QObject* Watched, QEvent* Event)
{
    // Return in a cell editor ends the cell's editing (a typed width is
    // taken) and goes back to the grid; it does not close the dialog.
    if (Event->type() == QEvent::KeyPress) {
        const int Key = static_cast<QKeyEvent*>(Event)->key();
        if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
            // The width is taken before the focus moves. The editingFinished that may follow then
            // finds value and cell text unchanged and does nothing.
            if (Watched == CBBreite || Watched == CBBreite->lineEdit())
                WidthTyped();
            SGInfos->setFocus();
            // Swallows the key; passed on, it could reach the dialog and press the default button.
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TDlgFeldSInhalte::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // The cells have their places only now.
    PlaceEditor();
}

// --- rows -----------------------------------------------------------------------------

void TDlgFeldSInhalte::SetRow(int Row)
{
    const TSammelInfo& Info = FRows[size_t(Row)];
    // Three cases: a known data field shows its long name, a code without a field shows the text
    // for a missing field, and neither shows "<Keine Angabe>".
    QString Source = NoDataField;
    if (Info.DataField)
        Source = Info.DataField->LongName;
    else if (Info.Code != 0)
        Source = TSammelInfo::MissingFieldText();
    // The entries have to stand in the order of the column constants, as they are read by column
    // number. A width of 250 appears as "25 mm".
    const QString Texts[ColumnCount] = {Source,
                                        StyleText(Info.ValueStyle),
                                        Info.Caption,
                                        StyleText(Info.CaptionStyle),
                                        Info.Separator.left(1),
                                        Info.MaxWidth == 0 ? Automatic : WidthText(Info.MaxWidth) + QStringLiteral(" mm")};
    // The former value is restored rather than set to false, because Prepare calls this method
    // with FFilling already set and needs it to last over all rows.
    const bool Filling = FFilling;
    FFilling = true;
    for (int Column = 0; Column < ColumnCount; ++Column) {
        QTableWidgetItem* Item = SGInfos->item(Row, Column);
        // The cell items are made on first use and then only get new texts. Editing is allowed for
        // the caption alone; the other columns are changed through the combo boxes.
        if (!Item) {
            Item = new QTableWidgetItem;
            Qt::ItemFlags Flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (Column == colBeschriftung)
                Flags |= Qt::ItemIsEditable;
            Item->setFlags(Flags);
            SGInfos->setItem(Row, Column, Item);
        }
        Item->setText(Texts[Column]);
    }
    FFilling = Filling;
}

void TDlgFeldSInhalte::StoreRows()
{
    if (!FFeld)
        return;
    // The list is always rebuilt as a whole, so order, insertions and deletions need no separate
    // handling. Rows without data field and code are left out, which is how the placeholder never
    // gets into the field.
    FFeld->ClearItems();
    for (const TSammelInfo& Row : FRows) {
        if (Row.DataField)
            FFeld->AddItem(Row.DataField, Row.ValueStyle, Row.MaxWidth, Row.Separator, Row.CaptionStyle, Row.Caption);
        else if (Row.Code != 0)
            // An item whose data field this run does not know stays as it
            // was read, so that editing the others does not lose it.
            FFeld->AddItemCopy(Row);
    }
    FFeld->TextChanged();
}

void TDlgFeldSInhalte::Update()
{
    BtnInfosLoeschen->setEnabled(FGridEnabled);
    BtnInfosLeeren->setEnabled(FGridEnabled);
    // Has to precede the repaint, which draws the field and not FRows.
    StoreRows();
    if (ProgramSettings.DlgAutoUpdate && FView)
        FView->RepaintPage();
}

void TDlgFeldSInhalte::EnableGrid(bool Enabled)
{
    // False also means that the one row in FRows is a placeholder; AddRow and AppendPreset replace
    // it then instead of adding to it.
    FGridEnabled = Enabled;
    SGInfos->setEnabled(Enabled);
    if (!Enabled)
        HideEditors();
}

void TDlgFeldSInhalte::UpdateMenu()
{
    // Called just before the menu opens. The entries for adding and inserting are not touched, as
    // both also work with an empty list.
    const int Row = SGInfos->currentRow();
    const int Last = int(FRows.size()) - 1;
    MIInfoHoch->setEnabled(FGridEnabled && Row > 0);
    MIInfoAnfang->setEnabled(FGridEnabled && Row > 0);
    MIInfoRunter->setEnabled(FGridEnabled && Row >= 0 && Row < Last);
    MIInfoEnde->setEnabled(FGridEnabled && Row >= 0 && Row < Last);
    MIInfoEntfernen->setEnabled(FGridEnabled && Row >= 0);
}

void TDlgFeldSInhalte::AddRow()
{
    if (FGridEnabled) {
        FRows.push_back(EmptyRow());
        SGInfos->setRowCount(int(FRows.size()));
    } else {
        EnableGrid(true);
        // Overwrites the placeholder, so the first real row takes its place and the row count
        // stays 1.
        FRows.assign(1, EmptyRow());
    }
    const int Last = int(FRows.size()) - 1;
    SetRow(Last);
    SGInfos->scrollToItem(SGInfos->item(Last, colDatenQuelle));
    SGInfos->setCurrentCell(Last, colDatenQuelle);
    // Called directly because the cell may already be current, as when the placeholder becomes a
    // real row; setCurrentCell then emits nothing and no editor would open.
    CellSelected(Last, colDatenQuelle);
    Update();
}

void TDlgFeldSInhalte::InsertRow()
{
    if (!FGridEnabled) {
        AddRow();
        return;
    }
    // The new row goes above the current one, or to the top if there is none.
    const int At = std::max(SGInfos->currentRow(), 0);
    FRows.insert(FRows.begin() + At, EmptyRow());
    SGInfos->setRowCount(int(FRows.size()));
    // Every row from the insertion point on has moved down by one, so its cells have to be written
    // again; those above are unchanged.
    for (int Row = At; Row < int(FRows.size()); ++Row)
        SetRow(Row);
    SGInfos->setCurrentCell(At, colDatenQuelle);
    // The new row takes over the index of the current one, so setCurrentCell may emit nothing, and
    // the editor would go on showing the values of the row that moved down.
    CellSelected(At, colDatenQuelle);
    Update();
}

void TDlgFeldSInhalte::DeleteRow()
{
    const int Row = SGInfos->currentRow();
    if (!FGridEnabled || Row < 0 || Row >= int(FRows.size()))
        return;
    // The question quotes the text of the current cell, whatever its column.
    const QTableWidgetItem* Cell = SGInfos->currentItem();
    DlgInfoLoeschen->Position = poActiveCenter;
    if (DlgInfoLoeschen->ExecuteFmtArgs(Cell ? Cell->text() : QString()) != mrYes)
        return;
    // Before the row goes, so that no editor stays open over a cell that shows another item
    // afterwards.
    HideEditors();
    FRows.erase(FRows.begin() + Row);
    // Deleting the last row brings back the state of an empty list: placeholder and disabled grid.
    if (FRows.empty()) {
        FRows.push_back(EmptyRow());
        EnableGrid(false);
    }
    SGInfos->setRowCount(int(FRows.size()));
    for (int R = 0; R < int(FRows.size()); ++R)
        SetRow(R);
    // The selection stays at the same index, now the following row, or goes to the new last one:
    // of five rows, deleting index 4 selects index 3.
    SGInfos->setCurrentCell(std::min(Row, int(FRows.size()) - 1), std::max(SGInfos->currentColumn(), 0));
    Update();
}

void TDlgFeldSInhalte::ClearRows()
{
    if (DlgInfosLeeren->Execute() != mrYes)
        return;
    HideEditors();
    // Leaves just the placeholder, so the Update at the end stores an empty list in the field.
    FRows.assign(1, EmptyRow());
    SGInfos->setRowCount(1);
    SetRow(0);
    EnableGrid(false);
    SGInfos->setCurrentCell(0, colDatenQuelle);
    Update();
}

void TDlgFeldSInhalte::MoveRow(int To)
{
    const int From = SGInfos->currentRow();
    const int Count = int(FRows.size());
    // The menu passes the current row minus or plus one without checking; a step beyond either
    // end, such as -1 from the first row, is turned away here.
    if (!FGridEnabled || From < 0 || From >= Count || To < 0 || To >= Count || To == From)
        return;
    HideEditors();
    const TSammelInfo Moved = FRows[size_t(From)];
    FRows.erase(FRows.begin() + From);
    // To is the index the row has afterwards, and that holds in both directions because the row is
    // erased first. With A B C D, moving 1 to 3 gives A C D B, and moving 3 to 1 gives A D B C.
    FRows.insert(FRows.begin() + To, Moved);
    // Only the rows between the two positions have changed places; the others keep their texts.
    for (int Row = std::min(From, To); Row <= std::max(From, To); ++Row)
        SetRow(Row);
    SGInfos->setCurrentCell(To, std::max(SGInfos->currentColumn(), 0));
    Update();
}

void TDlgFeldSInhalte::AppendPreset(bool Series)
{
    // The preset is added behind the existing rows and replaces none of them, so choosing it twice
    // gives its rows twice.
    HideEditors();
    // An empty grid holds only its placeholder row, which gives way.
    if (!FGridEnabled)
        FRows.clear();
    const auto Append = [this](const TPresetRow& P) {
        TDataID* Field = FindDataField(P.Code);
        // A field the catalogue does not have is skipped without a message, so the number of rows
        // added depends on what is defined.
        if (!Field)
            return;
        TSammelInfo Row;
        Row.DataField = Field;
        Row.Code = P.Code;
        Row.ValueStyle = P.ValueStyle;
        Row.Caption = QString::fromUtf8(P.Caption);
        Row.CaptionStyle = P.CaptionStyle;
        Row.Separator = CharOfCode(P.Separator);
        FRows.push_back(Row);
    };
    // Symbol rows have no caption and the default style, and a blank separates them.
    const auto Symbols = [&Append](std::initializer_list<int> Codes) {
        for (const int Code : Codes)
            Append({Code, 0, "", 0, ' '});
    };
    const auto SymbolsOf = [&Symbols](const auto& Codes) {
        for (const int Code : Codes)
            Symbols({Code});
    };
    if (Series) {
        // Eight film rows and then the four series rows; the film rows from "M: " on are left out.
        for (int I = 0; I < SeriesFromFilm; ++I)
            Append(FilmRows[I]);
        for (const TPresetRow& P : SeriesRows)
            Append(P);
    } else {
        for (const TPresetRow& P : FilmRows)
            Append(P);
    }
    // The options of the home-video library exist in the catalogue only
    // where its database defines them.
    SymbolsOf(PictureSymbols);
    if (KestrovaAvailable) {
        SymbolsOf(PictureSymbolsLibrary);
        if (KestrovaV5Connected)
            SymbolsOf(PictureSymbolsV5);
    }
    SymbolsOf(SoundSymbols);
    if (KestrovaAvailable) {
        SymbolsOf(SoundSymbolsLibrary);
        if (KestrovaV5Connected)
            SymbolsOf(SoundSymbolsV5);
    }
    // Possible when the grid was empty and none of the codes was found; the methods that follow
    // expect at least one row.
    if (FRows.empty())
        FRows.push_back(EmptyRow());
    SGInfos->setRowCount(int(FRows.size()));
    // All rows are written, not just the added ones, since a placeholder at the top may have been
    // replaced.
    for (int Row = 0; Row < int(FRows.size()); ++Row)
        SetRow(Row);
    EnableGrid(true);
    Update();
}

// --- the editors over the cells -------------------------------------------------------

void TDlgFeldSInhalte::HideEditors()
{
    // Cleared before the hiding: hiding the focused box moves the focus, and the focusChanged
    // handler then finds no active editor and does not call this method again.
    FEditor = nullptr;
    for (QComboBox* Editor : {static_cast<QComboBox*>(CBDatenQuelle), CBAttr, static_cast<QComboBox*>(CBTrenner),
                              CBBreite})
        Editor->hide();
}

void TDlgFeldSInhalte::CellSelected(int Row, int Column)
{
    // There may be no current cell, which gives row -1, and a disabled grid holds only the
    // placeholder; in both cases nothing may be edited.
    if (Row < 0 || Row >= int(FRows.size()) || !FGridEnabled) {
        HideEditors();
        return;
    }
    // The grid edits the caption itself and nothing else.
    SGInfos->setEditTriggers(Column == colBeschriftung
                                 ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                 : QAbstractItemView::NoEditTriggers);
    QComboBox* Editor = nullptr;
    const TSammelInfo& Info = FRows[size_t(Row)];
    switch (Column) {
    case colDatenQuelle:
        Editor = CBDatenQuelle;
        // A row whose code has no known data field shows "<Keine Angabe>" here as well. Selecting
        // the cell does not change the row; its code is lost only if an entry is actually chosen.
        CBDatenQuelle->SelectObject(qintptr(Info.DataField));
        break;
    case colDAttr:
    case colBAttr:
        Editor = CBAttr;
        CBAttr->setCurrentIndex(Column == colDAttr ? Info.ValueStyle : Info.CaptionStyle);
        break;
    case colTrenner: {
        Editor = CBTrenner;
        const auto& Codes = SeparatorCodes();
        const auto Found = std::find(Codes.begin(), Codes.end(), Info.LayoutCode());
        // A separator that is not in the list leaves the box without a selection, and the row
        // keeps it until another one is chosen.
        CBTrenner->setCurrentIndex(Found == Codes.end() ? -1 : int(Found - Codes.begin()));
        break;
    }
    case colBreite:
        Editor = CBBreite;
        CBBreite->setEditText(WidthText(Info.MaxWidth));
        break;
    default:
        break;
    }
    // Runs for the caption column too, where Editor is null and thus all four boxes are hidden.
    for (QComboBox* Other : {static_cast<QComboBox*>(CBDatenQuelle), CBAttr, static_cast<QComboBox*>(CBTrenner),
                             CBBreite})
        if (Other != Editor)
            Other->hide();
    FEditor = Editor;
    if (!Editor)
        return;
    PlaceEditor();
    // PlaceEditor leaves the box hidden if the cell is not fully in view; a hidden box must not be
    // given the focus.
    if (!Editor->isHidden())
        Editor->setFocus();
}

void TDlgFeldSInhalte::PlaceEditor()
{
    const int Row = SGInfos->currentRow();
    const int Column = SGInfos->currentColumn();
    if (!FEditor || Row < 0 || Column < 0)
        return;
    const QRect Cell = SGInfos->visualRect(SGInfos->model()->index(Row, Column));
    // The editor follows its cell and is hidden while the cell is out of
    // view.
    if (!SGInfos->viewport()->rect().contains(Cell)) {
        // Also when the cell is only partly visible. FEditor is kept, so the next scrolling shows
        // the box again once the cell is back in view.
        FEditor->hide();
        return;
    }
    FEditor->setGeometry(Cell);
    FEditor->show();
    // The four boxes share one viewport; raised, the active one lies above its siblings.
    FEditor->raise();
}

void TDlgFeldSInhalte::EditorChosen(int Column)
{
    const int Row = SGInfos->currentRow();
    if (!FFeld || Row < 0 || Row >= int(FRows.size()))
        return;
    TSammelInfo& Info = FRows[size_t(Row)];
    switch (Column) {
    case colDatenQuelle:
        // The object of an entry is the TDataID pointer that FillDataSources put there, or 0 for
        // "<Keine Angabe>".
        Info.DataField = reinterpret_cast<TDataID*>(CBDatenQuelle->GetSelectedObject());
        // Code has to follow the field: with both cleared, StoreRows drops the row, whereas an old
        // code left behind would have it stored as an item with a missing field.
        Info.Code = Info.DataField ? Info.DataField->Code : 0;
        break;
    case colDAttr:
        // Without a selection the index is -1, which becomes 0, "Vorgabe".
        Info.ValueStyle = std::max(CBAttr->currentIndex(), 0);
        break;
    case colBAttr:
        Info.CaptionStyle = std::max(CBAttr->currentIndex(), 0);
        break;
    case colTrenner:
        if (CBTrenner->currentIndex() >= 0)
            Info.Separator = CharOfCode(int(CBTrenner->Object(CBTrenner->currentIndex())));
        break;
    default:
        return;
    }
    SetRow(Row);
    Update();
}

void TDlgFeldSInhalte::WidthTyped()
{
    const int Row = SGInfos->currentRow();
    // Three signals lead here, some of them only after the current cell has changed. The check of
    // column and visibility keeps a late one from writing a width into a row where none was typed.
    if (!FFeld || Row < 0 || Row >= int(FRows.size()) || SGInfos->currentColumn() != colBreite ||
        CBBreite->isHidden())
        return;
    const QString Typed = CBBreite->currentText().trimmed();
    // "30" gives 300 and the cell text "30 mm"; a text that is no positive number gives 0 and
    // "Automatisch".
    const int Width = Typed == Automatic ? 0 : ParseWidth(Typed);
    // The cell shows what was typed.
    const QString Shown = Width == 0 ? Automatic : Typed + QStringLiteral(" mm");
    TSammelInfo& Info = FRows[size_t(Row)];
    QTableWidgetItem* Cell = SGInfos->item(Row, colBreite);
    // The text is compared too, because different input can mean the same width: "025" and "25"
    // both give 250 but are shown differently.
    if (Info.MaxWidth == Width && Cell->text() == Shown)
        return;
    Info.MaxWidth = Width;
    SetRow(Row);
    const bool Filling = FFilling;
    FFilling = true;
    // Has to follow SetRow, which writes the width in its standard form, "25 mm" for a typed
    // "025".
    Cell->setText(Shown);
    FFilling = Filling;
    Update();
}
