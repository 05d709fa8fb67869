/*
 * Plays a clip as a frame number that a timer moves on and that painting turns into shapes.
 * Opening sets the frame count, the size and the play range; Play then starts the timer, and each
 * tick goes through NextFrame, which steps, starts the range again or ends. Painting reads only
 * the current state, so whatever changes the frame has to call update(). Play and Seek open a
 * closed clip themselves. OnStop is reached from Stop directly and from NextFrame at the natural
 * end, and FIgnoreStops keeps one stop from being reported twice.
 */
#include "backup/Win7Animate.h"


#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <cmath>

namespace {

struct TClip
{
    TCommonAVI Id;
    int Frames;
    QSize Size;
};

// Frame counts and sizes of the common animations.
constexpr TClip Clips[] = {
    {TCommonAVI::aviFindFolder, 24, {272, 60}},  {TCommonAVI::aviFindFile, 24, {272, 60}},
    {TCommonAVI::aviFindComputer, 24, {272, 60}}, {TCommonAVI::aviCopyFiles, 31, {272, 60}},
    {TCommonAVI::aviCopyFile, 31, {272, 60}},    {TCommonAVI::aviRecycleFile, 24, {272, 60}},
    {TCommonAVI::aviEmptyRecycle, 24, {272, 60}}, {TCommonAVI::aviDeleteFile, 24, {272, 60}},
};

// Gives null for aviNone, which has no row in the table; Open then goes on to the file name.
const TClip* FindClip(TCommonAVI Id)
{
    for (const TClip& C : Clips)
        if (C.Id == Id)
            return &C;
    return nullptr;
}

void DrawFolder(QPainter& P, const QRectF& R)
{
    P.setPen(QColor(0x80, 0x60, 0x00));
    P.setBrush(QColor(0xF0, 0xD0, 0x60));
    QPainterPath Path;
    // The left part of the top edge lies 4 lower than the right part and rises between 40 and 45
    // per cent of the width, at x 16 to 18 of a folder 40 wide.
    Path.moveTo(R.left(), R.top() + 4);
    Path.lineTo(R.left() + R.width() * 0.4, R.top() + 4);
    Path.lineTo(R.left() + R.width() * 0.45, R.top());
    Path.lineTo(R.right(), R.top());
    Path.lineTo(R.right(), R.bottom());
    Path.lineTo(R.left(), R.bottom());
    Path.closeSubpath();
    P.drawPath(Path);
}

void DrawSheet(QPainter& P, const QPointF& At, double Turn)
{
    // The sheet is drawn around the origin, so it turns about its own centre. Without save and
    // restore the shift and turn would carry over into what the caller draws next.
    P.save();
    P.translate(At);
    P.rotate(Turn);
    P.setPen(QColor(0x40, 0x40, 0x40));
    P.setBrush(Qt::white);
    P.drawRect(QRectF(-7, -9, 14, 18));
    for (int L = 0; L < 4; ++L)
        P.drawLine(QPointF(-4, -5 + 3.5 * L), QPointF(4, -5 + 3.5 * L));
    P.restore();
}

void DrawBin(QPainter& P, const QRectF& R)
{
    P.setPen(QColor(0x30, 0x50, 0x30));
    P.setBrush(QColor(0xC0, 0xD8, 0xC0));
    P.drawRect(R);
}

// One frame of a common animation: a sheet flies from the left to the right
// (copying), into a bin (deleting) or under a lens (finding).
void DrawFrame(QPainter& P, TCommonAVI Id, int Frame, int Frames, const QSize& Size)
{
    // T runs from 0 on frame 1 to 1 on the last frame, so frame 16 of 31 gives 0.5. A clip of one
    // frame would divide by zero and stays at 0.
    const double T = Frames > 1 ? double(Frame - 1) / double(Frames - 1) : 0.0;
    const double W = Size.width();
    const double H = Size.height();
    P.setRenderHint(QPainter::Antialiasing);
    switch (Id) {
    case TCommonAVI::aviCopyFiles:
    case TCommonAVI::aviCopyFile: {
        DrawFolder(P, QRectF(8, H - 34, 40, 28));
        DrawFolder(P, QRectF(W - 48, H - 34, 40, 28));
        const double X = 40 + (W - 80) * T;
        // Half a sine wave makes the arc: at a height of 60 the sheet starts at y 36, is at y 10
        // halfway and lands at 36 again.
        const double Y = H - 24 - std::sin(T * M_PI) * (H - 34);
        DrawSheet(P, QPointF(X, Y), (T - 0.5) * 60);
        // The second sheet runs the same path a quarter of the clip later and is left out until
        // then, as its T would be negative.
        if (Id == TCommonAVI::aviCopyFiles && T > 0.25)
            DrawSheet(P, QPointF(40 + (W - 80) * (T - 0.25), H - 24 - std::sin((T - 0.25) * M_PI) * (H - 34)),
                      (T - 0.75) * 60);
        break;
    }
    case TCommonAVI::aviRecycleFile:
    case TCommonAVI::aviEmptyRecycle:
    case TCommonAVI::aviDeleteFile: {
        DrawBin(P, QRectF(W - 50, H - 36, 34, 32));
        const double X = 30 + (W - 90) * T;
        DrawSheet(P, QPointF(X, H - 26 - std::sin(T * M_PI) * (H - 36)), T * 180);
        break;
    }
    default: {
        DrawFolder(P, QRectF(W / 2 - 20, H - 34, 40, 28));
        // One full turn over the clip: the last frame puts the lens where the first one had it, so
        // a repeated clip does not jump.
        const double A = T * 2 * M_PI;
        const QPointF Lens(W / 2 + std::cos(A) * 50, H / 2 + std::sin(A) * 12);
        P.setPen(QPen(QColor(0x30, 0x30, 0x30), 3));
        P.setBrush(QColor(0xD0, 0xE8, 0xFF, 160));
        P.drawEllipse(Lens, 10, 10);
        P.drawLine(Lens + QPointF(7, 7), Lens + QPointF(16, 16));
        break;
    }
    }
}

} // namespace

