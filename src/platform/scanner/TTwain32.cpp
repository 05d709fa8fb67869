#include "platform/scanner/TTwain32.h"
#include "platform/base/PictureLimits.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {

// Whether a picture of that many lines fits the one allocation limit of
// pictures, with the received frame data beside its 32-bit pixels: beyond
// it the transfer fails as out of memory instead of allocating without bound.
bool FrameAllowed(const SANE_Parameters& P, qint64 Lines)
{
    const int frameBytes = int((qint64(P.bytes_per_line) + P.pixels_per_line - 1) / P.pixels_per_line);
    return PictureLimits::SizeAllowed(P.pixels_per_line, std::max<qint64>(Lines, 1), frameBytes);
}

// Raises the picture limits' German text when a frame of these parameters
// (of unknown length when lines is not positive) is too wide or too large.
void RefuseTooLarge(const SANE_Parameters& P)
{
    if (P.pixels_per_line > PictureLimits::MaxSide)
        throw ETwainError(PictureLimits::MsgTooLarge(P.pixels_per_line, std::max(P.lines, 1)));
    if (P.lines > 0 && !FrameAllowed(P, P.lines))
        throw ETwainError(PictureLimits::MsgTooLarge(P.pixels_per_line, P.lines));
}

// The condition code of a failure of the device layer.
int ConditionOf(SANE_Status Status)
{
    switch (Status) {
    case SANE_STATUS_GOOD: return 0;
    case SANE_STATUS_UNSUPPORTED: return 13;
    case SANE_STATUS_DEVICE_BUSY: return 4;
    case SANE_STATUS_INVAL: return 10;
    case SANE_STATUS_JAMMED:
    case SANE_STATUS_COVER_OPEN: return 20;
    case SANE_STATUS_NO_DOCS: return 21;
    case SANE_STATUS_NO_MEM: return 2;
    case SANE_STATUS_ACCESS_DENIED: return 16;
    default: return 1;
    }
}

[[noreturn]] void RaiseDsError(const char* Operation, int Condition)
{
    throw ETwainError(QStringLiteral("DS Fehler in %1:\r%2").arg(QLatin1String(Operation), TTwain32::ConditionText(Condition)));
}

// An open device, closed when it goes.
struct TDevice
{
    SANE_Handle Handle = nullptr;
    ~TDevice()
    {
        if (Handle) {
            sane_cancel(Handle);
            sane_close(Handle);
        }
    }
};

// The scan resolution of an open device in dots per inch; 0 when it has no
// such option.
double Resolution(SANE_Handle Handle)
{
    for (SANE_Int n = 1;; ++n) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(Handle, n);
        if (!d)
            return 0;
        if (!d->name || std::strcmp(d->name, SANE_NAME_SCAN_RESOLUTION) != 0 || d->size < SANE_Int(sizeof(SANE_Word)))
            continue;
        std::vector<SANE_Word> value(size_t(d->size) / sizeof(SANE_Word) + 1, 0);
        if (sane_control_option(Handle, n, SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD)
            return 0;
        if (d->type == SANE_TYPE_FIXED)
            return SANE_UNFIX(value[0]);
        if (d->type == SANE_TYPE_INT)
            return value[0];
        return 0;
    }
}


// How long the interface thread waits at the program's end for a job still
// inside a backend (a device search waiting for network discovery): longer
// and the program would not end promptly.
constexpr int EndPatienceMs = 1000;
// How long a scan waits for data before it looks again whether it was
// cancelled, where the device can say when data is there.
constexpr int CancelLookMs = 100;

[[noreturn]] void RaiseTransferError(int Condition)
{
    RaiseDsError("Native Transfer", Condition);
}

