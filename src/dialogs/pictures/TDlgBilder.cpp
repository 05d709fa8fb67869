/*
 * Runs one modal dialog in which the user picks a picture from a file, clipboard, scanner, gallery
 * or database, crops it and sets its look. Execute fills the kept form through Open, shows it, and
 * lets Finish write the result back when the dialog ended with 6. Picture settings live meanwhile
 * in the working copy FWork, while format, fill and frame stay in their controls until Finish. The
 * source exists as file bytes, whole picture and small preview; RebuildPreview turns these into
 * FProcessed, which most pages paint. Slow reads run on workers while the dialog answers, so
 * counters for source, load and rebuild decide whether a late result still counts.
 */
#include "dialogs/pictures/TDlgBilder.h"

#include "controls/ColorStuff.h"
#include "controls/NumInputs.h"
#include "controls/TImgButton.h"
#include "foundation/drawing/PictureEffects.h"
#include "dialogs/framework/RangeMessage.h"
#include "dialogs/pictures/TBilderBox.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/FitScrollArea.h"
#include "foundation/runtime/OutsideText.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/runtime/TLongOperation.h"
#include "foundation/runtime/TRect.h"
#include "foundation/services/ShellServices.h"
#include "foundation/services/StatusHideGuard.h"
#include "pictures/gallery/GalleryCatalogue.h"
#include "pictures/gallery/GalleryEntry.h"
#include "pictures/OffThread.h"
#include "pictures/BildPreview.h"
#include "pictures/PictureFormats.h"
#include "pictures/PictureSupport.h"
#include "pictures/TBild.h"
#include "pictures/TExtClipboard.h"
#include "platform/base/PictureLimits.h"
#include "platform/gdiplus/TGPImageAttributes.h"
#include "platform/gdiplus/TGPImageDecoder.h"
#include "platform/scanner/TTwain32.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The position in this list is the effect number: the combo box is filled in this order and its
// index goes straight into FWork->Effekt. Reordering or inserting an entry changes the meaning of
// stored pictures. BuildEffectPage and Open also test for 0 and 3 by number.
const char* const EffectNames[] = {"Kein Effekt",
                                   "Monochrome Alterung (Sepia)",
                                   "Farbige Alterung (Sepia)",
                                   "Relief",
                                   "Verwackelt",
                                   "Gausssche Unschärfe",
                                   "Graues Rauschen",
                                   "Farbiges Rauschen",
                                   "Mosaik",
                                   "Verschmiert",
                                   "Dreiecks-Kräuselung",
                                   "Sägezahn-Kräuselung",
                                   "Zufällige Kräuselung",
                                   "Farbverfälschung",
                                   "Solarisation"};

// The position is the value kept in BildFormat. Open checks the radio button of that index and
// Finish stores the index of the checked one, so the order must agree with the bf... constants,
// and the count with the loops that run to 5.
const char* const FormatNames[] = {"Original Größe", "Höhe wie Ausgabe-Bereich", "Breite wie Ausgabe-Bereich",
                                   "Optimale Größe", "Komplett ausfüllend"};

// Pairs of description and patterns, joined by "|". NameFilters depends on that alternation and on
// the ";" between patterns.
const QString OpenFilter = QStringLiteral(
    "Alle Dateien (*.jpg;*.jpeg;*.bmp;*.png;*.vgf)|*.jpg;*.jpeg;*.bmp;*.png;*.vgf|JPEG Bilddatei (*.jpg)|*.jpg|"
    "JPEG Bilddatei (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Portable Network Graphics (*.png)|*.png|"
    "Varno's Grafik Format (*.vgf)|*.vgf");

// The filter's pairs "description|patterns" as Qt's name filters.
QStringList NameFilters(const QString& Filter)
{
    // Walks the parts two at a time. The test on I + 1 drops a last description that has no
    // patterns. "Bitmaps (*.bmp)|*.bmp" has two parts and becomes the single name filter "Bitmaps
    // (*.bmp)".
    const QStringList Parts = Filter.split(QLatin1Char('|'));
    QStringList Result;
    for (int I = 0; I + 1 < Parts.size(); I += 2) {
        QString Patterns = Parts[I + 1];
        Patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString Description = Parts[I];
        // The patterns inside the description are cut off because they are appended again in Qt's
        // form with blanks, and would otherwise show twice. Without a "(" indexOf gives -1, and
        // left(-1) keeps the whole description.
        Description = Description.left(Description.indexOf(QLatin1Char('('))).trimmed();
        Result << QStringLiteral("%1 (%2)").arg(Description, Patterns);
    }
    return Result;
}

// Sets the range before anyone connects to the bar, so a value that setRange has to move into the
// range reaches no handler.
QSlider* MakeBar(QWidget* Parent, const char* Name, int Min, int Max)
{
    auto* Bar = new QSlider(Qt::Horizontal, Parent);
    Bar->setObjectName(QString::fromLatin1(Name));
    Bar->setRange(Min, Max);
    Bar->setPageStep(10);
    return Bar;
}

// Range errors and value changes are not handled here: each page assigns OnChangeValue and
// OnRangeError to the inputs it makes.
TIntInput* MakeInput(QWidget* Parent, const char* Name, int Min, int Max)
{
    auto* Input = new TIntInput(Parent);
    Input->setObjectName(QString::fromLatin1(Name));
    Input->SetMin(Min);
    Input->SetMax(Max);
    Input->SetIncrement(1);
    Input->SetShowScrollbar(false);
    Input->setFixedSize(60, 22);
    return Input;
}

QPushButton* MakeButton(QWidget* Parent, const QString& Caption, const char* Name)
{
    auto* Button = new QPushButton(Caption, Parent);
    Button->setObjectName(QString::fromLatin1(Name));
    return Button;
}

QRadioButton* MakeRadio(QWidget* Parent, const QString& Caption, const char* Name)
{
    auto* Button = new QRadioButton(Caption, Parent);
    Button->setObjectName(QString::fromLatin1(Name));
    return Button;
}

QWidget* MakePage(const char* Name)
{
    auto* Page = new QWidget;
    Page->setObjectName(QString::fromLatin1(Name));
    return Page;
}

// Runs Handler when a track bar's scroll ends: the handle let go, or a
// step by key or click on the bar.
template <typename F>
void OnScrollEnd(QSlider* Bar, F Handler)
{
    // Dragging changes the value many times, and a rebuild at each step would be slow. While the
    // handle is down the second connection stays silent, and the release runs Handler once: a drag
    // from 0 to 40 gives one call. A setValue from code also counts as a step and runs Handler,
    // which is why the handlers test FLoading or FRecompute.
    QObject::connect(Bar, &QSlider::sliderReleased, Bar, Handler);
    QObject::connect(Bar, &QSlider::valueChanged, Bar, [Bar, Handler] {
        if (!Bar->isSliderDown())
            Handler();
    });
}

// The previews are built from the source scaled to fit a square of the
// screen's longer side, at least this many pixels.
constexpr int MinPreviewSide = 1024;
// A photo from a file is first decoded to fit the boxes it is shown in,
// squares of at least this many pixels.
constexpr int MinShownSide = 256;
// A source of more pixels than this is decoded and processed at its own
// size on a worker.
constexpr qint64 LargeSourcePixels = LargePicturePixels;

// A picture from outside the program (clipboard, scanner) within the
// decoder's allocation limit.
bool WithinLimits(const QImage& Picture)
{
    // A null picture fails as well, so callers that want to tell "no picture" from "too large"
    // must test for null first, as RefusedBeyondLimits does.
    return !Picture.isNull() && PictureLimits::SizeAllowed(Picture.width(), Picture.height());
}

QString MsgSearchingSources()
{
    return QStringLiteral("Suche nach Scannern und Kameras ...");
}

// Turns a close of the status window (Alt+F4 through the window manager)
// into "Abbrechen" while the scanner's work is waited for.
class TCloseBreaks : public QObject
{
public:
    // FBreak holds references to locals of WaitForScanner, so an object of this class must be
    // destroyed before them. It is declared after them there, and Qt takes an event filter off its
    // window when the filter object dies.
    explicit TCloseBreaks(std::function<void()> Break) : FBreak(std::move(Break)) {}
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::Close)
            return QObject::eventFilter(Watched, Event);
        // Ignoring the event and also returning true are both needed: the first leaves the window
        // open, the second stops the window's own close handling from seeing the event.
        Event->ignore();
        FBreak();
        return true;
    }

private:
    std::function<void()> FBreak;
};

