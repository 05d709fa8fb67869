/*
 * Runs the modal editor for a composite fill on working copies. LoadFill derives one object per
 * layer, pattern and tile kind from the given fill, so edits under one kind survive a look at
 * another. The pages report changes through OnChange, which schedules a repaint; the paint event
 * returns through DrawPreview, which runs StoreFill on a temporary fill, so preview and result
 * come from the same code. Tab indexes serve directly as pattern and tile kinds. FLoading mutes
 * the structure handlers while code, not the user, changes their controls.
 */
#include "dialogs/fill/TDlgFuellung.h"
#include "controls/TEditGrid.h"

#include "controls/Panels.h"
#include "controls/TImgButton.h"
#include "dialogs/fill/ElementPatternPages.h"
#include "dialogs/fill/TFraFuellung.h"
#include "dialogs/fill/TPatternRowsPage.h"
#include "dialogs/fill/TStripesPage.h"
#include "dialogs/fill/TThreadsPage.h"
#include "dialogs/fill/TilePatternPages.h"
#include "dialogs/fill/WovenPatternPages.h"
#include "fills/PatternKinds.h"
#include "fills/TFillInfo.h"
#include "fills/TPatternTileShapes.h"
#include "fills/TPatternTiles.h"
#include "fills/TPatternVichy.h"
#include "fills/TStrukturen.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/FitScrollArea.h"
#include "foundation/runtime/OutsideText.h"
#include "foundation/startup/ProductConstants.h"
#include "platform/gdiplus/TGPImageDecoder.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The preview box of the dialog.
class TPreviewBox : public QWidget
{
public:
    TPreviewBox(TDlgFuellung* Dialog, QWidget* Parent) : QWidget(Parent), FDialog(Dialog) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter Canvas(this);
        FDialog->DrawPreview(Canvas, rect());
    }

private:
    // Not owned: the dialog is also the parent of this box and deletes it.
    TDlgFuellung* FDialog;
};

using TTileCopier = TTilePtr (*)(const TPatternTileBasic&);
// The copy constructors of the six tile shapes, by tile kind.
const TTileCopier TileCopiers[6] = {
    &TPatternTileRechteck::CreateCopy, &TPatternTileRaute::CreateCopy,       &TPatternTileSechseck::CreateCopy,
    &TPatternTileAchteck::CreateCopy,  &TPatternTileEllenbogen::CreateCopy, &TPatternTileParkett::CreateCopy,
};

// Name is read as Latin-1 and Caption as UTF-8, so umlauts, as in "Fäden", belong in the caption
// alone.
struct TPageInfo
{
    const char* Name;
    const char* Caption;
    int HelpContext;
};

// Indexed by pattern kind. The constructor adds the tabs in this order, so an entry's place is
// also its tab index in PCMuster; moving one entry without its constant would label a page with
// another kind's name.
const TPageInfo PatternPageInfos[ptLastKind + 1] = {
    {"TSOhneMuster", "Ohne Muster", 1000}, {"TSBlumen", "Blumen", 1003},   {"TSSterne", "Polygone/Sterne", 1013},
    {"TSKreise", "Kreise", 1012},          {"TSStrahlen", "Strahlen", 1014}, {"TSStreifen", "Streifen", 1015},
    {"TSFaeden", "Fäden", 1004},           {"TSKacheln", "Kacheln", 1007}, {"TSVichy", "Vichy-Muster", 1017},
    {"TSTartan", "Tartan-Muster", 1016},
};

// Indexed by tile kind, in the same order as TileCopiers and the tabs of PCKacheln.
const TPageInfo TilePageInfos[6] = {
    {"TSTileRechteck", "Rechtecke", 1010}, {"TSTileRaute", "Rauten", 1009},
    {"TSTileSechseck", "Sechsecke", 1011}, {"TSTileAchteck", "Achtecke", 1006},
    {"TSTileEllenbogen", "Ellenbogenverband", 1007}, {"TSTileParkett", "Parkettverband", 1008},
};

// Kinds whose elements are painted with the second layer.
bool UsesSecondLayer(int Kind)
{
    // The range test needs the kinds of flowers, stars, circles and rays to stay consecutive. The
    // empty page, stripes, threads and the woven patterns give false.
    return (Kind >= ptFlower && Kind <= ptRays) || Kind == ptTiles;
}

