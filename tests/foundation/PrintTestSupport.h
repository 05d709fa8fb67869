// Helpers of the printing tests: a printer system with made-up printers that
// keeps the spooled PDF files, and measuring printed pages through poppler.
#pragma once
#include "foundation/printer/TPrinter.h"
#include "platform/printing/TPrintDevice.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <map>
#include <vector>
#include <pwd.h>
#include <unistd.h>

class TFakePrintDevice : public TPrintDevice
{
public:
    QStringList Names;
    QString Default;
    std::map<QString, TDeviceCaps> Caps; // printers missing here cannot be queried
    QTemporaryDir Spool;
    QStringList Jobs; // spooled files in job order
    QStringList JobPrinters; // the printer of each job
    QList<TJobSettings> JobSettingsList;
    bool RefuseJobs = false;
    QStringList Refusing; // printers set to refuse jobs
    QStringList Stopped;  // printers whose queue is stopped
    std::map<QString, QString> StateMessages; // the queues' own words on their state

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
    TQueueState QueueState(const QString& Printer) override
    {
        TQueueState State;
        State.Known = Names.contains(Printer);
        State.Accepting = !Refusing.contains(Printer);
        State.Stopped = Stopped.contains(Printer);
        if (const auto It = StateMessages.find(Printer); It != StateMessages.end())
            State.Message = It->second;
        return State;
    }
    int SubmitJob(const QString& Printer, const QString& PdfFile, const QString&, const TDeviceCaps&,
                  const TJobSettings& Settings) override
    {
        if (RefuseJobs || Refusing.contains(Printer))
            throw EPrintDevice(QStringLiteral("refused"));
        const QString Target = Spool.filePath(QStringLiteral("job-%1.pdf").arg(Jobs.size() + 1));
        QFile::copy(PdfFile, Target);
        Jobs.append(Target);
        JobPrinters.append(Printer);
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

// The shared printer aimed at the test queue: tenths of a millimetre,
// portrait, and a job title unique to this run ("MervaloTest-<What>-...");
// WaitForJobPdf finds the printed file by the job's id.
inline TPrinter& TestQueuePrinter(const QString& Queue, const QString& What)
{
    TPrinter& Printer = SharedPrinter();
    Printer.SetPrinterName(Queue);
    Printer.SetUnits(puTenthMM);
    Printer.SetOrientation(TPrinterOrientation::Portrait);
    Printer.Title = QStringLiteral("MervaloTest-%1-%2-%3")
                        .arg(What)
                        .arg(QCoreApplication::applicationPid())
                        .arg(QDateTime::currentMSecsSinceEpoch());
    return Printer;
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

// The text of a PDF file as poppler's pdftotext extracts it, in reading
// order; empty when pdftotext cannot read it.
inline QString PdfText(const QString& File)
{
    QProcess P;
    P.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), File, QStringLiteral("-")});
    if (!P.waitForFinished(30000) || P.exitCode() != 0)
        return QString();
    return QString::fromUtf8(P.readAllStandardOutput());
}