// Reads one picture from the device Name into Job.Picture; leaves it null
// when the job was cancelled or the source closed without a picture.
void ScanInto(TScanJob& Job, const QByteArray& Name)
{
    if (Job.Cancelled())
        return;
    TDevice device;
    if (SANE_Status s = sane_open(Name.constData(), &device.Handle); s != SANE_STATUS_GOOD) {
        device.Handle = nullptr;
        RaiseDsError("Open", ConditionOf(s));
    }
    const double dpi = Resolution(device.Handle);

    // A picture the device already says will be too large is refused before
    // the scan starts: no scan is begun only to be broken off at once. Some
    // backends read in a thread of their own that they cancel at any point,
    // which can leave the process's allocator locked; a scan that is never
    // started has nothing to cancel. The device's figures are an estimate
    // here, so the frame is checked again once it has started.
    {
        SANE_Parameters p;
        if (sane_get_parameters(device.Handle, &p) == SANE_STATUS_GOOD && p.pixels_per_line > 0 && p.bytes_per_line > 0)
            RefuseTooLarge(p);
    }

    // The frames of one picture: one grey or RGB frame, or three frames of
    // red, green and blue.
    QImage image;
    for (int frame = 0;; ++frame) {
        if (Job.Cancelled())
            return;
        SANE_Status s = sane_start(device.Handle);
        if (s == SANE_STATUS_CANCELLED)
            return;
        if (s != SANE_STATUS_GOOD)
            RaiseTransferError(ConditionOf(s));
        SANE_Parameters p;
        if ((s = sane_get_parameters(device.Handle, &p)) != SANE_STATUS_GOOD)
            RaiseTransferError(ConditionOf(s));
        if (p.pixels_per_line <= 0 || p.bytes_per_line <= 0 || (p.depth != 1 && p.depth != 8 && p.depth != 16))
            RaiseTransferError(10);
        RefuseTooLarge(p);
        // Where the device tells when data is there, the reading waits for it
        // in short steps and looks in between whether it was cancelled;
        // otherwise it looks after every block.
        SANE_Int fd = -1;
        const bool waitable = sane_set_io_mode(device.Handle, SANE_TRUE) == SANE_STATUS_GOOD
                              && sane_get_select_fd(device.Handle, &fd) == SANE_STATUS_GOOD && fd >= 0;
        if (!waitable)
            sane_set_io_mode(device.Handle, SANE_FALSE);
        const bool separate = p.format == SANE_FRAME_RED || p.format == SANE_FRAME_GREEN || p.format == SANE_FRAME_BLUE;
        const int frames = separate ? 3 : 1;
        const qint64 expected = p.lines > 0 ? qint64(p.bytes_per_line) * p.lines : 0;
        // read the whole frame; a frame of unknown length grows as it comes
        QByteArray data;
        if (p.lines > 0)
            data.reserve(qsizetype(p.bytes_per_line) * p.lines);
        std::vector<SANE_Byte> buffer(65536);
        for (;;) {
            if (Job.Cancelled()) {
                // Broken off in the middle of a frame. Backends that read in
                // a thread of their own cancel that thread at any point when
                // the scan is cancelled, which can leave the process's
                // allocator locked if it is allocating just then; left
                // unread for a moment, such a thread has filled its pipe and
                // waits in its write instead.
                std::this_thread::sleep_for(std::chrono::milliseconds(CancelLookMs));
                return;
            }
            if (waitable) {
                pollfd ready{fd, POLLIN, 0};
                if (poll(&ready, 1, CancelLookMs) == 0)
                    continue;
            }
            SANE_Int length = 0;
            s = sane_read(device.Handle, buffer.data(), SANE_Int(buffer.size()), &length);
            if (s == SANE_STATUS_EOF)
                break;
            if (s == SANE_STATUS_CANCELLED)
                return;
            if (s != SANE_STATUS_GOOD)
                RaiseTransferError(ConditionOf(s));
            data.append(reinterpret_cast<const char*>(buffer.data()), length);
            const qint64 received = (data.size() + p.bytes_per_line - 1) / p.bytes_per_line;
            if (!FrameAllowed(p, received))
                throw ETwainError(PictureLimits::MsgTooLarge(p.pixels_per_line, received));
            if (expected > 0) {
                const qint64 share = std::min<qint64>(data.size() * 100 / expected, 100);
                Job.SetPercent(int((std::min(frame, frames - 1) * 100 + share) / frames));
            }
        }
        const int lines = int(data.size() / p.bytes_per_line);
        if (lines <= 0)
            RaiseTransferError(1);
        if (image.isNull()) {
            image = QImage(p.pixels_per_line, lines, QImage::Format_RGB32);
            if (image.isNull())
                RaiseTransferError(2);
            image.fill(Qt::black);
        }
        const int channels = p.format == SANE_FRAME_RGB ? 3 : 1;
        const int bytesPerSample = p.depth == 16 ? 2 : 1;
        for (int y = 0; y < std::min(lines, image.height()); ++y) {
            if (y % 256 == 0 && Job.Cancelled())
                return;
            const auto* line = reinterpret_cast<const uchar*>(data.constData()) + qsizetype(y) * p.bytes_per_line;
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < std::min(p.pixels_per_line, image.width()); ++x) {
                auto sampleAt = [&](int c) -> int {
                    if (p.depth == 1) {
                        // Grey: one bit a pixel, set for black. Colour: one
                        // bit a sample, the samples of a pixel side by side
                        // (bit 3x + c in an RGB frame), set for full
                        // intensity.
                        const qsizetype bit = p.format == SANE_FRAME_RGB ? qsizetype(x) * 3 + c : x;
                        if (bit / 8 >= p.bytes_per_line)
                            return 0;
                        const bool set = (line[bit / 8] >> (7 - bit % 8)) & 1;
                        if (p.format == SANE_FRAME_GRAY)
                            return set ? 0 : 255;
                        return set ? 255 : 0;
                    }
                    const qsizetype at = (qsizetype(x) * channels + c) * bytesPerSample;
                    if (at + bytesPerSample > p.bytes_per_line)
                        return 0;
                    if (bytesPerSample == 2) {
                        quint16 v;
                        std::memcpy(&v, line + at, 2);
                        return v >> 8;
                    }
                    return line[at];
                };
                QRgb& px = out[x];
                switch (p.format) {
                case SANE_FRAME_GRAY: {
                    const int v = sampleAt(0);
                    px = qRgb(v, v, v);
                    break;
                }
                case SANE_FRAME_RGB:
                    px = qRgb(sampleAt(0), sampleAt(1), sampleAt(2));
                    break;
                case SANE_FRAME_RED:
                    px = qRgb(sampleAt(0), qGreen(px), qBlue(px));
                    break;
                case SANE_FRAME_GREEN:
                    px = qRgb(qRed(px), sampleAt(0), qBlue(px));
                    break;
                case SANE_FRAME_BLUE:
                    px = qRgb(qRed(px), qGreen(px), sampleAt(0));
                    break;
                default:
                    RaiseTransferError(10);
                }
            }
        }
        if (p.last_frame)
            break;
    }
    if (dpi > 0) {
        const int dotsPerMeter = int(std::lround(dpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
    }
    Job.SetPercent(100);
    Job.Picture = image;
}

} // namespace

