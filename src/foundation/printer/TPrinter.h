// The program's own printer object and its one shared instance.
//
// All printing goes through SharedPrinter(). It keeps the printer list, the
// selected printer with its device settings (paper, bin, media type,
// orientation), the lists of the selected printer's papers, bins and media
// types, the page metrics in a measurement unit (device pixels, 1/1000 inch,
// 0.1 mm or 0.01 mm, always from the physical corner of the paper), user
// margins, and print jobs with a deferred page break.
//
// A job renders each page upright on the selected paper into a PDF file and
// hands it to the printer system when it ends (platform/printing). While a
// job runs, Canvas()->Painter() (or JobPainter()) is the QPainter of the
// current page: its transform maps one logical unit to one measurement unit
// from the paper corner (in landscape it also turns the page), and it is set
// again at every page break. JobPrinter() is the QPrinter behind it, and
// PixelsPerInchX/Y the device resolution. Drawing code that changes the
// painter's state saves and restores it.
//
// Every failure is an EPrinter with one of the German texts below.
#pragma once
#include "foundation/runtime/TObjPool.h"
#include "foundation/runtime/TRect.h"
#include "foundation/runtime/TSortList.h"
#include "platform/printing/TPrintDevice.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QTemporaryFile;
class QWidget;

// A failure of the printer object. PrinterName is the printer it happened
// on (empty where none was selected): a message shown after the print put
// the previous printer back names the one that failed.
class EPrinter : public Exception
{
public:
    explicit EPrinter(const QString& Message, const QString& PrinterName = QString())
        : Exception(Message), FPrinterName(PrinterName)
    {
    }
    const QString& PrinterName() const noexcept { return FPrinterName; }

private:
    QString FPrinterName;
};

// The user stopped the print (Stop of the printer object): nothing of the
// running job prints. Not a failure; the print command ends quietly.
class EPrintStopped : public Exception
{
public:
    EPrintStopped() : Exception(QStringLiteral("Der Druck wurde abgebrochen.")) {}
};

// The texts of EPrinter.
namespace PrinterText {
inline const char* const NotPrinting = "Der Drucker druckt aktuell nicht";
inline const char* const Printing = "Druckvorgang läuft";
inline const char* const NoDevMode = "Operation auf ausgewähltem Drucker nicht verfügbar";
inline const char* const IndexOutOfRange = "Druckerindex außerhalb des zulässigen Bereichs";
inline const char* const Invalid = "Ausgewählter Drucker ist ungültig";
inline const char* const NoDefault = "Zur Zeit ist kein Standard-Drucker gewählt";
} // namespace PrinterText

// Why a queue takes no print now, in German with the queue's own state
// message (its administrator's reason, e.g. "Wartung bis Montag"): gone,
// refusing jobs, stopped. Empty for a queue that prints.
QString QueueStateText(const TQueueState& State);

// One entry of the printer list. Driver is empty for enumerated printers.
class TPrinterDevice
{
public:
    TPrinterDevice(const QString& Driver, const QString& Device, const QString& Port)
        : Driver(Driver), Device(Device), Port(Port)
    {
    }
    // Device equal to Name and, when the entry has a port, Port equal to Port.
    bool Matches(const QString& Name, const QString& PortName) const
    {
        return Device == Name && (Port.isEmpty() || Port == PortName);
    }
    QString Driver, Device, Port;
};

// One paper of the selected printer. Sizes in 0.1 mm, upright.
struct TPaperEntry
{
    int Number = 0;  // the stable paper number
    QString Name;    // at most 64 characters
    int Height = 0;
    int Width = 0;
    int Kind = 0;    // FindPaperKind(Width, Height)
};

// Known paper kind of a size in 0.1 mm: 1 DIN A5 ... 6 DIN A0, 7..11 DIN R A4
// .. R A0, 12..16 DIN SR A4 .. SR A0, 17 DIN A3+; 0 when none matches within
// 2 in both directions. Only upright sizes match.
int FindPaperKind(int Width, int Height);

// A bin or a media type of the selected printer.
struct TNamedNumber
{
    QString Name;
    int Number = 0;
};