// Page Page of a PDF file rendered in grey (or in colour) at Dpi pixels per inch.
inline QImage PdfPageImage(const QString& File, int Page, int Dpi = 300, bool Colour = false)
{
    QTemporaryDir Dir;
    QProcess P;
    QStringList Args{QStringLiteral("-r"), QString::number(Dpi)};
    if (!Colour)
        Args << QStringLiteral("-gray");
    Args << QStringLiteral("-f") << QString::number(Page) << QStringLiteral("-l") << QString::number(Page)
         << QStringLiteral("-singlefile") << File << Dir.filePath(QStringLiteral("page"));
    P.start(QStringLiteral("pdftoppm"), Args);
    if (!P.waitForFinished(30000) || P.exitCode() != 0)
        return QImage();
    return QImage(Dir.filePath(Colour ? QStringLiteral("page.ppm") : QStringLiteral("page.pgm")));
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

// Grows the set pixels of a mask by R pixels in every direction (a square).
inline QImage Grown(const QImage& Mask, int R)
{
    QImage Across(Mask.size(), QImage::Format_Grayscale8);
    for (int Y = 0; Y < Mask.height(); ++Y) {
        const uchar* In = Mask.constScanLine(Y);
        uchar* Out = Across.scanLine(Y);
        for (int X = 0; X < Mask.width(); ++X) {
            uchar V = 0;
            for (int D = std::max(0, X - R); D <= std::min(Mask.width() - 1, X + R) && !V; ++D)
                V = In[D];
            Out[X] = V;
        }
    }
    QImage Result(Mask.size(), QImage::Format_Grayscale8);
    Result.fill(0);
    for (int Y = 0; Y < Mask.height(); ++Y) {
        uchar* Out = Result.scanLine(Y);
        for (int D = std::max(0, Y - R); D <= std::min(Mask.height() - 1, Y + R); ++D) {
            const uchar* In = Across.constScanLine(D);
            for (int X = 0; X < Mask.width(); ++X)
                Out[X] |= In[X];
        }
    }
    return Result;
}

// Millimetres of a pixel distance at 300 pixels per inch.
inline double PxToMm(double Px)
{
    return Px * 25.4 / 300.0;
}

// Folders cups-pdf may write into for the current user: the private folder
// of the test scheduler when scripts/test made one, else cups-pdf's own.
inline QStringList CupsPdfFolders()
{
    const QString Private = qEnvironmentVariable("MV_CUPS_PDF_DIR");
    if (!Private.isEmpty())
        return {Private};
    QString Home, User;
    if (const passwd* Pw = getpwuid(getuid())) {
        Home = QString::fromLocal8Bit(Pw->pw_dir);
        User = QString::fromLocal8Bit(Pw->pw_name);
    }
    QStringList Folders{Home + QStringLiteral("/PDF"), QStringLiteral("/var/spool/cups-pdf/ANONYMOUS"),
                        QStringLiteral("/var/spool/cups-pdf/") + User};
    QFile Conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (Conf.open(QIODevice::ReadOnly)) {
        for (const QByteArray& Raw : Conf.readAll().split('\n')) {
            const QString Line = QString::fromLocal8Bit(Raw).trimmed();
            if (Line.startsWith(QStringLiteral("Out ")) || Line.startsWith(QStringLiteral("AnonDirName "))) {
                QString Dir = Line.section(QLatin1Char(' '), 1).trimmed();
                Dir.replace(QStringLiteral("${HOME}"), Home).replace(QStringLiteral("${USER}"), User);
                Folders.append(Dir);
            }
        }
    }
    return Folders;
}

// The PDF file cups-pdf made of the print job JobId (the scheduler's id,
// TPrinter::LastJobId), once it is complete: cups-pdf names it
// "job_<id>-<title>.pdf". Empty when none came within a minute.
inline QString WaitForJobPdf(int JobId)
{
    if (JobId <= 0)
        return QString();
    const QString Prefix = QStringLiteral("job_%1-").arg(JobId);
    QElapsedTimer Clock;
    Clock.start();
    while (Clock.elapsed() < 60000) {
        for (const QString& Folder : CupsPdfFolders()) {
            QDirIterator It(Folder, {Prefix + QStringLiteral("*.pdf")}, QDir::Files);
            while (It.hasNext()) {
                const QString File = It.next();
                if (PdfPages(File) > 0)
                    return File;
            }
        }
        QThread::msleep(200);
    }
    return QString();
}

// One word of a PDF page as pdftotext -bbox reports it, in millimetres
// from the page's top-left corner.
struct TPdfWord
{
    int Page = 0;
    QString Text;
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The words of a PDF file in pdftotext's reading order; empty when
// pdftotext cannot read it.
inline std::vector<TPdfWord> PdfWords(const QString& File)
{
    QProcess P;
    P.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), File,
                                         QStringLiteral("-")});
    if (!P.waitForFinished(30000) || P.exitCode() != 0)
        return {};
    const QString Html = QString::fromUtf8(P.readAllStandardOutput());
    static const QRegularExpression Tag(QStringLiteral(
        "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<TPdfWord> Words;
    int Page = 0;
    const double Mm = 25.4 / 72.0;
    for (auto It = Tag.globalMatch(Html); It.hasNext();) {
        const QRegularExpressionMatch M = It.next();
        if (M.captured(0).startsWith(QStringLiteral("<page"))) {
            ++Page;
            continue;
        }
        QString Text = M.captured(5);
        Text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        Words.push_back(TPdfWord{Page, Text, M.captured(1).toDouble() * Mm, M.captured(2).toDouble() * Mm,
                                 M.captured(3).toDouble() * Mm, M.captured(4).toDouble() * Mm});
    }
    return Words;
}
