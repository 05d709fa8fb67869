/*
 * Runs the choice of a gallery picture: Execute opens the dialog modally and hands back the bytes
 * and names once a load has succeeded. Selecting a theme row fills the picture view; painting a
 * cell asks the loader for a missing thumbnail, and its arrival repaints that cell. The view's
 * selection drives the label and enables the buttons, while loading and preview read the view's
 * current item. The view holds bare pointers into the catalogue, so its themes and pictures must
 * stay alive while they are shown.
 */
#include "pictures/gallery/TDlgLumirex.h"

#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/OutsideText.h"
#include "pictures/TPictureView.h"
#include "pictures/gallery/GalleryCatalogue.h"
#include "pictures/gallery/TDlgLumirexVorschau.h"
#include "pictures/gallery/TThumbnailLoader.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <algorithm>

using namespace Gallery;

namespace {

constexpr int CellMargin = 3;
constexpr int TextBand = 20;
// Colours as 0xAARRGGBB. PVBilderPaintItem reads them with QColor::fromRgba, which honours the
// alpha byte, so it must stay FF for an opaque cell.
constexpr QRgb SelectedBack = 0xFFFFE4E1;
constexpr QRgb NormalBack = 0xFFF8F8FF;
constexpr QRgb SelectedText = 0xFFFF0000;
constexpr QRgb NormalText = 0xFF808080;

// The glyph of the preview button: a magnifying glass.
QIcon PreviewGlyph()
{
    QImage Glyph(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before anything is drawn.
    Glyph.fill(Qt::transparent);
    QPainter P(&Glyph);
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(QPen(QColor(0xFF303030), 1.6));
    P.setBrush(QColor(0xFFBFE0FF));
    P.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    P.setPen(QPen(QColor(0xFF303030), 3, Qt::SolidLine, Qt::RoundCap));
    // Starts just outside the lens, whose centre is (6, 6) and radius 4.5; the round cap of the 3
    // pixel pen reaches back far enough to join the rim.
    P.drawLine(QPointF(10, 10), QPointF(14, 14));
    return QIcon(QPixmap::fromImage(Glyph));
}

// The rows of the theme list are as wide as the list: a name longer than
// that is cut in its middle ("…"), keeping the picture count, rather than
// widening the list or scrolling it sideways.
class TThemeRows : public QStyledItemDelegate
{
public:
    // The list is also the QObject parent and so deletes the delegate; setItemDelegate does not
    // take ownership.
    explicit TThemeRows(QListWidget* List) : QStyledItemDelegate(List), FList(List) {}

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        QSize Size = QStyledItemDelegate::sizeHint(Option, Index);
        // Measured on the viewport, which leaves out the frame and a vertical scroll bar. A hint
        // of 340 in a viewport of 180 becomes 180 and the name is elided; a hint of 90 stays 90.
        Size.setWidth(std::min(Size.width(), FList->viewport()->width()));
        return Size;
    }

private:
    QListWidget* FList;
};

} // namespace

QString FittedDisplayText(const TBildInfo& Picture, const QFontMetrics& Metrics, int Width)
{
    const QString Whole = Picture.GetDisplayText();
    if (Metrics.horizontalAdvance(Whole) <= Width)
        return Whole;
    // Cuts off the title by its length, so GetDisplayText must begin with exactly what Title()
    // returns. With Width 184 and a rest 60 wide, the title gets 124. If the rest alone is wider
    // than Width, the title gets 0 and the result is still too wide.
    const QString Size = Whole.mid(Picture.Title().size());
    return Metrics.elidedText(Picture.Title(), Qt::ElideRight, std::max(0, Width - Metrics.horizontalAdvance(Size)))
        + Size;
}