// The one thread on which the program calls SANE, for every scanner object
// of the run in turn (SANE keeps its state per process); jobs run in the
// order they were posted. It lives until the process ends and is never
// waited for: a job still inside a backend then (a device search waiting
// for network discovery) ends with the process.
class TScanWorker
{
public:
    static TScanWorker& Instance()
    {
        // Made once and never freed, so that its thread never meets a
        // destroyed queue while the process ends.
        static TScanWorker* worker = [] {
            auto* made = new TScanWorker;
            std::thread([made] { made->Loop(); }).detach();
            return made;
        }();
        return *worker;
    }

    std::shared_ptr<TScanJob> Post(std::function<void(TScanJob&)> Work)
    {
        auto job = std::make_shared<TScanJob>();
        const std::lock_guard<std::mutex> locked(FLock);
        FQueue.push_back([job, Work = std::move(Work)] {
            // A failure the work did not report itself ends the job as a
            // failure instead of the thread.
            try {
                Work(*job);
            } catch (...) {
                job->Picture = QImage();
                job->Preview = QImage();
                job->Error = QStringLiteral("DS Fehler in Native Transfer:\r") + TTwain32::ConditionText(1);
            }
            job->Finish();
        });
        FWake.notify_one();
        return job;
    }

private:
    void Loop()
    {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock<std::mutex> locked(FLock);
                FWake.wait(locked, [this] { return !FQueue.empty(); });
                work = std::move(FQueue.front());
                FQueue.pop_front();
            }
            work();
        }
    }

    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<std::function<void()>> FQueue;
};

