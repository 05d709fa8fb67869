#include "platform/scanner/TTwain32.h"
#include "platform/base/PictureLimits.h"
#include "platform/scanner/ScanProtocol.h"

// SANE's status and frame codes only: the program never calls SANE itself.
#include <sane/sane.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace SP = ScanProtocol;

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
int ConditionOf(int Status)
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

// How long the interface thread waits at the program's end for the
// scanner's worker (a device search waiting for network discovery holds
// it): longer and the program would not end promptly.
constexpr int EndPatienceMs = 1000;
// How long the helper has to end once asked at the end, before it is killed.
constexpr int HelperEndPatienceMs = 500;
// How long a broken-off scan gives the helper to stop the device and end
// before it is killed: a backend's reading thread stopped inside a library
// can leave it hanging.
constexpr int CancelPatienceMs = 1000;
// How long a helper may take to start, and to close a device after its
// last frame.
constexpr int StartPatienceMs = 10000;
constexpr int ClosePatienceMs = 2000;
// How long a wait for the helper goes before it looks again whether its
// job was cancelled.
constexpr int CancelLookMs = 100;

[[noreturn]] void RaiseTransferError(int Condition)
{
    RaiseDsError("Native Transfer", Condition);
}

// Raised inside a scan when the user broke it off.
struct TBrokenOff
{
};

} // namespace

// The program's helper process that runs the SANE backends
// (mervalo-scanner), used from the scanner's worker only. It is started
// on demand, and ended after every scan that did not end cleanly; what it
// sends is checked like any outside input.
class TScanHelper
{
public:
    struct TMessage
    {
        SP::TType Type;
        std::string Payload;
    };

    explicit TScanHelper(QByteArray Path) : FPath(std::move(Path)) {}
    ~TScanHelper() { End(false, 0); }
    TScanHelper(const TScanHelper&) = delete;
    TScanHelper& operator=(const TScanHelper&) = delete;