void ShowGalleryDownloadFailure(TGalleryResult Result, QWidget* Parent)
{
    TExtDialog Message(Parent);
    Message.DialogType = mtError;
    Message.Position = poAppCenter;
    if (Result == grNewerVersion) {
        Message.Title = QStringLiteral("Falsche Dateiversion!");
        Message.Info = {QStringLiteral("Damit das ausgewählte Bild geladen werden kann,"),
                        QStringLiteral("benötigen Sie eine aktuellere Version dieses Programms.")};
        Message.Execute();
        return;
    }
    Message.Title = QStringLiteral("Fehler beim Download!");
    Message.Info = {QStringLiteral("Beim Download des Bildes kam es zu einem Fehler."),
                    QStringLiteral("Error-Code: %d"), QString(), QStringLiteral("Es wurde kein Bild geladen."),
                    QStringLiteral("Versuchen Sie es ggf. später noch einmal.")};
    // A failed transfer names its reason.
    const QString Reason = GalleryClient().LastError();
    if (Result == grTransferFailed && !Reason.isEmpty()) {
        // The two insertions go behind the code line: the text then reads error, code, empty line,
        // "%s", empty line and the two closing lines. The placeholders thus stand in the order of
        // the arguments, first the code, then the reason.
        Message.Info.insert(2, QString());
        Message.Info.insert(3, QStringLiteral("%s"));
        Message.ExecuteFmtArgs(int(Result), Reason);
        return;
    }
    Message.ExecuteFmtArgs(int(Result));
}

namespace {

// A download that is no picture the program takes: the gallery picture's
// name (its theme and title), then why.
void ShowGalleryPictureRefused(const QString& Shown, const QString& Why, QWidget* Parent)
{
    TExtDialog Message(Parent);
    Message.DialogType = mtError;
    Message.Position = poAppCenter;
    Message.Title = QStringLiteral("Fehler beim Download!");
    Message.Info = {QStringLiteral("\"%s\":"), QStringLiteral("%s")};
    Message.ExecuteFmtArgs(Shown, Why);
}

} // namespace

