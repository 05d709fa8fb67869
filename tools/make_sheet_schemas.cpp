// Writes the default sheet-schema file shipped in data/: common paper stock
// of every sheet kind, followed by the built-in disc printer trays.
//   mv_make_sheet_schemas <data folder>
#include "document/TBlaetterPool.h"

#include <QString>

#include <cstdio>
#include <tuple>
#include <utility>

namespace {

TBlattInfo& Add(TBlaetterPool& pool, int kind, const char* name)
{
    auto info = TBlattInfo::CreateForKind(kind);
    info->Name = QString::fromUtf8(name);
    info->Landscape = info->IsLandscape() ? 1 : 0;
    return *pool.Add(std::move(info));
}

void BuildPool(TBlaetterPool& pool)
{
    // Disc labels, two on an A4 sheet, 117 mm across.
    for (auto [name, hole] : {std::pair{"CD/DVD-Etiketten A4, 2 je Blatt (117 mm, Loch 41 mm)", 410.0f},
                              std::pair{"CD/DVD-Etiketten A4, 2 je Blatt (117 mm, Loch 17 mm)", 170.0f}}) {
        TBlattInfo& t = Add(pool, skLabel, name);
        t.Label.OuterDiameter = 1170;
        t.Label.HoleDiameter = hole;
        t.Positions[0] = {465, 250};
        t.Positions[1] = {465, 1550};
    }

    // Jewel-case inlay cards: 150 x 117.5 mm with two 6.5 mm spines.
    for (auto [name, mode] : {std::pair{"Inlaycard Jewel-Case A4, 2 je Blatt", 0},
                              std::pair{"Inlaycard Jewel-Case mit Innenseite (Rückseite des Blatts)", 1}}) {
        TBlattInfo& t = Add(pool, skInlay, name);
        t.Inlay.Width = 1500;
        t.Inlay.Height = 1175;
        t.Inlay.SpineLeft = 65;
        t.Inlay.SpineRight = 65;
        t.Inlay.InnerSideMode = mode;
        t.Positions[0] = {300, 250};
        t.Positions[1] = {300, 1550};
    }
    {
        TBlattInfo& t = Add(pool, skInlay, "Inlaycard Jewel-Case mit Innenseite (zum Umfalten)");
        t.Count = 1;
        t.Inlay.Width = 1500;
        t.Inlay.Height = 1175;
        t.Inlay.SpineLeft = 65;
        t.Inlay.SpineRight = 65;
        t.Inlay.InnerSideMode = 2;
        t.Positions[0] = {300, 310};
    }

    // Front covers of jewel cases, 120 x 120 mm.
    for (auto [name, back] : {std::pair{"Covercard Jewel-Case A4, 2 je Blatt", false},
                              std::pair{"Covercard Jewel-Case mit Rückseite, 2 je Blatt", true}}) {
        TBlattInfo& t = Add(pool, skCover, name);
        t.Cover.Width = 1200;
        t.Cover.Height = 1200;
        t.Cover.BackSide = back;
        t.Positions[0] = {450, 250};
        t.Positions[1] = {450, 1520};
    }

    // Inlay and front cover on one sheet.
    {
        TBlattInfo& t = Add(pool, skKombi, "Inlay- und Covercard Jewel-Case A4");
        t.Inlay.Width = 1500;
        t.Inlay.Height = 1175;
        t.Inlay.SpineLeft = 65;
        t.Inlay.SpineRight = 65;
        t.Cover.Width = 1200;
        t.Cover.Height = 1200;
        t.Positions[0] = {300, 250};
        t.Positions[1] = {450, 1520};
    }

    // Booklets: two 120 mm pages side by side on landscape A4; the DVD
    // cover is the same form with 136.5 x 183 mm pages whose fold is the
    // middle of the 14 mm spine.
    for (auto [name, inner] : {std::pair{"Booklet 2 Seiten (120 x 120 mm)", false},
                               std::pair{"Booklet 4 Seiten (120 x 120 mm)", true}}) {
        TBlattInfo& t = Add(pool, skBooklet, name);
        t.Booklet.PageWidth = 1200;
        t.Booklet.PageHeight = 1200;
        t.Booklet.InnerPages = inner;
        t.Positions[0] = {285, 450};
    }
    for (auto [name, inner] : {std::pair{"DVD-Cover 273 x 183 mm (Rücken 14 mm)", false},
                               std::pair{"DVD-Cover 273 x 183 mm (Rücken 14 mm) mit Innenseite", true}}) {
        TBlattInfo& t = Add(pool, skBooklet, name);
        t.Booklet.PageWidth = 1365;
        t.Booklet.PageHeight = 1830;
        t.Booklet.InnerPages = inner;
        t.Positions[0] = {120, 135};
    }

    // Cardboard sleeves, 125 x 125 mm with 15 mm glue flaps.
    for (auto [name, opening, corners] : {std::tuple{"CD-Papphülle, Öffnung oben, Laschen schräg", 1, 1},
                                          std::tuple{"CD-Papphülle, Öffnung oben, Laschen gerundet", 1, 2}}) {
        TBlattInfo& t = Add(pool, skSleeve, name);
        t.Sleeve.Width = 1250;
        t.Sleeve.Height = 1250;
        t.Sleeve.GlueFlapWidth = 150;
        t.Sleeve.OpeningSide = quint8(opening);
        t.Sleeve.FlapCorners = quint8(corners);
        t.Landscape = t.IsLandscape() ? 1 : 0;
    }

    // Printable discs: the trays of common disc printers.
    pool.AddBuiltInTrays();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    TBlaetterPool pool;
    BuildPool(pool);
    const QString path = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/') + SheetSchemaFileName();
    try {
        WriteSheetSchemaFile(pool, path);
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