// Waits for the scanner's job with the status window: Text, the job's
// progress once it knows it, and "Abbrechen" (also Escape, and closing the
// window), which cancels the job and ends the wait at once. The dialog
// paints meanwhile and the user's input waits (the status window's long
// operation). False when the wait was broken off.
bool WaitForScanner(TScanJob& Job, const QString& Text)
{
    // A job that is done already shows no status window at all.
    if (Job.Finished())
        return true;
    QEventLoop Loop;
    bool Broken = false;
    // Runs from the status window's button or from a close of that window. The flag is what counts
    // afterwards, because a quit before the loop has started is lost and the job may still be
    // running when the loop ends.
    const auto Break = [&] {
        Broken = true;
        Job.Cancel();
        Loop.quit();
    };
    // Guard.Status stays null where the program has no status window. The progress code below
    // tests it for that reason, and the wait itself works without a window.
    TStatusHideGuard Guard(nullptr, true);
    if (FrmStatus) {
        FrmStatus->ShowTransfer(Text, Break);
        Guard.Status = FrmStatus;
    }
    TCloseBreaks Closing(Break);
    // The status object is reached through another type, so the cast finds out whether it is a
    // widget. With no status object the cast gives null and no filter is installed.
    if (auto* Window = dynamic_cast<QWidget*>(FrmStatus))
        Window->installEventFilter(&Closing);
    // Remembers that the bar has been switched from running to counting, so that ResetProgress is
    // called once, at the first known share, and not at every tick.
    bool Percent = false;
    QTimer Look;
    // The job is polled, not waited for by a signal: its end is noticed at most about 20 ms late,
    // and the progress is refreshed at the same pace.
    Look.setInterval(20);
    QObject::connect(&Look, &QTimer::timeout, &Loop, [&] {
        // (A break while the window was being shown came before the loop.)
        if (Broken || Job.Finished()) {
            Loop.quit();
            return;
        }
        // A known share shows as the percentage, else the bar runs.
        if (const int Received = Job.Percent(); Guard.Status && Received >= 0) {
            if (!Percent)
                Guard.Status->ResetProgress(100);
            Percent = true;
            Guard.Status->SetProgress(Received);
        }
    });
    Look.start();
    // Break may have run while the window was being shown. Its quit came too early for this loop,
    // so entering exec regardless would put off the end until the first tick.
    if (!Broken)
        Loop.exec();
    // A loop ended from outside (the program quits) counts as broken off.
    if (Broken || !Job.Finished()) {
        Job.Cancel();
        return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- form

TDlgBilder& TDlgBilder::Instance()
{
    // Created at the first use and kept until the program ends, with no parent that could delete
    // it. Whatever one showing leaves in the form is still there at the next, so Open has to set
    // each control and flag anew and Finish has to let go of large pictures.
    static TDlgBilder* Form = nullptr;
    if (!Form)
        Form = new TDlgBilder(nullptr);
    return *Form;
}

// Picture must live until this returns, since the form keeps a pointer to it and Finish writes to
// it. The result is true when the user confirmed and the object was updated, and false for a null
// picture or any other way out.
bool TDlgBilder::Execute(TBildBasis* Picture, bool FrameEditable)
{
    if (!Picture)
        return false;
    TDlgBilder& Form = Instance();
    // Open comes before exec so that the user sees the finished state at once. Work that Open puts
    // off with a timer starts when exec runs the event loop.
    Form.Open(Picture, FrameEditable);
    // On the main window at every showing, whole on the screen: the window
    // is kept for the next one.
    CenterFormOn(&Form, 2);
    return Form.Finish(Form.exec());
}

// Builds the pages first and connects the page changes last, so that choosing the starting tabs
// below triggers no loading and no preview. Contents come later, in Open.
TDlgBilder::TDlgBilder(QWidget* Parent) : QDialog(Parent), FWork(std::make_unique<TImageInfo>())
{
    setObjectName(QStringLiteral("DlgBilder"));
    setWindowTitle(QStringLiteral("Informationen zum Bild:"));
    setModal(true);
    SetHelpContext(this, 136);
    FMsgRangeError = MakeRangeErrorMessage(this);
    FMsgLoadError = MakeLoadErrorMessage(this);

    BtnUebernehmen = new TImgButton(this);
    BtnUebernehmen->setObjectName(QStringLiteral("BtnUebernehmen"));
    BtnUebernehmen->SetKind(bkOK);
    BtnUebernehmen->setText(QStringLiteral("&Übernehmen"));
    // 6 and 7 are the results that done and Finish go by; they are not QDialog's own 1 and 0.
    // Escape ends a dialog with 0, which differs from 6 and so counts as discarding.
    BtnUebernehmen->SetModalResult(6);
    BtnUebernehmen->setDefault(true);
    BtnVerwerfen = new TImgButton(this);
    BtnVerwerfen->setObjectName(QStringLiteral("BtnVerwerfen"));
    BtnVerwerfen->SetKind(bkCancel);
    BtnVerwerfen->setText(QStringLiteral("&Verwerfen"));
    BtnVerwerfen->SetModalResult(7);
    BtnHilfe = new TImgButton(this);
    BtnHilfe->setObjectName(QStringLiteral("BtnHilfe"));
    BtnHilfe->SetKind(bkHelp);
    BtnHilfe->setText(QStringLiteral("&Hilfe"));

    auto* Left = new QVBoxLayout;
    Left->addWidget(BuildSourcePages());
    Left->addWidget(BuildOptions(), 1);
    // On a screen too small for the pages they scroll; the buttons below
    // them stay in view.
    auto* Body = new QWidget(this);
    auto* Columns = new QHBoxLayout(Body);
    Columns->setContentsMargins(0, 0, 0, 0);
    Columns->addLayout(Left);
    Columns->addWidget(BuildPreviewPages(), 1);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(BtnUebernehmen);
    Buttons->addWidget(BtnVerwerfen);
    Buttons->addWidget(BtnHilfe);
    Buttons->addStretch(1);
    auto* Outer = new QVBoxLayout(this);
    Outer->addWidget(new TFitScrollArea(Body, this), 1);
    Outer->addLayout(Buttons);
    resize(900, 600);

    // The database and series-print pages stay hidden until a database is
    // there; the pages "Datei" and "Original-Bild" come first.
    PCBildQuelle->setTabVisible(PCBildQuelle->indexOf(TSKSV), false);
    PCBildQuelle->setTabVisible(PCBildQuelle->indexOf(TSSerDruck), false);
    PCBildQuelle->setCurrentWidget(TSDatei);
    PCBild->setCurrentWidget(TSOriginal);
    GBStreifen->setVisible(false);

    // Turning to another source page loads what that page stands for. FLoading keeps the page
    // changes made by Open from replacing the picture just taken over.
    connect(PCBildQuelle, &QTabWidget::currentChanged, this, [this] {
        if (FLoading)
            return;
        // The series-print kind is shown on the file page with this flag. Once the user turns to a
        // page, that page alone decides the kind.
        FSeriesPrint = false;
        LoadFromSource();
    });
    connect(PCBild, &QTabWidget::currentChanged, this, [this] {
        if (FLoading)
            return;
        // The page decides whether the effect is shown and whether the source must be processed at
        // its own size, so a change of page can need another FProcessed. The zoomed box is sized
        // after it, because its size depends on whether there is a processed picture.
        RebuildPreview();
        UpdateTransparentZoom();
        RepaintAll();
    });
}

TDlgBilder::~TDlgBilder() = default;

// Makes the four source pages. Each keeps its own controls, and LoadFromSource later looks at the
// current page to know which of them to read.
QWidget* TDlgBilder::BuildSourcePages()
{
    PCBildQuelle = new QTabWidget(this);
    PCBildQuelle->setObjectName(QStringLiteral("PCBildQuelle"));

    TSDatei = MakePage("TSDatei");
    BtnBQDatei = MakeButton(TSDatei, QStringLiteral("Bild-&Datei ..."), "BtnBQDatei");
    BtnBQZwAblage = MakeButton(TSDatei, QStringLiteral("&Zwischenablage"), "BtnBQZwAblage");
    BtnBQScanner = MakeButton(TSDatei, QStringLiteral("&Scanner"), "BtnBQScanner");
    PMScanner = new QMenu(BtnBQScanner);
    PMScanner->setObjectName(QStringLiteral("PMScanner"));
    TxtBQDatei = NewPlainLabel(QString(), TSDatei);
    TxtBQDatei->setObjectName(QStringLiteral("TxtBQDatei"));
    TxtBQDatei->setWordWrap(true);
    TxtBQDatei->setMinimumWidth(300);
    // However long a name without blanks, the label breaks at the room the
    // page gives it and never widens the dialog.
    TxtBQDatei->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* FileButtons = new QHBoxLayout;
    FileButtons->addWidget(BtnBQDatei);
    FileButtons->addWidget(BtnBQZwAblage);
    FileButtons->addWidget(BtnBQScanner);
    auto* FileLayout = new QVBoxLayout(TSDatei);
    FileLayout->addLayout(FileButtons);
    FileLayout->addWidget(TxtBQDatei);
    FileLayout->addStretch(1);
    PCBildQuelle->addTab(TSDatei, QStringLiteral("Datei"));
    connect(BtnBQDatei, &QPushButton::clicked, this, &TDlgBilder::BtnBQDateiClick);
    connect(BtnBQZwAblage, &QPushButton::clicked, this, &TDlgBilder::BtnBQZwAblageClick);
    connect(BtnBQScanner, &QPushButton::clicked, this, &TDlgBilder::BtnBQScannerClick);
    BtnBQScanner->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is filled at each request, so it shows the sources known now. A search the user
    // breaks off opens no menu.
    connect(BtnBQScanner, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        if (FillScannerMenu())
            PMScanner->popup(BtnBQScanner->mapToGlobal(At));
    });

    TSKSV = MakePage("TSKSV");
    NUDBQAufnNr = MakeInput(TSKSV, "NUDBQAufnNr", 1, 9999);
    NUDBQBildNr = MakeInput(TSKSV, "NUDBQBildNr", 1, 9999);
    auto* Numbers = new QGridLayout(TSKSV);
    Numbers->addWidget(new QLabel(QStringLiteral("Aufnahme-Nr.:"), TSKSV), 0, 0);
    Numbers->addWidget(NUDBQAufnNr, 0, 1);
    Numbers->addWidget(new QLabel(QStringLiteral("Bild-Nr.:"), TSKSV), 1, 0);
    Numbers->addWidget(NUDBQBildNr, 1, 1);
    Numbers->setColumnStretch(2, 1);
    Numbers->setRowStretch(2, 1);
    PCBildQuelle->addTab(TSKSV, QStringLiteral("Varno's Kestrova"));
    for (TIntInput* Input : {NUDBQAufnNr, NUDBQBildNr}) {
        // Either number loads its picture as soon as it changes. Open sets both numbers while
        // FLoading is set, which keeps them from loading twice during opening.
        Input->OnChangeValue = [this](QObject*) {
            if (!FLoading)
                LoadFromSource();
        };
        Input->OnRangeError = [this](QObject*, const QString& Min, const QString& Max, const QString&) {
            FMsgRangeError->ExecuteFmtArgs(Min, Max);
        };
    }

    // The series-print file is never offered here; the page keeps a stored
    // source of that kind.
    TSSerDruck = MakePage("TSSerDruck");
    PCBildQuelle->addTab(TSSerDruck, QStringLiteral("Seriendruck-Datei"));

    TSLMX = MakePage("TSLMX");
    BtnLMXDatei = MakeButton(TSLMX, QStringLiteral("Bild aus der &Galerie ..."), "BtnLMXDatei");
    TxtBQLMX = NewPlainLabel(QString(), TSLMX);
    TxtBQLMX->setObjectName(QStringLiteral("TxtBQLMX"));
    TxtBQLMX->setWordWrap(true);
    TxtBQLMX->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* GalleryLayout = new QVBoxLayout(TSLMX);
    GalleryLayout->addWidget(BtnLMXDatei, 0, Qt::AlignLeft);
    GalleryLayout->addWidget(TxtBQLMX);
    GalleryLayout->addStretch(1);
    PCBildQuelle->addTab(TSLMX, QStringLiteral("Varno's Lumirex"));
    connect(BtnLMXDatei, &QPushButton::clicked, this, &TDlgBilder::BtnLMXDateiClick);
    PCBildQuelle->setFixedHeight(120);
    return PCBildQuelle;
}

// Radio buttons with the same parent exclude one another in Qt, so the parent given to each one is
// what forms the groups. Moving a button into another panel would break its choice.
QWidget* TDlgBilder::BuildOptions()
{
    auto* Options = new QWidget(this);
    RGBildFormat = new QGroupBox(QStringLiteral("Bildformat: "), Options);
    RGBildFormat->setObjectName(QStringLiteral("RGBildFormat"));
    auto* FormatLayout = new QVBoxLayout(RGBildFormat);
    for (int I = 0; I < 5; ++I) {
        RBBildFormat[I] = new QRadioButton(QString::fromUtf8(FormatNames[I]), RGBildFormat);
        RBBildFormat[I]->setObjectName(QStringLiteral("RBBildFormat%1").arg(I));
        FormatLayout->addWidget(RBBildFormat[I], 0, Qt::AlignLeft);
    }

    GBKeinBild = new QGroupBox(QStringLiteral("Wenn kein Bild gefunden wird ... "), Options);
    GBKeinBild->setObjectName(QStringLiteral("GBKeinBild"));
    RBFuellen = MakeRadio(GBKeinBild, QStringLiteral("... Fläche füllen: "), "RBFuellen");
    // The empty callback is enough here: the fill colour does not appear in any preview and is
    // read from the box in Finish.
    CBFuellung = MakePlainColourBox(GBKeinBild, "CBFuellung", true, [] {});
    RBNichts = MakeRadio(GBKeinBild, QStringLiteral("... nichts ausgeben."), "RBNichts");
    auto* Missing = new QGridLayout(GBKeinBild);
    Missing->addWidget(RBFuellen, 0, 0);
    Missing->addWidget(CBFuellung, 0, 1);
    Missing->addWidget(RBNichts, 1, 0, 1, 2, Qt::AlignLeft);
    // This fires on a change only. Open therefore enables the colour box itself, for the case that
    // the button already has the right state.
    connect(RBFuellen, &QRadioButton::toggled, this, [this](bool On) { CBFuellung->SetEnabled(On); });

    GBRahmen = new QGroupBox(QStringLiteral("Rahmen: "), Options);
    GBRahmen->setObjectName(QStringLiteral("GBRahmen"));
    RBRahmenOhne = MakeRadio(GBRahmen, QStringLiteral("Ohne Rahmen"), "RBRahmenOhne");
    RBRahmenMit = MakeRadio(GBRahmen, QStringLiteral("Mit Rahmen:"), "RBRahmenMit");
    PnRahmen = new QWidget(GBRahmen);
    PnRahmen->setObjectName(QStringLiteral("PnRahmen"));
    FIRahmenDicke = new TFloatInput(PnRahmen);
    FIRahmenDicke->setObjectName(QStringLiteral("FIRahmenDicke"));
    // The input works in millimetres with one decimal, while the picture object keeps tenths: Open
    // divides by 10 and Finish multiplies by 10, so 0.5 mm is stored as 5.
    FIRahmenDicke->SetPrecision(1);
    FIRahmenDicke->SetMin(0);
    FIRahmenDicke->SetMax(30);
    FIRahmenDicke->SetIncrement(0.5);
    FIRahmenDicke->SetShowScrollbar(false);
    FIRahmenDicke->setFixedSize(72, 22);
    FIRahmenDicke->OnRangeError = [this](QObject*, const QString& Min, const QString& Max, const QString&) {
        FMsgRangeError->ExecuteFmtArgs(Min, Max);
    };
    CBRahmenFarbe = MakePlainColourBox(PnRahmen, "CBRahmenFarbe", true, [] {});
    auto* FrameRow = new QHBoxLayout(PnRahmen);
    FrameRow->setContentsMargins(20, 0, 0, 0);
    FrameRow->addWidget(new QLabel(QStringLiteral("Stärke (mm):"), PnRahmen));
    FrameRow->addWidget(FIRahmenDicke);
    FrameRow->addWidget(new QLabel(QStringLiteral("Farbe:"), PnRahmen));
    FrameRow->addWidget(CBRahmenFarbe);
    FrameRow->addStretch(1);
    auto* FrameLayout = new QVBoxLayout(GBRahmen);
    FrameLayout->addWidget(RBRahmenOhne, 0, Qt::AlignLeft);
    FrameLayout->addWidget(RBRahmenMit, 0, Qt::AlignLeft);
    FrameLayout->addWidget(PnRahmen);
    connect(RBRahmenMit, &QRadioButton::toggled, this, [this](bool On) { PnRahmen->setEnabled(On); });

    // The strip choice belongs to other users of the form; here it stays
    // hidden.
    GBStreifen = new QGroupBox(QStringLiteral("Streifen: "), Options);
    GBStreifen->setObjectName(QStringLiteral("GBStreifen"));
    RBStreifen = MakeRadio(GBStreifen, QStringLiteral("Streifen"), "RBStreifen");
    PnStreifen = new QWidget(GBStreifen);
    auto* StripLayout = new QVBoxLayout(GBStreifen);
    StripLayout->addWidget(RBStreifen);
    StripLayout->addWidget(PnStreifen);
    connect(RBStreifen, &QRadioButton::toggled, this, [this](bool On) { PnStreifen->setEnabled(On); });

    auto* Layout = new QVBoxLayout(Options);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(RGBildFormat);
    Layout->addWidget(GBKeinBild);
    Layout->addWidget(GBRahmen);
    Layout->addWidget(GBStreifen);
    Layout->addStretch(1);
    return Options;
}

// The five pages share one processed picture, except for the original page, which paints the
// source itself. The first page draws FProcessed with the transparent colour left out.
QWidget* TDlgBilder::BuildPreviewPages()
{
    PCBild = new QTabWidget(this);
    PCBild->setObjectName(QStringLiteral("PCBild"));
    TSVorschau = MakePage("TSVorschau");
    PBVorschauBild = new TBilderBox(TSVorschau, "PBVorschauBild");
    PBVorschauBild->OnPaint = [this] { PaintFitted(PBVorschauBild, true); };
    auto* PreviewLayout = new QVBoxLayout(TSVorschau);
    PreviewLayout->addWidget(PBVorschauBild);
    PCBild->addTab(TSVorschau, QStringLiteral("Vorschau"));
    PCBild->addTab(BuildTransparentPage(), QStringLiteral("Transparent"));
    PCBild->addTab(BuildEffectPage(), QStringLiteral("Effekte"));
    PCBild->addTab(BuildColourPage(), QStringLiteral("Farbe/Helligk./Kontrast"));
    PCBild->addTab(BuildOriginalPage(), QStringLiteral("Original-Bild"));
    return PCBild;
}

// The settings made here go into FWork at once. Most of them need just a repaint, since
// transparency is applied while painting and is no part of FProcessed.
QWidget* TDlgBilder::BuildTransparentPage()
{
    TSTransparent = MakePage("TSTransparent");
    CBTransparent = new QCheckBox(QStringLiteral("Transparente Farbe verwenden"), TSTransparent);
    CBTransparent->setObjectName(QStringLiteral("CBTransparent"));
    PnTransparent = new QWidget(TSTransparent);
    PnTransparent->setObjectName(QStringLiteral("PnTransparent"));
    RBTransAuto = MakeRadio(PnTransparent, QStringLiteral("Farbe des Bildpunktes links unten"), "RBTransAuto");
    RBTransFarbe = MakeRadio(PnTransparent, QStringLiteral("festgelegte Farbe:"), "RBTransFarbe");
    PnTransFarbe = new QWidget(PnTransparent);
    PnTransFarbe->setObjectName(QStringLiteral("PnTransFarbe"));
    // The box reports a colour chosen in it. While a colour is being picked from the picture the
    // box is just a display, and TransFarbeButtonUp decides what ends up in FWork.
    CBTransFarbe = MakePlainColourBox(PnTransFarbe, "CBTransFarbe", true, [this] {
        FWork->TransFarbe = CBTransFarbe->GetARGB();
        PBTransparentBild->update();
        PBVorschauBild->update();
    });
    BtnTransFarbe = MakeButton(PnTransFarbe, QStringLiteral("Aus dem Bild wählen"), "BtnTransFarbe");
    // The button stays down while a colour is being picked from the picture. Its state is the
    // mode: TransparentMouseMove works only while it is down, and PaintFitted then draws without
    // transparency.
    BtnTransFarbe->setCheckable(true);
    auto* ColourRow = new QHBoxLayout(PnTransFarbe);
    ColourRow->setContentsMargins(20, 0, 0, 0);
    ColourRow->addWidget(CBTransFarbe);
    ColourRow->addWidget(BtnTransFarbe);
    ColourRow->addStretch(1);
    TBSchwelle = MakeBar(PnTransparent, "TBSchwelle", 0, 255);
    IISchwelle = MakeInput(PnTransparent, "IISchwelle", 0, 255);
    auto* Threshold = new QHBoxLayout;
    Threshold->addWidget(new QLabel(QStringLiteral("Toleranz:"), PnTransparent));
    Threshold->addWidget(TBSchwelle, 1);
    Threshold->addWidget(IISchwelle);
    auto* PanelLayout = new QVBoxLayout(PnTransparent);
    PanelLayout->setContentsMargins(20, 0, 0, 0);
    PanelLayout->addWidget(RBTransAuto, 0, Qt::AlignLeft);
    PanelLayout->addWidget(RBTransFarbe, 0, Qt::AlignLeft);
    PanelLayout->addWidget(PnTransFarbe);
    PanelLayout->addLayout(Threshold);

    UDTransZoom = new QSpinBox(TSTransparent);
    UDTransZoom->setObjectName(QStringLiteral("UDTransZoom"));
    UDTransZoom->setRange(1, 4);
    LblTransZoom = new QLabel(QStringLiteral("1 x"), TSTransparent);
    SBTransparent = new QScrollArea(TSTransparent);
    PBTransparentBild = new TBilderBox(nullptr, "PBTransparentBild");
    // The scroll area leaves the box at its own size because widgetResizable is not set.
    // UpdateTransparentZoom gives it the size for the zoom, and larger boxes scroll.
    SBTransparent->setWidget(PBTransparentBild);
    SBTransparent->setAlignment(Qt::AlignCenter);
    PBTransparentBild->OnPaint = [this] { PaintTransparent(); };
    PBTransparentBild->OnMouseMove = [this](QMouseEvent* E) { TransparentMouseMove(E); };
    PBTransparentBild->OnMouseUp = [this](QMouseEvent* E) { TransparentMouseUp(E); };

    auto* Zoom = new QHBoxLayout;
    Zoom->addWidget(new QLabel(QStringLiteral("Vergrößerung:"), TSTransparent));
    Zoom->addWidget(UDTransZoom);
    Zoom->addWidget(LblTransZoom);
    Zoom->addStretch(1);
    auto* Layout = new QVBoxLayout(TSTransparent);
    Layout->addWidget(CBTransparent, 0, Qt::AlignLeft);
    Layout->addWidget(PnTransparent);
    Layout->addLayout(Zoom);
    Layout->addWidget(SBTransparent, 1);

    connect(CBTransparent, &QCheckBox::clicked, this, &TDlgBilder::CBTransparentClick);
    // Uses clicked, not toggled, so that setChecked in Open changes nothing in FWork. Picking is
    // ended first, since the picked colour has no use once the corner pixel decides.
    connect(RBTransAuto, &QRadioButton::clicked, this, [this] {
        BtnTransFarbe->setChecked(false);
        PnTransFarbe->setEnabled(false);
        FWork->TransAuto = true;
        RepaintAll();
    });
    connect(RBTransFarbe, &QRadioButton::clicked, this, [this] {
        PnTransFarbe->setEnabled(true);
        FWork->TransAuto = false;
        RepaintAll();
    });
    // However the button comes up, by a second click, a mouse release in the picture or code, the
    // picked colour is settled in this one place.
    connect(BtnTransFarbe, &QPushButton::toggled, this, [this](bool Down) {
        if (!Down)
            TransFarbeButtonUp();
    });
    OnScrollEnd(TBSchwelle, [this] { TBSchwelleScroll(); });
    // The input moves the bar, the bar's handler writes FWork and sets the input again. The circle
    // ends there, because a slider given the value it already has emits nothing.
    IISchwelle->OnChangeValue = [this](QObject*) { TBSchwelle->setValue(IISchwelle->Value()); };
    IISchwelle->OnRangeError = [this](QObject*, const QString& Min, const QString& Max, const QString&) {
        FMsgRangeError->ExecuteFmtArgs(Min, Max);
    };
    connect(UDTransZoom, &QSpinBox::valueChanged, this, [this](int Zoom) {
        FTransZoom = Zoom;
        UpdateTransparentZoom();
    });
    return TSTransparent;
}

// An effect has a number and a strength, and the coverage says how much of it shows. Changes
// rebuild FProcessed at once, unless FLoading or FRecompute holds that back.
QWidget* TDlgBilder::BuildEffectPage()
{
    TSEffekte = MakePage("TSEffekte");
    CBBildEffekt = new QComboBox(TSEffekte);
    CBBildEffekt->setObjectName(QStringLiteral("CBBildEffekt"));
    // The items are added before the signal is connected: the first item makes itself current, and
    // that change must not reach FWork.
    for (const char* Name : EffectNames)
        CBBildEffekt->addItem(QString::fromUtf8(Name));
    PnEffektStaerke = new QWidget(TSEffekte);
    PnEffektStaerke->setObjectName(QStringLiteral("PnEffektStaerke"));
    IIEffektStaerke = MakeInput(PnEffektStaerke, "IIEffektStaerke", 0, 100);
    auto* Strength = new QHBoxLayout(PnEffektStaerke);
    Strength->setContentsMargins(0, 0, 0, 0);
    Strength->addWidget(new QLabel(QStringLiteral("Stärke:"), PnEffektStaerke));
    Strength->addWidget(IIEffektStaerke);
    Strength->addStretch(1);
    TBDeckungsgrad = MakeBar(TSEffekte, "TBDeckungsgrad", 0, 100);
    IIDeckungsgrad = MakeInput(TSEffekte, "IIDeckungsgrad", 0, 100);
    PBEffektBild = new TBilderBox(TSEffekte, "PBEffektBild");
    PBEffektBild->OnPaint = [this] { PaintFitted(PBEffektBild, false); };

    auto* Top = new QGridLayout;
    Top->addWidget(new QLabel(QStringLiteral("Effekt:"), TSEffekte), 0, 0);
    Top->addWidget(CBBildEffekt, 0, 1);
    Top->addWidget(PnEffektStaerke, 0, 2);
    Top->addWidget(new QLabel(QStringLiteral("Deckungsgrad (%):"), TSEffekte), 1, 0);
    Top->addWidget(TBDeckungsgrad, 1, 1);
    Top->addWidget(IIDeckungsgrad, 1, 2);
    Top->setColumnStretch(1, 1);
    auto* Layout = new QVBoxLayout(TSEffekte);
    Layout->addLayout(Top);
    Layout->addWidget(PBEffektBild, 1);

    connect(CBBildEffekt, &QComboBox::currentIndexChanged, this, [this](int Index) {
        // "Kein Effekt" (0) and "Relief" (3) take no strength. This runs even while loading, so
        // the panel fits the effect that Open selects; the write to FWork comes after the test.
        PnEffektStaerke->setEnabled(Index != 0 && Index != 3);
        if (FLoading || Index < 0)
            return;
        FWork->Effekt = Index;
        if (FRecompute)
            RebuildAndRepaint(TSEffekte);
    });
    IIEffektStaerke->OnChangeValue = [this](QObject*) {
        if (FLoading)
            return;
        FWork->EffektStaerke = IIEffektStaerke->Value();
        if (FRecompute)
            RebuildAndRepaint(TSEffekte);
    };
    OnScrollEnd(TBDeckungsgrad, [this] { TBDeckungsgradScroll(); });
    IIDeckungsgrad->OnChangeValue = [this](QObject*) { TBDeckungsgrad->setValue(IIDeckungsgrad->Value()); };
    for (TIntInput* Input : {IIEffektStaerke, IIDeckungsgrad})
        Input->OnRangeError = [this](QObject*, const QString& Min, const QString& Max, const QString&) {
            FMsgRangeError->ExecuteFmtArgs(Min, Max);
        };
    return TSEffekte;
}

// The six bars run from -100 to 100 with 0 as the unchanged picture. ColourScroll converts them
// into the units of FWork, in which 256 stands for 100 per cent.
QWidget* TDlgBilder::BuildColourPage()
{
    TSFarbe = MakePage("TSFarbe");
    CBGraustufen = new QCheckBox(QStringLiteral("Graustufen"), TSFarbe);
    CBGraustufen->setObjectName(QStringLiteral("CBGraustufen"));
    GBFarbanteile = new QGroupBox(QStringLiteral("Farb-Anteile:"), TSFarbe);
    GBFarbanteile->setObjectName(QStringLiteral("GBFarbanteile"));
    TBRot = MakeBar(GBFarbanteile, "TBRot", -100, 100);
    TBGruen = MakeBar(GBFarbanteile, "TBGruen", -100, 100);
    TBBlau = MakeBar(GBFarbanteile, "TBBlau", -100, 100);
    auto* Shares = new QGridLayout(GBFarbanteile);
    Shares->addWidget(new QLabel(QStringLiteral("Rot:"), GBFarbanteile), 0, 0);
    Shares->addWidget(TBRot, 0, 1);
    Shares->addWidget(new QLabel(QStringLiteral("Grün:"), GBFarbanteile), 1, 0);
    Shares->addWidget(TBGruen, 1, 1);
    Shares->addWidget(new QLabel(QStringLiteral("Blau:"), GBFarbanteile), 2, 0);
    Shares->addWidget(TBBlau, 2, 1);
    TBHelligkeit = MakeBar(TSFarbe, "TBHelligkeit", -100, 100);
    TBKontrast = MakeBar(TSFarbe, "TBKontrast", -100, 100);
    TBSaettigung = MakeBar(TSFarbe, "TBSaettigung", -100, 100);
    BtnReset = MakeButton(TSFarbe, QStringLiteral("&Originalwerte"), "BtnReset");
    PBFarbeBild = new TBilderBox(TSFarbe, "PBFarbeBild");
    PBFarbeBild->OnPaint = [this] { PaintFitted(PBFarbeBild, false); };

    auto* Bars = new QGridLayout;
    Bars->addWidget(new QLabel(QStringLiteral("Helligkeit:"), TSFarbe), 0, 0);
    Bars->addWidget(TBHelligkeit, 0, 1);
    Bars->addWidget(new QLabel(QStringLiteral("Kontrast:"), TSFarbe), 1, 0);
    Bars->addWidget(TBKontrast, 1, 1);
    Bars->addWidget(new QLabel(QStringLiteral("Sättigung:"), TSFarbe), 2, 0);
    Bars->addWidget(TBSaettigung, 2, 1);
    auto* Top = new QGridLayout;
    Top->addWidget(CBGraustufen, 0, 0, Qt::AlignLeft);
    Top->addWidget(BtnReset, 0, 1, Qt::AlignRight);
    Top->addWidget(GBFarbanteile, 1, 0);
    Top->addLayout(Bars, 1, 1);
    auto* Layout = new QVBoxLayout(TSFarbe);
    Layout->addLayout(Top);
    Layout->addWidget(PBFarbeBild, 1);

    // One handler serves the six bars and is told which one moved by its pointer, so a new bar
    // needs a branch in ColourScroll as well as a place in this list.
    for (QSlider* Bar : {TBRot, TBGruen, TBBlau, TBHelligkeit, TBKontrast, TBSaettigung})
        OnScrollEnd(Bar, [this, Bar] { ColourScroll(Bar); });
    connect(CBGraustufen, &QCheckBox::toggled, this, [this](bool On) {
        // The colour shares are locked while the picture is grey. This too happens before the
        // FLoading test, so the lock follows setChecked in Open and in BtnResetClick.
        GBFarbanteile->setEnabled(!On);
        if (FLoading)
            return;
        FWork->Graustufen = On;
        if (FRecompute)
            RebuildAndRepaint(TSFarbe);
    });
    connect(BtnReset, &QPushButton::clicked, this, &TDlgBilder::BtnResetClick);
    return TSFarbe;
}

// Shows the unprocessed source, in which the user marks the crop. The mouse handlers calculate
// with FOrgRect and the scales that PaintOriginal leaves behind.
QWidget* TDlgBilder::BuildOriginalPage()
{
    TSOriginal = MakePage("TSOriginal");
    RBBildKomplett = MakeRadio(TSOriginal, QStringLiteral("Komplettes Bild verwenden"), "RBBildKomplett");
    RBBildAusschnitt = MakeRadio(TSOriginal, QStringLiteral("Nur markieren Bereich"), "RBBildAusschnitt");
    UDOrgZoom = new QSpinBox(TSOriginal);
    UDOrgZoom->setObjectName(QStringLiteral("UDOrgZoom"));
    UDOrgZoom->setRange(1, 10);
    LblOrgZoom = new QLabel(QStringLiteral("1 x"), TSOriginal);
    SBOriginal = new QScrollArea(TSOriginal);
    SBOriginal->setObjectName(QStringLiteral("SBOriginal"));
    PBOriginalBild = new TBilderBox(nullptr, "PBOriginalBild");
    SBOriginal->setWidget(PBOriginalBild);
    // The picture is fitted to the visible part of the scroll area. The filter notices when that
    // part changes its size, which the box inside would not learn by itself.
    SBOriginal->viewport()->installEventFilter(this);
    PBOriginalBild->OnPaint = [this] { PaintOriginal(); };
    PBOriginalBild->OnMouseDown = [this](QMouseEvent* E) { OriginalMouseDown(E); };
    PBOriginalBild->OnMouseMove = [this](QMouseEvent* E) { OriginalMouseMove(E); };
    PBOriginalBild->OnMouseUp = [this](QMouseEvent* E) { OriginalMouseUp(E); };

    auto* Top = new QHBoxLayout;
    Top->addWidget(RBBildKomplett);
    Top->addWidget(RBBildAusschnitt);
    Top->addStretch(1);
    Top->addWidget(new QLabel(QStringLiteral("Vergrößerung:"), TSOriginal));
    Top->addWidget(UDOrgZoom);
    Top->addWidget(LblOrgZoom);
    auto* Layout = new QVBoxLayout(TSOriginal);
    Layout->addLayout(Top);
    Layout->addWidget(SBOriginal, 1);

    for (QRadioButton* Button : {RBBildKomplett, RBBildAusschnitt})
        connect(Button, &QRadioButton::clicked, this, [this] {
            // Asks the first button whichever was clicked. The crop itself stays in FWork when the
            // whole picture is chosen, so switching back brings the same marking up again.
            FWork->Komplett = RBBildKomplett->isChecked();
            PBOriginalBild->update();
        });
    connect(UDOrgZoom, &QSpinBox::valueChanged, this, [this](int Zoom) {
        // Zoom 1 fits the picture into the viewport. The box must have its new size before
        // OriginalNeedsSource asks, because the answer compares that size with the preview.
        FOrgZoom = Zoom;
        UpdateOriginalZoom();
        // Enlarged beyond its preview, the source is shown at its own size.
        if (OriginalNeedsSource()) {
            DecodeSourceOffThread();
            PBOriginalBild->update();
        }
    });
    return TSOriginal;
}

// ---------------------------------------------------------------- opening

void TDlgBilder::Open(TBildBasis* Picture, bool FrameEditable)
{
    // From here until the end of this method the controls are set from the picture, and their
    // handlers would take each step for a choice by the user. FLoading stops them from writing to
    // FWork or starting loads.
    FPicture = Picture;
    FLoading = true;
    FOrgZoom = 1;
    FTransZoom = 1;
    // Resets the zoom in the spin boxes and in the fields: setValue(1) is silent where the box
    // shows 1 already, so the fields are set directly as well.
    UDOrgZoom->setValue(1);
    UDTransZoom->setValue(1);
    GBRahmen->setEnabled(FrameEditable);

    // Where the picture comes from.
    FQuellArt = Picture->QuellArt;
    // Kept for the whole showing. done and Finish compare it with the kind chosen at the end to
    // see whether the picture must be fetched anew.
    FOpenQuellArt = FQuellArt;
    // The picture object uses the same two names for folder and file or for theme and title. The
    // form keeps them in separate fields, so that a gallery title cannot turn up as a file name
    // after a change of page.
    if (FQuellArt == qaGalerie) {
        FVerzeichnis.clear();
        FDateiName.clear();
        FGalleryTheme = Picture->Verzeichnis;
        FGalleryName = Picture->DateiName;
        FGalleryStream = Picture->MemBild ? Picture->MemBild->GetData() : QByteArray();
    } else {
        FVerzeichnis = Picture->Verzeichnis;
        FDateiName = Picture->DateiName;
        FGalleryTheme.clear();
        FGalleryName.clear();
        FGalleryStream.clear();
    }
    FEingebettet = Picture->Eingebettet;
    // The settings come before the source and the controls, as everything below reads them from
    // FWork. From now on the caller's object stays untouched until Finish.
    FWork->AssignSettings(*Picture);
    OpenSource(*Picture);

    // From units of 256 to per cent, cutting the fraction: 128 gives 50 and 64 gives 25. The bar
    // may thus show slightly less than is stored, but since the handlers are held back the stored
    // value itself is kept until the user moves the bar.
    const auto Bar = [](int Value) { return Value * 100 / 256; };
    TBRot->setValue(Bar(FWork->Rot));
    TBGruen->setValue(Bar(FWork->Gruen));
    TBBlau->setValue(Bar(FWork->Blau));
    TBHelligkeit->setValue(Bar(FWork->Helligkeit));
    TBKontrast->setValue(Bar(FWork->Kontrast));
    // Saturation is stored around 256 instead of 0, hence the shift: 256 gives 100 - 100 = 0, the
    // middle of the bar, and 0 gives -100.
    TBSaettigung->setValue(Bar(FWork->Saettigung) - 100);
    // Keeps an effect number outside the list from selecting nothing: the 15 names allow 0 to 14,
    // so 20 selects the last one.
    CBBildEffekt->setCurrentIndex(std::clamp(FWork->Effekt, 0, int(std::size(EffectNames)) - 1));
    PnEffektStaerke->setEnabled(CBBildEffekt->currentIndex() != 0 && CBBildEffekt->currentIndex() != 3);
    IIEffektStaerke->SetValue(FWork->EffektStaerke);
    CBGraustufen->setChecked(FWork->Graustufen);
    GBFarbanteile->setEnabled(!FWork->Graustufen);

    // The database page, for picture objects that keep recording numbers.
    auto* Recorded = dynamic_cast<TBild*>(Picture);
    // Both are needed: the database itself, and an object of the type that keeps the two numbers.
    // The other methods go by this flag and not by the type.
    FHasDatabasePage = KestrovaAvailable && Recorded;
    PCBildQuelle->setTabVisible(PCBildQuelle->indexOf(TSKSV), FHasDatabasePage);
    if (FHasDatabasePage) {
        // The inputs start at 1, so a picture without a number, stored as 0, is shown as 1 and
        // causes no range error.
        NUDBQAufnNr->SetValue(std::max(Recorded->AufnNr, 1));
        NUDBQBildNr->SetValue(std::max(Recorded->BildNr, 1));
    } else {
        PCBildQuelle->setCurrentWidget(TSDatei);
    }
    FSeriesPrint = false;
    switch (FQuellArt) {
    case qaDatei: PCBildQuelle->setCurrentWidget(TSDatei); break;
    case qaKestrova:
        if (FHasDatabasePage)
            PCBildQuelle->setCurrentWidget(TSKSV);
        break;
    case qaSerienDruck:
        // That page stays hidden. The file page stands in for it, and the flag makes
        // ActiveSourceKind report series print until the user turns to a page.
        PCBildQuelle->setCurrentWidget(TSDatei);
        FSeriesPrint = true;
        break;
    case qaGalerie: PCBildQuelle->setCurrentWidget(TSLMX); break;
    default: break;
    }
    // The fallback for a missing picture matters where the picture is looked up anew later, by
    // number or from the series data. A file or gallery picture is at hand already.
    GBKeinBild->setEnabled(FQuellArt == qaKestrova || FQuellArt == qaSerienDruck);
    if (FQuellArt == qaGalerie) {
        TxtBQLMX->setText(FGalleryTheme + QStringLiteral(": ") + FGalleryName);
        TxtBQDatei->clear();
    } else {
        TxtBQLMX->clear();
        TxtBQDatei->setText(FVerzeichnis + FDateiName);
    }

    (Picture->Fuellen ? RBFuellen : RBNichts)->setChecked(true);
    CBFuellung->SetEnabled(Picture->Fuellen);
    CBFuellung->SetInnerAlpha(255);
    CBFuellung->SetInnerColor(Picture->FuellFarbe);
    // A format number beyond the five known ones selects bfOptimal, so one button is checked in
    // any case.
    RBBildFormat[Picture->BildFormat < 5 ? int(Picture->BildFormat) : int(bfOptimal)]->setChecked(true);
    (Picture->MitRahmen ? RBRahmenMit : RBRahmenOhne)->setChecked(true);
    PnRahmen->setEnabled(Picture->MitRahmen);
    FIRahmenDicke->SetValue(Picture->RahmenDicke / 10.0);
    CBRahmenFarbe->SetInnerAlpha(255);
    CBRahmenFarbe->SetInnerColor(Picture->RahmenFarbe);
    (FWork->Komplett ? RBBildKomplett : RBBildAusschnitt)->setChecked(true);
    const TAusschnitt& A = FWork->Ausschnitt;
    // An empty or reversed crop is replaced by the whole picture. FSourceSize is known at this
    // point because OpenSource ran first, even for a large picture of which just the size was
    // read.
    if (A.Right <= A.Left || A.Bottom <= A.Top)
        FWork->Ausschnitt = {0, 0, FSourceSize.width(), FSourceSize.height()};
    CBTransparent->setChecked(FWork->Transparent);
    PnTransparent->setEnabled(FWork->Transparent);
    (FWork->TransAuto ? RBTransAuto : RBTransFarbe)->setChecked(true);
    BtnTransFarbe->setChecked(false);
    CBTransFarbe->SetARGB(FWork->TransFarbe);
    PnTransparentChange();
    // Coverage is stored as 0 to 255 and shown in per cent: 127 gives 49.8 and is rounded to 50.
    // The bar's handler returns early while loading, so the input next to it must be set by hand.
    TBDeckungsgrad->setValue(Round(FWork->Deckungsgrad / 255.0 * 100));
    IIDeckungsgrad->SetValue(TBDeckungsgrad->value());
    TBSchwelle->setValue(std::clamp(FWork->Schwelle, 0, 255));
    IISchwelle->SetValue(TBSchwelle->value());

    // The clipboard: a picture there enables pasting, and changes are
    // followed while the dialog is open.
    BtnBQZwAblage->setEnabled(ExtClipboard().HasPicture());
    // The form is reused, and a second connection would call ClipboardChanged twice for one
    // change. Finish takes the connection off and clears the flag.
    if (!FClipboardWatched) {
        connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TDlgBilder::ClipboardChanged);
        FClipboardWatched = true;
    }

    // The scanner: the button is offered while the scanner layer runs. Its
    // sources are asked for only when the user turns to it, since looking
    // for devices can take seconds.
    TTwain32& Twain = SharedTwain();
    BtnBQScanner->setEnabled(Twain.IsLoaded());
    BtnBQScanner->setToolTip(QStringLiteral("Einscannen"));
    // The scanner object is shared with the rest of the program and now holds a pointer to this
    // form, until Finish clears it.
    Twain.OnTransferDone = [this] { ScanDone(); };

    // The flags are set after the controls, so nothing done above counts as a change by the user.
    // The previews are then built once for the finished state, not once for each control.
    FPictureChanged = false;
    FPictureReplaced = false;
    FRecompute = true;
    FLoading = false;
    RebuildPreview();
    UpdateOriginalZoom();
    UpdateTransparentZoom();
    RepaintAll();
}

