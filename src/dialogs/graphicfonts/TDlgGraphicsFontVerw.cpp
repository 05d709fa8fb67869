/*
 * Lists the fonts of the shared pool in a modal window and paints the selected one as a grid
 * beside the list. The selection drives everything: it is turned back into a font pointer in
 * Shown, and the preview and the edit button depend on that pointer. Adding and editing both hand
 * a font to TDlgGraphicFonts and take effect in the pool at once, so closing the window confirms
 * nothing further. The rows are built from font pointers, so the list has to be filled again after
 * the pool has changed.
 */
#include "dialogs/graphicfonts/TDlgGraphicsFontVerw.h"

#include "dialogs/graphicfonts/GraphicFontItems.h"
#include "dialogs/graphicfonts/TDlgGraphicFonts.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/messages/TExtDialog.h"
#include "text/graphicfonts/GraphicFontDrawing.h"
#include "text/graphicfonts/TGraphicFont.h"
#include "text/graphicfonts/TGraphicsFontsPool.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TDlgGraphicsFontVerw::TDlgGraphicsFontVerw(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("DlgGraphicsFontVerw"));
    setWindowTitle(QStringLiteral("Verwaltung der Grafik-Schriften:"));
    SetHelpContext(this, 103);
    auto* Layout = new QGridLayout(this);
    Layout->addWidget(new QLabel(QStringLiteral("Verfügbare Grafik-Schriften:"), this), 0, 0);
    Layout->addWidget(new QLabel(QStringLiteral("Ausgewählte Schrift:"), this), 0, 1);
    LBSchriften = new QListWidget(this);
    LBSchriften->setObjectName(QStringLiteral("LBSchriften"));
    LBSchriften->setItemDelegate(new TGraphicFontItemDelegate(LBSchriften));
    LBSchriften->setMinimumSize(260, 300);
    Layout->addWidget(LBSchriften, 1, 0);
    PBSchrift = new QWidget(this);
    PBSchrift->setObjectName(QStringLiteral("PBSchrift"));
    PBSchrift->setMinimumSize(360, 300);
    // The preview is a plain QWidget without a paint method of its own, so eventFilter catches its
    // paint events and draws the font.
    PBSchrift->installEventFilter(this);
    Layout->addWidget(PBSchrift, 1, 1);
    auto* Buttons = new QVBoxLayout;
    BtnNeu = new QPushButton(QStringLiteral("&Hinzufügen"), this);
    BtnNeu->setObjectName(QStringLiteral("BtnNeu"));
    BtnAendern = new QPushButton(QStringLiteral("&Bearbeiten"), this);
    BtnAendern->setObjectName(QStringLiteral("BtnAendern"));
    BtnLoeschen = new QPushButton(QStringLiteral("&Löschen"), this);
    BtnLoeschen->setObjectName(QStringLiteral("BtnLoeschen"));
    BtnLoeschen->setEnabled(false);
    BtnSchliessen = new QPushButton(QStringLiteral("&Schließen"), this);
    BtnSchliessen->setObjectName(QStringLiteral("BtnSchliessen"));
    BtnHilfe = new QPushButton(QStringLiteral("H&ilfe"), this);
    BtnHilfe->setObjectName(QStringLiteral("BtnHilfe"));
    for (QPushButton* B : {BtnNeu, BtnAendern, BtnLoeschen})
        Buttons->addWidget(B);
    Buttons->addStretch();
    Buttons->addWidget(BtnSchliessen);
    Buttons->addWidget(BtnHilfe);
    Layout->addLayout(Buttons, 1, 2);
    // The shown font follows the selection, not the current row: the list
    // makes its first row current when it takes the focus without selecting it.
    connect(LBSchriften, &QListWidget::itemSelectionChanged, this, &TDlgGraphicsFontVerw::SelectionChanged);
    connect(BtnNeu, &QPushButton::clicked, this, &TDlgGraphicsFontVerw::AddFont);
    connect(BtnAendern, &QPushButton::clicked, this, &TDlgGraphicsFontVerw::EditFont);
    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::accept);
    ConnectHelpButton(BtnHilfe);
}

// Signals of the list are blocked while it is rebuilt, so SelectionChanged does not run on a
// half-filled list; it is called once by hand at the end. If Select is null or not in the pool, no
// row is selected, Shown becomes null and the preview turns grey.
void TDlgGraphicsFontVerw::FillList(const TGraphicFont* Select)
{
    {
        const QSignalBlocker Block(LBSchriften);
        LBSchriften->clear();
        for (TGraphicFont* Font : GraphicFontPool().Fonts()) {
            auto* Item = new QListWidgetItem(Font->Name, LBSchriften);
            Item->setData(Qt::UserRole, GraphicFontItemData(Font));
            // The row must be selected as well as made current, because Shown follows the
            // selection alone.
            if (Font == Select)
                LBSchriften->setCurrentItem(Item, QItemSelectionModel::ClearAndSelect);
        }
    }
    SelectionChanged();
}

void TDlgGraphicsFontVerw::Execute()
{
    FillList();
    exec();
}

void TDlgGraphicsFontVerw::SelectionChanged()
{
    const QList<QListWidgetItem*> Selected = LBSchriften->selectedItems();
    QListWidgetItem* Item = Selected.isEmpty() ? nullptr : Selected.front();
    // The font is looked up through a model index, so the item is first turned into its row. With
    // no selection Shown is null, which also disables editing.
    Shown = Item ? GraphicFontOfItem(LBSchriften->model()->index(LBSchriften->row(Item), 0)) : nullptr;
    BtnAendern->setEnabled(Shown != nullptr);
    PBSchrift->update();
}

bool TDlgGraphicsFontVerw::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == PBSchrift && Event->type() == QEvent::Paint) {
        QPainter Painter(PBSchrift);
        if (!Shown) {
            Painter.fillRect(PBSchrift->rect(), QColor(0xC0, 0xC0, 0xC0));
        } else {
            Painter.fillRect(PBSchrift->rect(), Qt::white);
            TMyGraphics Graphics(&Painter, false, true);
            DrawGraphicFontGrid(Shown, Graphics, PBSchrift->rect());
        }
        // Returning true ends the handling here, so the widget's own painting does not run after
        // the grid is drawn.
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TDlgGraphicsFontVerw::AddFont()
{
    // The new font stays outside the pool while it is edited. On cancel the unique_ptr deletes it
    // and the pool and the list stay as they were.
    auto Font = std::make_unique<TGraphicFont>();
    if (!TDlgGraphicFonts::Execute(*Font, this))
        return;
    // A font saved under an existing name takes that name's place.
    TGraphicFont* Added = GraphicFontPool().Add(std::move(Font));
    // Rows and Shown may still refer to a font whose place was just taken, so the whole list is
    // rebuilt and the added font selected.
    FillList(Added);
}

void TDlgGraphicsFontVerw::EditFont()
{
    // The editor gets the listed font itself, not a copy. The pointer in Shown therefore stays the
    // same and a repaint shows the result.
    if (Shown && TDlgGraphicFonts::Execute(*Shown, this))
        PBSchrift->update();
}
