// Helpers shared by the tests.
#pragma once
#include <QString>
#include <QByteArray>

// Folder of the committed test fixtures (tests/data).
inline QString testDataDir()
{
    const QByteArray env = qgetenv("MV_TEST_DATA_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStringLiteral(MV_SOURCE_DIR "/tests/data");
}

inline QString testDataPath(const QString& name)
{
    return testDataDir() + QLatin1Char('/') + name;
}