TWin7Animate::TWin7Animate(QWidget* Parent) : QWidget(Parent)
{
    FTimer.setInterval(FrameInterval);
    connect(&FTimer, &QTimer::timeout, this, [this] { NextFrame(); });
}

TWin7Animate::~TWin7Animate() = default;

void TWin7Animate::SetCommonAVI(TCommonAVI Value)
{
    const bool WasOpen = FOpen;
    // Closed before the id changes, so that OnClose still sees the old clip. Reopening starts at
    // frame 1 and does not resume playing.
    if (FOpen)
        Open(false);
    FCommonAVI = Value;
    FFileName.clear();
    if (WasOpen && Value != TCommonAVI::aviNone)
        Open(true);
}

void TWin7Animate::SetFileName(const QString& Value)
{
    const TCommonAVI OldCommon = FCommonAVI;
    const QString OldFile = FFileName;
    const bool WasOpen = FOpen;
    if (FOpen)
        Open(false);
    FFileName = Value;
    FCommonAVI = TCommonAVI::aviNone;
    try {
        // Unlike SetCommonAVI, a name that is not empty opens at once, even when nothing was open
        // before.
        if (!Value.isEmpty())
            Open(true);
    } catch (...) {
        FFileName = OldFile;
        FCommonAVI = OldCommon;
        if (WasOpen && (!OldFile.isEmpty() || OldCommon != TCommonAVI::aviNone))
            Open(true);
        throw;
    }
}

void TWin7Animate::Open(bool Value)
{
    if (!Value) {
        if (!FOpen)
            return;
        // Stopping first makes OnStop come before OnClose and leaves no timer running on a closed
        // clip.
        if (FActive)
            Stop();
        FOpen = false;
        FCurrentFrame = 0;
        DoClose();
        update();
        return;
    }
    int Frames = 0;
    QSize Size;
    if (const TClip* C = FindClip(FCommonAVI)) {
        Frames = C->Frames;
        Size = C->Size;
    } else if (!FFileName.isEmpty()) {
        // The total-frames, width and height fields of the AVI main header.
        QFile F(FFileName);
        // The height field ends at byte 72, so a shorter read cannot be used. A file that does not
        // open leaves H empty and fails the same check.
        QByteArray H;
        if (F.open(QIODevice::ReadOnly))
            H = F.read(72);
        if (H.size() < 72 || !H.startsWith("RIFF") || H.mid(8, 4) != "AVI ")
            throw EAnimateError(QStringLiteral("AVI kann nicht geöffnet werden"));
        Frames = qFromLittleEndian<qint32>(H.constData() + 48);
        Size = QSize(qFromLittleEndian<qint32>(H.constData() + 64), qFromLittleEndian<qint32>(H.constData() + 68));
        if (Frames <= 0 || Size.width() <= 0 || Size.height() <= 0 || Size.width() > 4096 || Size.height() > 4096)
            throw EAnimateError(QStringLiteral("AVI kann nicht geöffnet werden"));
    } else {
        throw EAnimateError(QStringLiteral("AVI kann nicht geöffnet werden"));
    }
    // State changes only from here on, so a header that is refused leaves the control as it was.
    // The play range becomes the whole clip, which drops a range set before opening.
    FOpen = true;
    FFrameCount = Frames;
    FFrameSize = Size;
    FStartFrame = 1;
    FStopFrame = Frames;
    FCurrentFrame = 1;
    DoOpen();
    if (AutoSize)
        setFixedSize(Size);
    update();
}