QString DefaultStructureFile(QWidget* Parent)
{
    // Qt's own dialog is used with the read-only option, which keeps the user from renaming or
    // deleting files or making folders while choosing. Cancelling gives an empty string, which
    // StructureAddClick takes as nothing to do.
    QFileDialog Dialog(Parent, QStringLiteral("Datei mit Strukturmuster hinzufügen:"));
    Dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    Dialog.setOption(QFileDialog::ReadOnly, true);
    Dialog.setFileMode(QFileDialog::ExistingFile);
    Dialog.setNameFilters({
        QStringLiteral("Alle (*.gif *.png *.tif *.jpg *.jpeg *.bmp)"),
        QStringLiteral("Graphics Interchange Format (*.gif)"),
        QStringLiteral("Portable Network Graphics (*.png)"),
        QStringLiteral("Tag Image File Format (*.tif)"),
        QStringLiteral("JPEG-Grafikdatei (*.jpg)"),
        QStringLiteral("JPEG-Grafikdatei (*.jpeg)"),
        QStringLiteral("Bitmaps (*.bmp)"),
    });
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return QString();
    return Dialog.selectedFiles().constFirst();
}

// A name in Folder that no file has yet: Name, then Name1, Name2 ... before
// the extension.
QString FreeFileName(const QString& Folder, const QString& Name)
{
    // Folder must end with a slash, as the names are simply joined to it. With "Holz.png" and
    // "Holz1.png" taken, the result is "Holz2.png". Only the last extension is split off, so a
    // taken "a.b.png" becomes "a.b1.png", and a name without extension just gets the number at its
    // end.
    const QFileInfo Info(Name);
    const QString Suffix = Info.suffix().isEmpty() ? QString() : QLatin1Char('.') + Info.suffix();
    QString Used = Name;
    for (int I = 1; QFileInfo::exists(Folder + Used); ++I)
        Used = Info.completeBaseName() + QString::number(I) + Suffix;
    return Used;
}

} // namespace

// ---------------------------------------------------------------------------
// Working layers

void TDlgFuellung::TLayerWork::Load(const TFillBasic& Layer)
{
    // A working object is derived for all four kinds, not just for the layer's own, so the frame
    // can switch kinds and Make has an object to clone for whichever is selected.
    Kind = Layer.Kind;
    Image = TFillImage::CreateFromFill(Layer);
    Blending = TFillBlending::CreateFromFill(Layer);
    Texture = TFillTexture::CreateFromFill(Layer);
    Hatch = TFillHatch::CreateFromFill(Layer);
}

TFillPtr TDlgFuellung::TLayerWork::Make() const
{
    // Cloning leaves the working objects with the dialog, which matters because Make runs at every
    // preview paint and not only at the end. A kind outside the four cases ends as no fill.
    switch (Kind) {
    case fkImage:
        return Image->Clone();
    case fkBlending:
        return Blending->Clone();
    case fkTexture:
        return Texture->Clone();
    case fkHatch:
        return Hatch->Clone();
    default:
        return NoFillPtr();
    }
}

// ---------------------------------------------------------------------------
// Creation