// Builds the widgets, then the layout, then the callbacks, and calls FormCreate last because that
// fills the list and sets the label and buttons made here.
TDlgLumirex::TDlgLumirex(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("DlgLumirex"));
    setWindowTitle(QStringLiteral("Varno's Lumirex:"));
    SetHelpContext(this, 5002);
    LBThemen = new QListWidget;
    LBThemen->setObjectName(QStringLiteral("LBThemen"));
    LBThemen->setMinimumWidth(200);
    LBThemen->setItemDelegate(new TThemeRows(LBThemen));
    LBThemen->setTextElideMode(Qt::ElideMiddle);
    LBThemen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LBThemen->setResizeMode(QListView::Adjust);
    PVBilder = new TPictureView;
    PVBilder->setObjectName(QStringLiteral("PVBilder"));
    PVBilder->SetPicFormat(pfRectangle);
    PVBilder->SetPictureWidth(190);
    PVBilder->SetPictureHeight(150);
    PVBilder->SetBordered(true);
    // Room for three columns and two rows, reckoned at 198 by 158 a cell, 8 more each way than the
    // picture size set above: 624 by 336. Change these numbers together with the picture size.
    PVBilder->setMinimumSize(3 * 198 + 30, 2 * 158 + 20);
    TxtAktuell = new QLabel;
    TxtAktuell->setObjectName(QStringLiteral("TxtAktuell"));
    // However long the title, the label takes the room the row leaves and
    // shows the title cut to it (the whole one in its tooltip).
    TxtAktuell->setTextFormat(Qt::PlainText);
    TxtAktuell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Each resize of the label cuts the text anew through eventFilter. This relies on the Ignored
    // policy: if the text's own width counted in the layout, ShowAktuell would influence the width
    // it fits to.
    TxtAktuell->installEventFilter(this);
    BtnVorschau = new QPushButton;
    BtnVorschau->setObjectName(QStringLiteral("BtnVorschau"));
    BtnVorschau->setToolTip(QStringLiteral("Vorschau"));
    BtnOK = new QPushButton(QStringLiteral("Laden"));
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Abbrechen"));
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnHilfe = new QPushButton(QStringLiteral("Hilfe"));
    BtnHilfe->setObjectName(QStringLiteral("BtnHilfe"));

    // The widgets were created without a parent; adding them to this dialog's layout makes the
    // dialog their owner.
    auto* Grid = new QGridLayout(this);
    Grid->addWidget(new QLabel(QStringLiteral("Themen")), 0, 0);
    Grid->addWidget(new QLabel(QStringLiteral("Bilder zum ausgewählten Thema:")), 0, 1);
    Grid->addWidget(LBThemen, 1, 0);
    Grid->addWidget(PVBilder, 1, 1);
    Grid->setColumnStretch(1, 1);
    Grid->setRowStretch(1, 1);
    auto* Bottom = new QHBoxLayout;
    Bottom->addWidget(new QLabel(QStringLiteral("Aktuell ausgewählt:")));
    Bottom->addWidget(TxtAktuell, 1);
    Bottom->addWidget(BtnVorschau);
    Bottom->addWidget(BtnOK);
    Bottom->addWidget(BtnCancel);
    Bottom->addWidget(BtnHilfe);
    Grid->addLayout(Bottom, 2, 0, 1, 2);

    FThumbnails = new TThumbnailLoader(this);
    // Tells the loader whether a picture is still worth fetching. After a change of theme the old
    // pictures are not among the items, so the index is -1 and CellRect is not asked.
    FThumbnails->StillWanted = [this](TBildInfo* Picture) {
        const int Index = int(PVBilder->Items().indexOf(Picture));
        return Index >= 0 && PVBilder->CellRect(Index).intersects(PVBilder->ClientRect());
    };
    // A thumbnail may arrive after its theme has been left; then no cell shows the picture and
    // nothing is repainted.
    FThumbnails->OnArrived = [this](TBildInfo* Picture) {
        const int Index = int(PVBilder->Items().indexOf(Picture));
        if (Index >= 0)
            PVBilder->update(PVBilder->CellRect(Index));
    };

    // A theme counts when it is selected (by mouse or keys), not when the
    // list only moves its focus mark to the first row on getting the focus.
    connect(LBThemen, &QListWidget::itemSelectionChanged, this, [this] { LBThemenClick(); });
    PVBilder->OnPaintItem = [this](TPictureView*, QPainter& Canvas, const QRect& Cell, void* Item, bool Selected) {
        PVBilderPaintItem(Canvas, Cell, Item, Selected);
    };
    PVBilder->OnSelectItem = [this](TPictureView*, int, void* Item) { PVBilderSelectItem(Item); };
    // The item only tells whether a picture was hit; BtnOKClick loads the view's current item.
    PVBilder->OnDblClick = [this](TPictureView*, int, void* Item) {
        if (Item)
            BtnOKClick();
    };
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnVorschau, &QPushButton::clicked, this, [this] { BtnVorschauClick(); });
    // Execute takes 1 alone as a successful load, so 2 leaves the caller's values as they were,
    // just like closing the window.
    connect(BtnCancel, &QPushButton::clicked, this, [this] { done(2); });
    ConnectHelpButton(BtnHilfe);
    FormCreate();
}

void TDlgLumirex::FormCreate()
{
    BtnVorschau->setIcon(PreviewGlyph());
    if (const auto& Catalogue = GalleryCatalogue())
        for (const QString& Name : Catalogue->GetThemeNames()) {
            // Giving the list as parent also appends the row. LBThemenClick uses the row number as
            // an index into Themes(), so the names must come in that same order and the list must
            // not be sorted.
            auto* Item = new QListWidgetItem(Name, LBThemen);
            Item->setToolTip(ToolTipHtml(Name));
        }
    FCurrentTheme = nullptr;
    FAktuell = nullptr;
    ShowAktuell();
    BtnVorschau->setEnabled(false);
    BtnOK->setEnabled(false);
}

TBildInfo* TDlgLumirex::CurrentPicture() const
{
    // The cast holds because ShowTheme puts nothing but pictures into the view. Callers must
    // reckon with null when nothing is current.
    return static_cast<TBildInfo*>(PVBilder->CurrentItem());
}