// Runs after each showing, confirmed or not. The first half writes to the picture object when the
// result is 6; the second half lets go of pictures, callbacks and connections, because the form
// itself lives on.
bool TDlgBilder::Finish(int Result)
{
    const bool Confirmed = Result == 6 && FPicture;
    if (Confirmed) {
        TBildBasis& P = *FPicture;
        // The numbers are stored when the object has them, the page was offered and a database is
        // connected; otherwise the object keeps the numbers it had.
        if (auto* Recorded = dynamic_cast<TBild*>(&P); Recorded && FHasDatabasePage
            && (KestrovaV4Connected || KestrovaV5Connected)) {
            Recorded->AufnNr = NUDBQAufnNr->Value();
            Recorded->BildNr = NUDBQBildNr->Value();
        }
        // The kind goes in first, since the branches further down decide by P.QuellArt how the
        // picture itself is to be fetched.
        P.QuellArt = quint8(ActiveSourceKind());
        if (P.QuellArt == qaGalerie) {
            P.Verzeichnis = FGalleryTheme;
            P.DateiName = FGalleryName;
        } else {
            P.Verzeichnis = FVerzeichnis;
            P.DateiName = FDateiName;
        }
        P.Eingebettet = FEingebettet;
        // FWork is both source and target here. What changes is the crop, which is brought into
        // its stored form before the object takes the settings over.
        ConfirmedSettings(*FWork);
        P.AssignSettings(*FWork);
        for (int I = 0; I < 5; ++I)
            if (RBBildFormat[I]->isChecked())
                P.BildFormat = quint8(I);
        P.MitRahmen = RBRahmenMit->isChecked();
        P.RahmenDicke = float(Round(FIRahmenDicke->Value() * 10));
        P.RahmenFarbe = CBRahmenFarbe->InnerColor();
        P.Fuellen = RBFuellen->isChecked();
        P.FuellFarbe = CBFuellung->InnerColor();

        // The order of the cases matters. A gallery picture is set from its bytes whatever
        // changed, a pasted or scanned one has no file and hands over its pixels, a changed file
        // or kind is read anew or taken as already read, and if nothing of that applies only the
        // effects are applied again.
        if (P.QuellArt == qaGalerie) {
            P.SetStream(&FGalleryStream);
        } else if (FPictureReplaced) {
            // SourcePicture decodes the source if that has not happened yet. ARGB32 is the form in
            // which the object is given a bitmap.
            const QImage Taken = SourcePicture().convertToFormat(QImage::Format_ARGB32);
            P.SetBitmap(&Taken);
        } else if (FPictureChanged || P.QuellArt != FOpenQuellArt) {
            // The file shown is taken as it was read: it is not read again
            // (and decoded whole only now, where a preview was shown).
            if (P.QuellArt == qaDatei && !FSourceFile.Bytes.isEmpty() && DecodeReadFile(FSourceFile))
                P.RefreshFromFile(&FSourceFile);
            else
                P.Refresh(false);
        } else if (P.ReacquireImage()) {
            // The picture shown here is the object's own, decoded when the
            // dialog opened: the new processed picture is made from it.
            if (P.MemBild && P.Image && !P.Image->HasBitmap() && !FSource.isNull())
                MemBilder().HandOver(*P.MemBild, FSource);
            P.ApplyEffects();
        }
        // The bitmap made on a worker before closing is what the picture
        // object shows, when it shows these bytes with these settings: its
        // first display builds nothing.
        if (!FBuilt.isNull() && P.MemBild && P.Image && !P.Image->HasBitmap() && FBuiltSettings
            && P.MemBild->SameContent(FSourceFile.Bytes)) {
            // FBuiltSettings gets the object's own memory picture, so that the comparison is
            // decided by the settings alone. If they differ in anything, FBuilt is dropped and the
            // object builds its bitmap itself.
            FBuiltSettings->MemBild = P.MemBild;
            if (CompareImageInfo(*FBuiltSettings, P) == 0) {
                P.Image->TakeBuilt(std::move(FBuilt));
                MemBilder().ForgetHandOver(*P.MemBild);
            }
        }
    }
    // What was built belongs to this showing. Left behind, it could be compared with the next
    // picture.
    FBuilt = QImage();
    FBuiltSettings.reset();
    // The scanner and the clipboard are left alone again.
    SharedTwain().OnTransferDone = nullptr;
    SharedTwain().OnClosed = nullptr;
    if (FClipboardWatched) {
        disconnect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TDlgBilder::ClipboardChanged);
        FClipboardWatched = false;
    }
    // Frees the source, its bytes and the preview, and raises the source counter, so a delayed
    // read started for this showing finds that its source is gone.
    SetSource(QImage());
    ReleaseOffInterfaceThread(std::exchange(FProcessed, QImage()));
    FGalleryStream.clear();
    // The gallery keeps its downloaded pictures only while the dialog needs
    // them; the thumbnails stay.
    if (const auto& Catalogue = Gallery::GalleryCatalogue())
        Catalogue->ReleaseDownloads();
    // Set to null last, and done tests it: the form has no picture object between two showings.
    FPicture = nullptr;
    return Confirmed;
}