enum class TPrinterOrientation { Portrait, Landscape };

// Measurement units of the printer object.
enum TPrinterUnits : int { puDevicePixels = 0, puThousandthInch = 1, puTenthMM = 2, puHundredthMM = 3 };

// The device settings of the selected printer (a copy is handed to the
// printer set-up dialog and taken back from it).
struct TDevMode
{
    enum : int {
        fOrientation = 0x1, fPaperSize = 0x2, fCopies = 0x100, fDefaultSource = 0x200, fDuplex = 0x1000,
        fCollate = 0x8000, fMediaType = 0x2000000,
    };
    int Fields = fOrientation | fPaperSize | fCopies | fDefaultSource | fCollate;
    int Orientation = 1; // 1 portrait, 2 landscape
    int PaperSize = 0;
    int PaperLength = 0; // 0.1 mm
    int PaperWidth = 0;
    int Scale = 100;
    int Copies = 1;
    int DefaultSource = 0;
    int PrintQuality = 300;
    int Color = 2;
    int Duplex = 1;
    int Collate = 0;
    int MediaType = 0;
    bool operator==(const TDevMode&) const = default;
};

class TPrinter;

// The canvas of a running job. Every drawing call first carries out a
// pending page break (keeping the pen position) and fails outside a job.
class TPrinterCanvas
{
public:
    explicit TPrinterCanvas(TPrinter* Printer) : FPrinter(Printer) {}

    // Runs before every drawing: the job must run; a pending break is made now.
    void Changing();
    // The painter of the current page, after Changing().
    QPainter* Painter();

    QFont& Font() { return FFont; }
    QPoint PenPos() const { return FPenPos; }
    void SetPenPos(const QPoint& P) { FPenPos = P; }
    // Pen width in logical units (0: one device pixel).
    int PenWidth = 0;

    void MoveTo(int X, int Y);
    void LineTo(int X, int Y);
    void Rectangle(int X1, int Y1, int X2, int Y2);
    // Text with its top-left corner at (X, Y).
    void TextOut(int X, int Y, const QString& Text);

private:
    friend class TPrinter;
    TPrinter* FPrinter;
    QFont FFont;
    QPoint FPenPos;
};

class TPrinter
{
public:
    // Selects the default printer and reads its lists and metrics; throws
    // EPrinter when that fails. With no printer installed the printer list is
    // empty and whatever needs a printer raises "Zur Zeit ist kein
    // Standard-Drucker gewählt". A default printer without device settings
    // is selected all the same (HasDevMode false, no page); what needs the
    // settings raises "Operation auf ausgewähltem Drucker nicht verfügbar".
    explicit TPrinter(TPrintDevice* Device = nullptr);
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // --- selection
    const QStringList& GetPrinters();
    const TPrinterDevice* PrinterDevice(int Index);
    int GetPrinterIndex();
    void SetPrinterIndex(int Index);
    QString GetPrinterName();
    void SetPrinterName(const QString& Name);
    void SetToDefaultPrinter();
    // Selects (and if needed adds) the printer; DevMode nullptr: the driver's defaults.
    void SetPrinter(const QString& Device, const QString& Driver, const QString& Port, const TDevMode* DevMode);
    void GetPrinter(QString& Device, QString& Driver, QString& Port, TDevMode* DevMode);
    bool HasDevMode() const { return FHasDevMode; }
    // The printer system this printer object works on.
    TPrintDevice& Device() const { return *FDevice; }
    const TDevMode* DevMode() const { return FHasDevMode ? &FDevMode : nullptr; }
    bool CanCopy() const { return FHasDevMode && (FDevMode.Fields & TDevMode::fCopies); }
    bool CanOrient() const { return FHasDevMode && (FDevMode.Fields & TDevMode::fOrientation); }
    bool CanCollate() const { return FHasDevMode && (FDevMode.Fields & TDevMode::fCollate); }

    // --- device settings
    TPrinterOrientation GetOrientation();
    void SetOrientation(TPrinterOrientation Value);
    void SetPaperSize(int Number);
    void SetPaperBin(int Number);
    void SetMediaType(int Number);
    int GetDuplex();
    void UpdateDevMode();