// Switches the view to another theme. Only requests still waiting are dropped; downloads already
// running finish and store their thumbnails in their pictures.
void TDlgLumirex::ShowTheme(TBilderThema* Theme)
{
    // The cells show at once; their thumbnails follow as they arrive.
    FThumbnails->ClearWaiting();
    QList<void*> Items;
    for (const auto& Picture : Theme->Pictures())
        Items.append(Picture.get());
    PVBilder->SetItems(Items);
    // The choice is reset after SetItems, so that a selection reported while the items change
    // cannot leave a picture of the old theme in the label.
    FCurrentTheme = Theme;
    FAktuell = nullptr;
    ShowAktuell();
    BtnVorschau->setEnabled(false);
    BtnOK->setEnabled(false);
}

void TDlgLumirex::LBThemenClick()
{
    const auto& Catalogue = GalleryCatalogue();
    const QList<QListWidgetItem*> Selected = LBThemen->selectedItems();
    // Without a selection the row is -1 and the theme shown so far stays.
    const int Row = Selected.isEmpty() ? -1 : LBThemen->row(Selected.first());
    if (!Catalogue || Row < 0 || Row >= int(Catalogue->Themes().size()))
        return;
    TBilderThema* Theme = Catalogue->Themes()[size_t(Row)].get();
    // Choosing the shown theme again changes nothing, which keeps the picture chosen in it.
    if (Theme != FCurrentTheme)
        ShowTheme(Theme);
}

void TDlgLumirex::PVBilderPaintItem(QPainter& Canvas, const QRect& Cell, void* Item, bool Selected)
{
    auto* Picture = static_cast<TBildInfo*>(Item);
    Canvas.fillRect(Cell, QColor::fromRgba(Selected ? SelectedBack : NormalBack));
    const QRect Inner = Cell.adjusted(CellMargin, CellMargin, -CellMargin, -CellMargin);
    // QRect::bottom() is the last row inside, hence the + 1. A cell of 190 by 150 at (0, 0) has an
    // inner rectangle of 184 by 144 from (3, 3); the band takes rows 127 to 146 and the picture
    // area rows 3 to 126.
    const QRect Band(Inner.left(), Inner.bottom() + 1 - TextBand, Inner.width(), TextBand);
    const QRect Area(Inner.left(), Inner.top(), Inner.width(), Inner.height() - TextBand);
    // Only cells in view are painted: their thumbnails are fetched, at most
    // at the size shown here, and count as shown last.
    FThumbnails->ShownSize = Area.size() * PVBilder->devicePixelRatio();
    if (!Picture->HasThumbnail())
        FThumbnails->Request(Picture);
    else if (TThumbnailStore* Store = Picture->Theme()->Thumbnails())
        Store->Shown(Picture);
    const QImage& Thumbnail = Picture->GetThumbnail();
    // Until a thumbnail is there the cell shows its background and text only; OnArrived brings it
    // back here.
    if (!Thumbnail.isNull()) {
        const TRect Fit = FitRectProportional(TRect::FromQRect(Picture->GetThumbnailRect()), TRect::FromQRect(Area));
        Canvas.drawImage(Fit.ToQRect(), Thumbnail);
    }
    QFont Font(QStringLiteral("Arial"));
    // Set in pixels, not points, so that the text keeps its proportion to the fixed height of the
    // band whatever the screen's font resolution.
    Font.setPixelSize(12);
    Canvas.setFont(Font);
    Canvas.setPen(QColor::fromRgba(Selected ? SelectedText : NormalText));
    Canvas.drawText(Band, Qt::AlignCenter | Qt::TextSingleLine,
                    FittedDisplayText(*Picture, Canvas.fontMetrics(), Band.width()));
}

void TDlgLumirex::PVBilderSelectItem(void* Item)
{
    // The picture the view marks is the chosen one, also while the view
    // makes it its current item (returning to the gallery).
    auto* Picture = static_cast<TBildInfo*>(Item);
    // A selection of nothing keeps the last choice, its label and the enabled buttons.
    if (!Picture)
        return;
    FAktuell = Picture;
    ShowAktuell();
    BtnVorschau->setEnabled(true);
    BtnOK->setEnabled(true);
}

