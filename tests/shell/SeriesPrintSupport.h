// A series print as the print command runs one: the page loop over the
// label sheet with the data-source panel loading one medium of the series
// after the other, printed to a CUPS queue.
#pragma once
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/printer/TPrinter.h"
#include "shell/PrintLoop.h"
#include "shell/TDataSourcePanel.h"
#include "shell/TFrmMain.h"

#include <QCoreApplication>
#include <QDateTime>

// The PDF file of the labels of the chosen media printed through Queue;
// empty when cups-pdf wrote none. A series that stops with an error gives
// its message in Error (a failure without Error).
inline QString PrintLabelSeries(TFrmMain& Main, const QString& Queue, const std::vector<TMediumChoice>& Media,
                                const QString& Title, QString* Error = nullptr)
{
    TDataSourcePanel* Sources = Main.DataSources();
    Sources->SeriesMedia = Media;
    TLayoutBlatt& Layout = Main.Document().Layout();
    TPrinter& Printer = SharedPrinter();
    Printer.SetPrinterName(Queue);
    Printer.SetUnits(puTenthMM);
    Printer.Title = QStringLiteral("MervaloTest-%1-%2-%3")
                        .arg(Title)
                        .arg(QCoreApplication::applicationPid())
                        .arg(QDateTime::currentMSecsSinceEpoch());
    {
        TPrintLoop Loop(Printer, *Layout.GetBlattInfo(skLabel), Main.Document(), *Layout.GetBlattLinien(skLabel));
        Loop.ItemExists = [Sources](int Index) { return Sources->LoadSeriesMedium(Index); };
        try {
            Loop.PrintSheets(true);
        } catch (const Exception& E) {
            if (!Error)
                ADD_FAILURE() << E.Message().toStdString();
            else
                *Error = E.Message();
        }
    }
    const QString Pdf = WaitForJobPdf(Printer.LastJobId());
    FreeSharedPrinter();
    return Pdf;
}

// The same for media files named by their medium numbers.
inline QString PrintLabelSeries(TFrmMain& Main, const QString& Queue, const QStringList& Media, const QString& Title,
                                QString* Error = nullptr)
{
    std::vector<TMediumChoice> Choices;
    for (const QString& Number : Media)
        Choices.push_back({Number, nullptr});
    return PrintLabelSeries(Main, Queue, Choices, Title, Error);
}
