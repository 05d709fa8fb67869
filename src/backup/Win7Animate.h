// The program's own animation control: plays a short clip frame by frame on
// a timer. The common animations (finding, copying, deleting files and so
// on) are the program's own and drawn by the control, so they show on every
// system. A clip file is opened for its frame count and frame size (the
// AVI main header); its pictures are not decoded.
#pragma once

#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "platform/base/Exception.h"

MV_DECLARE_EXCEPTION(EAnimateError, Exception)

enum class TCommonAVI {
    aviNone = 0,
    aviFindFolder = 150,
    aviFindFile = 151,
    aviFindComputer = 152,
    aviCopyFiles = 160,
    aviCopyFile = 161,
    aviRecycleFile = 162,
    aviEmptyRecycle = 163,
    aviDeleteFile = 164,
};

class TWin7Animate : public QWidget
{
    Q_OBJECT

public:
    explicit TWin7Animate(QWidget* Parent = nullptr);
    ~TWin7Animate() override;

    bool Active() const { return FActive; }
    // True plays StartFrame .. StopFrame Repetitions times; false stops.
    void SetActive(bool Value);
    bool Center = true;
    bool Timers = false;
    bool Transparent = true;
    bool AutoSize = true;
    TCommonAVI CommonAVI() const { return FCommonAVI; }
    // Clears FileName.
    void SetCommonAVI(TCommonAVI Value);
    const QString& FileName() const { return FFileName; }
    // Clears CommonAVI; when the file cannot be opened the previous settings
    // come back and the error is passed on.
    void SetFileName(const QString& Value);
    int Repetitions() const { return FRepetitions; }
    void SetRepetitions(int Value);
    int StartFrame() const { return FStartFrame; }
    void SetStartFrame(int Value);
    int StopFrame() const { return FStopFrame; }
    void SetStopFrame(int Value);
    int FrameCount() const { return FFrameCount; }
    QSize FrameSize() const { return FFrameSize; }
    // The frame on show (1-based; 0 while nothing is open).
    int CurrentFrame() const { return FCurrentFrame; }

    std::function<void(TWin7Animate&)> OnOpen, OnClose, OnStart, OnStop;

    // True opens the animation (EAnimateError "AVI kann nicht geöffnet
    // werden" when it cannot be), false closes it.
    void Open(bool Value);
    bool IsOpen() const { return FOpen; }
    void Play(int From, int To, int Count);
    void Seek(int Frame);
    void Stop();

    // Time between frames in milliseconds.
    static constexpr int FrameInterval = 60;

protected:
    virtual void DoOpen();
    virtual void DoClose();
    virtual void DoStart();
    virtual void DoStop();
    void paintEvent(QPaintEvent* Event) override;
    QSize sizeHint() const override;

private:
    void NextFrame();
    // The end of playing as the control reports it.
    void StopNotification();
    QRect FrameRect() const;

    bool FActive = false;
    bool FOpen = false;
    TCommonAVI FCommonAVI = TCommonAVI::aviNone;
    QString FFileName;
    int FRepetitions = 0;
    int FStartFrame = 1;
    int FStopFrame = 0;
    int FFrameCount = 0;
    QSize FFrameSize;
    int FCurrentFrame = 0;
    int FPlayFrom = 1;
    int FPlayTo = 1;
    int FPlaysLeft = 0; // -1 endlessly
    int FIgnoreStops = 0;
    QTimer FTimer;
};