void TDlgLumirex::ShowAktuell()
{
    if (!FAktuell) {
        TxtAktuell->clear();
        TxtAktuell->setToolTip(QString());
        return;
    }
    // Before the first layout the label's width is only provisional; the resize that follows calls
    // this again with the real one.
    SetPlainText(TxtAktuell,
                 FittedDisplayText(*FAktuell, TxtAktuell->fontMetrics(), TxtAktuell->contentsRect().width()));
    TxtAktuell->setToolTip(ToolTipHtml(FAktuell->GetDisplayText()));
}

bool TDlgLumirex::eventFilter(QObject* Watched, QEvent* Event)
{
    // The label already has its new geometry when this event comes, so it can be measured here.
    // The event is passed on, as the label needs it too.
    if (Watched == TxtAktuell && Event->type() == QEvent::Resize)
        ShowAktuell();
    return QDialog::eventFilter(Watched, Event);
}

// Closes the dialog only when the bytes are in FDownloaded; after a cancelled or failed download
// it stays open for another try.
void TDlgLumirex::BtnOKClick()
{
    TBildInfo* Picture = CurrentPicture();
    if (!Picture)
        return;
    FDownloaded.clear();
    TGalleryResult Result = grSuccess;
    QString Refusal;
    // Bytes the picture already holds are taken without another transfer. HasDownload has to be
    // asked first, since Kept is dereferenced without a look at the result of GetDownload.
    if (Picture->HasDownload()) {
        const QByteArray* Kept = nullptr;
        Picture->GetDownload(Kept);
        FDownloaded = *Kept;
    } else {
        Result = DownloadGalleryPicture(*Picture, FDownloaded, &Refusal);
    }
    // The user stopped it, so no message follows.
    if (Result == grCancelled) {
        FDownloaded.clear();
        return;
    }
    if (Result != grSuccess) {
        FDownloaded.clear();
        // A reason in Refusal means the bytes came but were not accepted, and the message names
        // the picture; otherwise the result code decides the text.
        if (!Refusal.isEmpty() && CurrentTheme())
            ShowGalleryPictureRefused(CurrentTheme()->Name() + QStringLiteral(": ") + Picture->Title(), Refusal, this);
        else
            ShowGalleryDownloadFailure(Result, this);
        return;
    }
    done(1);
}

void TDlgLumirex::BtnVorschauClick()
{
    TBildInfo* Picture = CurrentPicture();
    if (!Picture)
        return;
    const TGalleryResult Result = TDlgLumirexVorschau::ShowPicture(*Picture, this);
    // A picture that arrived but could not be decoded comes back as grReadFailed and is reported
    // here as well.
    if (Result != grSuccess && Result != grCancelled)
        ShowGalleryDownloadFailure(Result, this);
}

// The names are both input and output; they and Stream change only on success. An empty or unknown
// theme name opens the dialog with nothing chosen.
bool TDlgLumirex::Execute(QByteArray& Stream, QString& ThemeName, QString& PictureName, QWidget* Parent)
{
    TDlgLumirex Dialog(Parent);
    const auto& Catalogue = GalleryCatalogue();
    if (Catalogue && !ThemeName.isEmpty())
        if (TBilderThema* Theme = Catalogue->FindTheme(ThemeName)) {
            const auto& Themes = Catalogue->Themes();
            // Setting the row selects it, and the signal runs LBThemenClick and ShowTheme at once.
            // The view therefore holds this theme's pictures before SetCurrentItem looks for one
            // below.
            for (size_t i = 0; i < Themes.size(); ++i)
                if (Themes[i].get() == Theme)
                    Dialog.LBThemen->setCurrentRow(int(i));
            if (TBildInfo* Picture = Theme->FindPicture(PictureName))
                Dialog.PVBilder->SetCurrentItem(Picture);
        }
    const bool Ok = Dialog.exec() == 1 && Dialog.CurrentTheme() && Dialog.CurrentPicture();
    if (Ok) {
        Stream = Dialog.FDownloaded;
        ThemeName = Dialog.CurrentTheme()->Name();
        PictureName = Dialog.CurrentPicture()->GetPictureName();
    }
    Dialog.FDownloaded.clear();
    return Ok;
}