TDlgFuellung::TDlgFuellung(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("DlgFuellung"));
    setWindowTitle(QStringLiteral("Füllung bearbeiten:"));
    setFont(QFont(QStringLiteral("Arial"), 9));
    // Just the default: a caller can put another chooser in its place before the add button is
    // clicked.
    OnChooseStructureFile = DefaultStructureFile;

    PCFuellung = new QTabWidget(this);
    PCFuellung->setObjectName(QStringLiteral("PCFuellung"));
    PCFuellung->setFixedSize(408, 156);
    // Adds one tab holding a fill frame. The frame is handed back through the Frame reference and
    // the page through the return value, since the dialog keeps both.
    const auto LayerPage = [this](const char* Name, const QString& Caption, TFraFuellung*& Frame) {
        auto* Page = new QWidget;
        Page->setObjectName(QString::fromLatin1(Name));
        Frame = new TFraFuellung(Page);
        auto* L = new QVBoxLayout(Page);
        L->setContentsMargins(2, 2, 2, 2);
        L->addWidget(Frame);
        PCFuellung->addTab(Page, Caption);
        return Page;
    };
    TSBGFuellung = LayerPage("TSBGFuellung", QStringLiteral("Hintergrundfüllung"), FraBGFuellung);
    FraBGFuellung->setObjectName(QStringLiteral("FraBGFuellung"));
    TSMusterFuellung = LayerPage("TSMusterFuellung", QStringLiteral("Musterfüllung"), FraPFFuellung);
    FraPFFuellung->setObjectName(QStringLiteral("FraPFFuellung"));
    // Only the kind has to be fetched here. The other settings are in the working objects whose
    // pointers LoadFill gave to the frame, and Make clones them from there.
    FraBGFuellung->OnChange = [this](QObject*) {
        FFirst.Kind = FraBGFuellung->FillKind();
        RepaintPreview();
    };
    FraPFFuellung->OnChange = [this](QObject*) {
        FSecond.Kind = FraPFFuellung->FillKind();
        RepaintPreview();
    };

    CPStruktur = new TVarnCheckPanel(this);
    CPStruktur->setObjectName(QStringLiteral("CPStruktur"));
    CPStruktur->SetCaption(QStringLiteral("Mit Struktur überlagern:"));
    CPStruktur->setFixedWidth(408);
    SGStruktur = new TEditGrid(1, 0, CPStruktur);
    SGStruktur->setObjectName(QStringLiteral("SGStruktur"));
    SGStruktur->horizontalHeader()->hide();
    SGStruktur->verticalHeader()->hide();
    SGStruktur->setRowHeight(0, 40);
    SGStruktur->horizontalHeader()->setDefaultSectionSize(60);
    SGStruktur->setFixedHeight(40 + 2 * SGStruktur->frameWidth() + 18);
    SGStruktur->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SGStruktur->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGStruktur->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGStruktur->setSelectionMode(QAbstractItemView::SingleSelection);
    // The same size as the pictures FillStructureGrid paints, and small enough for the cells of 60
    // by 40.
    SGStruktur->setIconSize(QSize(56, 36));
    TxtKeineStrukturen = new QLabel(QStringLiteral("Es wurden keine Strukturen gefunden bzw. geladen!"), CPStruktur);
    TxtKeineStrukturen->setObjectName(QStringLiteral("TxtKeineStrukturen"));
    TxtKeineStrukturen->setWordWrap(true);
    BtnStrukturAdd = new TImgButton(CPStruktur);
    BtnStrukturAdd->setObjectName(QStringLiteral("BtnStrukturAdd"));
    BtnStrukturAdd->setText(QStringLiteral("+"));
    BtnStrukturAdd->setToolTip(QStringLiteral("Eine neue Struktur(-datei) hinzufügen."));
    BtnStrukturAdd->setFixedWidth(30);
    auto* StructRow = new QHBoxLayout(CPStruktur);
    StructRow->setContentsMargins(6, 22, 6, 6);
    StructRow->addWidget(SGStruktur, 1);
    StructRow->addWidget(TxtKeineStrukturen, 1);
    StructRow->addWidget(BtnStrukturAdd, 0, Qt::AlignTop);
    // LoadFill sets the box under FLoading, so this handler takes over just what the user
    // switches.
    connect(CPStruktur, &TVarnCheckPanel::CheckedChanged, this, [this] {
        if (FLoading)
            return;
        FStructureOn = CPStruktur->Checked();
        RepaintPreview();
    });
    connect(SGStruktur, &QTableWidget::currentCellChanged, this, [this] { StructureCellChanged(); });
    connect(BtnStrukturAdd, &QPushButton::clicked, this, &TDlgFuellung::StructureAddClick);

    PCMuster = new QTabWidget(this);
    PCMuster->setObjectName(QStringLiteral("PCMuster"));
    PCMuster->setMinimumHeight(340);
    // Every pattern's tab shows: the pages are never narrower than their
    // tabs, so none hides behind scroll arrows.
    PCMuster->setUsesScrollButtons(false);
    PCMuster->setElideMode(Qt::ElideNone);
    PCKacheln = new QTabWidget;
    PCKacheln->setObjectName(QStringLiteral("PCKacheln"));
    PCKacheln->setUsesScrollButtons(false);
    PCKacheln->setElideMode(Qt::ElideNone);
    // Tabs are added in the order of the kinds, so that a tab index is a pattern kind. LoadFill
    // and PatternPageChanged use the one as the other without conversion.
    for (int Kind = 0; Kind <= ptLastKind; ++Kind) {
        QWidget* Page = Kind == ptTiles ? PCKacheln : new QWidget;
        // The tile page is a plain holder around the nested tab widget. Thus PatternPages[ptTiles]
        // is the holder, and PCKacheln keeps its own object name.
        if (Kind == ptTiles) {
            auto* Holder = new QWidget;
            auto* L = new QVBoxLayout(Holder);
            L->setContentsMargins(2, 2, 2, 2);
            L->addWidget(PCKacheln);
            Page = Holder;
        }
        Page->setObjectName(QString::fromLatin1(PatternPageInfos[Kind].Name));
        SetHelpContext(Page, PatternPageInfos[Kind].HelpContext);
        PatternPages[Kind] = Page;
        PCMuster->addTab(Page, QString::fromUtf8(PatternPageInfos[Kind].Caption));
    }
    for (int Kind = 0; Kind < 6; ++Kind) {
        auto* Page = new QWidget;
        Page->setObjectName(QString::fromLatin1(TilePageInfos[Kind].Name));
        SetHelpContext(Page, TilePageInfos[Kind].HelpContext);
        TilePages[Kind] = Page;
        PCKacheln->addTab(Page, QString::fromUtf8(TilePageInfos[Kind].Caption));
    }
    AddPatternPage(ptFlower, MakeFlowerPage(nullptr));
    AddPatternPage(ptStar, MakeStarPage(nullptr));
    AddPatternPage(ptCircles, MakeCirclesPage(nullptr));
    AddPatternPage(ptRays, MakeRaysPage(nullptr));
    AddPatternPage(ptStripes, new TStripesPage);
    AddPatternPage(ptThreads, new TThreadsPage);
    AddPatternPage(ptVichy, new TVichyPage);
    AddPatternPage(ptTartan, new TTartanPage);
    // Tile pages are kept apart from FPages, because the tiles pattern has one page for each of
    // its six shapes. Their changes need a repaint alone.
    for (int Kind = 0; Kind < 6; ++Kind) {
        TPatternPage* Page = MakeTilePage(Kind, nullptr);
        FTilePages[Kind] = Page;
        Page->OnChange = [this] { RepaintPreview(); };
        auto* L = new QVBoxLayout(TilePages[Kind]);
        L->setContentsMargins(2, 2, 2, 2);
        L->addWidget(Page);
    }
    // Connected only after all tabs were added: the first addTab of a tab widget already emits
    // currentChanged, and the handler would then call RepaintPreview while Preview is still
    // nullptr.
    connect(PCMuster, &QTabWidget::currentChanged, this, [this] { PatternPageChanged(); });
    // The help topics: the dialog's own, the two layers, the structure, and
    // every pattern and tile page; "Hilfe" and F1 outside the pages show
    // the pattern page's (for the tiles, the tile page's).
    SetHelpContext(this, 1000);
    SetHelpPages(this, PCMuster);
    SetHelpContext(TSBGFuellung, 1001);
    SetHelpContext(TSMusterFuellung, 1019);
    SetHelpContext(CPStruktur, 1018);
    SetHelpContext(PCKacheln, 1007);
    // Connected late for the same reason as the handler of PCMuster.
    connect(PCKacheln, &QTabWidget::currentChanged, this, [this] { TilePageChanged(); });

    Preview = new TPreviewBox(this, this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setFixedSize(942, 257);

    const auto Button = [this](const QString& Caption, const char* Name) {
        auto* B = new QPushButton(Caption, this);
        B->setObjectName(QString::fromLatin1(Name));
        B->setFixedSize(115, 25);
        return B;
    };
    BtnOK = Button(QStringLiteral("Übernehmen"), "BtnOK");
    BtnOK->setDefault(true);
    BtnCancel = Button(QStringLiteral("Verwerfen"), "BtnCancel");
    BtnHelp = Button(QStringLiteral("Hilfe"), "BtnHelp");
    // Execute takes 1 alone as acceptance. The 2 of the other button and the 0 that Qt returns for
    // Escape or the window's close button both leave the fill as it was.
    connect(BtnOK, &QPushButton::clicked, this, [this] { done(1); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { done(2); });
    ConnectHelpButton(BtnHelp);

    auto* Left = new QVBoxLayout;
    Left->addWidget(PCFuellung);
    Left->addWidget(CPStruktur, 1);
    auto* Top = new QHBoxLayout;
    Top->addLayout(Left);
    Top->addWidget(PCMuster, 1);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(BtnOK);
    Buttons->addWidget(BtnCancel);
    Buttons->addWidget(BtnHelp);
    // The pages and the preview scroll on a screen too small for them; the
    // buttons stay in view below.
    auto* Body = new QWidget;
    Body->setObjectName(QStringLiteral("PnBody"));
    auto* BodyColumn = new QVBoxLayout(Body);
    BodyColumn->setContentsMargins(0, 0, 0, 0);
    BodyColumn->addLayout(Top);
    BodyColumn->addWidget(Preview, 0, Qt::AlignHCenter);
    auto* Column = new QVBoxLayout(this);
    Column->setContentsMargins(8, 8, 8, 8);
    Column->addWidget(new TFitScrollArea(Body, this), 1);
    Column->addLayout(Buttons);
    resize(958, 660);
}

TDlgFuellung::~TDlgFuellung() = default;

void TDlgFuellung::AddPatternPage(int Kind, TPatternPage* Page)
{
    FPages[Kind] = Page;
    // The handler keeps the kind, not the pattern, because every LoadFill replaces the objects in
    // FPatterns. For a pattern that is not woven, or an empty entry, the cast gives nullptr and
    // only the repaint remains. The texture must be made before the repaint, or the preview would
    // show the old weave.
    Page->OnChange = [this, Kind] {
        // The woven patterns paint from a tile made once per change.
        if (auto* Woven = dynamic_cast<TPatternWoven*>(FPatterns[Kind].get()))
            Woven->PrepareTexture();
        RepaintPreview();
    };
    auto* L = new QVBoxLayout(PatternPages[Kind]);
    L->setContentsMargins(2, 2, 2, 2);
    L->addWidget(Page);
}

// ---------------------------------------------------------------------------
// Execute

bool TDlgFuellung::Execute(TFillInfo& Fill, void* Owner, QWidget* Parent)
{
    TDlgFuellung Dialog(Parent);
    Dialog.LoadFill(Fill);
    Dialog.FraBGFuellung->Owner = Owner;
    // Centres the dialog on the frame of the parent's top-level window. For a frame of 1600 by 900
    // at (0, 0) and a dialog of 958 by 660, the centres are (799, 449) and (478, 329), so the
    // dialog goes to (321, 120). FitFormOnScreen comes after this, since the computed place may
    // lie partly off the screen.
    if (Parent) {
        const QRect Area = Parent->window()->frameGeometry();
        Dialog.move(Area.center() - Dialog.rect().center());
    }
    FitFormOnScreen(&Dialog);
    if (Dialog.exec() != 1)
        return false;
    Dialog.StoreFill(Fill);
    return true;
}

void TDlgFuellung::LoadFill(const TFillInfo& Fill)
{
    // Set until all pages are loaded, so that filling the grid and setting the check box do not
    // count as user input.
    FLoading = true;
    FillStructureGrid();
    FFirst.Load(*Fill.FirstLayer());
    FraBGFuellung->LoadFill(FFirst.Kind, FFirst.Image.get(), true, FFirst.Hatch.get(), FFirst.Texture.get(),
                            FFirst.Blending.get());
    // Read back from the frame, so that the working kind is the one the frame really shows. The
    // second layer does the same below.
    FFirst.Kind = FraBGFuellung->FillKind();
    FSecond.Load(*Fill.SecondLayer());
    FraPFFuellung->LoadFill(FSecond.Kind, FSecond.Image.get(), true, FSecond.Hatch.get(), FSecond.Texture.get(),
                            FSecond.Blending.get());
    FSecond.Kind = FraPFFuellung->FillKind();

    const TPatternBasic& Pattern = *Fill.Pattern();
    // A type beyond the last known kind opens on the empty page, as it has no tab and no entry in
    // FPatterns.
    FPatternKind = Pattern.Type <= ptLastKind ? int(Pattern.Type) : int(ptNone);
    for (int Kind = 1; Kind <= ptLastKind; ++Kind) {
        TPatternReader Reader;
        TPatternCopier Copier;
        // The copier of each kind makes a pattern of that kind out of the current one, whatever
        // its type, which gives every pattern page something to edit. Tiles are left out because
        // FTiles holds their working objects; their entry stays null, as does entry 0.
        FPatterns[Kind] = Kind != ptTiles && StandardPatternKind(quint8(Kind), Reader, Copier)
                              ? Copier(Pattern)
                              : TPatternPtr();
    }
    const auto* Tiles = dynamic_cast<const TPatternTiles*>(&Pattern);
    const TPatternTileBasic* Tile = Tiles && Tiles->Tile ? Tiles->Tile.get() : nullptr;
    // A pattern without a tile, or a tile type outside 0 to 5, starts on the first shape. The
    // copiers below then work from a default rectangle tile if there is no tile at all.
    FTileKind = Tile && Tile->Type < 6 ? Tile->Type : 0;
    const TPatternTileRechteck Default;
    for (int Kind = 0; Kind < 6; ++Kind) {
        FTiles[Kind] = TileCopiers[Kind](Tile ? *Tile : static_cast<const TPatternTileBasic&>(Default));
        // Prepared here because the tiles were just made anew and the preview can paint one before
        // any tile page reports a change.
        FTiles[Kind]->PrepareTexture();
    }

    FStructureOn = Fill.StructureOn;
    CPStruktur->SetChecked(FStructureOn);
    // Follows FillStructureGrid, because the structure is looked up among the grid's columns.
    SelectStructure(Fill.Structure);

    // The working patterns and tiles must exist by now, since a change of tab leads to a repaint
    // that reads them.
    PCMuster->setCurrentIndex(FPatternKind);
    PCKacheln->setCurrentIndex(FTileKind);
    // Entry 0 and the tiles have no page in FPages, and a kind without a standard copier has no
    // pattern; both are passed over.
    for (int Kind = 1; Kind <= ptLastKind; ++Kind)
        if (FPages[Kind] && FPatterns[Kind])
            FPages[Kind]->LoadPattern(*FPatterns[Kind]);
    for (int Kind = 0; Kind < 6; ++Kind)
        if (FTilePages[Kind])
            FTilePages[Kind]->LoadTile(*FTiles[Kind]);
    FLoading = false;
    // Called by hand because setCurrentIndex emits nothing when the index stays the same. On a new
    // dialog with an empty pattern the tab is already 0, and without this call the tab of the
    // second layer would stay visible.
    PatternPageChanged();
    TilePageChanged();
}

void TDlgFuellung::StoreFill(TFillInfo& Fill) const
{
    if (FFirst.Kind == fkNone)
        Fill.SetFirstLayer(NoFillPtr());
    else
        Fill.SetFirstLayer(FFirst.Make());
    Fill.SetSecondLayer(FSecond.Make());
    // The elements of element and tile patterns are painted with the
    // second layer whenever it is a fill; the flag is stored with the
    // pattern, so the field draws what the preview shows.
    const bool Second = UsesSecondLayer(FPatternKind) && FSecond.Kind != fkNone;
    if (FPatternKind == ptNone) {
        Fill.SetPattern(nullptr);
    } else if (FPatternKind == ptTiles) {
        // FPatterns has no tiles pattern, so one is put together from the selected working tile at
        // each store. The other five shapes stay in the dialog and are not written.
        const auto Tiles = TPatternTiles::CreateWithTile(*FTiles[FTileKind]);
        Tiles->UseSecondLayer = Second;
        Fill.SetPattern(Tiles.get());
    } else {
        // The flag is set in the working pattern itself although this method is const, as
        // constness stops at the smart pointer. A preview paint therefore updates it too.
        FPatterns[FPatternKind]->UseSecondLayer = Second;
        Fill.SetPattern(FPatterns[FPatternKind].get());
    }
    Fill.StructureOn = FStructureOn;
    // FStructure is nullptr until LoadFill has selected one; the fill gets the NoStructure object
    // instead of a null pointer.
    Fill.Structure = FStructure ? FStructure : NoStructure();
}

// ---------------------------------------------------------------------------
// Preview

void TDlgFuellung::DrawPreview(QPainter& Canvas, const QRect& Rect)
{
    // The flower pattern stands for all working objects: it is missing until LoadFill has run, and
    // StoreFill would then reach for empty entries. FPainting makes a nested call return without
    // drawing.
    if (FPainting || !FPatterns[ptFlower])
        return;
    FPainting = true;
    TFillInfo Shown(true, 1);
    StoreFill(Shown);
    // StoreFill leaves this flag alone, so it is set here to have the preview drawn as a filled
    // area, whatever the edited fill says.
    Shown.Filled = true;
    Shown.DrawPreview(Canvas, Rect);
    FPainting = false;
}

void TDlgFuellung::RepaintPreview()
{
    Preview->update();
}

// ---------------------------------------------------------------------------
// Pattern pages

void TDlgFuellung::PatternPageChanged()
{
    FPatternKind = PCMuster->currentIndex();
    const bool Second = UsesSecondLayer(FPatternKind);
    // The second layer's tab is left before it is hidden, so that the background page comes up
    // rather than a neighbour chosen by Qt. This happens, for example, when the user goes from
    // flowers to stripes with that tab open.
    if (!Second && PCFuellung->currentWidget() == TSMusterFuellung)
        PCFuellung->setCurrentWidget(TSBGFuellung);
    PCFuellung->setTabVisible(PCFuellung->indexOf(TSMusterFuellung), Second);
    RepaintPreview();
}

void TDlgFuellung::TilePageChanged()
{
    FTileKind = PCKacheln->currentIndex();
    RepaintPreview();
}

// ---------------------------------------------------------------------------
// Structure overlay

void TDlgFuellung::FillStructureGrid()
{
    // The old value is put back at the end instead of false, because LoadFill calls this with the
    // flag already set and needs it to stay set.
    const bool Was = FLoading;
    FLoading = true;
    // Emptying the grid can move its current cell. With the flag set, StructureCellChanged ignores
    // that, and FStructure is left for SelectStructure to set.
    SGStruktur->clear();
    SGStruktur->setColumnCount(0);
    int Column = 0;
    for (TStruktur* S : Strukturen().ByName) {
        // The column has to exist before setItem, which ignores cells outside the table.
        SGStruktur->setColumnCount(Column + 1);
        QPixmap Picture(56, 36);
        Picture.fill(Qt::white);
        {
            QPainter P(&Picture);
            TMyGraphics G(&P, false, true);
            S->DrawImage(G, TGPRectF(0, 0, 56, 36));
        }
        auto* Item = new QTableWidgetItem(QIcon(Picture), QString());
        // The cell carries the structure's address, not a copy. SelectStructure compares these
        // addresses, so the grid has to be filled again when the list of structures changes.
        Item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(S)));
        Item->setToolTip(ToolTipHtml(S->Name));
        SGStruktur->setItem(0, Column++, Item);
    }
    SGStruktur->setVisible(Column > 0);
    TxtKeineStrukturen->setVisible(Column == 0);
    FLoading = Was;
}

