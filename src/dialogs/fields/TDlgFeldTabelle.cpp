/*
 * Edits a table field in place: handlers write changes into the field and report them through
 * Edit, and FillControls copies the field into the controls. The columns page shows one column at
 * a time, the one in FColumn; LoadColumn refills it while FLoadingColumn silences the handlers.
 * Fixed contents are edited in a grid that TakeGrid copies back as a whole, after a pause in
 * typing or at once when rows change. Column changes mark that grid as outdated, and it is rebuilt
 * when its page is next opened. Cells whose text outgrows a line edit move to a long-text editor.
 */
#include "dialogs/fields/TDlgFeldTabelle.h"
#include "controls/TEditGrid.h"
#include "controls/LineEditing.h"
#include "controls/TLongLineEdit.h"

#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "controls/DlgColors.h"
#include "controls/NumInputs.h"
#include "controls/TableCellMoving.h"
#include "dialogs/fields/DialogWidgets.h"
#include "dialogs/frames/FrameControls.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraRahmen3.h"
#include "dialogs/frames/TFraSchatten.h"
#include "dialogs/frames/TFraSchrift.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "document/TMVL_FeldTabelle.h"
#include "fills/TFillInfo.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/NamedColors.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/runtime/TList.h"
#include "foundation/services/ShellServices.h"
#include "foundation/services/TDataID.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/startup/ProductConstants.h"
#include "text/TFontInfo.h"

#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Lives as long as the program and is handed to the base class by each table dialog, so they all
// share it.
TFeldDialogMemory TabelleMemory;

// The named colours of the colour lists, then "Weitere Farben ...".
constexpr int NamedListColours = 16;
const char* const MoreColours = "Weitere Farben ...";
// The data of a colour list's last item.
constexpr qint64 MoreColoursData = -1;

// Rows of a caption, a length input and "mm" on Grid, from its first row
// on; the columns to the right take the spare width.
void AddLengthRows(QGridLayout* Grid, QWidget* Parent, std::initializer_list<std::pair<QString, TFloatInput*>> Rows)
{
    // Counts the grid rows from 0, so the helper suits an empty grid; rows already there would be
    // shared with the new widgets.
    int Line = 0;
    for (const auto& [Text, Input] : Rows) {
        Grid->addWidget(Caption(Text, Parent), Line, 0);
        Grid->addWidget(Input, Line, 1);
        Grid->addWidget(Caption(QStringLiteral("mm"), Parent), Line, 2);
        ++Line;
    }
    Grid->setColumnStretch(3, 1);
}

// The callers store the chosen row as the value, so the order of the items is part of the field's
// data.
QComboBox* MakeTableList(QWidget* Parent, const char* Name, const QStringList& Items)
{
    auto* Box = Named(new QComboBox(Parent), Name);
    Box->addItems(Items);
    return Box;
}

// Takes a classic colour, with red in the lowest byte: 0x0000FF gives a red square, not a blue
// one. The black frame is drawn one pixel inside the right and lower edge, since drawRect would
// otherwise put those lines outside the pixmap.
QIcon ColourSquare(quint32 Colour)
{
    QPixmap Square(18, 12);
    Square.fill(QColor::fromRgb(Colour & 0xFF, (Colour >> 8) & 0xFF, (Colour >> 16) & 0xFF));
    QPainter P(&Square);
    P.setPen(Qt::black);
    P.drawRect(Square.rect().adjusted(0, 0, -1, -1));
    return QIcon(Square);
}

// A colour list: the sixteen named colours, then "Weitere Farben ...".
QComboBox* MakeColourList(QWidget* Parent, const char* Name)
{
    auto* Box = Named(new QComboBox(Parent), Name);
    // The colour goes into the item's data as a 64-bit number. Colours are then never negative,
    // and the -1 of the last item cannot be mistaken for one.
    for (int I = 0; I < NamedListColours; ++I)
        Box->addItem(ColourSquare(StdColors[I].Color), QString::fromUtf8(StdColors[I].Name), qint64(StdColors[I].Color));
    Box->addItem(QString::fromLatin1(MoreColours), MoreColoursData);
    return Box;
}

// Shows a classic colour in a colour list: its named entry, or the one
// extra entry before "Weitere Farben ..." with the colour's name.
void SelectColour(QComboBox* Box, quint32 Colour)
{
    // Choosing an entry here only shows the font's colour, so the list's signals stay off until
    // the function returns.
    const QSignalBlocker Quiet(Box);
    // The upper byte is masked off, because the named colours are compared as plain 24-bit values.
    const int Named = IndexOfStdColor(Colour & 0xFFFFFF);
    if (Named >= 0 && Named < NamedListColours) {
        Box->setCurrentIndex(Named);
        return;
    }
    const QString Text = ColorToName(Colour & 0xFFFFFF);
    // With 17 entries (16 named and the last item) there is no extra entry yet, so one is inserted
    // at position 16. With 18 it is there already and gets a new square, text and colour, so the
    // list never gathers more than one.
    if (Box->count() == NamedListColours + 1)
        Box->insertItem(NamedListColours, ColourSquare(Colour), Text, qint64(Colour & 0xFFFFFF));
    else {
        Box->setItemIcon(NamedListColours, ColourSquare(Colour));
        Box->setItemText(NamedListColours, Text);
        Box->setItemData(NamedListColours, qint64(Colour & 0xFFFFFF));
    }
    Box->setCurrentIndex(NamedListColours);
}

// The classic colour of an ARGB colour.
quint32 ClassicOf(quint32 Argb)
{
    // Swaps red and blue and drops the alpha: 0xFF102030 becomes 0x302010. The way back in
    // BuildFontGroup therefore has to put the alpha in again.
    return ((Argb >> 16) & 0xFF) | (Argb & 0xFF00) | ((Argb & 0xFF) << 16);
}

// A row of widgets with a stretch at its end.
QHBoxLayout* Row(std::initializer_list<QWidget*> Widgets)
{
    auto* R = new QHBoxLayout;
    for (QWidget* W : Widgets)
        R->addWidget(W);
    R->addStretch(1);
    return R;
}

// The line edit of a cell of ordinary length. What would make its text
// long (a paste by key, a drop, a middle-click, a typed key) goes to OnGrow
// instead, before the line edit takes it: a line edit lays out its whole
// text at every key, so a long text belongs in the editor that lays out
// only what shows.
class TCellLineEdit : public QLineEdit
{
public:
    TCellLineEdit(qsizetype Most, QWidget* Parent) : QLineEdit(Parent), FMost(Most)
    {
        // The default limit of a QLineEdit would silently cut a longer cell text; the switch to
        // the long editor depends on FMost instead.
        setMaxLength(std::numeric_limits<int>::max());
    }

    // The text with the selection replaced by Inserted: the long editor
    // takes it from here.
    std::function<void(TCellLineEdit* Edit, const QString& Inserted)> OnGrow;

protected:
    void keyPressEvent(QKeyEvent* Event) override
    {
        // The paste is tested before the line edit sees it. When it was handed on, the key counts
        // as used up, otherwise the text would be inserted a second time.
        if (Event->matches(QKeySequence::Paste) && HandOn(QGuiApplication::clipboard()->text())) {
            Event->accept();
            return;
        }
        // A typed key is let through first, because its effect on the text is only known
        // afterwards. If the text is now too long it already contains the key, so nothing is
        // passed on as an insertion and the hand-over is forced.
        QLineEdit::keyPressEvent(Event);
        if (text().size() > FMost)
            HandOn(QString(), true);
    }

    void mouseReleaseEvent(QMouseEvent* Event) override
    {
        if (Event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
            const QString Selection = QGuiApplication::clipboard()->text(QClipboard::Selection);
            // The whole present text is counted, also a marked part, since the insertion replaces
            // nothing here. The deselect that follows makes HandOn arrive at the same size.
            if (Grows(Selection.size() + text().size())) {
                deselect();
                HandOn(Selection);
                return;
            }
        }
        QLineEdit::mouseReleaseEvent(Event);
    }

    // The menu's "Einfügen" goes the way of Ctrl+V.
    void contextMenuEvent(QContextMenuEvent* Event) override
    {
        QMenu* Menu = createStandardContextMenu();
        // HandOn is tried first and the ordinary paste is only the fallback, so a long clipboard
        // text does not reach the line edit by way of the menu.
        RouteMenuPaste(this, Menu, [this] {
            if (!HandOn(QGuiApplication::clipboard()->text()))
                paste();
        });
        Menu->setAttribute(Qt::WA_DeleteOnClose);
        Menu->popup(Event->globalPos());
    }

    void dropEvent(QDropEvent* Event) override
    {
        const QMimeData* Data = Event->mimeData();
        if (Data && Data->hasText() && Grows(Data->text().size() + text().size())) {
            // Puts the caret where the text was dropped and clears the selection, so the insertion
            // lands there and replaces nothing. Must come before HandOn, whose receiver reads the
            // caret from the line edit.
            setCursorPosition(cursorPositionAt(Event->position().toPoint()));
            HandOn(Data->text());
            Event->acceptProposedAction();
            return;
        }
        QLineEdit::dropEvent(Event);
    }

private:
    // A read-only line edit never counts as growing, so the usual handling keeps refusing the
    // input.
    bool Grows(qsizetype Size) const { return !isReadOnly() && Size > FMost; }

    // True when the insertion went to OnGrow.
    bool HandOn(const QString& Inserted, bool Always = false)
    {
        // The size is that of the text after the insertion, with the selection replaced: 9,990
        // characters, 50 of them marked, and 100 inserted make 10,040. Always skips this test for
        // text that has already grown.
        if (!OnGrow || (!Always && !Grows(text().size() - selectedText().size() + Inserted.size())))
            return false;
        OnGrow(this, Inserted);
        return true;
    }

    qsizetype FMost;
};

// The cells of the grids: a cell shows one line of its text, so only the
// text's start is laid out for it (a cell of megabytes would be laid out
// whole at every paint of the grid). A cell of ordinary length is edited in
// a line edit (told to take any length: it keeps 32,767 characters unless
// told); a longer one in an editor that lays out only the part that shows,
// since a line edit lays out its whole text at every key. A cell whose text
// grows long while it is edited moves to that editor with what was typed,
// the insertion that made it long one undo step there.
class TLongCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Both limits count UTF-16 units, as QString does. They are independent: a cell of 5,000
    // characters is painted from its first 2,000 but still edited in a line edit.
    static constexpr qsizetype ShownChars = 2000;
    static constexpr qsizetype LineEditChars = 10000;

protected:
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override
    {
        QStyledItemDelegate::initStyleOption(Option, Index);
        if (Option->text.size() > ShownChars) {
            qsizetype Cut = ShownChars;
            // If the last unit kept is the first half of a surrogate pair, the cut would split a
            // character. The text then ends one unit earlier, at 1,999.
            if (Option->text.at(Cut - 1).isHighSurrogate())
                --Cut;
            Option->text.truncate(Cut);
        }
    }