void TWin7Animate::SetActive(bool Value)
{
    // FStopFrame is 0 until a clip was opened, and Play takes 0 as the last frame.
    if (Value)
        Play(FStartFrame, FStopFrame, FRepetitions);
    else if (FActive)
        Stop();
}

void TWin7Animate::SetRepetitions(int Value)
{
    FRepetitions = Value;
    // Play alone loads FPlaysLeft, so the new number counts from the next start.
    if (FActive)
        Stop();
}

void TWin7Animate::SetStartFrame(int Value)
{
    FStartFrame = Value;
    if (FOpen) {
        if (FActive)
            Stop();
        Seek(Value);
    }
}

void TWin7Animate::SetStopFrame(int Value)
{
    FStopFrame = Value;
    if (FActive)
        Stop();
}

void TWin7Animate::Play(int From, int To, int Count)
{
    if (!FOpen)
        Open(true);
    // From is limited first because it is the lower bound for To: with 24 frames, 30 to 5 becomes
    // 24 to 24.
    From = std::clamp(From, 1, FFrameCount);
    To = std::clamp(To <= 0 ? FFrameCount : To, From, FFrameCount);
    FPlayFrom = From;
    FPlayTo = To;
    FPlaysLeft = Count <= 0 ? -1 : Count;
    FCurrentFrame = From;
    FActive = true;
    FTimer.start();
    update();
    DoStart();
}

void TWin7Animate::Seek(int Frame)
{
    if (!FOpen)
        Open(true);
    FCurrentFrame = std::clamp(Frame, 1, FFrameCount);
    update();
}

void TWin7Animate::Stop()
{
    // Must be read before the timer is stopped; it tells whether a late report is to be queued.
    const bool WasPlaying = FTimer.isActive();
    FTimer.stop();
    if (FOpen)
        FCurrentFrame = std::clamp(FStartFrame, 1, FFrameCount);
    update();
    FActive = false;
    // The stopped clip still reports its end once; that report is not a
    // second stop.
    if (WasPlaying) {
        // A counter and not a flag, because several stops can happen before the event loop
        // delivers their queued reports, and each report uses up one.
        ++FIgnoreStops;
        QTimer::singleShot(0, this, [this] { StopNotification(); });
    }
    DoStop();
}

void TWin7Animate::NextFrame()
{
    if (FCurrentFrame < FPlayTo) {
        ++FCurrentFrame;
        update();
        return;
    }
    // With 2 plays the first end of the range lowers FPlaysLeft to 1 and starts again, the second
    // lowers it to 0 and ends on the last frame. The -1 of endless playing is left alone.
    if (FPlaysLeft > 0 && --FPlaysLeft == 0) {
        FTimer.stop();
        StopNotification();
        return;
    }
    FCurrentFrame = FPlayFrom;
    update();
}

void TWin7Animate::StopNotification()
{
    if (FIgnoreStops > 0) {
        --FIgnoreStops;
        return;
    }
    DoStop();
}

void TWin7Animate::DoOpen()
{
    if (OnOpen)
        OnOpen(*this);
}

void TWin7Animate::DoClose()
{
    if (OnClose)
        OnClose(*this);
}

void TWin7Animate::DoStart()
{
    if (OnStart)
        OnStart(*this);
}

void TWin7Animate::DoStop()
{
    // Cleared before the handler runs, so that it sees an inactive control and may start it again.
    // At the natural end this is the only place that clears it, so an override has to call this
    // method.
    FActive = false;
    if (OnStop)
        OnStop(*this);
}

QRect TWin7Animate::FrameRect() const
{
    if (!Center)
        return QRect(QPoint(0, 0), FFrameSize);
    // A control smaller than the frame gives a negative offset, which cuts both sides evenly: 200
    // wide for a frame of 272 gives -36.
    return QRect(QPoint((width() - FFrameSize.width()) / 2, (height() - FFrameSize.height()) / 2), FFrameSize);
}

QSize TWin7Animate::sizeHint() const
{
    return FOpen ? FFrameSize : QSize(272, 60);
}

void TWin7Animate::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    if (!Transparent)
        P.fillRect(rect(), palette().window());
    // A clip from a file leaves the picture empty, though its frames are counted and its events
    // are sent.
    if (!FOpen || FCommonAVI == TCommonAVI::aviNone)
        return;
    P.translate(FrameRect().topLeft());
    DrawFrame(P, FCommonAVI, FCurrentFrame, FFrameCount, FFrameSize);
}