    // Starts the helper when it does not run; whether it runs with SANE
    // started.
    bool Start()
    {
        if (FPid > 0)
            return true;
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        char* argv[] = {FPath.data(), nullptr};
        pid_t pid = -1;
        const int failed = posix_spawn(&pid, FPath.constData(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (failed) {
            close(fds[0]);
            return false;
        }
        FPid = pid;
        FFd = fds[0];
        try {
            const TMessage ready = Receive(nullptr, StartPatienceMs);
            SP::TReader reader(ready.Payload.data(), ready.Payload.size());
            int32_t status = -1;
            if (ready.Type != SP::Ready || !reader.Int(status) || !reader.AtEnd())
                Fail();
            if (status != SANE_STATUS_GOOD) {
                End(false, HelperEndPatienceMs);
                return false;
            }
        } catch (const ETwainError&) {
            return false;
        }
        return true;
    }

    // Starts the helper when it does not run, or raises the German message.
    void Require()
    {
        if (!Start())
            throw ETwainError(TTwain32::MsgNoAnswer());
    }

    // Sends a request; a helper that has gone is ended and the German
    // message raised.
    void Send(SP::TType Type, const char* Payload = nullptr, size_t Size = 0)
    {
        if (FPid <= 0 || !SP::Send(FFd, Type, Payload ? Payload : "", Size))
            Fail();
    }

    // The helper's next message. The wait lasts at most PatienceMs (no
    // limit when negative) and, for the job given, until it is cancelled
    // (raising TBrokenOff). A helper that has gone, sends a message beyond
    // the bounds or does not answer in time is ended and the German message
    // raised.
    TMessage Receive(const TScanJob* Job, int PatienceMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(PatienceMs, 0));
        for (;;) {
            if (FRead - FTaken >= SP::HeaderSize) {
                const char* at = FBuffer.data() + FTaken;
                const uint32_t size = SP::PayloadSize(at);
                if (size > SP::MaxPayload)
                    Fail();
                if (FRead - FTaken >= SP::HeaderSize + size) {
                    TMessage message{SP::TType(at[4]), std::string(at + SP::HeaderSize, size)};
                    FTaken += SP::HeaderSize + size;
                    return message;
                }
            }
            if (Job && Job->Cancelled())
                throw TBrokenOff();
            int wait = CancelLookMs;
            if (PatienceMs >= 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
                if (left <= 0)
                    Fail();
                wait = int(std::min<long long>(wait, left));
            }
            if (FPid <= 0)
                Fail();
            pollfd ready{FFd, POLLIN, 0};
            const int polled = poll(&ready, 1, wait);
            if (polled < 0 && errno != EINTR)
                Fail();
            if (polled <= 0)
                continue;
            // Room for the largest message and one more chunk; what was
            // taken goes first.
            if (FTaken > 0) {
                std::memmove(FBuffer.data(), FBuffer.data() + FTaken, FRead - FTaken);
                FRead -= FTaken;
                FTaken = 0;
            }
            if (FBuffer.size() < FRead + ReadChunk)
                FBuffer.resize(FRead + ReadChunk);
            const ssize_t n = recv(FFd, FBuffer.data() + FRead, ReadChunk, 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
                Fail();
            FRead += size_t(n);
        }
    }

    // Ends the helper: asks it to (a cancel of the device's scan, or the end
    // of the connection), reading and dropping what it still sends, and
    // kills it when it has not ended within PatienceMs.
    void End(bool Cancel, int PatienceMs)
    {
        if (FPid <= 0)
            return;
        if (Cancel)
            SP::Send(FFd, SP::Cancel, "", 0);
        else
            shutdown(FFd, SHUT_WR);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PatienceMs);
        bool ended = Reaped();
        while (!ended && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{FFd, POLLIN, 0};
            char dropped[65536];
            if (poll(&ready, 1, 10) > 0 && recv(FFd, dropped, sizeof dropped, 0) <= 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ended = Reaped();
        }
        if (!ended) {
            kill(FPid, SIGKILL);
            // A process killed ends at once unless the kernel holds it in a
            // device's call; it is not waited for beyond a moment then.
            for (int tries = 0; tries < 400 && !Reaped(); ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        close(FFd);
        FFd = -1;
        FPid = -1;
        FRead = FTaken = 0;
        FBuffer.clear();
    }

    // Ends the helper and raises the German message of a helper that does
    // not answer.
    [[noreturn]] void Fail()
    {
        End(false, 0);
        throw ETwainError(TTwain32::MsgNoAnswer());
    }

private:
    bool Reaped()
    {
        int status = 0;
        const pid_t got = waitpid(FPid, &status, WNOHANG);
        return got == FPid || (got < 0 && errno == ECHILD);
    }

    static constexpr size_t ReadChunk = 256 * 1024;
    QByteArray FPath;
    pid_t FPid = -1;
    int FFd = -1;
    std::vector<char> FBuffer;
    size_t FRead = 0;
    size_t FTaken = 0;
};

namespace {

// The helper program: the one given for tests, else the one next to the
// program, else the build tree's.
QString& HelperOverride()
{
    static QString path;
    return path;
}

QByteArray HelperPath()
{
    if (!HelperOverride().isEmpty())
        return QFile::encodeName(HelperOverride());
    if (QCoreApplication::instance()) {
        const QString besides = QCoreApplication::applicationDirPath() + QStringLiteral("/mervalo-scanner");
        if (QFileInfo(besides).isExecutable())
            return QFile::encodeName(besides);
    }
    return QByteArrayLiteral(MV_SCANNER_HELPER_BUILD_PATH);
}

SANE_Parameters SaneParams(const SP::TParams& P)
{
    SANE_Parameters p;
    p.format = SANE_Frame(P.Format);
    p.last_frame = P.LastFrame ? SANE_TRUE : SANE_FALSE;
    p.bytes_per_line = P.BytesPerLine;
    p.pixels_per_line = P.PixelsPerLine;
    p.lines = P.Lines;
    p.depth = P.Depth;
    return p;
}

// Reads the status at the start of Message, an answer of that type (the
// reader refers to the message's payload).
SP::TReader Expect(TScanHelper& Helper, const TScanHelper::TMessage& Message, SP::TType Type, int32_t& Status)
{
    SP::TReader reader(Message.Payload.data(), Message.Payload.size());
    if (Message.Type != Type || !reader.Int(Status))
        Helper.Fail();
    return reader;
}

// The frames of one picture from the device the helper has opened: one
// grey or RGB frame, or three frames of red, green and blue. Null when the
// source closed without a picture.
QImage ScanFrames(TScanJob& Job, TScanHelper& Helper)
{
    QImage image;
    for (int frame = 0;; ++frame) {
        if (Job.Cancelled())
            throw TBrokenOff();
        Helper.Send(SP::Start);
        int32_t s = 0;
        const TScanHelper::TMessage answer = Helper.Receive(&Job, -1);
        SP::TReader started = Expect(Helper, answer, SP::Frame, s);
        if (s == SANE_STATUS_CANCELLED)
            return QImage();
        if (s != SANE_STATUS_GOOD)
            RaiseTransferError(ConditionOf(s));
        SP::TParams given;
        if (!started.Params(given) || !started.AtEnd())
            Helper.Fail();
        const SANE_Parameters p = SaneParams(given);
        if (p.pixels_per_line <= 0 || p.bytes_per_line <= 0 || (p.depth != 1 && p.depth != 8 && p.depth != 16)
            || (p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB && p.format != SANE_FRAME_RED
                && p.format != SANE_FRAME_GREEN && p.format != SANE_FRAME_BLUE))
            RaiseTransferError(10);
        RefuseTooLarge(p);
        const bool separate = p.format == SANE_FRAME_RED || p.format == SANE_FRAME_GREEN || p.format == SANE_FRAME_BLUE;
        const int frames = separate ? 3 : 1;
        const qint64 expected = p.lines > 0 ? qint64(p.bytes_per_line) * p.lines : 0;
        // read the whole frame; a frame of unknown length grows as it comes
        QByteArray data;
        if (p.lines > 0)
            data.reserve(qsizetype(p.bytes_per_line) * p.lines);
        for (;;) {
            const TScanHelper::TMessage block = Helper.Receive(&Job, -1);
            if (block.Type == SP::FrameEnd) {
                SP::TReader ended(block.Payload.data(), block.Payload.size());
                if (!ended.Int(s) || !ended.AtEnd())
                    Helper.Fail();
                if (s == SANE_STATUS_GOOD)
                    break;
                if (s == SANE_STATUS_CANCELLED)
                    return QImage();
                RaiseTransferError(ConditionOf(s));
            }
            if (block.Type != SP::Data || block.Payload.size() > SP::MaxBlock)
                Helper.Fail();
            data.append(block.Payload.data(), qsizetype(block.Payload.size()));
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
                throw TBrokenOff();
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
    return image;
}

// Closes the device after its last frame; whether the helper did so in time
// (else it has been ended).
bool CloseDevice(TScanHelper& Helper)
{
    try {
        Helper.Send(SP::Close);
        const TScanHelper::TMessage closed = Helper.Receive(nullptr, ClosePatienceMs);
        return closed.Type == SP::Closed && closed.Payload.empty();
    } catch (const ETwainError&) {
        return false;
    }
}

// Reads one picture from the device Name through the helper into
// Job.Picture; leaves it null when the job was cancelled or the source
// closed without a picture. A scan that does not end cleanly ends the helper
// (it starts again for the next one): a backend's reading thread stopped in
// the middle of a frame may have left it hanging.
void ScanInto(TScanJob& Job, TScanHelper& Helper, const QByteArray& Name)
{
    if (Job.Cancelled())
        return;
    Helper.Require();
    struct TEndUnlessClean
    {
        TScanHelper& Helper;
        bool Clean = false;
        ~TEndUnlessClean()
        {
            if (!Clean)
                Helper.End(true, CancelPatienceMs);
        }
    } ending{Helper};
    try {
        if (Name.size() > qsizetype(SP::MaxText))
            RaiseDsError("Open", 10);
        Helper.Send(SP::Open, Name.constData(), size_t(Name.size()));
        int32_t status = 0;
        const TScanHelper::TMessage answer = Helper.Receive(&Job, -1);
        SP::TReader opened = Expect(Helper, answer, SP::Opened, status);
        if (status != SANE_STATUS_GOOD)
            RaiseDsError("Open", ConditionOf(status));
        int32_t milliDpi = 0, known = 0;
        SP::TParams before;
        if (!opened.Int(milliDpi) || !opened.Int(known) || !opened.Params(before) || !opened.AtEnd())
            Helper.Fail();
        const double dpi = milliDpi > 0 ? milliDpi / 1000.0 : 0;
        // A picture the device already says will be too large is refused
        // before the scan starts. The device's figures are an estimate here,
        // so the frame is checked again once it has started.
        if (known && before.PixelsPerLine > 0 && before.BytesPerLine > 0)
            RefuseTooLarge(SaneParams(before));
        QImage image = ScanFrames(Job, Helper);
        if (image.isNull())
            return;
        ending.Clean = CloseDevice(Helper);
        if (dpi > 0) {
            const int dotsPerMeter = int(std::lround(dpi / 0.0254));
            image.setDotsPerMeterX(dotsPerMeter);
            image.setDotsPerMeterY(dotsPerMeter);
        }
        Job.SetPercent(100);
        Job.Picture = image;
    } catch (const TBrokenOff&) {
        Job.Picture = QImage();
    }
}


} // namespace

// The one thread on which the program talks to the scanner helpers, for
// every scanner object of the run in turn; jobs run in the order they were
// posted. It lives until the process ends and is never waited for: a job
// still waiting for a helper then (a device search waiting for network
// discovery) ends with the process, and the helper with it.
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
    // The helper starts SANE, which only reads its configuration; the
    // backends are loaded when devices are looked for.
    std::atomic<bool> loaded{false};
    FHelper = std::make_shared<TScanHelper>(HelperPath());
    TScanWorker::Instance().Post([&loaded, Helper = FHelper](TScanJob&) { loaded = Helper->Start(); })->Wait();
    FLoaded = loaded;
}

TTwain32::~TTwain32()
{
    // A scan stops at its next block and ends its helper; a search still
    // waiting inside a backend is not waited for beyond a moment, and a
    // helper that does not end when asked is killed.
    if (FScan)
        FScan->Cancel();
    if (FSearch)
        FSearch->Cancel();
    TScanWorker::Instance()
        .Post([Helper = std::move(FHelper)](TScanJob&) { Helper->End(false, HelperEndPatienceMs); })
        ->WaitFor(EndPatienceMs);
}

QString TTwain32::MsgNoAnswer()
{
    return QStringLiteral("Der Scanner antwortet nicht.");
}

void TTwain32::UseHelper(const QString& Path)
{
    HelperOverride() = Path;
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
    if (!FSearch->Error.isEmpty()) {
        // The helper failed: no sources this time, a new search next time.
        FSearch.reset();
        FSources.clear();
        FSourceIds.clear();
        FSourceIndex = -1;
        return true;
    }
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
    FSearch = TScanWorker::Instance().Post([Helper = FHelper](TScanJob& Job) {
        try {
            Helper->Require();
            Helper->Send(ScanProtocol::ListDevices);
            // A search is not broken off: it ends on its own.
            const TScanHelper::TMessage found = Helper->Receive(nullptr, -1);
            ScanProtocol::TReader reader(found.Payload.data(), found.Payload.size());
            int32_t count = 0;
            if (found.Type != ScanProtocol::Devices || !reader.Int(count) || count < 0
                || uint32_t(count) > ScanProtocol::MaxDevices)
                Helper->Fail();
            for (int32_t n = 0; n < count; ++n) {
                std::string name, vendor, model;
                if (!reader.Text(name) || !reader.Text(vendor) || !reader.Text(model))
                    Helper->Fail();
                const QString shown = QString::fromStdString(vendor) + QLatin1Char(' ') + QString::fromStdString(model);
                // the product names of sources are kept to 34 characters
                Job.Sources << shown.trimmed().left(34);
                Job.SourceIds << QString::fromStdString(name);
            }
            if (!reader.AtEnd())
                Helper->Fail();
        } catch (const ETwainError& Error) {
            Job.Sources.clear();
            Job.SourceIds.clear();
            Job.Error = Error.Message();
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
    FScan = TScanWorker::Instance().Post([name, Helper = FHelper, Prepare = std::move(Prepare)](TScanJob& Job) {
        try {
            ScanInto(Job, *Helper, name);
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
