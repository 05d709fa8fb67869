// The PDF page the benchmarks draw on: A4 at 300 dpi without margins, as a
// printer's page goes to the queue.
#pragma once

#include <QMarginsF>
#include <QPageSize>
#include <QPdfWriter>

inline void SetA4At300(QPdfWriter& Writer)
{
    Writer.setResolution(300);
    Writer.setPageSize(QPageSize(QPageSize::A4));
    Writer.setPageMargins(QMarginsF(0, 0, 0, 0));
}