// The visible page decides, with two exceptions: the database page counts only when it was
// offered, and FSeriesPrint turns the file page into series print. The flag is asked after the
// gallery page, so the gallery wins over it.
int TDlgBilder::ActiveSourceKind() const
{
    QWidget* Page = PCBildQuelle->currentWidget();
    if (Page == TSKSV && FHasDatabasePage)
        return qaKestrova;
    if (Page == TSLMX)
        return qaGalerie;
    if (Page == TSSerDruck || FSeriesPrint)
        return qaSerienDruck;
    return qaDatei;
}

QRect TDlgBilder::CropRect() const
{
    const TAusschnitt& A = FWork->Ausschnitt;
    // The crop's right and bottom lie one past the last pixel, while QRect's corner points belong
    // to it, hence the - 1. Left 10 and Right 20 give a width of 10; Left equal to Right gives
    // width 0, so isEmpty finds an empty crop.
    return QRect(QPoint(A.Left, A.Top), QPoint(A.Right - 1, A.Bottom - 1));
}

// ---------------------------------------------------------------- sources

void TDlgBilder::LoadFromSource()
{
    // Loads what the current source page names. A file or gallery picture is read on a worker,
    // handed to TakeReadFile, and the method returns from inside its branch. The other paths end
    // below, where a page with nothing chosen hands on a null picture and so empties the previews.
    QImage Loaded;
    bool Tried = true;
    QWidget* Page = PCBildQuelle->currentWidget();
    if (Page == TSKSV && FHasDatabasePage) {
        FEingebettet = false;
        // An empty result is no error here: Loaded stays null, the dialog shows no picture, and
        // the option for a missing picture below applies.
        if (std::optional<QImage> Found =
                LoadDataSourcePicture(qaKestrova, NUDBQAufnNr->Value(), NUDBQBildNr->Value()))
            Loaded = *Found;
        GBKeinBild->setEnabled(true);
    } else if (Page == TSSerDruck) {
        // There is nothing to load for series print, so the present source is left as it is.
        Tried = false;
    } else if (Page == TSLMX) {
        FEingebettet = true;
        GBKeinBild->setEnabled(false);
        if (!FGalleryStream.isEmpty()) {
            TPictureFilePreview Read;
            // False means that a later choice was made while this one was read. Its result must
            // then not replace the newer picture.
            if (ReadBytesOffThread(FGalleryStream, Read))
                TakeReadFile(std::move(Read));
            return;
        }
    } else {
        FEingebettet = true;
        GBKeinBild->setEnabled(false);
        if (!FDateiName.isEmpty()) {
            // An empty folder stands for the standard picture folder. TakeFile stores it that way,
            // so the real path has to be put together again for reading.
            const QString Folder = FVerzeichnis.isEmpty() ? PictureSupport::StandardPictureFolder() : FVerzeichnis;
            TPictureFilePreview Read;
            QString Error;
            if (ReadFileOffThread(Folder + FDateiName, Read, Error))
                TakeReadFile(std::move(Read));
            return;
        }
    }
    if (Tried)
        TakeLoaded(Loaded);
}

