// The peak of a benchmark's resident memory, read from the process's status.
#pragma once

#include <QByteArray>
#include <QFile>

// The peak of the resident memory since the last reset, in megabytes
// (resets it, so that the next row starts from what is resident now).
inline double PeakMegabytesSinceReset()
{
    double Kb = 0;
    QFile Status(QStringLiteral("/proc/self/status"));
    if (Status.open(QIODevice::ReadOnly))
        for (const QByteArray& Line : Status.readAll().split('\n'))
            if (Line.startsWith("VmHWM:"))
                Kb = Line.mid(6).trimmed().split(' ').value(0).toDouble();
    QFile Clear(QStringLiteral("/proc/self/clear_refs"));
    if (Clear.open(QIODevice::WriteOnly))
        Clear.write("5");
    return Kb / 1024;
}