bool TScanJob::WaitFor(int Milliseconds)
{
    std::unique_lock<std::mutex> locked(FLock);
    return FEnded.wait_for(locked, std::chrono::milliseconds(Milliseconds), [this] { return Finished(); });
}

void TScanJob::Wait()
{
    std::unique_lock<std::mutex> locked(FLock);
    FEnded.wait(locked, [this] { return Finished(); });
}

void TScanJob::Finish()
{
    const std::lock_guard<std::mutex> locked(FLock);
    FFinished.store(true, std::memory_order_release);
    FEnded.notify_all();
}

TTwain32::TTwain32(const QString& ProductName) : FProductName(ProductName)
{
    // Starting SANE only reads its configuration; the backends are loaded
    // when devices are looked for.
    std::atomic<bool> loaded{false};
    TScanWorker::Instance()
        .Post([&loaded](TScanJob&) {
            SANE_Int version = 0;
            loaded = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
        })
        ->Wait();
    FLoaded = loaded;
}

TTwain32::~TTwain32()
{
    // A scan stops at its next block; a search still waiting inside a
    // backend is not waited for beyond a moment.
    if (FScan)
        FScan->Cancel();
    if (FSearch)
        FSearch->Cancel();
    if (FLoaded)
        TScanWorker::Instance().Post([](TScanJob&) { sane_exit(); })->WaitFor(EndPatienceMs);
}

QString TTwain32::MsgNoSource()
{
    return QStringLiteral("Es wurde kein Scanner und keine Kamera gefunden.");
}

