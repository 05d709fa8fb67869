// The shipped sheet types and where their items, bleed and marks fall: each
// item drawn by its kind's drawer onto a bitmap of the sheet with a free
// border around it, once filled (item and bleed) and once with the cut
// marks and fold lines only.
#pragma once
#include "SheetTestSupport.h"

#include "document/TBlaetterPool.h"

#include <QFile>
#include <QTemporaryDir>

#include <vector>

// Bleed and line length the shipped stock is spaced for (tenths of a mm).
inline constexpr float StockBleed = 30;
inline constexpr float StockMarkLength = 100;

// The shipped sheet-schema file read into Pool (false when it cannot be read).
inline bool ReadShippedStock(TBlaetterPool& pool)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("s.mvl"));
    if (!QFile::copy(QStringLiteral(MV_SOURCE_DIR "/data/") + SheetSchemaFileName(), copy))
        return false;
    return ReadSheetSchemaFile(pool, copy) == ssOk;
}

// The kind's outside cut marks and fold lines, solid black, at the stock's
// length; everything else off.
inline void UseStockLines(TBlattLinien& lines, bool on)
{
    lines.CutMarksOn = on;
    lines.FoldLinesOn = on;
    lines.CutLinesOn = false;
    lines.CutMarkKind = 0;
    lines.FoldLineKind = 0;
    lines.CutMarkLength = StockMarkLength;
    lines.FoldLineLength = StockMarkLength;
    lines.CutMarkColor = 0xFF000000u;
    lines.FoldLineColor = 0xFF000000u;
    lines.CutMarkStyle = 0;
    lines.FoldLineStyle = 0;
    lines.UpdatePens();
}

// Dark pixels (any channel below Below) as a mask of 0 and 1 per pixel.
inline QImage DarkMask(const QImage& drawn, int below = 128)
{
    const QImage image = drawn.convertToFormat(QImage::Format_ARGB32);
    QImage mask(image.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* out = mask.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            out[x] = qRed(in[x]) < below || qGreen(in[x]) < below || qBlue(in[x]) < below ? 1 : 0;
    }
    return mask;
}

// Bounds of the set pixels of a mask.
inline QRect MaskBounds(const QImage& mask)
{
    int l = mask.width(), t = mask.height(), r = -1, b = -1;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* line = mask.constScanLine(y);
        for (int x = 0; x < mask.width(); ++x)
            if (line[x]) {
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = std::max(b, y);
            }
    }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

// Number of set pixels of A that lie on set pixels of B at least one pixel
// inside B's edge (the anti-aliased rim, where lines start at the bleed's
// edge, does not count).
inline int MaskOverlap(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 1; y + 1 < a.height(); ++y) {
        const uchar* la = a.constScanLine(y);
        const uchar* up = b.constScanLine(y - 1);
        const uchar* lb = b.constScanLine(y);
        const uchar* down = b.constScanLine(y + 1);
        for (int x = 1; x + 1 < a.width(); ++x)
            if (la[x] && lb[x] && lb[x - 1] && lb[x + 1] && up[x] && down[x])
                ++n;
    }
    return n;
}

// One printed item of a sheet type: Fill holds the item with its bleed,
// Marks its cut marks and fold lines. Own marks inside the item itself
// (the fold of a folded card) are the item's business; Shared marks belong
// to several items drawn together (the combined inlay and cover sheet).
struct TStockItem
{
    QImage Fill;  // masks of the dark pixels
    QImage Marks;
    bool Shared = false;
};

struct TStockSheet
{
    TSheetFixture S;
    float Border = 300; // free border around the sheet, tenths of a mm

    explicit TStockSheet(const TBlattInfo& info)
    {
        S.Zoom = 1;
        S.Info = TBlattInfo::CreateCopy(&info);
        S.Doc.Layout().SetBlattInfo(info.Kind, S.Info.get());
        S.Doc.Layout().ApplyBlattInfo(*S.Info);
        S.Doc.Layout().SetZugabe(info.Kind, StockBleed);
    }

    // Fills the areas whose index passes Wanted black and the others not.
    template <typename F>
    void FillAreas(F wanted)
    {
        const int kind = S.Info->Kind;
        for (int index = 0; S.Doc.Layout().GetBereich(kind, index); ++index)
            S.Fill(kind, index, wanted(index) ? 0xFF000000u : 0);
    }

    QImage Draw(int side, int position) const
    {
        QImage image(int(std::ceil(S.Info->Width + 2 * Border)), int(std::ceil(S.Info->Height + 2 * Border)),
                     QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            TMyGraphics g(&image, false, true);
            S.Prepare(g);
            g.TranslateTransform(Border, Border);
            S.Info->DrawItem(g, S.Doc, S.Lines, false, side, position);
        }
        return image;
    }

    // The items of the front side.
    std::vector<TStockItem> Items()
    {
        std::vector<TStockItem> items;
        const int kind = S.Info->Kind;
        if (kind == skKombi) {
            // area 3/4 the inlay card, 5/6 the cover card
            for (bool inlay : {true, false}) {
                FillAreas([&](int i) { return inlay ? i == 3 || i == 4 : i == 5 || i == 6; });
                UseStockLines(S.Lines, false);
                TStockItem item;
                item.Fill = DarkMask(Draw(0, 0));
                item.Shared = true;
                items.push_back(item);
            }
            FillAreas([](int) { return false; });
            UseStockLines(S.Lines, true);
            const QImage marks = DarkMask(Draw(0, 0));
            for (TStockItem& item : items)
                item.Marks = marks;
            return items;
        }
        const int count = kind == skLabel || kind == skInlay || kind == skCover ? S.Info->ItemCount() : 1;
        for (int position = 0; position < count; ++position) {
            TStockItem item;
            FillAreas([](int) { return true; });
            UseStockLines(S.Lines, false);
            item.Fill = DarkMask(Draw(0, position));
            FillAreas([](int) { return false; });
            UseStockLines(S.Lines, true);
            item.Marks = DarkMask(Draw(0, position));
            items.push_back(item);
        }
        return items;
    }

    // The sheet in pixels of the drawn images.
    QRect SheetRect() const
    {
        return QRect(int(Border), int(Border), int(std::round(S.Info->Width)), int(std::round(S.Info->Height)));
    }
};
