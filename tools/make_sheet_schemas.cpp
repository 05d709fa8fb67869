// Writes the default sheet-schema file shipped in data/: common paper stock
// of every sheet kind, followed by the built-in disc printer trays.
//   mv_make_sheet_schemas <data folder>
#include "document/TBlaetterPool.h"

#include <QString>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <utility>

namespace {

// US Letter, 8.5 x 11 inches, stored as a free paper size.
constexpr float LetterWidth = 2159;
constexpr float LetterHeight = 2794;

// The sheet's size follows its paper and lies turned for landscape kinds,
// as the sheet-type dialog stores it.
void SetPaper(TBlattInfo& t, bool letter)
{
    t.Landscape = t.IsLandscape() ? 1 : 0;
    TGPSizeF size = PaperFormatSize(1, t.Landscape != 0);
    if (letter) {
        t.PaperFormat = 0;
        size = t.Landscape ? TGPSizeF(LetterHeight, LetterWidth) : TGPSizeF(LetterWidth, LetterHeight);
    }
    t.Width = size.Width;
    t.Height = size.Height;
}

TBlattInfo& Add(TBlaetterPool& pool, int kind, const char* name, bool letter = false)
{
    auto info = TBlattInfo::CreateForKind(kind);
    info->Name = QString::fromUtf8(name);
    SetPaper(*info, letter);
    return *pool.Add(std::move(info));
}

// Cards on one sheet lie at least 16 mm apart, so that a 3 mm bleed and the
// 10 mm cut marks and fold lines beyond it never reach the neighbour; disc
// labels, which have no marks, keep their bleed rings apart.

// A label sheet of 117 mm discs at the positions given.
void AddLabels(TBlaetterPool& pool, const char* name, float hole, bool letter,
               std::initializer_list<TGPPointF> positions)
{
    TBlattInfo& t = Add(pool, skLabel, name, letter);
    t.Label.OuterDiameter = 1170;
    t.Label.HoleDiameter = hole;
    t.Count = int(positions.size());
    int i = 0;
    for (const TGPPointF& p : positions)
        t.Positions[size_t(i++)] = p;
}

// A jewel-case inlay card: 150 x 117.5 mm with two 6.5 mm spines.
void SetJewelInlay(TBlattInfo& t)
{
    t.Inlay.Width = 1500;
    t.Inlay.Height = 1175;
    t.Inlay.SpineLeft = 65;
    t.Inlay.SpineRight = 65;
}

// A case cover (back, spine and front in one piece) is a cover card in the
// middle of a landscape sheet; with an inner side it prints the inside of
// the case on the back of the sheet. The spine's edges are not marked,
// which the names say.
void AddCaseCover(TBlaetterPool& pool, const char* name, bool inner, float width, float height)
{
    TBlattInfo& t = Add(pool, skCover, name);
    t.Count = 1;
    t.Cover.Width = width;
    t.Cover.Height = height;
    t.Cover.BackSide = inner;
    SetPaper(t, false);
    t.Positions[0] = {(t.Width - width) / 2, (t.Height - height) / 2};
}

// Two jewel-case front covers, 120 x 120 mm, one above the other.
void AddJewelCovers(TBlaetterPool& pool, const char* name, bool back, bool letter, TGPPointF first, TGPPointF second)
{
    TBlattInfo& t = Add(pool, skCover, name, letter);
    t.Cover.Width = 1200;
    t.Cover.Height = 1200;
    t.Cover.BackSide = back;
    t.Positions[0] = first;
    t.Positions[1] = second;
}

// Cardboard sleeves, 125 x 125 mm with 15 mm glue flaps, opening at the top.
void AddSleeve(TBlaetterPool& pool, const char* name, int corners, bool letter)
{
    TBlattInfo& t = Add(pool, skSleeve, name, letter);
    t.Sleeve.Width = 1250;
    t.Sleeve.Height = 1250;
    t.Sleeve.GlueFlapWidth = 150;
    t.Sleeve.OpeningSide = 1;
    t.Sleeve.FlapCorners = quint8(corners);
    SetPaper(t, letter);
    if (letter)
        t.Positions[0] = {455, 147};
}

// Booklets of two 120 mm pages in the middle of the landscape sheet, without
// and with inner pages.
void AddBooklets(TBlaetterPool& pool, const char* twoPages, const char* fourPages, bool letter)
{
    for (auto [name, inner] : {std::pair{twoPages, false}, std::pair{fourPages, true}}) {
        TBlattInfo& t = Add(pool, skBooklet, name, letter);
        t.Booklet.PageWidth = 1200;
        t.Booklet.PageHeight = 1200;
        t.Booklet.InnerPages = inner;
        t.Positions[0] = {std::round((t.Width - 2400) / 2), std::round((t.Height - 1200) / 2)};
    }
}

void BuildPool(TBlaetterPool& pool)
{
    // Disc labels, two on an A4 sheet, 117 mm across.
    AddLabels(pool, "CD/DVD-Etiketten A4, 2 je Blatt (117 mm, Loch 41 mm)", 410, false, {{465, 250}, {465, 1550}});
    AddLabels(pool, "CD/DVD-Etiketten A4, 2 je Blatt (117 mm, Loch 17 mm)", 170, false, {{465, 250}, {465, 1550}});

    // Jewel-case inlay cards.
    for (auto [name, mode] : {std::pair{"Inlaycard Jewel-Case A4, 2 je Blatt", 0},
                              std::pair{"Inlaycard Jewel-Case mit Innenseite (Rückseite des Blatts)", 1}}) {
        TBlattInfo& t = Add(pool, skInlay, name);
        SetJewelInlay(t);
        t.Inlay.InnerSideMode = mode;
        t.Positions[0] = {300, 230};
        t.Positions[1] = {300, 1565};
    }
    {
        TBlattInfo& t = Add(pool, skInlay, "Inlaycard Jewel-Case mit Innenseite (zum Umfalten)");
        t.Count = 1;
        SetJewelInlay(t);
        t.Inlay.InnerSideMode = 2;
        t.Positions[0] = {300, 310};
    }

    // Front covers of jewel cases, 120 x 120 mm.
    AddJewelCovers(pool, "Covercard Jewel-Case A4, 2 je Blatt", false, false, {450, 205}, {450, 1565});
    AddJewelCovers(pool, "Covercard Jewel-Case mit Rückseite, 2 je Blatt", true, false, {450, 205}, {450, 1565});

    // Inlay and front cover on one sheet.
    {
        TBlattInfo& t = Add(pool, skKombi, "Inlay- und Covercard Jewel-Case A4");
        SetJewelInlay(t);
        t.Cover.Width = 1200;
        t.Cover.Height = 1200;
        t.Positions[0] = {300, 215};
        t.Positions[1] = {450, 1550};
    }

    // Booklets: two 120 mm pages side by side on landscape A4.
    AddBooklets(pool, "Booklet 2 Seiten (120 x 120 mm)", "Booklet 4 Seiten (120 x 120 mm)", false);
    // The DVD case cover: 273 x 183 mm, back, 14 mm spine and front.
    AddCaseCover(pool, "DVD-Cover 273 x 183 mm (Rücken 14 mm nicht markiert)", false, 2730, 1830);
    AddCaseCover(pool, "DVD-Cover 273 x 183 mm mit Innenseite (Rücken 14 mm nicht markiert)", true, 2730, 1830);

    // Cardboard sleeves.
    AddSleeve(pool, "CD-Papphülle, Öffnung oben, Laschen schräg", 1, false);
    AddSleeve(pool, "CD-Papphülle, Öffnung oben, Laschen gerundet", 2, false);

    // Printable discs: the trays of common disc printers.
    pool.AddBuiltInTrays();

    // Further stock, after the trays so that the identifiers above stay.
    // Three labels on one sheet lie staggered in two columns, their centres
    // more than 117 mm plus two bleeds apart.
    AddLabels(pool, "CD/DVD-Etiketten A4, 3 je Blatt versetzt (117 mm, Loch 41 mm)", 410, false,
              {{15, 50}, {915, 900}, {15, 1750}});
    AddLabels(pool, "CD/DVD-Etiketten US Letter, 2 je Blatt (117 mm, Loch 41 mm)", 410, true,
              {{494, 150}, {494, 1474}});
    AddLabels(pool, "CD/DVD-Etiketten US Letter, 3 je Blatt versetzt (117 mm, Loch 41 mm)", 410, true,
              {{15, 32}, {974, 812}, {15, 1592}});
    {
        TBlattInfo& t = Add(pool, skInlay, "Inlaycard Jewel-Case US Letter, 2 je Blatt", true);
        SetJewelInlay(t);
        t.Positions[0] = {330, 142};
        t.Positions[1] = {330, 1477};
    }
    AddBooklets(pool, "Booklet 2 Seiten (120 x 120 mm), US Letter", "Booklet 4 Seiten (120 x 120 mm), US Letter",
                true);
    // Blu-ray case insert, 273 x 150 mm with a 14 mm spine; slim DVD case
    // insert, 266 x 183 mm with a 7 mm spine.
    AddCaseCover(pool, "Blu-ray-Cover 273 x 150 mm (Rücken 14 mm nicht markiert)", false, 2730, 1500);
    AddCaseCover(pool, "Blu-ray-Cover 273 x 150 mm mit Innenseite (Rücken 14 mm nicht markiert)", true, 2730, 1500);
    AddCaseCover(pool, "Slim-DVD-Cover 266 x 183 mm (Rücken 7 mm nicht markiert)", false, 2660, 1830);
    AddCaseCover(pool, "Slim-DVD-Cover 266 x 183 mm mit Innenseite (Rücken 7 mm nicht markiert)", true, 2660, 1830);

    // US Letter variants of the cover cards, the inlay and cover sheet and
    // the sleeves. (A 273 mm case cover leaves no room for its cut marks on
    // Letter's 279 mm.)
    AddJewelCovers(pool, "Covercard Jewel-Case US Letter, 2 je Blatt", false, true, {480, 117}, {480, 1477});
    AddJewelCovers(pool, "Covercard Jewel-Case mit Rückseite, US Letter, 2 je Blatt", true, true, {480, 117},
                   {480, 1477});
    {
        TBlattInfo& t = Add(pool, skKombi, "Inlay- und Covercard Jewel-Case US Letter", true);
        SetJewelInlay(t);
        t.Cover.Width = 1200;
        t.Cover.Height = 1200;
        t.Positions[0] = {330, 130};
        t.Positions[1] = {480, 1465};
    }
    AddSleeve(pool, "CD-Papphülle, Öffnung oben, Laschen schräg, US Letter", 1, true);
    AddSleeve(pool, "CD-Papphülle, Öffnung oben, Laschen gerundet, US Letter", 2, true);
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
