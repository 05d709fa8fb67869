// A private SANE configuration for the scanning tests: only the backends a
// test names, and the test backend set to scan a colour pattern of
// 80 x 100 mm at 75 dpi. The system's configuration is never read.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Lets SANE load the tests' own backend "slowsearch" (name it in the
// dll.conf of a TSaneConfig): its device search waits WaitMs milliseconds,
// as the network backends wait for their discovery, and finds nothing.
inline void UseSlowSearchBackend(int WaitMs)
{
    const QByteArray Path = qgetenv("LD_LIBRARY_PATH");
    if (!Path.startsWith(MV_SANE_TEST_BACKENDS))
        qputenv("LD_LIBRARY_PATH", Path.isEmpty() ? QByteArray(MV_SANE_TEST_BACKENDS)
                                                  : QByteArray(MV_SANE_TEST_BACKENDS) + ':' + Path);
    qputenv("MV_SANE_SEARCH_WAIT_MS", QByteArray::number(WaitMs));
}

// Points SANE at a configuration folder whose dll.conf names Backends; the
// test backend scans a colour pattern of 80 x 100 mm at 75 dpi.
class TSaneConfig
{
public:
    // Mode: the test backend's mode, depth and three-pass lines. Extra:
    // lines after the defaults, which they override.
    explicit TSaneConfig(const char* Backends, const char* Mode = "mode Color\ndepth 8\nthree-pass false\n",
                         const char* Extra = "")
    {
        Write("dll.conf", Backends);
        Write("test.conf", (QByteArray("number_of_devices 1\n") + Mode
                            + "resolution_min 1.0\n"
                              "resolution_max 1200.0\nresolution_quant 1.0\nresolution 75.0\n"
                              "test-picture \"Color pattern\"\ngeometry_min 0.0\ngeometry_max 200.0\n"
                              "geometry_quant 1.0\ntl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n" + Extra)
                               .constData());
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(Dir().path()));
    }
    // Points SANE at the private folder with no backends, before anything
    // in the process starts SANE (which reads the folder's name once).
    static bool UsePrivateFolder()
    {
        Write("dll.conf", "# no backends\n");
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(Dir().path()));
        return true;
    }
    ~TSaneConfig() { Write("dll.conf", "# no backends\n"); }

private:
    static void Write(const char* Name, const char* Text)
    {
        QFile f(Dir().filePath(QLatin1String(Name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
    }
    // SANE reads the folder's name once per process, so every configuration
    // of a run is written into the same folder.
    static QTemporaryDir& Dir()
    {
        static QTemporaryDir Folder;
        return Folder;
    }
};