// Takes over a finished read as the new source. The result comes in three forms: nothing readable
// (no preview), a picture decoded whole, or a preview with the file's bytes, from which the whole
// picture can be made later.
void TDlgBilder::TakeReadFile(TPictureFilePreview File)
{
    if (File.Preview.isNull()) {
        TakeLoaded(QImage());
        return;
    }
    // Raised before anything is replaced: jobs still running for the old source compare this
    // number when they come back and drop their result.
    ++FSourceGeneration;
    ReleaseOffInterfaceThread(std::exchange(FSource, QImage()));
    ReleaseOffInterfaceThread(std::exchange(FSourceFile.Picture, QImage()));
    if (!File.File.Picture.isNull()) {
        // Decoded whole, within the decoder's limits; the preview was made
        // from it on the worker that read it.
        if (!WithinLimits(File.File.Picture)) {
            TakeLoaded(QImage());
            return;
        }
        FSource = File.File.Picture;
        FSourceSize = FSource.size();
        // boundedTo gives the same size back when both sides are within the bound, and the
        // worker's preview is then used as it is. It may be larger if the bound shrank while the
        // file was read, for instance on another screen, and is then made anew.
        FPreviewSource = File.Preview.size().boundedTo(PreviewBound()) == File.Preview.size()
            ? File.Preview
            : PreviewSizedPicture(FSource, PreviewBound());
        FSourceFile = std::move(File.File);
        SourceTaken();
        return;
    }
    // Only the preview is decoded: the picture follows when needed.
    FSourceFile = std::move(File.File);
    // FSource stays null while FSourceSize already holds the full size. Crop, zoom and scales can
    // thus calculate in source pixels although just the preview is decoded.
    FSource = QImage();
    FSourceSize = File.Size;
    FPreviewSource = File.Preview;
    SourceTaken();
}

// Null is a valid argument and means "no picture": the old source is cleared and the boxes are
// repainted empty.
void TDlgBilder::TakeLoaded(QImage Loaded)
{
    // A picture from outside stays within the decoder's limits.
    if (!WithinLimits(Loaded))
        Loaded = QImage();
    SetSource(Loaded);
    SourceTaken();
}

// Common end of a load by the user. The crop is reset first because the zoom and the rebuild below
// read it, and a crop from the former picture would not fit the new size.
void TDlgBilder::SourceTaken()
{
    if (HasSource()) {
        ResetCrop();
        // Tells Finish that the object must take the picture anew. Without a source it is left
        // alone, so a failed load does not by itself mark the picture as changed.
        FPictureChanged = true;
    } else {
        FWork->Ausschnitt = {};
    }
    UpdateOriginalZoom();
    UpdateTransparentZoom();
    RebuildPreview();
    RepaintAll();
}

// The whole picture in source pixels, with right and bottom one past the last pixel. FSourceSize
// must be set before.
void TDlgBilder::ResetCrop()
{
    FWork->Ausschnitt = {0, 0, FSourceSize.width(), FSourceSize.height()};
    PBOriginalBild->update();
}

// Starts a piece of worker work; each call needs exactly one EndLoad. As the dialog answers while
// waiting, a second load can begin inside the wait of the first, so the loads are counted. If load
// 4 starts while 3 runs, 3 ends with one still running: the button stays locked, and EndLoad(3) is
// false because 4 is the latest.
int TDlgBilder::BeginLoad()
{
    // A load that runs is superseded: its result would be dropped.
    *FLoadStop = true;
    // A new flag for each load, not the old one reset: the superseded worker still holds the old
    // flag and must go on seeing true.
    FLoadStop = std::make_shared<std::atomic<bool>>(false);
    ++FLoadsRunning;
    // "Übernehmen" is locked while a load runs, so that the dialog cannot be confirmed with a
    // source that is about to change.
    BtnUebernehmen->setEnabled(false);
    return ++FLoadGeneration;
}

bool TDlgBilder::EndLoad(int Load)
{
    if (--FLoadsRunning == 0)
        BtnUebernehmen->setEnabled(true);
    // True when no later load was started and done has not given the loads up; it also raises the
    // counter.
    return Load == FLoadGeneration;
}

namespace {

// A picture read on a worker: a picture decoded whole gets its preview made
// there too, fitted into Bound.
TPictureFilePreview WithPreview(TPictureFilePreview Read, QSize Bound)
{
    if (!Read.File.Picture.isNull())
        Read.Preview = PreviewSizedPicture(Read.File.Picture, Bound);
    return Read;
}

} // namespace

// The arguments are filled in either case, but on false the caller must drop them, as a later load
// has taken over. A file that cannot be read still gives true, with a null preview and the reason
// in Error.
bool TDlgBilder::ReadFileOffThread(const QString& Path, TPictureFilePreview& Read, QString& Error)
{
    // Read and decoded (a preview where the format allows) on a worker:
    // the dialog answers meanwhile.
    const int Load = BeginLoad();
    // Both bounds are worked out here, in the capture, because they ask widgets and the screen,
    // which belong to the interface thread. The worker gets plain values and a copy of the path.
    auto Result = RunOffInterfaceThread<std::pair<TPictureFilePreview, QString>>(
        [Path, Bound = ShownBound(), Fitted = PreviewBound()] {
            QString Why;
            TPictureFilePreview File = WithPreview(ReadPictureFilePreview(Path, Bound, &Why), Fitted);
            return std::pair{std::move(File), Why};
        },
        true, FLoadStop);
    Read = std::move(Result.first);
    Error = Result.second;
    return EndLoad(Load);
}

// Same course as for a file. Upright is handed to the decoder: stored bytes the dialog opened with
// are read with false, so that they look as they did before.
bool TDlgBilder::ReadBytesOffThread(const QByteArray& Bytes, TPictureFilePreview& Read, bool Upright)
{
    const int Load = BeginLoad();
    // The captured byte array shares its data with the caller's, so even a large picture is not
    // copied for the worker.
    Read = RunOffInterfaceThread<TPictureFilePreview>([Bytes, Upright, Bound = ShownBound(), Fitted = PreviewBound()] {
        return WithPreview(ReadPictureBytesPreview(Bytes, Bound, nullptr, Upright), Fitted);
    }, true, FLoadStop);
    return EndLoad(Load);
}

bool TDlgBilder::LargeSource() const
{
    // One side is widened before multiplying: 50000 x 50000 is 2.5 thousand million and would
    // overflow an int. A picture of exactly the limit does not count as large.
    return qint64(FSourceSize.width()) * FSourceSize.height() > LargeSourcePixels;
}

// Makes the whole picture from the bytes already read, when the original page is enlarged beyond
// its preview. It does nothing if the picture is there already or if there are no bytes, as for a
// pasted picture.
void TDlgBilder::DecodeSourceOffThread()
{
    if (!FSource.isNull() || !HasSource() || FSourceFile.Bytes.isEmpty())
        return;
    const int Source = FSourceGeneration;
    const int Load = BeginLoad();
    TPictureFile Decoded = RunOffInterfaceThread<TPictureFile>(
        [File = FSourceFile]() mutable {
            DecodeReadFile(File);
            return File;
        },
        true, FLoadStop);
    // The result of EndLoad is not needed. A later load may have begun, but the decoded picture is
    // still right as long as the source counter is unchanged.
    EndLoad(Load);
    // The second test covers another path, such as RebuildPreview, having decoded the same source
    // during the wait; that picture is kept.
    if (Source != FSourceGeneration || !FSource.isNull() || Decoded.Picture.isNull())
        return;
    FSourceFile = std::move(Decoded);
    FSource = FSourceFile.Picture;
}

// Takes one of two ways by the number of pixels. A small picture is taken decoded at once, so Open
// can build its preview; of a large one only bytes and size are noted, and the boxes stay empty
// until ReadOpenedSource has run.
void TDlgBilder::OpenSource(const TBildBasis& Picture)
{
    // A large picture is not decoded here: its bytes are kept as a file's
    // read for a preview, and the preview is read on a worker once the
    // dialog runs.
    if (const TMemBildPtr& Bild = Picture.MemBild; Bild && !Bild->IsPending()) {
        QByteArray Bytes = Bild->GetData();
        // The size is read without decoding the pixels. It is needed now, since Open checks the
        // crop against it.
        const QSize Size = TGPImageDecoder::PeekSize(Bytes);
        if (qint64(Size.width()) * Size.height() > LargeSourcePixels) {
            // Must come before the fields below, because SetSource clears the file and the size.
            // It also raises the counter that the timer compares.
            SetSource(QImage());
            FSourceFile.Bytes = std::move(Bytes);
            // Stored bytes are shown as they are, never turned.
            FSourceFile.Upright = false;
            FSourceSize = Size;
            const int Source = FSourceGeneration;
            // The timer fires once the event loop runs. If the user has chosen another picture by
            // then, or the dialog is closed, the counter differs and nothing is read.
            QTimer::singleShot(0, this, [this, Source] {
                if (Source == FSourceGeneration)
                    ReadOpenedSource();
            });
            return;
        }
    }
    SetSource(Picture.GetSourceBitmap());
}

// Brings the preview for the large picture the dialog opened with. SourceTaken is left out on
// purpose: it would reset the crop and mark the picture as changed although the user has done
// nothing.
void TDlgBilder::ReadOpenedSource()
{
    const int Source = FSourceGeneration;
    TPictureFilePreview Read;
    // A size other than the one noted would not fit the crop already checked, so such a result is
    // dropped as well, like a superseded or failed read.
    if (!ReadBytesOffThread(FSourceFile.Bytes, Read, false) || Source != FSourceGeneration || Read.Preview.isNull()
        || Read.Size != FSourceSize)
        return;
    // The picture the dialog opened with: its crop and settings stay.
    ++FSourceGeneration;
    FSourceFile = std::move(Read.File);
    // Null when just a preview was decoded, and the whole picture otherwise.
    FSource = FSourceFile.Picture;
    FPreviewSource = std::move(Read.Preview);
    UpdateOriginalZoom();
    UpdateTransparentZoom();
    RebuildPreview();
    RepaintAll();
}

