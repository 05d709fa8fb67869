// One A4 page of a PDF at 300 dpi without margins, written to memory as a
// printer's page is: the drawing tests draw every record onto it beside a
// raster page.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QMarginsF>
#include <QPageSize>
#include <QPdfWriter>

#include <functional>

// The bytes of the PDF whose one page Draw draws on the writer.
inline QByteArray A4PdfPage(const std::function<void(QPdfWriter&)>& Draw)
{
    QByteArray Pdf;
    QBuffer Buffer(&Pdf);
    Buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter Writer(&Buffer);
        Writer.setResolution(300);
        Writer.setPageSize(QPageSize(QPageSize::A4));
        Writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        Draw(Writer);
    }
    return Pdf;
}