QString TTwain32::ConditionText(int Code)
{
    switch (Code) {
    case 0: return QStringLiteral("Operation worked.");
    case 1: return QStringLiteral("General failure. Unload Source immediately.");
    case 2: return QStringLiteral("Not enough memory to complete operation.");
    case 3: return QStringLiteral("Source Manager unable to find the specified Source.");
    case 4: return QStringLiteral("Source is connected to maximum supported number of applications.");
    case 5:
        return QStringLiteral("Source or Source Manager reported an error to the\ruser and handled the error; no "
                              "application action required.");
    case 6:
        return QStringLiteral("Capability not supported by Source or operation (get,\rset) is not supported on "
                              "capability, or capability had\rdependencies on other capabilities and cannot be\r"
                              "operated upon at this time");
    case 9: return QStringLiteral("Unrecognized operation triplet.");
    case 10: return QStringLiteral("Data parameter out of supported range.");
    case 11: return QStringLiteral("Illegal operation for current Source Manager\rSource state.");
    case 12: return QStringLiteral("Unknown destination in DSM_Entry.");
    case 13: return QStringLiteral("Capability not supported by Source.");
    case 14: return QStringLiteral("Operation not supported on capability.");
    case 15: return QStringLiteral("Capability has dependencies on other capabilities and \rcannot be operated upon at this time.");
    case 16: return QStringLiteral("File System operation is denied (file is protected).");
    case 17: return QStringLiteral("Operation failed because file already exists.");
    case 18: return QStringLiteral("File not found.");
    case 19: return QStringLiteral("Operation failed because directory is not empty.");
    case 20:
    case 21: return QStringLiteral("Transfer failed because of a feeder error");
    default:
        // four hexadecimal digits in upper case, as the run-time's "%.04x" gives
        return QStringLiteral("Unknown Condition ") + QString::number(Code, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    }
}

bool TTwain32::SourcesKnown()
{
    if (FSourcesMade)
        return true;
    if (!FSearch || !FSearch->Finished())
        return false;
    FSourcesMade = true;
    FSources = FSearch->Sources;
    FSourceIds = FSearch->SourceIds;
    FSearch.reset();
    if (FSourceIndex < 0 && !FSources.isEmpty())
        FSourceIndex = 0; // the default source
    return true;
}

std::shared_ptr<TScanJob> TTwain32::SearchSources()
{
    if (!FLoaded || SourcesKnown())
        return nullptr;
    if (FSearch)
        return FSearch;
    FSearch = TScanWorker::Instance().Post([](TScanJob& Job) {
        const SANE_Device** devices = nullptr;
        if (sane_get_devices(&devices, SANE_FALSE) == SANE_STATUS_GOOD && devices) {
            for (const SANE_Device** d = devices; *d; ++d) {
                const SANE_Device* dev = *d;
                QString name = QString::fromUtf8(dev->vendor) + QLatin1Char(' ') + QString::fromUtf8(dev->model);
                // the product names of sources are kept to 34 characters
                Job.Sources << name.trimmed().left(34);
                Job.SourceIds << QString::fromUtf8(dev->name);
            }
        }
    });
    return FSearch;
}

const QStringList& TTwain32::GetSources()
{
    if (const std::shared_ptr<TScanJob> search = SearchSources())
        search->Wait();
    SourcesKnown();
    return FSources;
}

int TTwain32::GetSourceIndex()
{
    if (!FLoaded)
        return -1;
    GetSources();
    return FSourceIndex;
}

void TTwain32::SetSourceIndex(int Index)
{
    if (!FLoaded)
        return;
    GetSources();
    if (Index < -1 || Index >= FSources.size())
        Index = -1;
    if (Index >= 0)
        FSourceIndex = Index;
}

bool TTwain32::Acquire(QImage& Target)
{
    if (!FLoaded)
        return false;
    GetSources();
    const std::shared_ptr<TScanJob> job = StartAcquire();
    job->Wait();
    return FinishAcquire(*job, Target);
}

std::shared_ptr<TScanJob> TTwain32::StartAcquire(std::function<QImage(const QImage&)> Prepare)
{
    if (!FLoaded)
        return nullptr;
    SourcesKnown();
    if (FSourceIndex < 0 || FSourceIndex >= FSourceIds.size())
        throw ETwainError(MsgNoSource());
    const QByteArray name = FSourceIds[FSourceIndex].toUtf8();
    FScan = TScanWorker::Instance().Post([name, Prepare = std::move(Prepare)](TScanJob& Job) {
        try {
            ScanInto(Job, name);
            if (Prepare && !Job.Picture.isNull() && !Job.Cancelled())
                Job.Preview = Prepare(Job.Picture);
        } catch (const ETwainError& Error) {
            Job.Picture = QImage();
            Job.Preview = QImage();
            Job.Error = Error.Message();
        } catch (const std::bad_alloc&) {
            Job.Picture = QImage();
            Job.Preview = QImage();
            Job.Error = QStringLiteral("DS Fehler in Native Transfer:\r") + ConditionText(2);
        }
    });
    return FScan;
}

bool TTwain32::FinishAcquire(const TScanJob& Job, QImage& Target)
{
    if (&Job == FScan.get())
        FScan.reset();
    // A scan the user broke off ends quietly, whatever it met meanwhile.
    if (!Job.Cancelled() && !Job.Error.isEmpty())
        throw ETwainError(Job.Error);
    if (Job.Picture.isNull() || Job.Cancelled()) {
        if (OnClosed)
            OnClosed();
        return false;
    }
    Target = Job.Picture;
    if (OnTransferDone)
        OnTransferDone();
    return true;
}

namespace {
std::unique_ptr<TTwain32>& SharedTwainPtr()
{
    static std::unique_ptr<TTwain32> twain;
    return twain;
}
} // namespace

void CreateSharedTwain(const QString& ProductName)
{
    if (!SharedTwainPtr())
        SharedTwainPtr() = std::make_unique<TTwain32>(ProductName);
}

TTwain32& SharedTwain()
{
    CreateSharedTwain(QStringLiteral("Mervalo"));
    return *SharedTwainPtr();
}

void FreeSharedTwain()
{
    SharedTwainPtr().reset();
}