// Copies the settings as they would be stored. done compares and builds with such a copy before
// closing, and Finish stores the same form, so the two agree.
void TDlgBilder::ConfirmedSettings(TImageInfo& Settings) const
{
    Settings.AssignSettings(*FWork);
    const QRect Crop = CropRect();
    // Turns QRect's last pixel back into one past it, so 10 to 20 stays 10 to 20. An empty or
    // reversed crop becomes four zeros, one single form for "no crop", which keeps comparisons
    // simple.
    Settings.Ausschnitt = Crop.isEmpty() ? TAusschnitt{}
                                         : TAusschnitt{Crop.left(), Crop.top(), Crop.right() + 1, Crop.bottom() + 1};
}

// Each way of closing comes through here. With 6 it may first wait for a worker, and it can return
// without closing, in which case the dialog stays open.
void TDlgBilder::done(int Result)
{
    // Left without a picture: a read or decode that runs gives up, and its
    // result is dropped.
    if (Result != 6) {
        *FLoadStop = true;
        // Together with the stop flag this makes each load still running end as superseded:
        // EndLoad gives false and its result is not taken over.
        ++FLoadGeneration;
    }
    // A picture read from a file or the gallery is decoded whole and made
    // into the bitmap the picture object shows before the dialog closes
    // with it, on a worker: the dialog answers meanwhile, and closes only
    // if nothing else was chosen or closed it in between. Small pictures
    // decoded already are left to the picture object.
    FBuilt = QImage();
    FBuiltSettings.reset();
    auto Settings = std::make_shared<TImageInfo>();
    ConfirmedSettings(*Settings);
    // (A gallery picture is taken anew whatever changed.)
    const bool NewBitmap = [&] {
        if (!FPicture || FPictureChanged || FPictureReplaced || ActiveSourceKind() != FOpenQuellArt
            || ActiveSourceKind() == qaGalerie)
            return true;
        // The copy gets the object's own memory picture, so the comparison shows a difference in
        // the settings and not in the bytes. With equal settings the object's bitmap is still
        // right and no work is needed.
        Settings->MemBild = FPicture->MemBild;
        return CompareImageInfo(*Settings, *FPicture) != 0;
    }();
    if (Result == 6 && FPicture && NewBitmap && HasSource() && !FSourceFile.Bytes.isEmpty()
        && (FSourceFile.Picture.isNull() || LargeSource())) {
        // Lets the code below tell a dialog closed during the wait from one that was not visible
        // to begin with.
        const bool Shown = isVisible();
        const int Source = FSourceGeneration;
        const int Load = BeginLoad();
        // A random effect draws on the worker from a copy of the shared
        // generator, which then goes on from where the copy ended.
        quint32 Seed = RandSeed;
        auto Made = RunOffInterfaceThread<std::pair<TPictureFile, QImage>>([File = FSourceFile, Settings,
                                                                            &Seed]() mutable {
            // The picture as the stored bytes show it, decoded once by
            // their content where they show one; a file its own codec read
            // otherwise is decoded by its content too when its bytes are
            // kept. A picture its orientation tag turns is kept turned.
            if (File.Picture.isNull() && !TurnsUpright(File)) {
                // First try: the bytes are decoded by content, the way the stored picture will be
                // read later. If that works, the picture on the screen and the stored one come
                // from the same decoding.
                QImage Stored = DecodePicture(File.Bytes);
                if (!Stored.isNull()) {
                    File.Picture = std::move(Stored);
                    File.DecodedAsStored = true;
                }
            }
            // Second try, for a file the first step left out or could not read: it is decoded by
            // its own way, and then once more by content if its bytes will be stored. A failure of
            // that last step leaves the picture from the file.
            if (DecodeReadFile(File) && !File.DecodedAsStored && File.StoreBytes) {
                QImage Stored = DecodePicture(File.Bytes);
                if (!Stored.isNull()) {
                    File.Picture = std::move(Stored);
                    File.DecodedAsStored = true;
                }
            }
            QImage Built;
            // The finished bitmap is built only from pixels that match the stored bytes. Otherwise
            // it stays null, and the picture object makes its own.
            if (File.DecodedAsStored && !File.Picture.isNull())
                Built = BuildProcessedPicture(File.Picture, *Settings, Seed);
            return std::pair{std::move(File), std::move(Built)};
        }, true, FLoadStop);
        // Taken over even if the result is dropped below, so the shared generator goes on from
        // where the worker stopped.
        RandSeed = Seed;
        // Three reasons not to close now: a later load, another source, or a window that has gone
        // in the meantime. Leaving here keeps a dialog that is still open as it is.
        if (!EndLoad(Load) || Source != FSourceGeneration || (Shown && !isVisible()))
            return;
        FSourceFile = std::move(Made.first);
        if (FSource.isNull())
            FSource = FSourceFile.Picture;
        FBuilt = std::move(Made.second);
        // The settings stay with the bitmap they were used for. Finish compares them with the
        // object before it hands the bitmap over.
        FBuiltSettings = Settings;
    }
    // Ends exec with this result, and Execute passes it on to Finish.
    QDialog::done(Result);
}

// Reads first and changes the form afterwards, so a refused file or a read overtaken by another
// choice leaves name, folder and picture untouched.
void TDlgBilder::TakeFile(const QString& Path)
{
    // A file that is no picture the decoder takes is reported; the dialog
    // keeps the picture it had. A later choice made while it is read takes
    // its place.
    TPictureFilePreview Read;
    QString Error;
    if (!ReadFileOffThread(Path, Read, Error))
        return;
    if (Read.Preview.isNull()) {
        // The file's name, then why it was refused.
        FMsgLoadError->Info = QStringList{QStringLiteral("\"%s\":"), QStringLiteral("%s")};
        FMsgLoadError->ExecuteFmtArgs(QFileInfo(Path).fileName(),
                                      Error.isEmpty() ? QStringLiteral("Die Datei kann nicht gelesen werden.") : Error);
        return;
    }
    const QFileInfo Info(Path);
    FDateiName = Info.fileName();
    FVerzeichnis = Info.absolutePath() + QLatin1Char('/');
    // The real folder is remembered before the next step may empty FVerzeichnis, so the file
    // dialog can start there again.
    FLastFolder = FVerzeichnis;
    // Stored as empty, the standard folder is looked up again at each read, and the picture is
    // still found if that folder lies elsewhere later.
    if (IsStandardPictureFolder(FVerzeichnis))
        FVerzeichnis.clear();
    // Takes back an earlier paste or scan. Otherwise Finish would hand over pixels where the file
    // itself is wanted.
    FPictureReplaced = false;
    TxtBQDatei->setText(FVerzeichnis + FDateiName);
    // On the file page the picture just decoded is the source; it is not
    // read a second time.
    if (PCBildQuelle->currentWidget() != TSDatei) {
        LoadFromSource();
        return;
    }
    FEingebettet = true;
    GBKeinBild->setEnabled(false);
    TakeReadFile(std::move(Read));
}

// The starting folder is the first that fits: the picture's own folder, the standard folder for a
// file stored without one, the folder used last, and again the standard folder. One that does not
// exist is not set, and Qt's default stays.
void TDlgBilder::BtnBQDateiClick()
{
    QFileDialog Dialog(this, QStringLiteral("Bild-Datei auswählen:"));
    Dialog.setObjectName(QStringLiteral("OpenPictureDialog1"));
    Dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    Dialog.setFileMode(QFileDialog::ExistingFile);
    Dialog.setOption(QFileDialog::ReadOnly, true);
    Dialog.setNameFilters(NameFilters(OpenFilter));
    Dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Ö&ffnen"));
    Dialog.setLabelText(QFileDialog::Reject, QStringLiteral("&Abbrechen"));
    QString Folder = FVerzeichnis;
    if (Folder.isEmpty() && !FDateiName.isEmpty())
        Folder = PictureSupport::StandardPictureFolder();
    if (Folder.isEmpty() && QFileInfo(FLastFolder).isDir())
        Folder = FLastFolder;
    if (Folder.isEmpty())
        Folder = PictureSupport::StandardPictureFolder();
    if (!Folder.isEmpty() && QFileInfo(Folder).isDir())
        Dialog.setDirectory(Folder);
    // Names of pasted or scanned pictures ("(über ...)") are no files.
    if (!FDateiName.isEmpty() && FDateiName.front() != QLatin1Char('('))
        Dialog.selectFile(FDateiName);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return;
    TakeFile(Dialog.selectedFiles().constFirst());
}

// Takes a picture that comes without a file. Name is just a text in brackets for the label, and
// the flag makes Finish store the pixels. Preview may be null; SetSource then makes one, which
// takes longer on the interface thread.
void TDlgBilder::TakeReplacedPicture(const QImage& Picture, const QString& Name, const QImage& Preview)
{
    // Kept as it came; the form a picture object takes is made on
    // "Übernehmen" only.
    SetSource(Picture, Preview);
    FVerzeichnis.clear();
    FDateiName = Name;
    FPictureReplaced = true;
    FEingebettet = true;
    TxtBQDatei->setText(FDateiName);
    ResetCrop();
    UpdateOriginalZoom();
    UpdateTransparentZoom();
    RebuildPreview();
    RepaintAll();
}

// True means the picture was too large and the user has been told. A null picture gives false
// without a message, because the callers treat "nothing there" in their own way.
bool TDlgBilder::RefusedBeyondLimits(const QImage& Picture)
{
    if (Picture.isNull() || WithinLimits(Picture))
        return false;
    FMsgLoadError->Info = QStringList{PictureLimits::MsgTooLarge(Picture.width(), Picture.height())};
    FMsgLoadError->Execute();
    return true;
}

void TDlgBilder::BtnBQZwAblageClick()
{
    // A bitmap wins over picture files named on the clipboard. Another
    // program's picture is decoded on a worker while the dialog paints; the
    // user's input waits until it is there, or until "Abbrechen" of the
    // status window, which leaves the dialog as it was.
    QString Refused;
    QImage Bitmap;
    {
        // The block ends the wait, and with it the status window's operation, before a message or
        // a file read can follow.
        TStatusWait Wait(QStringLiteral("Bild aus Zwischenablage einfügen ..."));
        Bitmap = ExtClipboard().GetBitmap(&Refused, &Wait);
        if (Wait.Broken())
            return;
    }
    if (!Refused.isEmpty()) {
        FMsgLoadError->Info = QStringList{Refused};
        FMsgLoadError->Execute();
        return;
    }
    if (!Bitmap.isNull()) {
        // A refused bitmap ends the paste; the files on the clipboard are not tried in its place.
        if (!RefusedBeyondLimits(Bitmap))
            TakeReplacedPicture(Bitmap, QStringLiteral("(über Zwischenablage)"));
        return;
    }
    QStringList Files;
    // Of several files the first is taken, by the same way as one from the file dialog, so that it
    // is stored as a file and not as pixels.
    if (ExtClipboard().GetPictureFiles(Files) && !Files.isEmpty())
        TakeFile(Files.constFirst());
}

void TDlgBilder::ClipboardChanged()
{
    BtnBQZwAblage->setEnabled(ExtClipboard().HasPicture());
}

// False when the user broke the search off; the old menu then stays as it was. SearchSources gives
// null when there is nothing to wait for, and the list can be used at once.
bool TDlgBilder::FillScannerMenu()
{
    TTwain32& Twain = SharedTwain();
    if (const std::shared_ptr<TScanJob> Search = Twain.SearchSources())
        if (!WaitForScanner(*Search, MsgSearchingSources()))
            return false;
    PMScanner->clear();
    const QStringList& Sources = Twain.GetSources();
    auto* Group = new QActionGroup(PMScanner);
    // The entries carry the index of the source in the list. They stay right because the menu is
    // cleared and filled anew before each showing.
    for (int I = 0; I < Sources.size(); ++I) {
        QAction* Item = PMScanner->addAction(QStringLiteral("Quelle: ") + CaptionText(Sources[I]));
        Item->setCheckable(true);
        Item->setChecked(I == Twain.GetSourceIndex());
        Group->addAction(Item);
        connect(Item, &QAction::triggered, this, [this, I] { ScannerSourceClick(I); });
    }
    return true;
}

void TDlgBilder::ScannerSourceClick(int Index)
{
    TTwain32& Twain = SharedTwain();
    Twain.SetSourceIndex(Index);
    // value() gives an empty text for an index outside the list, where the plain index operator
    // would fail.
    BtnBQScanner->setToolTip(ToolTipHtml(QStringLiteral("Einscannen von\n") + Twain.GetSources().value(Index)));
}

// Three steps, each of which can end the method with the dialog unchanged: finding the sources,
// reading the picture, taking it over. The form is changed in the last line only, after all
// checks.
void TDlgBilder::BtnBQScannerClick()
{
    // The sources are looked for and the picture is read on the scanner's
    // worker while the dialog paints; "Abbrechen" leaves the dialog as it
    // was.
    TTwain32& Twain = SharedTwain();
    QImage Scanned, Preview;
    try {
        if (const std::shared_ptr<TScanJob> Search = Twain.SearchSources())
            if (!WaitForScanner(*Search, MsgSearchingSources()))
                return;
        // The previews' picture of the scan is made on the worker too.
        const std::shared_ptr<TScanJob> Scan =
            Twain.StartAcquire([Bound = PreviewBound()](const QImage& Picture) {
                // This runs on the scanner's worker, so the bound is worked out beforehand on the
                // interface thread. A picture beyond the limits gets no preview, because it is
                // refused below anyway.
                return WithinLimits(Picture) ? PreviewSizedPicture(Picture, Bound) : QImage();
            });
        if (!Scan || !WaitForScanner(*Scan, QStringLiteral("Einscannen ...")))
            return;
        // The limit is tested after a successful transfer, so the user sees the message about the
        // size just for a picture that really arrived.
        if (!Twain.FinishAcquire(*Scan, Scanned) || RefusedBeyondLimits(Scanned))
            return;
        Preview = Scan->Preview;
    } catch (const ETwainError& Error) {
        TExtDialog Message(this);
        Message.Title = QStringLiteral("Fehler!");
        Message.DialogType = mtError;
        // The message may have several lines, and the dialog takes them as a list.
        Message.Info = Error.Message().split(QLatin1Char('\n'));
        Message.ShowAccelChar = false;
        Message.Execute();
        return;
    }
    TakeReplacedPicture(Scanned, QStringLiteral("(über Scanner/Twain)"), Preview);
}