void TDlgFuellung::SelectStructure(TStruktur* Structure)
{
    const bool Was = FLoading;
    FLoading = true;
    int Found = -1;
    // The search is skipped for nullptr and for the NoStructure object, neither of which is looked
    // for among the columns.
    for (int C = 0; C < SGStruktur->columnCount() && Structure && Structure != NoStructure(); ++C)
        if (SGStruktur->item(0, C)->data(Qt::UserRole).value<void*>() == Structure)
            Found = C;
    // Without a match the first structure is selected, so a filled grid has a current cell.
    // Whether the overlay shows is decided by FStructureOn, not by this choice.
    if (Found < 0 && SGStruktur->columnCount() > 0)
        Found = 0;
    if (Found >= 0) {
        SGStruktur->setCurrentCell(0, Found);
        SGStruktur->scrollToItem(SGStruktur->item(0, Found), QAbstractItemView::PositionAtTop);
        // Taken over directly, since FLoading keeps StructureCellChanged from doing it.
        FStructure = static_cast<TStruktur*>(SGStruktur->item(0, Found)->data(Qt::UserRole).value<void*>());
    } else {
        FStructure = NoStructure();
    }
    FLoading = Was;
    RepaintPreview();
}

void TDlgFuellung::StructureCellChanged()
{
    if (FLoading)
        return;
    // The current item is nullptr when no cell is current, and the overlay then falls back to
    // NoStructure.
    const QTableWidgetItem* Item = SGStruktur->currentItem();
    FStructure = Item ? static_cast<TStruktur*>(Item->data(Qt::UserRole).value<void*>()) : NoStructure();
    RepaintPreview();
}