    // --- lists of the selected printer
    const TSortListT<TPaperEntry>& Papers() const { return FPapers; }
    void GetPaperNames(TStringObjects& Strings, bool OnlyKnown) const;
    const QList<TNamedNumber>& Bins() const { return FBins; }
    const QList<TNamedNumber>& MediaTypes() const { return FMediaTypes; }
    int LandscapeAngle() const { return FLandscapeAngle; }

    // --- units and metrics
    void SetUnits(int Unit);
    int Units() const { return FUnits; }
    int UnitsPerInch() const { return FUnitsPerInch; }
    int GetPageWidth() const { return DevToUnitsX(FPhysWidth); }
    int GetPageHeight() const { return DevToUnitsY(FPhysHeight); }
    int PaperWidth10() const { return FPaperWidth10; }
    int PaperHeight10() const { return FPaperHeight10; }
    const TRect& PrintableArea() const { return FPrintableArea; }
    int UnprintableLeft() const { return FUnprintable[0]; }
    int UnprintableTop() const { return FUnprintable[1]; }
    int UnprintableRight() const { return FUnprintable[2]; }
    int UnprintableBottom() const { return FUnprintable[3]; }
    int UnprintableLeftPx() const { return FUnprintablePx[0]; }
    int UnprintableTopPx() const { return FUnprintablePx[1]; }
    int UnprintableRightPx() const { return FUnprintablePx[2]; }
    int UnprintableBottomPx() const { return FUnprintablePx[3]; }
    // The device metrics in device pixels: the whole paper, the printable
    // part and (above) its offsets from the paper corner.
    int PhysicalWidthPx() const { return FPhysWidth; }
    int PhysicalHeightPx() const { return FPhysHeight; }
    int HorzResPx() const { return FHorzRes; }
    int VertResPx() const { return FVertRes; }
    int PixelsPerInchX() const { return FPpiX; }
    int PixelsPerInchY() const { return FPpiY; }
    int DevToUnitsX(int N) const;
    int DevToUnitsY(int N) const;
    double UnitsToDevX(double N) const;
    double UnitsToDevY(double N) const;
    int MmToDevX(double Mm) const;
    int MmToDevY(double Mm) const;
    int MarginLeft() const { return FMarginLeft; }
    int MarginTop() const { return FMarginTop; }
    int MarginRight() const { return FMarginRight; }
    int MarginBottom() const { return FMarginBottom; }
    const TRect& MarginRect() const { return FMarginRect; }
    void SetMarginLeft(int V);
    void SetMarginTop(int V);
    void SetMarginRight(int V);
    void SetMarginBottom(int V);
    void SetMargins(int Left, int Top, int Right, int Bottom);

    void ReadDeviceCapabilities();
    void ReadPageMetrics();

    // --- jobs
    QString Title;
    bool Printing() const { return FPrinting; }
    int PageNumber() const { return FPageNumber; }
    bool PageBreakPending() const { return FPendingBreak; }
    void BeginDoc();
    void NewPage(bool Immediate = true);
    // Ends the job and hands it to the printer system. A refusal raises
    // "Ausgewählter Drucker ist ungültig" with the queue's state
    // (QueueStateText) on a second line; a stop before the system has taken
    // all of it drops the job and raises EPrintStopped.
    void EndDoc();
    // Set (from the interface thread) when the user stops the print: the
    // next page and the job's end then drop the job and raise EPrintStopped,
    // and a hand-off on its way is cancelled. Null: no stop.
    std::shared_ptr<std::atomic<bool>> Stop;
    // Runs Work, the hand-off of the finished job to the printer system,
    // and returns once it has ended; Work throws nothing and touches no
    // widget. The print command runs it on a worker while the interface
    // serves its events. Null: on the calling thread.
    std::function<void(const std::function<void()>& Work)> HandOff;
    // Ends the running job without printing anything of it.
    void Abort();
    TPrinterCanvas* GetCanvas();
    TPrinterCanvas* Canvas() { return GetCanvas(); }
    void SetFontSize(int Points);
    // The canvas font's height in logical units (negative: character height).
    int FontHeight() const { return FFontHeight; }
    QPainter* JobPainter();
    QPrinter* JobPrinter();
    // The id the printer system gave the last finished job (0 before).
    int LastJobId() const { return FLastJobId; }
    // Window and viewport extents of the job mapping after halving (unit 0: 100 / 100).
    void MappingExtents(int& WindowX, int& ViewportX, int& WindowY, int& ViewportY) const;