void TDlgBilder::ScanDone()
{
    ResetCrop();
}

// The three fields are filled by the gallery's own window. If it is left without a choice they are
// not used here, and the label and the picture stay.
void TDlgBilder::BtnLMXDateiClick()
{
    if (!ChooseGalleryPicture(FGalleryStream, FGalleryTheme, FGalleryName, this))
        return;
    TxtBQLMX->setText(FGalleryTheme + QStringLiteral(": ") + FGalleryName);
    LoadFromSource();
}

// ---------------------------------------------------------------- settings

void TDlgBilder::ColourScroll(QSlider* Bar)
{
    if (FLoading)
        return;
    // From per cent to units of 256: 50 gives 128 and -100 gives -256. Saturation has its middle
    // at 256 and is shifted first, so 0 gives 256, -100 gives 0 and 100 gives 512. Open does the
    // reverse.
    const int Value = Bar->value() * 256 / 100;
    if (Bar == TBRot)
        FWork->Rot = Value;
    else if (Bar == TBGruen)
        FWork->Gruen = Value;
    else if (Bar == TBBlau)
        FWork->Blau = Value;
    else if (Bar == TBHelligkeit)
        FWork->Helligkeit = Value;
    else if (Bar == TBKontrast)
        FWork->Kontrast = Value;
    else if (Bar == TBSaettigung)
        FWork->Saettigung = (Bar->value() + 100) * 256 / 100;
    // BtnResetClick sets six bars in a row and switches this off, so that the preview is built
    // once at the end.
    if (FRecompute)
        RebuildAndRepaint(TSFarbe);
}

void TDlgBilder::TBDeckungsgradScroll()
{
    if (FLoading || !FRecompute)
        return;
    // Keeps the input in step with the bar. As both then show the same value, the input's own
    // handler moves nothing any more.
    IIDeckungsgrad->SetValue(TBDeckungsgrad->value());
    // The fraction is cut, so 50 gives 127 and not 127.5. Open rounds on the way back and shows 50
    // again; the error of less than 1 in 255 is too small to change the per cent.
    FWork->Deckungsgrad = TBDeckungsgrad->value() * 255 / 100;
    RebuildAndRepaint(TSEffekte);
}

void TDlgBilder::TBSchwelleScroll()
{
    if (FLoading || !FRecompute)
        return;
    IISchwelle->SetValue(TBSchwelle->value());
    // Taken over without conversion, since the tolerance and its bar both run from 0 to 255.
    // PaintFitted reads it at each paint to form the range of colours left out.
    FWork->Schwelle = TBSchwelle->value();
    PBTransparentBild->update();
    RebuildAndRepaint(TSEffekte);
}

void TDlgBilder::BtnResetClick()
{
    // Without this each bar and the grey box would start a rebuild of its own, seven for one
    // click.
    FRecompute = false;
    for (QSlider* Bar : {TBHelligkeit, TBKontrast, TBSaettigung, TBRot, TBGruen, TBBlau}) {
        Bar->setValue(0);
        // Called by hand, because setValue(0) is silent on a bar that stands at 0 already. A
        // stored 2 is shown as 0 (2 * 100 / 256) and would otherwise survive the reset.
        ColourScroll(Bar);
    }
    // The box's toggled handler does the rest: it writes FWork and unlocks the colour shares.
    CBGraustufen->setChecked(false);
    FRecompute = true;
    RebuildAndRepaint(TSFarbe);
}

void TDlgBilder::CBTransparentClick()
{
    // Ends picking first, so that a picked colour is settled before the page is switched on or
    // off.
    BtnTransFarbe->setChecked(false);
    FWork->Transparent = CBTransparent->isChecked();
    PnTransparent->setEnabled(FWork->Transparent);
    PnTransparentChange();
    // A transparent picture that fills the whole area would hide what the
    // transparency should show.
    if (FWork->Transparent && RBBildFormat[bfAusfuellend]->isChecked())
        RBBildFormat[bfOptimal]->setChecked(true);
    RebuildPreview();
    RepaintAll();
}

void TDlgBilder::PnTransparentChange()
{
    // The colour row needs both: transparency switched on and the fixed colour chosen. It has to
    // be called again whenever one of the two is set by code.
    PnTransFarbe->setEnabled(PnTransparent->isEnabled() && RBTransFarbe->isChecked());
}

void TDlgBilder::TransFarbeButtonUp()
{
    // The mouse left the picture while picking, so there is no colour in the box: the last valid
    // one is put back. Otherwise the colour shown becomes the setting.
    if (CBTransFarbe->InnerColor() == ColorBoxNone)
        CBTransFarbe->SetARGB(FWork->TransFarbe);
    else
        FWork->TransFarbe = CBTransFarbe->GetARGB();
    EndCapture(PBTransparentBild);
    RepaintAll();
}

// Page names the page whose own box is repainted. The first two pages are repainted in any case,
// since both show the processed picture.
void TDlgBilder::RebuildAndRepaint(QWidget* Page)
{
    RebuildPreview();
    if (Page == TSFarbe)
        PBFarbeBild->update();
    else if (Page == TSEffekte)
        PBEffektBild->update();
    PBVorschauBild->update();
    PBTransparentBild->update();
}

void TDlgBilder::RepaintAll()
{
    for (TBilderBox* Box : {PBVorschauBild, PBTransparentBild, PBEffektBild, PBFarbeBild, PBOriginalBild})
        Box->update();
}

// Colour and original page are judged without the effect, so FProcessed is built without it there.
// RebuildPreview asks this at each change of page.
bool TDlgBilder::EffectShown() const
{
    QWidget* Page = PCBild->currentWidget();
    return Page == TSVorschau || Page == TSTransparent || Page == TSEffekte;
}

// Replaces everything known about the source, and is called with a null picture to clear it. It
// does not build FProcessed or repaint; the caller does that when all its fields are set.
void TDlgBilder::SetSource(const QImage& Picture, const QImage& Preview)
{
    ++FSourceGeneration;
    // The pictures let go may be large.
    ReleaseOffInterfaceThread(std::exchange(FSource, QImage()));
    // The picture is taken out before the file record is overwritten; otherwise its pixels would
    // be freed right here, on the interface thread.
    ReleaseOffInterfaceThread(std::exchange(FSourceFile.Picture, QImage()));
    FSourceFile = TPictureFile();
    FSource = Picture;
    FSourceSize = Picture.isNull() ? QSize() : Picture.size();
    // A preview made on a worker is taken as it is, which spares scaling a large picture here.
    FPreviewSource = Preview.isNull() ? PreviewSizedPicture(Picture, PreviewBound()) : Preview;
}

// Gives the whole picture and decodes it at the first need, on the calling thread. The picture is
// kept for later calls although the method is const. It stays null if there is no source or if
// decoding fails.
const QImage& TDlgBilder::SourcePicture() const
{
    if (FSource.isNull() && HasSource() && DecodeReadFile(FSourceFile))
        FSource = FSourceFile.Picture;
    return FSource;
}

QSize TDlgBilder::ShownBound() const
{
    // The boxes the pictures are shown in, at their present size.
    QSize Box(MinShownSide, MinShownSide);
    // Widest and highest are taken separately over the boxes, in device pixels: on a screen with
    // ratio 2 a box of 400 x 300 asks for 800 x 600. A preview of this size is sharp in each of
    // them.
    for (const QWidget* W : {static_cast<const QWidget*>(SBOriginal->viewport()), static_cast<const QWidget*>(PBVorschauBild),
                             static_cast<const QWidget*>(PBEffektBild), static_cast<const QWidget*>(PBFarbeBild)})
        Box = Box.expandedTo(W->size() * W->devicePixelRatio());
    return Box;
}

QSize TDlgBilder::PreviewBound() const
{
    // Large enough for a preview page of the dialog spread over the screen.
    const QScreen* Screen = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize Desk = Screen ? Screen->size() : QSize();
    // A square of the longer side suits upright and wide pictures alike: 1920 x 1080 gives 1920,
    // and a screen of 800 x 600 gives the lower limit of 1024. Without a screen that limit applies
    // too.
    const int Side = std::max({Desk.width(), Desk.height(), MinPreviewSide});
    return QSize(Side, Side);
}

bool TDlgBilder::NeedsFullSize() const
{
    // The page "Transparent" shows the processed picture pixel for pixel
    // (the transparent colour is picked from it), and the effects that work
    // in pixels (shaking, blur, noise, mosaic, smearing, ripples, relief)
    // look as they will on the page only at the picture's own size.
    if (PCBild->currentWidget() == TSTransparent)
        return true;
    // An effect that looks the same at any scale can work on the small preview, which is much
    // faster. The scale matters only while the page shows the effect.
    return EffectShown() && EffectDependsOnScale(FWork->Effekt);
}

QRect TDlgBilder::UsedPart() const
{
    const QRect Whole(QPoint(0, 0), FSourceSize);
    if (FWork->Komplett)
        return Whole;
    const TAusschnitt& A = FWork->Ausschnitt;
    // The same rectangle as CropRect, cut to the picture, because the zoomed box is sized by the
    // pixels that are really used.
    return QRect(QPoint(A.Left, A.Top), QPoint(A.Right - 1, A.Bottom - 1)).intersected(Whole);
}

namespace {

// What the previews are made from, and what is made of it: the source, its
// preview, the processed picture. Made on a worker where it takes long.
struct TRebuild
{
    TPictureFile File;
    QImage Source;
    QImage Preview;
    QSize SourceSize;
    // A copy of FWork made for this job. The user can go on changing settings while the worker
    // reads these.
    std::shared_ptr<TImageInfo> Settings;
    // Whether the source is processed at its own size.
    bool Full = false;
    bool WithEffect = false;
    // What a random effect draws from: a copy of the shared generator.
    quint32 Seed = 0;
    // The size the preview must have for the boxes, and the bound a larger
    // preview is decoded into.
    QSize Need;
    QSize Bound;
    QImage Processed;

    // Whether the preview is too small for the boxes and a larger one can
    // be decoded from the file's bytes.
    bool PreviewGrows() const
    {
        // Not asked when the source is processed whole or is decoded already, and not possible
        // without bytes. One side below the need is enough to call for a larger preview.
        return !Full && !Preview.isNull() && Source.isNull() && !File.Bytes.isEmpty()
            && (Preview.width() < Need.width() || Preview.height() < Need.height());
    }
    // Whether the source must be decoded whole first.
    bool Decodes() const { return (Full || PreviewGrows()) && Source.isNull(); }

    // Works with the fields of the job alone, so it can run on either thread. It leaves behind the
    // processed picture and whatever was decoded on the way, for the caller to keep.
    void Run()
    {
        if (PreviewGrows()) {
            // A larger preview, fitted into the screen; where the decoder
            // cannot make one, the source itself.
            QImage Larger = DecodeFilePreview(File, Bound);
            if (Larger.isNull())
                Full = true;
            else
                Preview = std::move(Larger);
        }
        if (Full) {
            if (Source.isNull() && DecodeReadFile(File))
                Source = File.Picture;
            Processed = ProcessImage(Source, *Settings, WithEffect, Seed);
            return;
        }
        // The settings on the preview-sized picture: the crop in its pixels.
        TImageInfo Scaled;
        Scaled.AssignSettings(*Settings);
        // The two factors are worked out separately, because the preview's sides are whole numbers
        // and may not have exactly the source's proportions.
        const double FX = double(Preview.width()) / SourceSize.width();
        const double FY = double(Preview.height()) / SourceSize.height();
        const TAusschnitt& A = Settings->Ausschnitt;
        // The crop is rounded outwards so that no used pixel gets lost. With a source of 4000
        // pixels and a preview of 1000, the range 10 to 21 becomes 2.5 to 5.25 and thus 2 to 6.
        Scaled.Ausschnitt = {int(std::floor(A.Left * FX)), int(std::floor(A.Top * FY)), int(std::ceil(A.Right * FX)),
                             int(std::ceil(A.Bottom * FY))};
        Processed = ProcessImage(Preview, Scaled, WithEffect, Seed);
    }
};

} // namespace

void TDlgBilder::RebuildPreview()
{
    // Makes FProcessed from the present source and settings; the caller repaints. On the worker
    // path the dialog answers in between, so a second call can overtake this one, and the number
    // tells which request is the latest.
    const int Process = ++FProcessGeneration;
    // Nothing to show while the preview of the picture the dialog opened
    // with is still to be read.
    if (!HasSource() || FPreviewSource.isNull()) {
        FProcessed = QImage();
        return;
    }
    TRebuild Job;
    Job.File = FSourceFile;
    Job.Source = FSource;
    Job.Preview = FPreviewSource;
    Job.SourceSize = FSourceSize;
    Job.Settings = std::make_shared<TImageInfo>();
    Job.Settings->AssignSettings(*FWork);
    // A preview of the source's own size gains nothing over the source, so the source is used and
    // the crop needs no conversion.
    Job.Full = NeedsFullSize() || FPreviewSource.size() == FSourceSize;
    Job.WithEffect = EffectShown();
    // The size at which the picture fills the boxes, but no more than it has: 4000 x 3000 in boxes
    // of 800 x 800 needs 800 x 600, while 200 x 100 needs just its own 200 x 100.
    Job.Need = FSourceSize.scaled(ShownBound(), Qt::KeepAspectRatio).boundedTo(FSourceSize);
    Job.Bound = PreviewBound();
    Job.Seed = RandSeed;
    // A large source decoded or processed whole, on a worker: the dialog
    // answers meanwhile, and what was asked for after it takes its place.
    if (Job.Decodes() || (Job.Full && LargeSource())) {
        const int Source = FSourceGeneration;
        const int Load = BeginLoad();
        // No stop flag is given here, unlike for the reads. The job runs to its end even when
        // overtaken, because what it decoded is still of use to the next rebuild.
        Job = RunOffInterfaceThread<TRebuild>([Job]() mutable {
            Job.Run();
            return Job;
        });
        EndLoad(Load);
        RandSeed = Job.Seed;
        // Another source was chosen during the wait, so nothing of this job fits any more.
        if (Source != FSourceGeneration)
            return;
        // The source decoded, or a larger preview, serve whatever comes next.
        if (FSource.isNull() && !Job.Source.isNull()) {
            FSourceFile = Job.File;
            FSource = Job.Source;
        }
        if (Job.Preview.width() > FPreviewSource.width())
            FPreviewSource = Job.Preview;
        // Same source but a newer request: the decoded pictures above are kept, and the processed
        // one is left to the later call.
        if (Process != FProcessGeneration)
            return;
    } else {
        // Small enough to be done at once, without locking "Übernehmen" and without a wait in
        // which something else could happen.
        Job.Run();
        RandSeed = Job.Seed;
    }
    ReleaseOffInterfaceThread(std::exchange(FProcessed, std::move(Job.Processed)));
}