public:
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& /*Option*/, const QModelIndex& Index) const override
    {
        // The second condition is needed for a cell that has just grown: the model still holds the
        // old, shorter text, so its length alone would open a line edit again.
        if (Index.data(Qt::EditRole).toString().size() > LineEditChars || (FGrown && FGrown->Index == Index)) {
            auto* Long = new TLongLineEdit(Parent);
            // Asks the style whether editors in item views have a frame, so both kinds of editor
            // look alike in a cell.
            Long->setFrame(Long->style()->styleHint(QStyle::SH_ItemView_DrawDelegateFrame, nullptr, Long));
            return Long;
        }
        auto* Line = new TCellLineEdit(LineEditChars, Parent);
        Line->setFrame(Line->style()->styleHint(QStyle::SH_ItemView_DrawDelegateFrame, nullptr, Line));
        // The callback may run after rows or columns have moved. A persistent index follows its
        // cell or becomes invalid, which Grow tests.
        const QPersistentModelIndex At(Index);
        Line->OnGrow = [this, At](TCellLineEdit* Edit, const QString& Inserted) { Grow(Edit, At, Inserted); };
        return Line;
    }

    // The long editor starts as a line edit does in a grid: the whole text
    // selected, so that a key typed replaces it. One that takes over a
    // growing text has it as it was typed, the caret after the insertion.
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override
    {
        if (auto* Long = qobject_cast<TLongLineEdit*>(Editor)) {
            if (FGrown && FGrown->Index == Index) {
                // The record is taken out and cleared before the editor is filled, so it serves
                // one opening only. A later call for the same cell reads the model again.
                const TGrown Grown = std::move(*FGrown);
                FGrown.reset();
                // The old text and its selection are set first and the insertion is made
                // separately. That replaces the selection as the paste would have done, and undo
                // leads back to the text before it.
                Long->setText(Grown.Text);
                Long->setSelection(Grown.SelectionStart, Grown.SelectionLength);
                if (!Grown.Inserted.isEmpty())
                    Long->insert(Grown.Inserted);
                else
                    Long->setCursorPosition(Grown.Cursor);
                return;
            }
            Long->setText(Index.data(Qt::EditRole).toString());
            Long->selectAll();
            return;
        }
        QStyledItemDelegate::setEditorData(Editor, Index);
    }

    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override
    {
        if (auto* Long = qobject_cast<TLongLineEdit*>(Editor)) {
            // The long editor is a class of its own, so its text is read directly; the base class
            // handles the line edit.
            Model->setData(Index, Long->text(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(Editor, Model, Index);
    }

private:
    // What a cell's line edit held when its text grew long.
    struct TGrown
    {
        // Compared with the index being opened, so the kept text cannot end up in another cell.
        QPersistentModelIndex Index;
        QString Text;
        qsizetype SelectionStart = 0, SelectionLength = 0, Cursor = 0;
        QString Inserted;
    };
    // Filled only while Grow runs, to carry the text from the closing editor to the one that
    // opens. It is mutable because the delegate functions that read and clear it are const.
    mutable std::optional<TGrown> FGrown;

    // The line edit closes without handing its text to the cell (Escape in
    // the long editor still gives the cell back as it was) and the long
    // editor opens on the cell with the line edit's text.
    void Grow(TCellLineEdit* Edit, QPersistentModelIndex Index, QString Inserted) const
    {
        // The view is found through the delegate's parent, so the delegate has to be created with
        // its grid as parent, as MakeGrid does. With another parent nothing would happen here.
        auto* View = qobject_cast<QAbstractItemView*>(parent());
        if (!View || !Index.isValid())
            return;
        TGrown Grown;
        Grown.Index = Index;
        Grown.Text = Edit->text();
        // Without a selection the insertion point is the caret, with a length of 0. The selection
        // start is only used when there is a selection, as Qt reports -1 otherwise.
        Grown.SelectionStart = Edit->hasSelectedText() ? Edit->selectionStart() : Edit->cursorPosition();
        Grown.SelectionLength = Edit->hasSelectedText() ? Edit->selectedText().size() : 0;
        Grown.Cursor = Edit->cursorPosition();
        Grown.Inserted = std::move(Inserted);
        // Has to be set before the view is asked to edit, because createEditor and setEditorData
        // look at it during that call. All of it is read from the line edit before that editor is
        // closed.
        FGrown = std::move(Grown);
        // No commitData goes before this, so the model keeps the text from before the edit. The
        // const_cast is needed since signals are not const while the editor functions are.
        emit const_cast<TLongCellDelegate*>(this)->closeEditor(Edit, QAbstractItemDelegate::NoHint);
        View->edit(Index);
        // Clears what is left if the view opened no editor, so that a later edit of this cell does
        // not start with stale text.
        FGrown.reset();
    }
};

QTableWidget* MakeGrid(QWidget* Parent, const char* Name)
{
    auto* Grid = Named(new TEditGrid(Parent), Name);
    // The grid is passed as the delegate's parent, both to own it and because the delegate finds
    // its view that way.
    Grid->setItemDelegate(new TLongCellDelegate(Grid));
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->hide();
    return Grid;
}

} // namespace

// Builds the pages in tab order, then connects the handlers of the table-wide pages. The order of
// the AddPage calls matters, because pgInhalte and pgLageGroesse are used as tab numbers elsewhere
// in this class. The handlers of the columns page are connected in BuildColumnsPage, those of the
// frames in ConnectFrames.
TDlgFeldTabelle::TDlgFeldTabelle(QWidget* Parent) : TFeldDialog(TabelleMemory, Parent)
{
    setObjectName(QStringLiteral("DlgFeldTabelle"));
    setWindowTitle(QStringLiteral("Eigenschaften des Tabellenfeldes:"));
    SetHelpContext(this, 177);

    // --- "Eigenschaften der Tabelle"
    auto* TSTabelleInfos = Panel(nullptr, "TSTabelleInfos");
    CBHorzAusr = MakeTableList(TSTabelleInfos, "CBHorzAusr",
                          {QStringLiteral("links"), QStringLiteral("zentriert"), QStringLiteral("rechts")});
    CBVertAusr = MakeTableList(TSTabelleInfos, "CBVertAusr",
                          {QStringLiteral("oben"), QStringLiteral("mittig"), QStringLiteral("unten")});
    auto* GBZeilenHoehe = new QGroupBox(QStringLiteral("Zeilenhöhe:"), TSTabelleInfos);
    RBInhHoeheAuto = Named(new QRadioButton(QStringLiteral("Automatisch:"), GBZeilenHoehe), "RBInhHoeheAuto");
    RBInhHoeheFest = Named(new QRadioButton(QStringLiteral("Fest:"), GBZeilenHoehe), "RBInhHoeheFest");
    PnInhHoeheAuto = Panel(GBZeilenHoehe, "PnInhHoeheAuto");
    FIInhHoeheMin = MakeFloatInput(PnInhHoeheAuto, "FIInhHoeheMin", 0, 50, 0.1, 1);
    FIInhHoeheMax = MakeFloatInput(PnInhHoeheAuto, "FIInhHoeheMax", 1, 100, 0.1, 1);
    auto* AutoRow = new QHBoxLayout(PnInhHoeheAuto);
    AutoRow->setContentsMargins(0, 0, 0, 0);
    for (QWidget* W : std::initializer_list<QWidget*>{Caption(QStringLiteral("Mind.:"), PnInhHoeheAuto), FIInhHoeheMin,
                                                      Caption(QStringLiteral("mm"), PnInhHoeheAuto),
                                                      Caption(QStringLiteral("Max.:"), PnInhHoeheAuto), FIInhHoeheMax,
                                                      Caption(QStringLiteral("mm"), PnInhHoeheAuto)})
        AutoRow->addWidget(W);
    AutoRow->addStretch(1);
    PnInhHoeheFest = Panel(GBZeilenHoehe, "PnInhHoeheFest");
    FIInhHoeheFix = MakeFloatInput(PnInhHoeheFest, "FIInhHoeheFix", 1, 100, 0.1, 1);
    auto* FixRow = new QHBoxLayout(PnInhHoeheFest);
    FixRow->setContentsMargins(0, 0, 0, 0);
    FixRow->addWidget(FIInhHoeheFix);
    FixRow->addWidget(Caption(QStringLiteral("mm"), PnInhHoeheFest));
    FixRow->addStretch(1);
    auto* HeightGrid = new QGridLayout(GBZeilenHoehe);
    HeightGrid->addWidget(RBInhHoeheAuto, 0, 0, Qt::AlignLeft);
    HeightGrid->addWidget(PnInhHoeheAuto, 0, 1);
    HeightGrid->addWidget(RBInhHoeheFest, 1, 0, Qt::AlignLeft);
    HeightGrid->addWidget(PnInhHoeheFest, 1, 1);
    auto* GBDyn = new QGroupBox(QStringLiteral("Rahmen + Füllung dynamisch an ..."), TSTabelleInfos);
    CBDynBreite = Named(new QCheckBox(QStringLiteral("... die Breite der Tabelle anpassen:"), GBDyn), "CBDynBreite");
    CBDynHoehe = Named(new QCheckBox(QStringLiteral("... die Höhe der Tabelle anpassen:"), GBDyn), "CBDynHoehe");
    auto* DynColumn = new QVBoxLayout(GBDyn);
    DynColumn->addWidget(CBDynBreite, 0, Qt::AlignLeft);
    DynColumn->addWidget(CBDynHoehe, 0, Qt::AlignLeft);
    auto* GBAbstand = new QGroupBox(QStringLiteral("Mind. Abstand vom Feldrand:"), TSTabelleInfos);
    FIHorzFeldAbst = MakeFloatInput(GBAbstand, "FIHorzFeldAbst", 0, 50, 1, 1);
    FIVertFeldAbst = MakeFloatInput(GBAbstand, "FIVertFeldAbst", 0, 50, 1, 1);
    auto* MarginGrid = new QGridLayout(GBAbstand);
    AddLengthRows(MarginGrid, GBAbstand,
                  {{QStringLiteral("Horizontal:"), FIHorzFeldAbst}, {QStringLiteral("Vertikal:"), FIVertFeldAbst}});
    auto* InfoGrid = new QGridLayout;
    InfoGrid->addWidget(Caption(QStringLiteral("Horizontale Ausrichtung der Tabelle in der Feldfläche:"), TSTabelleInfos), 0, 0);
    InfoGrid->addWidget(CBHorzAusr, 0, 1);
    InfoGrid->addWidget(Caption(QStringLiteral("Vertiakle Ausrichtung der Tabelle in der Feldfläche:"), TSTabelleInfos), 1, 0);
    InfoGrid->addWidget(CBVertAusr, 1, 1);
    InfoGrid->setColumnStretch(2, 1);
    auto* InfoColumn = new QVBoxLayout(TSTabelleInfos);
    InfoColumn->addLayout(InfoGrid);
    InfoColumn->addWidget(GBZeilenHoehe);
    InfoColumn->addWidget(GBDyn);
    InfoColumn->addWidget(GBAbstand);
    InfoColumn->addStretch(1);
    AddPage(TSTabelleInfos, QStringLiteral("Eigenschaften der Tabelle"), 177);

    // --- "Spalten"
    auto* TSSpalten = Panel(nullptr, "TSSpalten");
    BuildColumnsPage(TSSpalten);
    AddPage(TSSpalten, QStringLiteral("Spalten"), 181);

    // --- "Spaltenköpfe"
    auto* TSSpKoepfe = Panel(nullptr, "TSSpKoepfe");
    CBSpKAnzeigen = Named(new QCheckBox(QStringLiteral("Spaltenköpfe anzeigen:"), TSSpKoepfe), "CBSpKAnzeigen");
    PnSpKoepfe = Panel(TSSpKoepfe, "PnSpKoepfe");
    RBSpKHoeheAuto = Named(new QRadioButton(QStringLiteral("Automatische Höhe"), PnSpKoepfe), "RBSpKHoeheAuto");
    RBSpKHoeheFix = Named(new QRadioButton(QStringLiteral("Feste Höhe: "), PnSpKoepfe), "RBSpKHoeheFix");
    PnSpKHoeheFix = Panel(PnSpKoepfe, "PnSpKHoeheFix");
    FISpKHoeheFix = MakeFloatInput(PnSpKHoeheFix, "FISpKHoeheFix", 0, 10, 0.1, 1);
    auto* HeadFixRow = new QHBoxLayout(PnSpKHoeheFix);
    HeadFixRow->setContentsMargins(0, 0, 0, 0);
    HeadFixRow->addWidget(FISpKHoeheFix);
    HeadFixRow->addWidget(Caption(QStringLiteral("in mm"), PnSpKHoeheFix));
    HeadFixRow->addStretch(1);
    PnSpKFuelleung = Panel(PnSpKoepfe, "PnSpKFuelleung");
    RBSpKFueKomplett = Named(new QRadioButton(QStringLiteral("Komplette Zeile"), PnSpKFuelleung), "RBSpKFueKomplett");
    RBSpKFueEinzeln = Named(new QRadioButton(QStringLiteral("Jede Zelle einzeln"), PnSpKFuelleung), "RBSpKFueEinzeln");
    auto* HeadFillRow = new QHBoxLayout(PnSpKFuelleung);
    HeadFillRow->setContentsMargins(0, 0, 0, 0);
    HeadFillRow->addWidget(RBSpKFueKomplett);
    HeadFillRow->addWidget(RBSpKFueEinzeln);
    HeadFillRow->addStretch(1);
    FraSpKFuellung = Named(new TFraFuellung3(PnSpKoepfe), "FraSpKFuellung");
    auto* HeadColumn = new QVBoxLayout(PnSpKoepfe);
    HeadColumn->setContentsMargins(20, 0, 0, 0);
    HeadColumn->addWidget(RBSpKHoeheAuto, 0, Qt::AlignLeft);
    auto* HeadFix = new QHBoxLayout;
    HeadFix->addWidget(RBSpKHoeheFix);
    HeadFix->addWidget(PnSpKHoeheFix, 1);
    HeadColumn->addLayout(HeadFix);
    HeadColumn->addWidget(FraSpKFuellung);
    HeadColumn->addWidget(PnSpKFuelleung);
    auto* HeadsColumn = new QVBoxLayout(TSSpKoepfe);
    HeadsColumn->addWidget(CBSpKAnzeigen, 0, Qt::AlignLeft);
    HeadsColumn->addWidget(PnSpKoepfe);
    HeadsColumn->addStretch(1);
    AddPage(TSSpKoepfe, QStringLiteral("Spaltenköpfe"), 187);

    // --- "Inhalte"
    auto* TSInhalte = Panel(nullptr, "TSInhalte");
    RBDatenquelle = Named(new QRadioButton(QStringLiteral("Aufnahme-Infos aus ausgewählter Datenquelle:"), TSInhalte),
                          "RBDatenquelle");
    RBFesterInhalt = Named(new QRadioButton(QStringLiteral("festgelegter Inhalt:"), TSInhalte), "RBFesterInhalt");
    PnDatenquelle = Panel(TSInhalte, "PnDatenquelle");
    IIAufnAnz = MakeIntInput(PnDatenquelle, "IIAufnAnz", 0, 100, 1);
    auto* SourceRow = MakeRecordingCountRow(PnDatenquelle, IIAufnAnz);
    SourceRow->setContentsMargins(20, 0, 0, 0);
    PnDatenquelle->setLayout(SourceRow);
    PnFesterInhalt = Panel(TSInhalte, "PnFesterInhalt");
    SGInhalte = MakeGrid(PnFesterInhalt, "SGInhalte");
    // The first setting only; UpdateContentGrid sets the triggers again according to where the
    // rows come from.
    SGInhalte->setEditTriggers(QAbstractItemView::AllEditTriggers);
    BtnZeHinzufuegen = Named(new QPushButton(QStringLiteral("Zeile hinzufügen"), PnFesterInhalt), "BtnZeHinzufuegen");
    BtnZeEinfuegen = Named(new QPushButton(QStringLiteral("Zeile einfügen"), PnFesterInhalt), "BtnZeEinfuegen");
    BtnZeEntfernen = Named(new QPushButton(QStringLiteral("Zeile entfernen"), PnFesterInhalt), "BtnZeEntfernen");
    auto* RowButtons = new QVBoxLayout;
    RowButtons->addWidget(BtnZeHinzufuegen);
    RowButtons->addWidget(BtnZeEinfuegen);
    RowButtons->addWidget(BtnZeEntfernen);
    RowButtons->addStretch(1);
    auto* FixedRowLayout = new QHBoxLayout(PnFesterInhalt);
    FixedRowLayout->setContentsMargins(20, 0, 0, 0);
    FixedRowLayout->addWidget(SGInhalte, 1);
    FixedRowLayout->addLayout(RowButtons);
    auto* ContentsColumn = new QVBoxLayout(TSInhalte);
    ContentsColumn->addWidget(RBDatenquelle, 0, Qt::AlignLeft);
    ContentsColumn->addWidget(PnDatenquelle);
    ContentsColumn->addWidget(RBFesterInhalt, 0, Qt::AlignLeft);
    ContentsColumn->addWidget(PnFesterInhalt, 1);
    AddPage(TSInhalte, QStringLiteral("Inhalte"), 173);

    // --- "Zellen"
    auto* TSZellen = Panel(nullptr, "TSZellen");
    FIHorzTextAbst = MakeFloatInput(TSZellen, "FIHorzTextAbst", 0, 10, 1, 1);
    FIVertTextAbst = MakeFloatInput(TSZellen, "FIVertTextAbst", 0, 10, 1, 1);
    CBInhSchatten = Named(new QCheckBox(QStringLiteral("Zellen mit Schatten hinterlegen:"), TSZellen), "CBInhSchatten");
    PnInhSchatten = Panel(TSZellen, "PnInhSchatten");
    FIInhStaerke = MakeFloatInput(PnInhSchatten, "FIInhStaerke", 0, 100, 1, 1);
    FIInhVersatz = MakeFloatInput(PnInhSchatten, "FIInhVersatz", 0, 10, 0.1, 1);
    auto* ShadowRow = new QHBoxLayout(PnInhSchatten);
    ShadowRow->setContentsMargins(20, 0, 0, 0);
    for (QWidget* W : std::initializer_list<QWidget*>{
             Caption(QStringLiteral("Stärke:"), PnInhSchatten), FIInhStaerke, Caption(QStringLiteral("%"), PnInhSchatten),
             Caption(QStringLiteral("Versatz:"), PnInhSchatten), FIInhVersatz, Caption(QStringLiteral("mm"), PnInhSchatten)})
        ShadowRow->addWidget(W);
    ShadowRow->addStretch(1);
    auto* GBRahmen = new QGroupBox(QStringLiteral("Rahmen / Effekt:"), TSZellen);
    // The position in these two arrays is the number stored in CellFrame, and the handlers and
    // FillControls use it as index into RBRahmen. Names and captions have to stay in step with
    // each other and with the tcf constants.
    const char* const FrameNames[6] = {"RBRahmenKein", "RBRahmenFarbe", "RBRahmenHoch",
                                       "RBRahmenTief", "RBErhaben",     "RBVertieft"};
    const QString FrameCaptions[6] = {QStringLiteral("Kein Rahmen, kein Effekt"), QStringLiteral("farbiger Rahmen"),
                                      QStringLiteral("Erhabener Rahmen"),         QStringLiteral("Vertiefter Rahmen"),
                                      QStringLiteral("Erhabene Zellenfläche"),    QStringLiteral("Vertiefte Zellenfläche")};
    auto* FrameGrid = new QGridLayout(GBRahmen);
    for (int I = 0; I < 6; ++I) {
        RBRahmen[I] = Named(new QRadioButton(FrameCaptions[I], GBRahmen), FrameNames[I]);
        // Two buttons to a row: number 3 goes to row 1, column 1. The six fill rows 0 to 2, so the
        // panels below begin at row 3.
        FrameGrid->addWidget(RBRahmen[I], I / 2, I % 2, Qt::AlignLeft);
    }
    PnRahmenDicke = Panel(GBRahmen, "PnRahmenDicke");
    FIRahmenDicke = MakeFloatInput(PnRahmenDicke, "FIRahmenDicke", 0, 5, 0.1, 1);
    PnRahmenDicke->setLayout(Row({Caption(QStringLiteral("Liniendicke:"), PnRahmenDicke), FIRahmenDicke,
                                  Caption(QStringLiteral("mm"), PnRahmenDicke)}));
    PnRahmenFarbe = Panel(GBRahmen, "PnRahmenFarbe");
    // The handler reads CBRahmenFarbe through this when it runs; at this point the member has not
    // been assigned yet. The colour is copied out first, so the stored function needs nothing of
    // the dialog.
    CBRahmenFarbe = MakeColourBox(PnRahmenFarbe, "CBRahmenFarbe", [this] {
        if (!Loading() && Feld()) {
            const quint32 Colour = CBRahmenFarbe->GetARGB();
            Edit([Colour](TMVL_FeldTabelle& T) { T.CellFrameColour = Colour; });
        }
    });
    CBRahmenStil = MakeDashStyleBox(PnRahmenFarbe, "CBRahmenStil");
    PnRahmenFarbe->setLayout(Row({Caption(QStringLiteral("Linienfarbe:"), PnRahmenFarbe), CBRahmenFarbe,
                                  Caption(QStringLiteral("Linienstil:"), PnRahmenFarbe), CBRahmenStil}));
    FrameGrid->addWidget(PnRahmenDicke, 3, 0, 1, 2);
    FrameGrid->addWidget(PnRahmenFarbe, 4, 0, 1, 2);
    CBInhRahmenSpk = Named(new QCheckBox(QStringLiteral("Spaltenköpfe einschließen"), GBRahmen), "CBInhRahmenSpk");
    FrameGrid->addWidget(CBInhRahmenSpk, 5, 0, 1, 2, Qt::AlignLeft);
    auto* CellsGrid = new QGridLayout;
    AddLengthRows(CellsGrid, TSZellen,
                  {{QStringLiteral("Horizontaler Abstand des Inhaltes zum Zellenrand:"), FIHorzTextAbst},
                   {QStringLiteral("Vertikaler Abstand des Inhaltes zum Zellenrand:"), FIVertTextAbst}});
    auto* CellsColumn = new QVBoxLayout(TSZellen);
    CellsColumn->addLayout(CellsGrid);
    CellsColumn->addWidget(CBInhSchatten, 0, Qt::AlignLeft);
    CellsColumn->addWidget(PnInhSchatten);
    CellsColumn->addWidget(GBRahmen);
    CellsColumn->addStretch(1);
    AddPage(TSZellen, QStringLiteral("Zellen"), 188);

    // --- "Zwischenräume"
    auto* TSZwischenraeume = Panel(nullptr, "TSZwischenraeume");
    FIHorzAbstand = MakeFloatInput(TSZwischenraeume, "FIHorzAbstand", 0, 10, 0.1, 1);
    FIVertAbstand = MakeFloatInput(TSZwischenraeume, "FIVertAbstand", 0, 10, 0.1, 1);
    CBZwrSpKoepfe = Named(new QCheckBox(QStringLiteral("Spaltenköpfe einschließen"), TSZwischenraeume), "CBZwrSpKoepfe");
    FraZwrFuellung = Named(new TFraFuellung3(TSZwischenraeume), "FraZwrFuellung");
    auto* GapGrid = new QGridLayout;
    AddLengthRows(GapGrid, TSZwischenraeume,
                  {{QStringLiteral("Abstand der Spalten:"), FIHorzAbstand},
                   {QStringLiteral("Abstand der Zeilen:"), FIVertAbstand}});
    auto* GapColumn = new QVBoxLayout(TSZwischenraeume);
    GapColumn->addLayout(GapGrid);
    GapColumn->addWidget(CBZwrSpKoepfe, 0, Qt::AlignLeft);
    GapColumn->addWidget(FraZwrFuellung);
    GapColumn->addStretch(1);
    AddPage(TSZwischenraeume, QStringLiteral("Zwischenräume"), 186);

    // --- "Gitterlinien"
    auto* TSGitterlinien = Panel(nullptr, "TSGitterlinien");
    auto* LinesColumn = new QVBoxLayout(TSGitterlinien);
    // The order of outer and separating lines, horizontal then vertical, is repeated in the member
    // arrays below and in FillControls. All of them are indexed by the same number, so a change in
    // one has to be made in each.
    const char* const LineTags[4] = {"HorzAussen", "HorzTrenn", "VertAussen", "VertTrenn"};
    const char* const LineShort[4] = {"HA", "HT", "VA", "VT"};
    const QString LineCaptions[4] = {QStringLiteral("Horizontale Außenlinien:"), QStringLiteral("Horizontale Trennlinien:"),
                                     QStringLiteral("Vertikale Außenlinien:"), QStringLiteral("Vertikale Trennlinien:")};
    for (int I = 0; I < 4; ++I) {
        TTabLineControls& L = Linien[I];
        const QByteArray Tag(LineTags[I]), Short(LineShort[I]);
        // The object names are put together from these tags: number 0 gives CBHorzAussen for the
        // check box and FIHADicke for its width.
        L.Check = Named(new QCheckBox(LineCaptions[I], TSGitterlinien), QByteArray("CB" + Tag).constData());
        L.Panel = Panel(TSGitterlinien, QByteArray("Pn" + Tag).constData());
        L.Dicke = MakeFloatInput(L.Panel, QByteArray("FI" + Short + "Dicke").constData(), 0.1, 2, 0.1, 1);
        L.Farbe = MakeColourBox(L.Panel, QByteArray("CB" + Short + "Farbe").constData(), [this, I] {
            // The index is captured and not the box, since Linien[I].Farbe is only assigned once
            // MakeColourBox has returned.
            if (!Loading() && Feld()) {
                const quint32 Colour = Linien[I].Farbe->GetARGB();
                TTabLinie TMVL_FeldTabelle::*const Members[4] = {
                    &TMVL_FeldTabelle::HorzOuterLines, &TMVL_FeldTabelle::HorzSepLines,
                    &TMVL_FeldTabelle::VertOuterLines, &TMVL_FeldTabelle::VertSepLines};
                Edit([&](TMVL_FeldTabelle& T) { (T.*Members[I]).Colour = Colour; });
            }
        });
        L.Stil = MakeDashStyleBox(L.Panel, QByteArray("CB" + Short + "Stil").constData());
        L.Panel->setLayout(Row({Caption(QStringLiteral("Dicke:"), L.Panel), L.Dicke, Caption(QStringLiteral("mm"), L.Panel),
                                Caption(QStringLiteral("Farbe:"), L.Panel), L.Farbe,
                                Caption(QStringLiteral("Stil:"), L.Panel), L.Stil}));
        L.Panel->layout()->setContentsMargins(20, 0, 0, 0);
        LinesColumn->addWidget(L.Check, 0, Qt::AlignLeft);
        LinesColumn->addWidget(L.Panel);
    }
    CBAuchSpKoepfe = Named(new QCheckBox(QStringLiteral("Spaltenköpfe einschließen"), TSGitterlinien), "CBAuchSpKoepfe");
    LinesColumn->addWidget(CBAuchSpKoepfe, 0, Qt::AlignLeft);
    LinesColumn->addStretch(1);
    AddPage(TSGitterlinien, QStringLiteral("Gitterlinien"), 189);

    // --- the frame pages
    FraSchrift = new TFraSchrift;
    QWidget* TSSchrift = MakeFramePage("TSSchrift", FraSchrift);
    static_cast<QVBoxLayout*>(TSSchrift->layout())->addStretch(1);
    AddPage(TSSchrift, QStringLiteral("Schrift"), 8);
    FOutline = MakeOutlineFillPage(*this);
    CBMitDrehen = FOutline.CBMitDrehen;
    FraRahmen = FOutline.FraRahmen;
    FraFuellung = FOutline.FraFuellung;
    AddPage(FOutline.Page, QStringLiteral("Rahmen + Füllung"), 88);
    FAreaPages = MakeShadowPositionPages();
    FraSchatten = FAreaPages.FraSchatten;
    FraLageGroesse = FAreaPages.FraLageGroesse;
    AddPage(FAreaPages.TSSchatten, QStringLiteral("Feldschatten"), 0);
    AddPage(FAreaPages.TSLageGroesse, QStringLiteral("Lage + Größe des Feldes"), 2);
    // Comes after the last AddPage, so the menu can cover all the tabs. ConnectFrames builds it
    // again once it is known whether the position page shows.
    BuildTabMenu();
    resize(900, 640);

    // --- handlers of the table-wide pages
    for (TCustomInput* Input : findChildren<TCustomInput*>()) {
        // The search reaches all inputs that exist by now, those of the columns page included, so
        // it has to follow the building of the pages. Inputs that belong to another window or have
        // no object name are left as they are.
        if (Input->window() != this || Input->parentWidget() == nullptr)
            continue;
        if (Input->objectName().isEmpty())
            continue;
        ReportRange(Input, &MsgRangeError());
        // Typing alone only marks the dialog as changed. The field is written by OnChangeValue,
        // which is set separately for each input.
        Input->OnChangeText = [this](QObject*) {
            if (!Loading())
                FraDlgButtons->SetState(true);
        };
    }
    // Ties an input to a function that stores its value in the table. Nothing is stored while the
    // dialog or a column is being loaded, as SetValue would otherwise write the shown and possibly
    // limited value back.
    const auto OnValue = [this](TCustomInput* Input, std::function<void(TMVL_FeldTabelle&)> Store) {
        Input->OnChangeValue = [this, Store](QObject*) {
            if (!Loading() && !FLoadingColumn && Feld())
                Edit(Store);
        };
    };
    // Millimetres on screen, tenths of a millimetre in the table: 0.5 becomes 5. FillControls
    // divides by ten in return.
    const auto Tenths = [](TFloatInput* Input) { return float(Input->Value() * 10); };
    OnValue(FIInhHoeheMin, [=, this](TMVL_FeldTabelle& T) { T.RowHeightMin = Tenths(FIInhHoeheMin); });
    OnValue(FIInhHoeheMax, [=, this](TMVL_FeldTabelle& T) { T.RowHeightMax = Tenths(FIInhHoeheMax); });
    OnValue(FIInhHoeheFix, [=, this](TMVL_FeldTabelle& T) { T.RowHeightFixed = Tenths(FIInhHoeheFix); });
    OnValue(FIHorzFeldAbst, [=, this](TMVL_FeldTabelle& T) { T.MinMarginH = Tenths(FIHorzFeldAbst); });
    OnValue(FIVertFeldAbst, [=, this](TMVL_FeldTabelle& T) { T.MinMarginV = Tenths(FIVertFeldAbst); });
    OnValue(FIHorzTextAbst, [=, this](TMVL_FeldTabelle& T) { T.TextDistH = Tenths(FIHorzTextAbst); });
    OnValue(FIVertTextAbst, [=, this](TMVL_FeldTabelle& T) { T.TextDistV = Tenths(FIVertTextAbst); });
    // A share and not a length: 40 % is stored as 0.4.
    OnValue(FIInhStaerke, [this](TMVL_FeldTabelle& T) { T.ShadowStrength = float(FIInhStaerke->Value() / 100); });
    OnValue(FIInhVersatz, [=, this](TMVL_FeldTabelle& T) { T.ShadowOffset = Tenths(FIInhVersatz); });
    OnValue(FIRahmenDicke, [=, this](TMVL_FeldTabelle& T) { T.CellFrameWidth = Tenths(FIRahmenDicke); });
    OnValue(FIHorzAbstand, [=, this](TMVL_FeldTabelle& T) { T.ColSpacing = Tenths(FIHorzAbstand); });
    OnValue(FIVertAbstand, [=, this](TMVL_FeldTabelle& T) { T.RowSpacing = Tenths(FIVertAbstand); });
    OnValue(FISpKHoeheFix, [=, this](TMVL_FeldTabelle& T) { T.HeadHeight = Tenths(FISpKHoeheFix); });
    OnValue(IIAufnAnz, [this](TMVL_FeldTabelle& T) { T.MaxRecordings = IIAufnAnz->Value(); });
    TTabLinie TMVL_FeldTabelle::*const LineMembers[4] = {&TMVL_FeldTabelle::HorzOuterLines,
                                                         &TMVL_FeldTabelle::HorzSepLines,
                                                         &TMVL_FeldTabelle::VertOuterLines,
                                                         &TMVL_FeldTabelle::VertSepLines};
    for (int I = 0; I < 4; ++I) {
        TTabLineControls& L = Linien[I];
        // Copied into a local variable so that the handlers below capture the member pointer by
        // value. A reference into the array would dangle once the constructor has returned.
        TTabLinie TMVL_FeldTabelle::*Member = LineMembers[I];
        OnValue(L.Dicke, [=](TMVL_FeldTabelle& T) { (T.*Member).Width = Tenths(L.Dicke); });
        connect(L.Check, &QCheckBox::clicked, this, [this, Member, Panel = L.Panel](bool On) {
            if (Loading() || FLoadingColumn || !Feld())
                return;
            Panel->setEnabled(On);
            Edit([=](TMVL_FeldTabelle& T) { (T.*Member).On = On; });
        });
        connect(L.Stil, &QComboBox::currentIndexChanged, this, [this, Member](int Index) {
            if (!Loading() && !FLoadingColumn && Feld() && Index >= 0)
                Edit([=](TMVL_FeldTabelle& T) { (T.*Member).DashStyle = quint8(Index); });
        });
    }
    // The same as OnValue, for buttons. The inner function captures by reference, which works
    // because Edit runs it before returning. For radio buttons Store ignores the state, since the
    // click itself says which one was chosen.
    const auto OnCheck = [this](QAbstractButton* Button, std::function<void(TMVL_FeldTabelle&, bool)> Store) {
        connect(Button, &QAbstractButton::clicked, this, [this, Store](bool On) {
            if (!Loading() && !FLoadingColumn && Feld())
                Edit([&](TMVL_FeldTabelle& T) { Store(T, On); });
        });
    };
    OnCheck(CBDynBreite, [](TMVL_FeldTabelle& T, bool On) { T.FitFrameWidth = On; });
    OnCheck(CBDynHoehe, [](TMVL_FeldTabelle& T, bool On) { T.FitFrameHeight = On; });
    OnCheck(RBInhHoeheAuto, [this](TMVL_FeldTabelle& T, bool) {
        T.RowHeightAuto = true;
        PnInhHoeheAuto->setEnabled(true);
        PnInhHoeheFest->setEnabled(false);
    });
    OnCheck(RBInhHoeheFest, [this](TMVL_FeldTabelle& T, bool) {
        T.RowHeightAuto = false;
        PnInhHoeheAuto->setEnabled(false);
        PnInhHoeheFest->setEnabled(true);
    });
    OnCheck(CBInhSchatten, [this](TMVL_FeldTabelle& T, bool On) {
        T.CellShadow = On;
        PnInhSchatten->setEnabled(On);
    });
    for (int Kind = 0; Kind < 6; ++Kind)
        OnCheck(RBRahmen[Kind], [this, Kind](TMVL_FeldTabelle& T, bool) {
            // The button's number is the stored kind. The panels follow at once, as a click does
            // not reload the controls.
            T.CellFrame = quint8(Kind);
            UpdateCellFramePanels(Kind);
        });
    OnCheck(CBInhRahmenSpk, [](TMVL_FeldTabelle& T, bool On) { T.CellFrameWithHeads = On; });
    OnCheck(CBZwrSpKoepfe, [](TMVL_FeldTabelle& T, bool On) { T.GapFillWithHeads = On; });
    OnCheck(CBAuchSpKoepfe, [](TMVL_FeldTabelle& T, bool On) { T.SepLinesWithHeads = On; });
    OnCheck(CBSpKAnzeigen, [this](TMVL_FeldTabelle& T, bool On) {
        T.ShowHeads = On;
        // Has to come before UpdateHeadPanels, which reads the enabled state of this panel.
        PnSpKoepfe->setEnabled(On);
        UpdateHeadPanels();
    });
    OnCheck(RBSpKHoeheAuto, [this](TMVL_FeldTabelle& T, bool) {
        T.HeadHeightAuto = true;
        UpdateHeadPanels();
    });
    OnCheck(RBSpKHoeheFix, [this](TMVL_FeldTabelle& T, bool) {
        T.HeadHeightAuto = false;
        UpdateHeadPanels();
    });
    OnCheck(RBSpKFueKomplett, [](TMVL_FeldTabelle& T, bool) { T.HeadFillWholeRow = true; });
    OnCheck(RBSpKFueEinzeln, [](TMVL_FeldTabelle& T, bool) { T.HeadFillWholeRow = false; });
    // An index of -1 means that the list has no current entry; it is not a value to store and
    // would turn into 255 in the quint8 members.
    const auto OnChoice = [this](QComboBox* Box, std::function<void(TMVL_FeldTabelle&, int)> Store) {
        connect(Box, &QComboBox::currentIndexChanged, this, [this, Store](int Index) {
            if (!Loading() && !FLoadingColumn && Feld() && Index >= 0)
                Edit([&](TMVL_FeldTabelle& T) { Store(T, Index); });
        });
    };
    OnChoice(CBHorzAusr, [](TMVL_FeldTabelle& T, int I) { T.TableAlignH = quint8(I); });
    OnChoice(CBVertAusr, [](TMVL_FeldTabelle& T, int I) { T.TableAlignV = quint8(I); });
    OnChoice(CBRahmenStil, [](TMVL_FeldTabelle& T, int I) { T.CellFrameDash = quint8(I); });

    // Where the rows come from.
    connect(RBDatenquelle, &QRadioButton::clicked, this, [this] {
        if (Loading() || FLoadingColumn || !Feld())
            return;
        // The cells stay in the grid when the source is chosen; they merely can no longer be
        // edited.
        Edit([](TMVL_FeldTabelle& T) { T.FixedContent = false; });
        PnDatenquelle->setEnabled(true);
        PnFesterInhalt->setEnabled(false);
        SGInhalte->setEditTriggers(QAbstractItemView::NoEditTriggers);
        SGInhalte->viewport()->update();
    });
    connect(RBFesterInhalt, &QRadioButton::clicked, this, [this] {
        if (Loading() || FLoadingColumn || !Feld())
            return;
        // Has to come before UpdateContentGrid, which decides from FixedContent whether the cells
        // may be edited.
        Edit([](TMVL_FeldTabelle& T) { T.FixedContent = true; });
        PnDatenquelle->setEnabled(false);
        PnFesterInhalt->setEnabled(true);
        UpdateContentGrid();
        UpdateRowButtons();
    });
    // Dragging a row's number onto another row moves the row.
    EnableRowMoving(SGInhalte, 1, [this](int From, int To) { MoveRow(From, To); });
    connect(BtnZeHinzufuegen, &QPushButton::clicked, this, [this] { AddRow(false); });
    connect(BtnZeEinfuegen, &QPushButton::clicked, this, [this] { AddRow(true); });
    connect(BtnZeEntfernen, &QPushButton::clicked, this, [this] { RemoveRow(); });
    // A typed cell reaches the table once typing pauses.
    connect(SGInhalte, &QTableWidget::itemChanged, this, [this] {
        // Only edits in the cells get here: the functions that fill the grid or shift its rows
        // block its signals meanwhile. The typed text stays in the grid alone until
        // TakeDelayedEdit copies it.
        if (Loading() || FLoadingColumn || !Feld())
            return;
        FraDlgButtons->SetState(true);
        StartDelayedPreview();
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int Index) {
        // Changes on the columns page only set the flag, so the contents grid is rebuilt once,
        // when it is about to be seen, and not at every letter of a heading.
        if (FGridOutdated && Index == pgInhalte && Feld()) {
            FillContentGrid();
            FGridOutdated = false;
        }
        // Leaving the contents takes the grid at once.
        if (Index != pgInhalte && Timer1->isActive())
            FlushDelayedPreview();
    });
}

// Takes the focus from a cell editor or input while the members its handlers use still exist; the
// widgets themselves are deleted later, in the QWidget destructor.
TDlgFeldTabelle::~TDlgFeldTabelle()
{
    if (QWidget* Focused = focusWidget())
        Focused->clearFocus();
}

// Builds a strip of two rows, the column's number above its heading, and below it one set of
// controls for the column chosen there. The handlers look up FColumn when they run, so the same
// controls serve whichever column LoadColumn has shown last.
void TDlgFeldTabelle::BuildColumnsPage(QWidget* Page)
{
    SGSpalten = MakeGrid(Page, "SGSpalten");
    SGSpalten->setRowCount(2);
    SGSpalten->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGSpalten->setSelectionMode(QAbstractItemView::SingleSelection);
    SGSpalten->verticalHeader()->setDefaultSectionSize(20);
    // Two rows of 20 pixels, the frame on both sides and 18 pixels to spare. The 20 has to agree
    // with the section size set just before.
    SGSpalten->setFixedHeight(2 * 20 + 2 * SGSpalten->frameWidth() + 18);
    BtnSpHinzufuegen = Named(new QPushButton(QStringLiteral("Spalte hinzufügen"), Page), "BtnSpHinzufuegen");
    BtnSpEinfuegen = Named(new QPushButton(QStringLiteral("Spalte einfügen"), Page), "BtnSpEinfuegen");
    BtnSpEntfernen = Named(new QPushButton(QStringLiteral("Spalte entfernen"), Page), "BtnSpEntfernen");

    auto* Scroll = new QScrollArea(Page);
    Scroll->setWidgetResizable(true);
    // Created without a parent, as setWidget makes the scroll area its owner.
    GBSpalte = Named(new QGroupBox(QStringLiteral("Spalte 1")), "GBSpalte");
    Scroll->setWidget(GBSpalte);
    EdtTitel = Named(new QLineEdit(GBSpalte), "EdtTitel");
    CBQuelle = Named(new TDataComboBox(GBSpalte), "CBQuelle");
    CBQuelle->setMinimumWidth(240);
    auto* GBBreite = new QGroupBox(QStringLiteral("Breite:"), GBSpalte);
    RBBreiteFest = Named(new QRadioButton(QStringLiteral("fest:"), GBBreite), "RBBreiteFest");
    RBBreiteRelativ = Named(new QRadioButton(QStringLiteral("relativ:"), GBBreite), "RBBreiteRelativ");
    RBBreiteAuto = Named(new QRadioButton(QStringLiteral("automatisch:"), GBBreite), "RBBreiteAuto");
    PnBreiteFest = Panel(GBBreite, "PnBreiteFest");
    FIBreiteFest = MakeFloatInput(PnBreiteFest, "FIBreiteFest", 1, 100, 1, 1);
    PnBreiteFest->setLayout(Row({FIBreiteFest, Caption(QStringLiteral("mm"), PnBreiteFest)}));
    PnBreiteRelativ = Panel(GBBreite, "PnBreiteRelativ");
    // Zero is a valid entry with a meaning of its own, as its caption tells: the column takes what
    // is left.
    FIBreiteRelativ = MakeFloatInput(PnBreiteRelativ, "FIBreiteRelativ", 0, 100, 1, 1);
    PnBreiteRelativ->setLayout(
        Row({FIBreiteRelativ, Caption(QStringLiteral("in % der Feldbreite; 0 = Rest"), PnBreiteRelativ)}));
    PnBreiteAuto = Panel(GBBreite, "PnBreiteAuto");
    FIBreiteMax = MakeFloatInput(PnBreiteAuto, "FIBreiteMax", 1, 200, 1, 1);
    PnBreiteAuto->setLayout(Row({FIBreiteMax, Caption(QStringLiteral("mm (maximale Breite)"), PnBreiteAuto)}));
    for (QWidget* P : {PnBreiteFest, PnBreiteRelativ, PnBreiteAuto})
        P->layout()->setContentsMargins(0, 0, 0, 0);
    auto* WidthGrid = new QGridLayout(GBBreite);
    WidthGrid->addWidget(RBBreiteFest, 0, 0);
    WidthGrid->addWidget(PnBreiteFest, 0, 1);
    WidthGrid->addWidget(RBBreiteRelativ, 1, 0);
    WidthGrid->addWidget(PnBreiteRelativ, 1, 1);
    WidthGrid->addWidget(RBBreiteAuto, 2, 0);
    WidthGrid->addWidget(PnBreiteAuto, 2, 1);
    CBSpWordBreak = Named(new QCheckBox(QStringLiteral("Zu langer Text auf mehrere Zeilen umbrechen"), GBSpalte),
                          "CBSpWordBreak");
    // Both groups have the same controls; the last argument tells their handlers whether to write
    // the heading's font or that of the cells.
    BuildFontGroup(SpK, GBSpalte, QStringLiteral("Spaltenkopf:"), "SpK", true);
    BuildFontGroup(Inh, GBSpalte, QStringLiteral("Inhalte:"), "Inh", false);
    auto* GBFuellung = new QGroupBox(QStringLiteral("Füllung:"), GBSpalte);
    RBFueKomplett = Named(new QRadioButton(QStringLiteral("Komplette Spalte"), GBFuellung), "RBFueKomplett");
    RBFueEinzeln = Named(new QRadioButton(QStringLiteral("Jede Zelle einzeln"), GBFuellung), "RBFueEinzeln");
    CBFueAuchSpK = Named(new QCheckBox(QStringLiteral("Auch Spaltenkopf"), GBFuellung), "CBFueAuchSpK");
    FraSpaFuellung = Named(new TFraFuellung3(GBFuellung), "FraSpaFuellung");
    auto* FillColumn = new QVBoxLayout(GBFuellung);
    FillColumn->addWidget(FraSpaFuellung);
    auto* FillRow = new QHBoxLayout;
    FillRow->addWidget(RBFueKomplett);
    FillRow->addWidget(RBFueEinzeln);
    FillRow->addWidget(CBFueAuchSpK);
    FillRow->addStretch(1);
    FillColumn->addLayout(FillRow);

    auto* ColumnGrid = new QGridLayout(GBSpalte);
    ColumnGrid->addWidget(Caption(QStringLiteral("Überschrift:"), GBSpalte), 0, 0);
    ColumnGrid->addWidget(EdtTitel, 0, 1);
    ColumnGrid->addWidget(Caption(QStringLiteral("Quelle:"), GBSpalte), 1, 0);
    ColumnGrid->addWidget(CBQuelle, 1, 1);
    ColumnGrid->addWidget(GBBreite, 2, 0, 1, 2);
    ColumnGrid->addWidget(CBSpWordBreak, 3, 0, 1, 2, Qt::AlignLeft);
    ColumnGrid->addWidget(SpK.Group, 0, 2, 3, 1);
    ColumnGrid->addWidget(Inh.Group, 3, 2, 3, 1);
    ColumnGrid->addWidget(GBFuellung, 4, 0, 2, 2);
    ColumnGrid->setColumnStretch(1, 1);
    // The width, the two font groups and the fill choice have topics of
    // their own.
    SetHelpContext(GBBreite, 182);
    SetHelpContext(SpK.Group, 183);
    SetHelpContext(Inh.Group, 184);
    for (QWidget* FillChoice : std::initializer_list<QWidget*>{RBFueKomplett, RBFueEinzeln, CBFueAuchSpK})
        SetHelpContext(FillChoice, 185);

    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(BtnSpHinzufuegen);
    Buttons->addWidget(BtnSpEinfuegen);
    Buttons->addWidget(BtnSpEntfernen);
    Buttons->addStretch(1);
    auto* PageColumn = new QVBoxLayout(Page);
    PageColumn->addWidget(SGSpalten);
    PageColumn->addLayout(Buttons);
    PageColumn->addWidget(Scroll, 1);

    // Choosing a column shows it; adding, inserting and removing change
    // the table's columns.
    connect(SGSpalten, &QTableWidget::currentCellChanged, this, [this](int, int Column) {
        // The test against FColumn spares a reload when only the row of the strip changes.
        if (!Loading() && Feld() && Column >= 0 && Column != FColumn)
            LoadColumn(Column);
    });
    // Dragging a column's "Sp." cell onto another column moves the column
    // with its contents.
    EnableColumnMoving(SGSpalten, 0, [this](int From, int To) {
        if (Loading() || FLoadingColumn || !Feld())
            return;
        // The table is changed first, then the strip is refilled from it. Updating the strip first
        // would only show the old order again.
        Edit([=](TMVL_FeldTabelle& T) { T.MoveSpalte(From, To); });
        FillColumnGrid();
        {
            // With signals on, the handler above would decide whether to load. It skips an
            // unchanged number, yet after moving column 1 to place 3 while 3 was shown, place 3
            // holds another column. So the selection is made quietly and LoadColumn called
            // outright.
            const QSignalBlocker QuietGrid(SGSpalten);
            SGSpalten->setCurrentCell(1, To);
        }
        LoadColumn(To);
        FGridOutdated = true;
    });
    connect(BtnSpHinzufuegen, &QPushButton::clicked, this, [this] {
        if (!Feld())
            return;
        // Changes the table without Edit, because ColumnAdded reports the change itself after it
        // has brought the strip and the controls up to date.
        Tabelle()->AddSpalte();
        ColumnAdded(Tabelle()->GetSpaltenCount() - 1);
    });
    connect(BtnSpEinfuegen, &QPushButton::clicked, this, [this] {
        if (!Feld())
            return;
        // The new column is expected at the place of the shown one, which moves to the right;
        // ColumnAdded then shows it under the same number.
        Tabelle()->InsertSpalte(FColumn);
        ColumnAdded(FColumn);
    });
    connect(BtnSpEntfernen, &QPushButton::clicked, this, [this] { RemoveColumn(); });
    connect(EdtTitel, &QLineEdit::textChanged, this, [this](const QString& Text) {
        if (Loading() || FLoadingColumn || !Feld())
            return;
        Edit([&](TMVL_FeldTabelle& T) { T.GetSpalte(FColumn).Caption = Text; });
        // The heading is shown in three places: this input, the strip, which follows at once, and
        // the first row of the contents grid, which is only marked as outdated.
        if (QTableWidgetItem* Item = SGSpalten->item(1, FColumn))
            Item->setText(Text);
        FGridOutdated = true;
    });
    connect(CBQuelle, &QComboBox::currentIndexChanged, this, [this] {
        if (Loading() || FLoadingColumn || !Feld())
            return;
        // The list carries the entry's address as a number, put there in FillControls. The column
        // just refers to the entry and does not copy it.
        auto* Entry = reinterpret_cast<TDataID*>(CBQuelle->GetSelectedObject());
        Edit([&](TMVL_FeldTabelle& T) { T.GetSpalte(FColumn).DataField = Entry; });
    });
    const std::pair<QRadioButton*, quint8> Widths[] = {
        {RBBreiteFest, twmFixed}, {RBBreiteRelativ, twmRelative}, {RBBreiteAuto, twmAuto}};
    for (const auto& [Button, Mode] : Widths)
        connect(Button, &QRadioButton::clicked, this, [this, Mode = Mode] {
            if (Loading() || FLoadingColumn || !Feld())
                return;
            // Only the input of the chosen mode can be used. The values of the other two stay in
            // the column and come back when their mode is chosen again.
            PnBreiteFest->setEnabled(Mode == twmFixed);
            PnBreiteRelativ->setEnabled(Mode == twmRelative);
            PnBreiteAuto->setEnabled(Mode == twmAuto);
            Edit([&](TMVL_FeldTabelle& T) { T.GetSpalte(FColumn).WidthMode = Mode; });
        });
    // The column is looked up at each change and not captured, since adding, moving or deleting
    // columns can put another one in its place.
    const auto OnColumnValue = [this](TFloatInput* Input, std::function<void(TTabSpalte&, double)> Store) {
        Input->OnChangeValue = [this, Input, Store](QObject*) {
            if (!Loading() && !FLoadingColumn && Feld())
                Edit([&](TMVL_FeldTabelle& T) { Store(T.GetSpalte(FColumn), Input->Value()); });
        };
    };
    // The fixed and the largest width are lengths in tenths of a millimetre, so 25 mm is stored as
    // 250. The relative width is a percentage and goes in unscaled.
    OnColumnValue(FIBreiteFest, [](TTabSpalte& S, double V) { S.FixedWidth = float(V * 10); });
    OnColumnValue(FIBreiteRelativ, [](TTabSpalte& S, double V) { S.RelativeWidth = float(V); });
    OnColumnValue(FIBreiteMax, [](TTabSpalte& S, double V) { S.MaxWidth = float(V * 10); });
    const auto OnColumnCheck = [this](QAbstractButton* Button, std::function<void(TTabSpalte&, bool)> Store) {
        connect(Button, &QAbstractButton::clicked, this, [this, Store](bool On) {
            if (!Loading() && !FLoadingColumn && Feld())
                Edit([&](TMVL_FeldTabelle& T) { Store(T.GetSpalte(FColumn), On); });
        });
    };
    OnColumnCheck(CBSpWordBreak, [](TTabSpalte& S, bool On) { S.WordWrap = On; });
    OnColumnCheck(RBFueKomplett, [](TTabSpalte& S, bool) { S.FillWholeColumn = true; });
    OnColumnCheck(RBFueEinzeln, [](TTabSpalte& S, bool) { S.FillWholeColumn = false; });
    OnColumnCheck(CBFueAuchSpK, [](TTabSpalte& S, bool On) { S.FillHead = On; });
    for (TTabFontControls* C : {&SpK, &Inh}) {
        const bool Head = C == &SpK;
        // The stored numbers differ from the order on screen: left is 0, right 1 and centred 2,
        // while the group shows centred in the middle. Vertically top, middle and bottom are 0, 1
        // and 2. LoadFont reads the same numbers back.
        const std::pair<QRadioButton*, quint8> HAlign[] = {{C->RBLinks, 0}, {C->RBRechts, 1}, {C->RBZentriert, 2}};
        for (const auto& [Button, Code] : HAlign)
            OnColumnCheck(Button, [Head, Code = Code](TTabSpalte& S, bool) { (Head ? S.HeadAlignH : S.CellAlignH) = Code; });
        const std::pair<QRadioButton*, quint8> VAlign[] = {{C->RBOben, 0}, {C->RBMittig, 1}, {C->RBUnten, 2}};
        for (const auto& [Button, Code] : VAlign)
            OnColumnCheck(Button, [Head, Code = Code](TTabSpalte& S, bool) { (Head ? S.HeadAlignV : S.CellAlignV) = Code; });
    }
}

// Builds the controls for one font of a column, heading or cells, and their handlers. Tag becomes
// part of the object names: "SpK" gives CBSpKArt, CoBSpKArt and so on. The alignment buttons are
// only created here; BuildColumnsPage connects them.
void TDlgFeldTabelle::BuildFontGroup(TTabFontControls& C, QWidget* Parent, const QString& Title, const char* Tag,
                                     bool Head)
{
    const QByteArray T(Tag);
    C.Group = Named(new QGroupBox(Title, Parent), QByteArray("GB" + T).constData());
    const auto Box = [&](const QString& Text, const char* Kind) {
        return Named(new QCheckBox(Text, C.Group), QByteArray("CB" + T + Kind).constData());
    };
    C.CBArt = Box(QStringLiteral("Art:"), "Art");
    C.CoBArt = Named(new QComboBox(C.Group), QByteArray("CoB" + T + "Art").constData());
    // Filled before the handler is connected further down, so the first index change writes no
    // font name.
    C.CoBArt->addItems(FontNameList());
    C.CBStyle = Box(QStringLiteral("Schnitt:"), "Style");
    C.CoBStyle = Named(new TDataComboBox(C.Group), QByteArray("CoB" + T + "Style").constData());
    C.CBGroesse = Box(QStringLiteral("Größe:"), "Groesse");
    C.FIGroesse = MakeFloatInput(C.Group, QByteArray("FI" + T + "Groesse").constData(), 4, 72, 1, 1);
    C.CBFarbe = Box(QStringLiteral("Farbe:"), "Farbe");
    C.CoBFarbe = MakeColourList(C.Group, QByteArray("CoB" + T + "Farbe").constData());
    const auto Radio = [&](const QString& Text, const char* Kind) {
        return Named(new QRadioButton(Text, C.Group), QByteArray("RB" + T + Kind).constData());
    };
    auto* HGroup = new QGroupBox(QStringLiteral("Horz. Ausrichtung:"), C.Group);
    C.RBLinks = Radio(QStringLiteral("linksbündig"), "Links");
    C.RBZentriert = Radio(QStringLiteral("zentriert"), "Zentriert");
    C.RBRechts = Radio(QStringLiteral("rechtsbündig"), "Rechts");
    auto* HColumn = new QVBoxLayout(HGroup);
    for (QRadioButton* B : {C.RBLinks, C.RBZentriert, C.RBRechts}) {
        // Qt lets radio buttons exclude one another within one parent. Each alignment therefore
        // needs its group box as parent; with all six in C.Group, choosing "oben" would clear the
        // horizontal choice.
        B->setParent(HGroup);
        HColumn->addWidget(B);
    }
    auto* VGroup = new QGroupBox(QStringLiteral("Vert. Ausrichtung:"), C.Group);
    C.RBOben = Radio(QStringLiteral("oben"), "Oben");
    C.RBMittig = Radio(QStringLiteral("mittig"), "Mittig");
    C.RBUnten = Radio(QStringLiteral("unten"), "Unten");
    auto* VColumn = new QVBoxLayout(VGroup);
    for (QRadioButton* B : {C.RBOben, C.RBMittig, C.RBUnten}) {
        B->setParent(VGroup);
        VColumn->addWidget(B);
    }
    auto* Grid = new QGridLayout(C.Group);
    Grid->addWidget(C.CBArt, 0, 0, Qt::AlignLeft);
    Grid->addWidget(C.CoBArt, 0, 1);
    Grid->addWidget(C.CBStyle, 1, 0, Qt::AlignLeft);
    Grid->addWidget(C.CoBStyle, 1, 1);
    Grid->addWidget(C.CBGroesse, 2, 0, Qt::AlignLeft);
    Grid->addWidget(C.FIGroesse, 2, 1, Qt::AlignLeft);
    Grid->addWidget(C.CBFarbe, 3, 0, Qt::AlignLeft);
    Grid->addWidget(C.CoBFarbe, 3, 1);
    auto* Aligns = new QHBoxLayout;
    Aligns->addWidget(HGroup);
    Aligns->addWidget(VGroup);
    Grid->addLayout(Aligns, 4, 0, 1, 2);

    // Each override flag enables its value; the values write the font.
    TTabFontControls* P = &C;
    const auto Flag = [this, Head](QCheckBox* Check, QWidget* Value, bool TFontInfo::*Member) {
        connect(Check, &QCheckBox::clicked, this, [this, Value, Member, Head](bool On) {
            // The input follows the check box in any case; the tests after it only guard the write
            // to the font.
            Value->setEnabled(On);
            if (Loading() || FLoadingColumn || !Feld())
                return;
            EditedFont(Head)->*Member = On;
            // The font has been written already, through EditedFont. The empty function merely
            // lets Edit report the change.
            Edit([](TMVL_FeldTabelle&) {});
        });
    };
    Flag(C.CBArt, C.CoBArt, &TFontInfo::OverrideName);
    Flag(C.CBStyle, C.CoBStyle, &TFontInfo::OverrideStyle);
    Flag(C.CBGroesse, C.FIGroesse, &TFontInfo::OverrideSize);
    Flag(C.CBFarbe, C.CoBFarbe, &TFontInfo::OverrideColor);
    const auto FillStyles = [P](const QString& Family) {
        TStringObjects Styles;
        FillFontStyleList(Family, Styles);
        // Clearing and refilling moves the current index, and the handler of the style list would
        // take that for a choice and overwrite the font's style.
        const QSignalBlocker Quiet(P->CoBStyle);
        P->CoBStyle->clear();
        for (const TStringObject& S : Styles)
            P->CoBStyle->AddItem(S.Text, qintptr(S.Object));
    };
    connect(C.CoBArt, &QComboBox::currentIndexChanged, this, [this, P, Head, FillStyles](int Index) {
        if (Loading() || FLoadingColumn || !Feld() || Index < 0)
            return;
        // The chosen style bits stay, also where the family lacks them.
        const quint8 Kept = P->CoBStyle->currentIndex() >= 0 ? quint8(P->CoBStyle->GetSelectedObject() & 3) : 0;
        TFontInfo* Font = EditedFont(Head);
        Font->SetName(P->CoBArt->currentText());
        FillStyles(P->CoBArt->currentText());
        {
            const QSignalBlocker Quiet(P->CoBStyle);
            // First picks an entry by the lowest bit alone, then looks for an exact match: with 3
            // kept, the entry for 1 is tried and the one for 3 replaces it if the family has it.
            // The loop can start at 1, as row 0 is left to the first step.
            P->CoBStyle->SelectObject(Kept & 1);
            for (int I = 1; I < P->CoBStyle->count(); ++I)
                if (P->CoBStyle->Object(I) == Kept)
                    P->CoBStyle->setCurrentIndex(I);
        }
        // Written from the kept bits and not from the list, which may show another style when the
        // family lacks this one.
        Font->SetStyle(Kept);
        Edit([](TMVL_FeldTabelle&) {});
    });
    connect(C.CoBStyle, &QComboBox::currentIndexChanged, this, [this, P, Head](int Index) {
        if (Loading() || FLoadingColumn || !Feld() || Index < 0)
            return;
        EditedFont(Head)->SetStyle(quint8(P->CoBStyle->GetSelectedObject() & 3));
        Edit([](TMVL_FeldTabelle&) {});
    });
    C.FIGroesse->OnChangeValue = [this, P, Head](QObject*) {
        if (Loading() || FLoadingColumn || !Feld())
            return;
        EditedFont(Head)->SetSize(float(P->FIGroesse->Value()));
        Edit([](TMVL_FeldTabelle&) {});
    };
    // Uses activated, which only a choice by the user emits, also when the entry is the current
    // one already. Selecting a colour from code does not come back here.
    connect(C.CoBFarbe, &QComboBox::activated, this, [this, P, Head](int Index) {
        if (Loading() || FLoadingColumn || !Feld() || Index < 0)
            return;
        TFontInfo* Font = EditedFont(Head);
        // Starts the colour dialog on the font's present colour, turned into the order of bytes
        // that the dialog and the list use.
        quint32 Colour = ClassicOf(Font->GetColor());
        if (P->CoBFarbe->itemData(Index).toLongLong() == MoreColoursData) {
            if (!TDlgColors::Execute(Colour, false, this)) {
                // After a cancel the list would go on showing "Weitere Farben ..." as the chosen
                // colour; this puts it back to the font's own, which has not been touched.
                SelectColour(P->CoBFarbe, ClassicOf(Font->GetColor()));
                return;
            }
            SelectColour(P->CoBFarbe, Colour);
        } else {
            Colour = quint32(P->CoBFarbe->itemData(Index).toLongLong());
        }
        // The list's colours have no alpha, so the upper byte is filled in to make the colour
        // opaque.
        Font->SetColor(ColorToARGB(Colour) | 0xFF000000u);
        Edit([](TMVL_FeldTabelle&) {});
    });
}

// Casts without a check, so the dialog has to be opened on a table field. Null when there is no
// field.
TMVL_FeldTabelle* TDlgFeldTabelle::Tabelle() const
{
    return static_cast<TMVL_FeldTabelle*>(Feld());
}

// The common last step of the handlers: applies the change to the table, then reports it. The
// change runs before the call returns, so it may capture locals by reference. The caller has to
// make sure there is a field, since the table is dereferenced untested.
void TDlgFeldTabelle::Edit(const std::function<void(TMVL_FeldTabelle&)>& Change)
{
    Change(*Tabelle());
    Changed(ProgramSettings.DlgAutoUpdate);
}

// The column keeps ownership of the font. The pointer is meant for immediate use: after a change
// of the columns or of FColumn it has to be fetched again. Needs a field and a valid FColumn.
TFontInfo* TDlgFeldTabelle::EditedFont(bool Head) const
{
    TTabSpalte& S = Tabelle()->GetSpalte(FColumn);
    return Head ? S.HeadFont.get() : S.CellFont.get();
}

// Supplies a blank table without an owner, as the base class does not know the class of the edited
// field.
std::unique_ptr<TFeldBasis> TDlgFeldTabelle::CreateBackup() const
{
    return std::make_unique<TMVL_FeldTabelle>(nullptr, nullptr, 0, 0);
}

int TDlgFeldTabelle::OpeningPage(int Page) const
{
    // Without an area the dialog opens on its first page.
    return Feld() && Feld()->Bereich ? VisibleOpeningPage(*this, Page) : 0;
}

// Gives the frames their change handlers. The fills and the shadow get the addresses of the
// table's own objects when loaded, so their handlers have nothing to copy and just report the
// change.
void TDlgFeldTabelle::ConnectFrames()
{
    const auto Report = [this](QObject*) {
        if (Feld())
            Changed(ProgramSettings.DlgAutoUpdate);
    };
    FraSpaFuellung->OnChange = Report;
    FraZwrFuellung->OnChange = Report;
    FraSpKFuellung->OnChange = [this](QObject*) {
        if (!Feld())
            return;
        // The choice between the whole row and single cells means nothing without a fill, so it
        // follows the frame at once.
        PnSpKFuelleung->setEnabled(Tabelle()->HeadFill->Filled);
        Changed(ProgramSettings.DlgAutoUpdate);
    };
    FraSchatten->OnChange = Report;
    ConnectOutlineFillPage(*this, FOutline);
    FraSchrift->OnChange = [this](QObject*) {
        // The flag is the one thing to copy here; FillControls gave the frame the table's font by
        // address.
        if (Feld())
            Edit([this](TMVL_FeldTabelle& T) { T.UseAreaFont = FraSchrift->UseAreaFont; });
    };
    FraSchrift->OnTextInput = [this](QObject*) { FraDlgButtons->SetState(true); };

    const bool InArea = Feld() && Feld()->Bereich;
    PageControl1->setTabVisible(pgLageGroesse, InArea);
    // The menu built in the constructor does not know yet whether the position page shows for this
    // field.
    BuildTabMenu();
    if (!InArea)
        return;
    ConnectFontPositionFrame(*this, *FraLageGroesse, false, *FraSchrift,
                             [this]() -> const TFontInfo& { return Tabelle()->GetBereichFont(); });
}

// Copies the whole table into the controls and needs a field. Values the lists cannot show fall
// back to a fixed entry on screen, while the table keeps its own. Panels are enabled here
// explicitly, because the click handlers that do so otherwise do not run on setChecked.
void TDlgFeldTabelle::FillControls()
{
    // A delayed edit still waiting belongs to what the grid held before; it must not be carried
    // out on the contents loaded now.
    Timer1->stop();
    TMVL_FeldTabelle* T = Tabelle();
    // "Eigenschaften der Tabelle"
    CBHorzAusr->setCurrentIndex(T->TableAlignH < 3 ? T->TableAlignH : 1);
    // An alignment outside 0 to 2 shows as "oben" here, and as "zentriert" in the list before it.
    CBVertAusr->setCurrentIndex(T->TableAlignV < 3 ? T->TableAlignV : 0);
    FIHorzFeldAbst->SetValue(T->MinMarginH / 10);
    FIVertFeldAbst->SetValue(T->MinMarginV / 10);
    CBDynBreite->setChecked(T->FitFrameWidth);
    CBDynHoehe->setChecked(T->FitFrameHeight);
    (T->RowHeightAuto ? RBInhHoeheAuto : RBInhHoeheFest)->setChecked(true);
    PnInhHoeheAuto->setEnabled(T->RowHeightAuto);
    PnInhHoeheFest->setEnabled(!T->RowHeightAuto);
    FIInhHoeheMin->SetValue(T->RowHeightMin / 10);
    FIInhHoeheMax->SetValue(T->RowHeightMax / 10);
    FIInhHoeheFix->SetValue(T->RowHeightFixed / 10);
    // "Spaltenköpfe"
    CBSpKAnzeigen->setChecked(T->ShowHeads);
    PnSpKoepfe->setEnabled(T->ShowHeads);
    (T->HeadHeightAuto ? RBSpKHoeheAuto : RBSpKHoeheFix)->setChecked(true);
    FISpKHoeheFix->SetValue(T->HeadHeight / 10);
    (T->HeadFillWholeRow ? RBSpKFueKomplett : RBSpKFueEinzeln)->setChecked(true);
    FraSpKFuellung->LoadFill(T->HeadFill.get(), true);
    // Reads the state of PnSpKoepfe and of the height buttons, so it has to come after both have
    // been set.
    UpdateHeadPanels();
    // "Inhalte"
    IIAufnAnz->SetValue(T->MaxRecordings);
    (T->FixedContent ? RBFesterInhalt : RBDatenquelle)->setChecked(true);
    PnDatenquelle->setEnabled(!T->FixedContent);
    PnFesterInhalt->setEnabled(T->FixedContent);
    FillContentGrid();
    // The grid has just been built from the table, so an earlier mark no longer counts.
    FGridOutdated = false;
    // "Zellen"
    FIHorzTextAbst->SetValue(T->TextDistH / 10);
    FIVertTextAbst->SetValue(T->TextDistV / 10);
    CBInhSchatten->setChecked(T->CellShadow);
    PnInhSchatten->setEnabled(T->CellShadow);
    // The share is turned back into per cent: 0.4 shows as 40.
    FIInhStaerke->SetValue(double(T->ShadowStrength) * 100);
    FIInhVersatz->SetValue(T->ShadowOffset / 10);
    // An unknown kind shows as number 0 and also keeps the index inside the six buttons.
    const int Frame = T->CellFrame < 6 ? T->CellFrame : 0;
    RBRahmen[Frame]->setChecked(true);
    UpdateCellFramePanels(Frame);
    FIRahmenDicke->SetValue(T->CellFrameWidth / 10);
    CBRahmenFarbe->SetARGB(T->CellFrameColour);
    CBRahmenStil->setCurrentIndex(T->CellFrameDash < DashStyleCount ? T->CellFrameDash : 0);
    CBInhRahmenSpk->setChecked(T->CellFrameWithHeads);
    // "Zwischenräume"
    FIHorzAbstand->SetValue(T->ColSpacing / 10);
    FIVertAbstand->SetValue(T->RowSpacing / 10);
    CBZwrSpKoepfe->setChecked(T->GapFillWithHeads);
    FraZwrFuellung->LoadFill(T->GapFill.get(), true);
    // "Gitterlinien"
    const TTabLinie* Lines[4] = {&T->HorzOuterLines, &T->HorzSepLines, &T->VertOuterLines, &T->VertSepLines};
    // Runs in the order in which the constructor filled Linien; Lines has to list the table's
    // members the same way.
    for (int I = 0; I < 4; ++I) {
        Linien[I].Check->setChecked(Lines[I]->On);
        Linien[I].Panel->setEnabled(Lines[I]->On);
        Linien[I].Dicke->SetValue(Lines[I]->Width / 10);
        Linien[I].Farbe->SetARGB(Lines[I]->Colour);
        Linien[I].Stil->setCurrentIndex(Lines[I]->DashStyle < DashStyleCount ? Lines[I]->DashStyle : 0);
    }
    CBAuchSpKoepfe->setChecked(T->SepLinesWithHeads);
    // The frame pages.
    LoadOutlineFillPage(FOutline, *T);
    FraSchatten->LoadShadow(&T->Schatten);
    FraSchrift->LoadFont(T->TableFont.get(), &T->GetBereichFont(), T->UseAreaFont, QString());
    if (T->Bereich)
        FraLageGroesse->LoadFromField(T, false);

    // The data fields the columns can show.
    TStringObjects Entries;
    FillDataFieldList(Entries, DataGroupRecording, false, true, KestrovaAvailable, OndrilaAvailable);
    // localeAwareCompare sorts by the rules of the user's language, so umlauts stand where a
    // reader looks for them and not after z.
    std::sort(Entries.begin(), Entries.end(),
              [](const TStringObject& A, const TStringObject& B) { return A.Text.localeAwareCompare(B.Text) < 0; });
    {
        // The list's index changes while it is emptied and refilled. With its signals blocked none
        // of this looks like a new source for the column.
        const QSignalBlocker Quiet(CBQuelle);
        CBQuelle->clear();
        for (const TStringObject& Entry : Entries)
            CBQuelle->AddItem(Entry.Text, qintptr(Entry.Object));
    }
    // The strip has to have its columns, and the source list its entries, before LoadColumn can
    // select in them. The dialog starts on the first column.
    FillColumnGrid();
    LoadColumn(0);
}

// Rebuilds the strip from the table, with the number in row 0 and the heading in row 1. setItem
// deletes the item it replaces, so refilling leaves nothing behind. The selection is left to the
// caller, who follows with LoadColumn.
void TDlgFeldTabelle::FillColumnGrid()
{
    // The earlier state is kept and put back, so a caller who has blocked the signals already does
    // not find them on again afterwards.
    const bool Was = SGSpalten->signalsBlocked();
    SGSpalten->blockSignals(true);
    const int Count = Tabelle()->GetSpaltenCount();
    SGSpalten->setColumnCount(Count);
    for (int C = 0; C < Count; ++C) {
        const TTabSpalte& S = Tabelle()->GetSpalte(C);
        SGSpalten->setColumnWidth(C, 64);
        auto* Number = new QTableWidgetItem(QStringLiteral("Sp. %1").arg(C + 1));
        Number->setTextAlignment(Qt::AlignCenter);
        Number->setBackground(palette().button());
        SGSpalten->setItem(0, C, Number);
        auto* Heading = new QTableWidgetItem(S.Caption);
        Heading->setTextAlignment(Qt::AlignCenter);
        SGSpalten->setItem(1, C, Heading);
    }
    SGSpalten->blockSignals(Was);
    UpdateColumnButtons();
}

// One column always remains: the button goes off at the last one, and RemoveColumn tests the count
// again itself.
void TDlgFeldTabelle::UpdateColumnButtons()
{
    BtnSpEntfernen->setEnabled(Tabelle() && Tabelle()->GetSpaltenCount() > 1);
}

// Shows one font of the column in its group. An unknown horizontal alignment shows as left, an
// unknown vertical one as middle. It relies on LoadColumn having silenced the handlers, as the
// name, style and size set here would otherwise be written back.
void TDlgFeldTabelle::LoadFont(TTabFontControls& C, const TFontInfo& Font, int AlignH, int AlignV)
{
    C.CoBArt->setCurrentIndex(C.CoBArt->findText(Font.GetName()));
    TStringObjects Styles;
    FillFontStyleList(Font.GetName(), Styles);
    C.CoBStyle->clear();
    for (const TStringObject& S : Styles)
        C.CoBStyle->AddItem(S.Text, qintptr(S.Object));
    const quint8 Bits = Font.GetStyle() & 3;
    // The same two steps as after a change of the family: an entry by the lowest bit first, then
    // the exact one if it exists.
    C.CoBStyle->SelectObject(Bits & 1);
    for (int I = 1; I < C.CoBStyle->count(); ++I)
        if (C.CoBStyle->Object(I) == Bits)
            C.CoBStyle->setCurrentIndex(I);
    C.FIGroesse->SetValue(Font.GetSize());
    SelectColour(C.CoBFarbe, ClassicOf(Font.GetColor()));
    const std::pair<QCheckBox*, QWidget*> Flags[] = {
        {C.CBArt, C.CoBArt}, {C.CBStyle, C.CoBStyle}, {C.CBGroesse, C.FIGroesse}, {C.CBFarbe, C.CoBFarbe}};
    const bool On[] = {Font.OverrideName, Font.OverrideStyle, Font.OverrideSize, Font.OverrideColor};
    for (int I = 0; I < 4; ++I) {
        Flags[I].first->setChecked(On[I]);
        // A value that is not overridden is still shown but cannot be changed until its check box
        // is set.
        Flags[I].second->setEnabled(On[I]);
    }
    (AlignH == 1 ? C.RBRechts : AlignH == 2 ? C.RBZentriert : C.RBLinks)->setChecked(true);
    (AlignV == 0 ? C.RBOben : AlignV == 2 ? C.RBUnten : C.RBMittig)->setChecked(true);
}

// Makes Index the shown column and fills all the column's controls from it. A number outside the
// table is ignored and leaves the former column in place. The strip has to be up to date already.
void TDlgFeldTabelle::LoadColumn(int Index)
{
    TMVL_FeldTabelle* T = Tabelle();
    if (!T || Index < 0 || Index >= T->GetSpaltenCount())
        return;
    // Set before the controls are filled, so the column their handlers refer to is the one being
    // shown.
    FColumn = Index;
    // The handlers of the column's controls write nothing meanwhile.
    FLoadingColumn = true;
    // Keeps setCurrentCell below from calling the strip's handler, which would lead back here.
    const QSignalBlocker QuietGrid(SGSpalten);
    const QSignalBlocker Q1(EdtTitel), Q2(CBQuelle), Q3(SpK.CoBArt), Q4(SpK.CoBStyle), Q5(Inh.CoBArt), Q6(Inh.CoBStyle);
    TTabSpalte& S = T->GetSpalte(Index);
    GBSpalte->setTitle(QStringLiteral("Spalte %1").arg(Index + 1));
    SGSpalten->setCurrentCell(1, Index);
    EdtTitel->setText(S.Caption);
    CBQuelle->SelectObject(qintptr(S.DataField));
    (S.WidthMode == twmRelative ? RBBreiteRelativ : S.WidthMode == twmAuto ? RBBreiteAuto : RBBreiteFest)->setChecked(true);
    // Compares with each mode in turn, as the click handler does, so exactly the input that
    // belongs to the stored mode can be used.
    PnBreiteFest->setEnabled(S.WidthMode == twmFixed);
    PnBreiteRelativ->setEnabled(S.WidthMode == twmRelative);
    PnBreiteAuto->setEnabled(S.WidthMode == twmAuto);
    FIBreiteFest->SetValue(S.FixedWidth / 10);
    // The only one of the three widths that is not divided by ten, being a percentage.
    FIBreiteRelativ->SetValue(S.RelativeWidth);
    FIBreiteMax->SetValue(S.MaxWidth / 10);
    CBSpWordBreak->setChecked(S.WordWrap);
    LoadFont(SpK, *S.HeadFont, S.HeadAlignH, S.HeadAlignV);
    LoadFont(Inh, *S.CellFont, S.CellAlignH, S.CellAlignV);
    FraSpaFuellung->LoadFill(S.ColumnFill.get(), true);
    (S.FillWholeColumn ? RBFueKomplett : RBFueEinzeln)->setChecked(true);
    CBFueAuchSpK->setChecked(S.FillHead);
    // Until here the column handlers store nothing. A return added further up would have to reset
    // the flag too, or the page would stop taking input.
    FLoadingColumn = false;
}

// Follows the creation of a column, which has to be in the table already at Index. The strip is
// rebuilt before LoadColumn selects in it, and the focus goes to the heading so that it can be
// typed right away.
void TDlgFeldTabelle::ColumnAdded(int Index)
{
    FillColumnGrid();
    LoadColumn(Index);
    Changed(ProgramSettings.DlgAutoUpdate);
    EdtTitel->setFocus();
    FGridOutdated = true;
}

// True only for an explicit yes; closing the box in another way leaves everything as it is. What,
// Number and Heading fill the placeholders in this order, so the first line reads for example
// "Soll die Spalte 2 (Titel) ".
bool TDlgFeldTabelle::AskDelete(const QString& What, int Number, const QString& Heading)
{
    // One question for columns and rows, under the title it has always had.
    TExtDialog DlgLoeschen(this);
    DlgLoeschen.Title = QStringLiteral("Spalte löschen?");
    DlgLoeschen.DialogType = mtConfirmation;
    DlgLoeschen.SetBtnSystem(mbYes | mbNo);
    DlgLoeschen.Position = poActiveCenter;
    DlgLoeschen.Info = {QStringLiteral("Soll die %s %d %s "), QStringLiteral("wirklich gelöscht werden?")};
    return DlgLoeschen.ExecuteFmtArgs(What, Number, Heading) == mrYes;
}

void TDlgFeldTabelle::RemoveColumn()
{
    TMVL_FeldTabelle* T = Tabelle();
    if (!T || T->GetSpaltenCount() <= 1)
        return;
    // Copied before the column is deleted, and put in brackets only if there is one, so a column
    // without a heading leaves no empty pair.
    const QString Heading = T->GetSpalte(FColumn).Caption;
    if (!AskDelete(QStringLiteral("Spalte"), FColumn + 1,
                   Heading.isEmpty() ? QString() : QStringLiteral("(") + Heading + QStringLiteral(")")))
        return;
    T->DeleteSpalte(FColumn);
    FillColumnGrid();
    // After deleting the last of three columns FColumn is 2 but only 0 and 1 are left, so 1 is
    // shown. Otherwise the right neighbour has moved to the same number and is loaded there.
    LoadColumn(std::min(FColumn, T->GetSpaltenCount() - 1));
    Changed(ProgramSettings.DlgAutoUpdate);
    FGridOutdated = true;
}

// Rebuilds the contents grid from the table. Cells are held by column; column 0 of the grid takes
// the row numbers and row 0 the headings, so the contents begin at row 1, column 1. What was typed
// but not yet taken over is lost, so pending edits have to be taken or dropped first.
void TDlgFeldTabelle::FillContentGrid()
{
    TTabGrid Grid;
    Tabelle()->SaveToGrid(Grid);
    const bool Was = SGInhalte->signalsBlocked();
    // Without this each new item would emit itemChanged and start a delayed edit that writes the
    // same contents back.
    SGInhalte->blockSignals(true);
    SGInhalte->clear();
    SGInhalte->setColumnCount(int(Grid.Cells.size()));
    SGInhalte->setRowCount(Grid.RowCount);
    for (int C = 0; C < int(Grid.Cells.size()); ++C) {
        SGInhalte->setColumnWidth(C, C == 0 ? 30 : Grid.ColWidths[C]);
        for (int R = 0; R < Grid.RowCount; ++R) {
            // A column with fewer entries than the grid has rows is filled up with empty cells.
            // Every place gets an item, which the row functions rely on when they read item(R, C)
            // untested.
            auto* Item = new QTableWidgetItem(C == 0 ? (R == 0 ? QString() : QString::number(R))
                                                     : (R < Grid.Cells[C].size() ? Grid.Cells[C][R] : QString()));
            // The number column and the heading row are fixed.
            if (C == 0 || R == 0) {
                // Without the editable and selectable flags these cells stay fixed even when all
                // edit triggers are on.
                Item->setFlags(Qt::ItemIsEnabled);
                Item->setBackground(palette().button());
                Item->setTextAlignment(Qt::AlignVCenter | (C == 0 ? Qt::AlignRight : Qt::AlignLeft));
            }
            SGInhalte->setItem(R, C, Item);
        }
        SGInhalte->setRowHeight(0, 22);
    }
    for (int R = 1; R < Grid.RowCount; ++R)
        SGInhalte->setRowHeight(R, 18);
    SGInhalte->blockSignals(Was);
    UpdateContentGrid();
    UpdateRowButtons();
}

// Fewer than two rows means that there is only the heading row, so there is nothing to edit and
// the grid is switched off. Editing also needs FixedContent, which therefore has to be set before
// the call.
void TDlgFeldTabelle::UpdateContentGrid()
{
    const bool Rows = SGInhalte->rowCount() >= 2;
    SGInhalte->setEnabled(Rows);
    SGInhalte->setEditTriggers(Rows && Tabelle() && Tabelle()->FixedContent ? QAbstractItemView::AllEditTriggers
                                                                           : QAbstractItemView::NoEditTriggers);
    SGInhalte->viewport()->update();
}

// Row 0 holds the headings and does not count as a row to remove.
void TDlgFeldTabelle::UpdateRowButtons()
{
    BtnZeEntfernen->setEnabled(SGInhalte->rowCount() > 1);
}

// Copies the whole grid into the table, number column and heading row included, in the layout that
// FillContentGrid receives from SaveToGrid. Needs a field. A place without an item counts as empty
// text.
void TDlgFeldTabelle::TakeGrid()
{
    TTabGrid Grid;
    Grid.RowCount = SGInhalte->rowCount();
    Grid.Cells.assign(SGInhalte->columnCount(), QStringList());
    Grid.ColWidths.assign(SGInhalte->columnCount(), 64);
    for (int C = 0; C < SGInhalte->columnCount(); ++C) {
        Grid.ColWidths[C] = SGInhalte->columnWidth(C);
        for (int R = 0; R < Grid.RowCount; ++R) {
            const QTableWidgetItem* Item = SGInhalte->item(R, C);
            Grid.Cells[C].append(Item ? Item->text() : QString());
        }
    }
    Tabelle()->LoadFromGrid(Grid);
}

// The other half of the delayed preview: the handler of the grid only starts the wait, and the
// typed cells reach the table here.
void TDlgFeldTabelle::TakeDelayedEdit()
{
    TakeGrid();
}

// Adds an empty row at the end, or at the current row if Insert is set. TakeGrid near the end
// copies all cells, so text typed shortly before goes along and the stopped timer loses nothing.
void TDlgFeldTabelle::AddRow(bool Insert)
{
    if (!Feld())
        return;
    Timer1->stop();
    // The heading row cannot be the place to insert; without a selection, or on row 0, row 1 is
    // used.
    const int Current = std::max(SGInhalte->currentRow(), 1);
    {
        // Limited to this block: the items are set without signals, while the selection made
        // afterwards is announced as usual.
        const QSignalBlocker Quiet(SGInhalte);
        const int Row = SGInhalte->rowCount();
        SGInhalte->insertRow(Row);
        SGInhalte->setRowHeight(Row, 18);
        for (int C = 0; C < SGInhalte->columnCount(); ++C) {
            auto* Item = new QTableWidgetItem(C == 0 ? QString::number(Row) : QString());
            if (C == 0) {
                Item->setFlags(Qt::ItemIsEnabled);
                Item->setBackground(palette().button());
                Item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            SGInhalte->setItem(Row, C, Item);
        }
        // The new row always sits at the end and only texts move, so the numbers in column 0 stay
        // right. With A, B, C in rows 1 to 3 and row 2 current, C and B move down from the bottom
        // up, and the result is A, empty, B, C. Going from the top down would copy B over C.
        if (Insert && Row > 1) {
            // The rows from the current one move down; it becomes empty.
            for (int R = Row; R > Current; --R)
                for (int C = 1; C < SGInhalte->columnCount(); ++C)
                    SGInhalte->item(R, C)->setText(SGInhalte->item(R - 1, C)->text());
            for (int C = 1; C < SGInhalte->columnCount(); ++C)
                SGInhalte->item(Current, C)->setText(QString());
        }
    }
    UpdateContentGrid();
    // By now the grid has one row more, so more than 2 rows here is the same condition as Row > 1
    // above. Without moving, the new last row is selected.
    const int Target = Insert && SGInhalte->rowCount() > 2 ? Current : SGInhalte->rowCount() - 1;
    SGInhalte->setCurrentCell(Target, std::min(1, SGInhalte->columnCount() - 1));
    SGInhalte->setFocus();
    UpdateRowButtons();
    TakeGrid();
    Changed(ProgramSettings.DlgAutoUpdate);
}

// Moves a content row so that it ends up at number To. Only fixed contents can be moved, and row 0
// with the headings is refused both as source and as target.
void TDlgFeldTabelle::MoveRow(int From, int To)
{
    if (Loading() || !Feld() || !Tabelle()->FixedContent || From < 1 || To < 1 || From >= SGInhalte->rowCount()
        || To >= SGInhalte->rowCount())
        return;
    // The waiting edit is not lost, as TakeGrid below reads every cell.
    Timer1->stop();
    {
        const QSignalBlocker Quiet(SGInhalte);
        const int Columns = SGInhalte->columnCount();
        // takeItem passes the items to this function, otherwise removeRow would delete them.
        // setItem gives them back to the grid.
        std::vector<QTableWidgetItem*> Items(Columns);
        for (int C = 0; C < Columns; ++C)
            Items[C] = SGInhalte->takeItem(From, C);
        SGInhalte->removeRow(From);
        // To needs no correction for the row just removed: with A, B, C, D and a move from 1 to 3,
        // B, C, D remain and A goes in at 3, giving B, C, A, D.
        SGInhalte->insertRow(To);
        SGInhalte->setRowHeight(To, 18);
        for (int C = 0; C < Columns; ++C)
            SGInhalte->setItem(To, C, Items[C]);
        // The number travels with its row, so all the numbers are written anew.
        for (int R = 1; R < SGInhalte->rowCount(); ++R)
            SGInhalte->item(R, 0)->setText(QString::number(R));
    }
    SGInhalte->setCurrentCell(To, std::min(1, SGInhalte->columnCount() - 1));
    TakeGrid();
    Changed(ProgramSettings.DlgAutoUpdate);
}

void TDlgFeldTabelle::RemoveRow()
{
    if (!Feld() || SGInhalte->rowCount() <= 1)
        return;
    Timer1->stop();
    // The same rule as in AddRow: without a selection, or on the headings, row 1 is meant. The
    // question names this number, which is also the one shown in the grid.
    const int Current = std::max(SGInhalte->currentRow(), 1);
    if (!AskDelete(QStringLiteral("Zeile"), Current, QString()))
        return;
    {
        const QSignalBlocker Quiet(SGInhalte);
        // The rows below move up by one and keep their old numbers, which the loop after it
        // corrects.
        SGInhalte->removeRow(Current);
        for (int R = 1; R < SGInhalte->rowCount(); ++R)
            SGInhalte->item(R, 0)->setText(QString::number(R));
    }
    // With the last content row gone the grid is switched off and cannot take the focus; otherwise
    // the focus returns from the question to the grid.
    if (SGInhalte->rowCount() <= 1)
        UpdateContentGrid();
    else
        SGInhalte->setFocus();
    UpdateRowButtons();
    TakeGrid();
    Changed(ProgramSettings.DlgAutoUpdate);
}

// The height input needs both, headings that are shown and a fixed height. Reads the controls and
// not the table, so they have to be set before the call.
void TDlgFeldTabelle::UpdateHeadPanels()
{
    PnSpKHoeheFix->setEnabled(PnSpKoepfe->isEnabled() && RBSpKHoeheFix->isChecked());
    if (Feld())
        PnSpKFuelleung->setEnabled(Tabelle()->HeadFill->Filled);
}

// The line width applies to every kind except none, the colour and dash style only to the coloured
// frame.
void TDlgFeldTabelle::UpdateCellFramePanels(int Kind)
{
    PnRahmenDicke->setEnabled(Kind != tcfNone);
    PnRahmenFarbe->setEnabled(Kind == tcfColoured);
}