    // Fails with "Druckvorgang läuft" (Value false) or "Der Drucker druckt
    // aktuell nicht" (Value true) when Printing differs from Value.
    void CheckPrinting(bool Value) const;

private:
    friend class TPrinterCanvas;
    // Fails with Text, naming the selected printer.
    [[noreturn]] void Fail(const char* Text) const;
    void EnsurePrinters();
    void ResolveSelection();
    void SelectionChanged();
    void ReadMetricsFromDevice();
    void ComputeUnitMargins();
    void ApplyMapping();
    void DropJob();
    const TDevicePaper* CurrentPaper() const;
    TJobSettings JobSettings() const;

    TPrintDevice* FDevice;
    bool FPrintersRead = false;
    QStringList FPrinterNames;
    TObjPoolT<TPrinterDevice> FPrinterDevices{true};
    int FPrinterIndex = -1;

    bool FHasDevMode = false;
    TDevMode FDevMode;
    bool FHasCaps = false;
    TDeviceCaps FCaps;

    int FUnits = puDevicePixels;
    int FUnitsPerInch = 1;
    int FPpiX = 300, FPpiY = 300;
    int FPhysWidth = 0, FPhysHeight = 0, FHorzRes = 0, FVertRes = 0, FOffsetX = 0, FOffsetY = 0;
    int FLandscapeAngle = 90;
    double FPixelsPerMmX = 300 / 25.4, FPixelsPerMmY = 300 / 25.4;
    int FPaperWidth10 = 0, FPaperHeight10 = 0;
    int FUnprintablePx[4] = {0, 0, 0, 0};
    int FUnprintable[4] = {0, 0, 0, 0};
    TRect FPrintableArea;
    int FMarginLeft = 0, FMarginTop = 0, FMarginRight = 0, FMarginBottom = 0;
    TRect FMarginRect;

    TSortListT<TPaperEntry> FPapers;
    QList<TNamedNumber> FBins;
    QList<TNamedNumber> FMediaTypes;

    bool FPrinting = false;
    int FPageNumber = 0;
    bool FPendingBreak = false;
    int FFontHeight = 0;
    int FLastJobId = 0;
    std::unique_ptr<TPrinterCanvas> FCanvas;
    std::unique_ptr<QTemporaryFile> FJobFile;
    std::unique_ptr<QPrinter> FJobPrinter;
    std::unique_ptr<QPainter> FJobPainter;
};

// The shared printer, created on first use (a failure passes to the caller
// and the next call tries again).
TPrinter& SharedPrinter();
// Frees the shared printer (ending a running job); the next SharedPrinter() makes a new one.
void FreeSharedPrinter();
// True when the selected printer of the shared printer has device settings
// (false when no printer is installed).
bool PrinterHasDevMode();
// Selects the first printer with device settings whose name does not contain "fax".
bool HasNonFaxPrinter();

// The settings the printer set-up dialog works on: a printer and its device settings.
struct TPrinterSetupState
{
    int PrinterIndex = -1;
    QString Device, Driver, Port;
    TDevMode DevMode;
    bool HasDevMode = false;
};
// The set-up dialog's copy of the shared printer's settings.
TPrinterSetupState& VclPrinter();
void CopySettingsToVclPrinter();
void CopySettingsFromVclPrinter();

// The printer set-up dialog: printer, paper, bin, media type and orientation,
// shown on a copy of the shared printer's settings; only OK takes them over.
class TVarnPrinterSetup
{
public:
    explicit TVarnPrinterSetup(QWidget* Parent = nullptr) : FParent(Parent) {}
    // True when the user confirmed the dialog.
    bool Execute();

private:
    QWidget* FParent;
};
