// Helpers of the printing tests: a printer system with made-up printers that
// keeps the spooled PDF files, and measuring printed pages through poppler.
#pragma once
#include "platform/printing/TPrintDevice.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <map>

class TFakePrintDevice : public TPrintDevice
{
public:
    QStringList Names;
    QString Default;
    std::map<QString, TDeviceCaps> Caps; // printers missing here cannot be queried
    QTemporaryDir Spool;
    QStringList Jobs; // spooled files in job order
    QList<TJobSettings> JobSettingsList;
    bool RefuseJobs = false;

    QStringList PrinterNames() override { return Names; }
    QString DefaultPrinterName() override { return Default; }
    bool ReadCaps(const QString& Printer, TDeviceCaps& Out) override
    {
        auto It = Caps.find(Printer);
        if (It == Caps.end())
            return false;
        Out = It->second;
        return true;
    }
    int SubmitJob(const QString&, const QString& PdfFile, const QString&, const TDeviceCaps&,
                  const TJobSettings& Settings) override
    {
        if (RefuseJobs)
            throw EPrintDevice(QStringLiteral("refused"));
        const QString Target = Spool.filePath(QStringLiteral("job-%1.pdf").arg(Jobs.size() + 1));
        QFile::copy(PdfFile, Target);
        Jobs.append(Target);
        JobSettingsList.append(Settings);
        return Jobs.size();
    }
};

// A printer with A4 (9, margins 12/12/12/18 pt), A5 (11) and Letter (1),
// two bins and two media types.
inline TDeviceCaps TestCaps(int LandscapeAngle = 90)
{
    TDeviceCaps C;
    C.Papers = {
        {9, QStringLiteral("A4"), QStringLiteral("DIN A4"), 595, 842, 12, 12, 12, 18},
        {11, QStringLiteral("A5"), QStringLiteral("DIN A5"), 420, 595, 0, 0, 0, 0},
        {1, QStringLiteral("Letter"), QStringLiteral("US Letter"), 612, 792, 18, 36, 18, 36},
    };
    C.Bins = {{7, QStringLiteral("Auto"), QStringLiteral("Automatisch")},
              {4096, QStringLiteral("CDTray"), QStringLiteral("CD-Fach mit einem sehr langen Namen")}};
    C.MediaTypes = {{1, QStringLiteral("Plain"), QStringLiteral("Normalpapier")},
                    {3, QStringLiteral("Glossy"), QStringLiteral("Hochglanz")}};
    C.LandscapeAngle = LandscapeAngle;
    C.DefaultPaper = 9;
    C.DefaultBin = 7;
    C.DefaultMediaType = 1;
    return C;
}

inline bool HaveTool(const char* Name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(Name)).isEmpty();
}

// Number of pages of a PDF file, -1 when pdfinfo cannot read it.
inline int PdfPages(const QString& File)
{
    QProcess P;
    P.start(QStringLiteral("pdfinfo"), {File});
    if (!P.waitForFinished(20000) || P.exitCode() != 0)
        return -1;
    const auto M = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(P.readAllStandardOutput()));
    return M.hasMatch() ? M.captured(1).toInt() : -1;
}

// Page Page of a PDF file rendered in grey at 300 pixels per inch.
inline QImage PdfPageImage(const QString& File, int Page)
{
    QTemporaryDir Dir;
    QProcess P;
    P.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                                         QStringLiteral("-f"), QString::number(Page), QStringLiteral("-l"),
                                         QString::number(Page), QStringLiteral("-singlefile"), File,
                                         Dir.filePath(QStringLiteral("page"))});
    if (!P.waitForFinished(30000) || P.exitCode() != 0)
        return QImage();
    return QImage(Dir.filePath(QStringLiteral("page.pgm")));
}

// Bounding box of the dark pixels (grey below 128), in pixels; empty when none.
inline QRect DarkBox(const QImage& Image)
{
    const QImage G = Image.convertToFormat(QImage::Format_Grayscale8);
    int L = G.width(), T = G.height(), R = -1, B = -1;
    for (int y = 0; y < G.height(); ++y) {
        const uchar* Line = G.constScanLine(y);
        for (int x = 0; x < G.width(); ++x)
            if (Line[x] < 128) {
                L = std::min(L, x);
                R = std::max(R, x);
                T = std::min(T, y);
                B = std::max(B, y);
            }
    }
    return R < 0 ? QRect() : QRect(QPoint(L, T), QPoint(R, B));
}

// Millimetres of a pixel distance at 300 pixels per inch.
inline double PxToMm(double Px)
{
    return Px * 25.4 / 300.0;
}