QColor TDlgBilder::TransparentKey() const
{
    // The corner is taken from the processed picture, after crop, colours and effect, since that
    // is the picture in which the colour is left out. pixel() counts rows from the top, so the
    // lowest one is height - 1.
    if (FWork->TransAuto && !FProcessed.isNull())
        return QColor::fromRgba(FProcessed.pixel(0, FProcessed.height() - 1));
    return QColor::fromRgba(FWork->TransFarbe);
}

// ---------------------------------------------------------------- previews

void TDlgBilder::PaintFitted(TBilderBox* Box, bool WithTransparency)
{
    // Used by four of the five boxes. Transparency is left out on the pages that judge effect or
    // colour, and also while a colour is being picked, since pixels already hidden could not be
    // picked.
    TGPImageAttributes Key;
    const bool Keyed = WithTransparency && FWork->Transparent && !BtnTransFarbe->isChecked();
    if (Keyed) {
        quint32 Low = 0;
        quint32 High = 0;
        // Widens the one colour into a range by the tolerance. It is formed at each paint, so a
        // changed colour or tolerance needs a repaint and no rebuild.
        TransparentKeyRange(TransparentKey().rgba(), FWork->Schwelle, Low, High);
        Key.SetColorKey(Low, High);
    }
    PaintPreview(*Box, FProcessed.isNull() ? nullptr : &FProcessed, Keyed ? &Key : nullptr);
}

void TDlgBilder::PaintTransparent()
{
    PaintFitted(PBTransparentBild, true);
}

void TDlgBilder::UpdateTransparentZoom()
{
    LblTransZoom->setText(QStringLiteral("%1 x").arg(FTransZoom));
    const QSize Used = UsedPart().size();
    // One source pixel becomes FTransZoom box pixels, plus 4 for the margin: a used part of 300 x
    // 200 at zoom 2 gives 604 x 404. Without a picture the box keeps a small size of its own.
    const QSize Size = FProcessed.isNull() ? QSize(100, 100) : Used * FTransZoom + QSize(4, 4);
    PBTransparentBild->resize(Size);
    PBTransparentBild->update();
}

void TDlgBilder::UpdateOriginalZoom()
{
    LblOrgZoom->setText(QStringLiteral("%1 x").arg(FOrgZoom));
    // At zoom 1 the box is 6 pixels smaller than the viewport, so no scroll bars appear. A
    // viewport of 406 x 306 at zoom 2 gives 800 x 600. The lower limit of 10 keeps the size
    // positive while the window is tiny or not laid out yet.
    const QSize Box = SBOriginal->viewport()->size() - QSize(6, 6);
    PBOriginalBild->resize(Box.expandedTo(QSize(10, 10)) * FOrgZoom);
    PBOriginalBild->update();
}

bool TDlgBilder::eventFilter(QObject* Watched, QEvent* Event)
{
    // The event is only watched and goes on to its normal handling, as the scroll area needs it
    // too.
    if (Watched == SBOriginal->viewport() && Event->type() == QEvent::Resize)
        UpdateOriginalZoom();
    return QDialog::eventFilter(Watched, Event);
}

// True while the fitted picture would be drawn larger than the preview and the source has not been
// decoded. Asked after a change of the zoom; painting itself just uses what is there.
bool TDlgBilder::OriginalNeedsSource() const
{
    if (!HasSource() || !FSource.isNull())
        return false;
    const QSize Fitted = FitPreviewRect(FSourceSize, PBOriginalBild->size()).size();
    return Fitted.width() > FPreviewSource.width() || Fitted.height() > FPreviewSource.height();
}

void TDlgBilder::PaintOriginal()
{
    // The preview-sized picture while it is large enough for the box.
    const QSize Fitted = FitPreviewRect(FSourceSize, PBOriginalBild->size()).size();
    const bool Small = Fitted.width() <= FPreviewSource.width() && Fitted.height() <= FPreviewSource.height();
    // Painting decodes nothing: the preview stands in while the source is
    // decoded on a worker (see OriginalNeedsSource).
    const QImage* Shown = !HasSource() ? nullptr : Small || FSource.isNull() ? &FPreviewSource : &FSource;
    // FOrgRect receives the place where the picture was drawn inside the box. Band and mouse
    // handlers go by it until the next paint.
    const bool Drawn = PaintPreviewRect(*PBOriginalBild, Shown, FOrgRect, nullptr);
    if (!Drawn || FOrgRect.width() <= 0 || FOrgRect.height() <= 0) {
        // The scales serve as divisors in BandRect, so they get a harmless 1 when nothing was
        // drawn.
        FScaleX = FScaleY = 1.0;
        return;
    }
    // Source pixels per box pixel, taken from the full size and not from the picture painted. With
    // 4000 pixels drawn 800 wide the scale is 5, whether the preview or the source was used.
    FScaleX = double(FSourceSize.width()) / FOrgRect.width();
    FScaleY = double(FSourceSize.height()) / FOrgRect.height();
    if (!RBBildAusschnitt->isChecked() || CropRect().isEmpty())
        return;
    QPainter P(PBOriginalBild);
    P.setPen(QPen(Qt::red, 3, Qt::SolidLine));
    P.setBrush(Qt::NoBrush);
    P.drawRect(BandRect());
}

QRect TDlgBilder::BandRect() const
{
    // The crop in box coordinates: at scale 5 a left edge of 1000 lies 200 pixels right of the
    // picture's own left edge. It holds for the last paint, so a new zoom shows here once the box
    // has been painted.
    const TAusschnitt& A = FWork->Ausschnitt;
    const int L = FOrgRect.x() + Round(A.Left / FScaleX);
    const int T = FOrgRect.y() + Round(A.Top / FScaleY);
    const int R = FOrgRect.x() + Round(A.Right / FScaleX);
    const int B = FOrgRect.y() + Round(A.Bottom / FScaleY);
    return QRect(QPoint(L, T), QPoint(R, B));
}

// Names the part of the band under the mouse: 0 is outside, 1 to 9 are the fields of a 3 x 3 grid
// counted row by row, with 5 as the inside. Cursor table and dragging both rely on this numbering.
int TDlgBilder::BandZone(const QPoint& P) const
{
    const QRect Band = BandRect();
    return HitTestRectZone(TRect{Band.left(), Band.top(), Band.right(), Band.bottom()}, P.x(), P.y(), 5, 3);
}

QPoint TDlgBilder::ToSource(const QPoint& P) const
{
    // The reverse of BandRect for one point. The result can lie outside the picture, so the
    // callers clamp it.
    return QPoint(Round((P.x() - FOrgRect.x()) * FScaleX), Round((P.y() - FOrgRect.y()) * FScaleY));
}

// The right button draws a new band from the point pressed, the left one moves or resizes the
// present band. Without a source, or with the whole picture in use, both do nothing.
void TDlgBilder::OriginalMouseDown(QMouseEvent* E)
{
    if (!RBBildAusschnitt->isChecked() || !HasSource())
        return;
    const QPoint P = E->position().toPoint();
    if (E->button() == Qt::RightButton) {
        const QPoint S = ToSource(P);
        const int X = std::clamp(S.x(), 0, FSourceSize.width());
        const int Y = std::clamp(S.y(), 0, FSourceSize.height());
        // Starts as an empty crop at one point, limited to the picture. It is not painted until
        // the mouse has moved in both directions.
        FWork->Ausschnitt = {X, Y, X, Y};
        FBandDrawing = true;
        PBOriginalBild->update();
    } else if (E->button() == Qt::LeftButton) {
        FDragZone = BandZone(P);
        FDragLast = P;
    }
}

// Handles three cases in turn: drawing a new band, just hovering, and dragging the band or an
// edge. Each change goes straight into FWork and asks for a repaint.
void TDlgBilder::OriginalMouseMove(QMouseEvent* E)
{
    const QPoint P = E->position().toPoint();
    if (!RBBildAusschnitt->isChecked() || !HasSource()) {
        PBOriginalBild->unsetCursor();
        return;
    }
    // The mouse left the visible part: the capture ends.
    const QRect Visible = PBOriginalBild->visibleRegion().boundingRect();
    if (E->buttons() != Qt::NoButton && !Visible.contains(P)) {
        EndCapture(PBOriginalBild);
        return;
    }
    const int W = FSourceSize.width();
    const int H = FSourceSize.height();
    TAusschnitt& A = FWork->Ausschnitt;
    if (FBandDrawing && (E->buttons() & Qt::RightButton)) {
        const QPoint S = ToSource(P);
        // Only the second corner moves, and it may lie left of or above the first. OriginalMouseUp
        // puts the edges in order at the end.
        A.Right = std::clamp(S.x(), 0, W);
        A.Bottom = std::clamp(S.y(), 0, H);
        PBOriginalBild->update();
        return;
    }
    if (!(E->buttons() & Qt::LeftButton) || FDragZone == 0) {
        // Indexed by the zone: opposite corners share a diagonal arrow, opposite edges a straight
        // one, 5 is the cursor for moving, and 0 is the plain arrow.
        static const Qt::CursorShape Shapes[10] = {Qt::ArrowCursor,    Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                   Qt::SizeBDiagCursor, Qt::SizeHorCursor,   Qt::SizeAllCursor,
                                                   Qt::SizeHorCursor,  Qt::SizeBDiagCursor, Qt::SizeVerCursor,
                                                   Qt::SizeFDiagCursor};
        if (E->buttons() == Qt::NoButton)
            PBOriginalBild->setCursor(Shapes[BandZone(P)]);
        return;
    }
    // The band follows the mouse by the difference in source pixels and
    // stays on the picture.
    const int DX = Round((P.x() - FDragLast.x()) * FScaleX);
    const int DY = Round((P.y() - FDragLast.y()) * FScaleY);
    // The next move is measured from here. Without it the distance since the press would be added
    // again at each event.
    FDragLast = P;
    // Splits the zone into column and row, each 0 to 2. Zone 6 gives column 2 and row 1: the right
    // edge moves and the height stays.
    const int Col = (FDragZone - 1) % 3;
    const int Row = (FDragZone - 1) / 3;
    if (FDragZone == 5) {
        // Both edges are tested before either moves, so the band keeps its width and stops at the
        // border. The axes are separate, and a band at the left border can still slide up and
        // down.
        if (A.Left + DX >= 0 && A.Right + DX <= W) {
            A.Left += DX;
            A.Right += DX;
        }
        if (A.Top + DY >= 0 && A.Bottom + DY <= H) {
            A.Top += DY;
            A.Bottom += DY;
        }
    } else {
        // The middle column and row change nothing, so a corner moves two edges and a side just
        // one. An edge may pass its opposite here; that is put right when the button is let go.
        if (Col == 0)
            A.Left = std::clamp(A.Left + DX, 0, W);
        if (Col == 2)
            A.Right = std::clamp(A.Right + DX, 0, W);
        if (Row == 0)
            A.Top = std::clamp(A.Top + DY, 0, H);
        if (Row == 2)
            A.Bottom = std::clamp(A.Bottom + DY, 0, H);
    }
    PBOriginalBild->update();
}

// Puts the edges in order after drawing or dragging, so that left is at most right and top at most
// bottom, as CropRect and the stored crop need. A click without a move leaves an empty crop.
void TDlgBilder::OriginalMouseUp(QMouseEvent*)
{
    TAusschnitt& A = FWork->Ausschnitt;
    if (A.Left > A.Right)
        std::swap(A.Left, A.Right);
    if (A.Top > A.Bottom)
        std::swap(A.Top, A.Bottom);
    FBandDrawing = false;
    FDragZone = 0;
    PBOriginalBild->update();
}

// Ends drawing and dragging at once: with both fields cleared, further moves with the button held
// change nothing until the next press.
void TDlgBilder::EndCapture(TBilderBox* Box)
{
    FBandDrawing = false;
    FDragZone = 0;
    Box->unsetCursor();
    Box->releaseMouse();
}

void TDlgBilder::TransparentMouseMove(QMouseEvent* E)
{
    if (!BtnTransFarbe->isChecked() || FProcessed.isNull())
        return;
    const QPoint P = E->position().toPoint();
    const QRect Fitted = FitPreviewRect(FProcessed.size(), PBTransparentBild->size());
    if (!PBTransparentBild->visibleRegion().boundingRect().contains(P) || !Fitted.contains(P)) {
        // Marks that the mouse is on no pixel. If picking ends in this state, TransFarbeButtonUp
        // puts the former colour back.
        CBTransFarbe->SetInnerColor(ColorBoxNone);
        EndCapture(PBTransparentBild);
        return;
    }
    PBTransparentBild->setCursor(ProgramCursor(200));
    // From the box to the processed picture: with a picture of 300 pixels drawn 600 wide, 100
    // pixels from its left edge is column 50. The divisor is at least 1, and the clamp keeps
    // pixel() inside the picture.
    const int X = std::clamp((P.x() - Fitted.x()) * FProcessed.width() / std::max(Fitted.width(), 1), 0,
                             FProcessed.width() - 1);
    const int Y = std::clamp((P.y() - Fitted.y()) * FProcessed.height() / std::max(Fitted.height(), 1), 0,
                             FProcessed.height() - 1);
    // The alpha bits are set to full, so the key is a solid colour even where the picture itself
    // is partly transparent.
    CBTransFarbe->SetARGB(FProcessed.pixel(X, Y) | 0xFF000000u);
}

void TDlgBilder::TransparentMouseUp(QMouseEvent* E)
{
    // Letting the button come up is enough: its toggled signal leads to TransFarbeButtonUp, which
    // takes the colour, ends the capture and repaints.
    if (E->button() == Qt::LeftButton && BtnTransFarbe->isChecked())
        BtnTransFarbe->setChecked(false);
}
