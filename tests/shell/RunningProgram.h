// The program started as a user starts it, on a real X server (the
// test_shell_xserver runs): a home of its own, no printer, and xdotool that
// reads the program's windows and types the user's answers.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

struct TRunningProgram
{
    // The title of the main window with a new document.
    static QString MainTitle() { return QStringLiteral("Mervalo: <Ohne Namen>"); }

    QTemporaryDir Home;
    QProcess Program;

    ~TRunningProgram()
    {
        if (Program.state() != QProcess::NotRunning) {
            Program.kill();
            Program.waitForFinished(10000);
        }
    }

    // Runs events for Ms milliseconds.
    static void Wait(int Ms)
    {
        QElapsedTimer Clock;
        Clock.start();
        while (Clock.elapsed() < Ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // xdotool with the words; its output.
    static QString Xdo(const QStringList& Words)
    {
        QProcess Tool;
        Tool.start(QStringLiteral("xdotool"), Words);
        Tool.waitForFinished(10000);
        return QString::fromUtf8(Tool.readAllStandardOutput()).trimmed();
    }

    // The inner rectangle of an X window on the screen, as xwininfo reports
    // it; an empty rectangle when there is none.
    static QRect WindowRect(const QString& Window)
    {
        QProcess Info;
        Info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), Window});
        Info.waitForFinished(10000);
        const QString Out = QString::fromUtf8(Info.readAllStandardOutput());
        const auto Value = [&Out](const char* Key) {
            const QRegularExpression Pattern(QString::fromLatin1(Key) + QStringLiteral(":\\s*(-?\\d+)"));
            const QRegularExpressionMatch Match = Pattern.match(Out);
            return Match.hasMatch() ? Match.captured(1).toInt() : 0;
        };
        return QRect(Value("Absolute upper-left X"), Value("Absolute upper-left Y"), Value("Width"), Value("Height"));
    }

    // The rectangle of the frame the window manager put round the window,
    // from the frame's extents it announces on the window.
    static QRect FrameRect(const QString& Window)
    {
        QProcess Prop;
        Prop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), Window, QStringLiteral("_NET_FRAME_EXTENTS")});
        Prop.waitForFinished(10000);
        const QRegularExpressionMatch Extents =
            QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"))
                .match(QString::fromUtf8(Prop.readAllStandardOutput()));
        const QRect Inner = WindowRect(Window);
        if (!Extents.hasMatch())
            return Inner;
        return Inner.adjusted(-Extents.captured(1).toInt(), -Extents.captured(3).toInt(), Extents.captured(2).toInt(),
                              Extents.captured(4).toInt());
    }

    // Starts the program with this home.
    void Start(const QStringList& Arguments = {})
    {
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        const QString H = Home.path();
        Env.insert(QStringLiteral("HOME"), H);
        Env.insert(QStringLiteral("XDG_DATA_HOME"), H + QStringLiteral("/data"));
        Env.insert(QStringLiteral("XDG_CONFIG_HOME"), H + QStringLiteral("/config"));
        Env.insert(QStringLiteral("XDG_CACHE_HOME"), H + QStringLiteral("/cache"));
        Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        Env.insert(QStringLiteral("CUPS_SERVER"), H + QStringLiteral("/no-cups.sock"));
        Program.setProcessEnvironment(Env);
        Program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Program.start(QStringLiteral(MV_PROGRAM), Arguments);
        ASSERT_TRUE(Program.waitForStarted());
    }

    // The program's visible windows.
    QStringList Windows() const
    {
        return Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                    QString::number(Program.processId()), QStringLiteral("--name"), QStringLiteral(".")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Answers the program's windows as the user does until its main window
    // shows; the titles of the windows answered, in order. MainWindow gets
    // the main window's id.
    QStringList AnswerUntilMainWindow(QString& MainWindow)
    {
        QStringList Seen;
        QElapsedTimer Clock;
        Clock.start();
        while (Clock.elapsed() < 60000 && Program.state() == QProcess::Running) {
            // The user looks at a window before answering it.
            Wait(400);
            for (const QString& W : Windows()) {
                const QString Title = Xdo({QStringLiteral("getwindowname"), W});
                if (Title == MainTitle()) {
                    MainWindow = W;
                    return Seen;
                }
                if (Seen.isEmpty() || Seen.last() != Title)
                    Seen << Title;
                QStringList Keys{QStringLiteral("Return")};
                if (Title == QStringLiteral("Automatisches Programm-Update:"))
                    // No search for updates: the last choice, then OK.
                    Keys = {QStringLiteral("shift+Tab"), QStringLiteral("Down"), QStringLiteral("Down"),
                            QStringLiteral("Return")};
                else if (Title == QStringLiteral("Wählen Sie die gewünschte Blattart aus:"))
                    // The empty document stays without a sheet.
                    Keys = {QStringLiteral("Escape")};
                Xdo(QStringList{QStringLiteral("windowfocus"), QStringLiteral("--sync"), W, QStringLiteral("key")} +
                    Keys);
            }
        }
        return Seen;
    }

    // The rectangle of a window once the window manager has stopped moving
    // it.
    static QRect SettledRect(const QString& Window)
    {
        QRect Last = WindowRect(Window);
        for (int I = 0; I < 50; ++I) {
            Wait(100);
            const QRect Now = WindowRect(Window);
            if (Now == Last)
                return Now;
            Last = Now;
        }
        return Last;
    }

    QString SettingsText() const
    {
        QFile F(Home.path() + QStringLiteral("/data/Varno/MVL.opt"));
        return F.open(QIODevice::ReadOnly) ? QString::fromUtf8(F.readAll()) : QString();
    }
};