void TDlgFuellung::StructureAddClick()
{
    const QString Path = OnChooseStructureFile ? OnChooseStructureFile(this) : QString();
    if (!Path.isEmpty())
        AddStructureFile(Path);
}

bool TDlgFuellung::AddStructureFile(const QString& Path)
{
    const QString Shown = QFileInfo(Path).fileName();
    // The file must be a readable picture before anything is copied.
    const TGPDecodeResult Decoded = TGPImageDecoder::DecodeFile(Path);
    if (!Decoded.Ok()) {
        ShowError(QStringLiteral("Die Datei \"%1\" kann nicht als Struktur hinzugefügt werden:\n%2")
                      .arg(Shown, Decoded.Message.isEmpty() ? TGPImageDecoder::MsgNoPicture() : Decoded.Message));
        return false;
    }
    // The slash at the end matters twice: FreeFileName joins names to it, and absolutePath of
    // "x/Strukturen/" gives the folder itself, while without the slash it would give the parent.
    const QString Folder = QDir::cleanPath(StructureFolder) + QLatin1Char('/');
    QString Target;
    bool Copied = false;
    // A file already in the structures folder is used where it is. The second comparison resolves
    // symbolic links, so that a folder reached by another path is recognised too. If the
    // structures folder does not exist yet, its canonical path is empty and cannot match the
    // existing folder of the decoded file.
    if (QFileInfo(Path).absolutePath() == QFileInfo(Folder).absolutePath() ||
        QFileInfo(QFileInfo(Path).absolutePath()).canonicalFilePath() == QFileInfo(Folder).canonicalFilePath()) {
        Target = QFileInfo(Path).absoluteFilePath();
    } else {
        QFile Source(Path);
        if (!QDir().mkpath(Folder) || !Source.open(QIODevice::ReadOnly)) {
            ShowError(QStringLiteral("Die Datei \"%1\" kann nicht in den Strukturordner kopiert werden.").arg(Shown));
            return false;
        }
        // Written to a temporary file beside the target and renamed when
        // complete: the folder never holds a half-copied structure.
        Target = Folder + FreeFileName(Folder, Shown);
        QSaveFile Copy(Target);
        // Without this fallback, open fails if no temporary file can be made, instead of writing
        // straight into the target.
        Copy.setDirectWriteFallback(false);
        // The steps run in order and stop at the first failure. An uncommitted QSaveFile discards
        // its temporary file when destroyed, so the error path has nothing to delete.
        if (!Copy.open(QIODevice::WriteOnly) || Copy.write(Source.readAll()) < 0 || !Copy.commit()) {
            ShowError(QStringLiteral("Die Datei \"%1\" kann nicht in den Strukturordner kopiert werden.").arg(Shown));
            return false;
        }
        Copied = true;
    }
    TStruktur* Added = Strukturen().AddFile(Target);
    // The list can still refuse a file that decoded. Only a copy made above is removed then; a
    // file the user already had in the folder stays.
    if (!Added) {
        if (Copied)
            QFile::remove(Target);
        ShowError(QStringLiteral("Die Datei \"%1\" kann nicht als Struktur hinzugefügt werden:\n%2")
                      .arg(Shown, TGPImageDecoder::MsgNoPicture()));
        return false;
    }
    // The grid is rebuilt first, because SelectStructure can find the new structure only once it
    // has a column. The check box is not touched, so an overlay that was off stays off.
    FillStructureGrid();
    SelectStructure(Added);
    return true;
}

void TDlgFuellung::ShowError(const QString& Message)
{
    TExtDialog Dialog(this);
    Dialog.DialogType = mtError;
    // The whole message is one entry of the list, including the line break that some callers put
    // before the reason.
    Dialog.Info = QStringList{Message};
    // The text names files from outside: "&" is shown as it is.
    Dialog.ShowAccelChar = false;
    Dialog.SetBtnSystem(mbOK);
    Dialog.Execute();
}
