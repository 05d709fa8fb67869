// Sheet types: one kind of paper stock each (the printer sheet or a disc
// printer's tray, how many items of a sheet kind it carries, where they lie
// and the geometry of the item). A sheet type owns one geometry object of
// every family, whatever its kind. Lengths in tenths of a millimetre.
#pragma once
#include "platform/gdiplus/GPTypes.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

class TBlattLinien;
class TGPGraphics;
class TGPGraphicsPath;
class TLayoutDocument;
class TMyGraphics;
class TReader;
class TWriter;

// Sheet kinds.
enum : int {
    skLabel = 0,     // disc labels
    skInlay = 1,     // inlay cards
    skCover = 2,     // cover cards
    skKombi = 3,     // inlay and cover card together
    skBooklet = 4,   // booklets
    skSleeve = 5,    // cardboard sleeves
    skDisc = 6,      // printable discs
};
inline constexpr int BlattKindCount = 7;

// Name of a sheet kind (0..6); empty for any other value.
QString BlattKindName(int kind);
// The order in which lists show the kinds.
const std::array<int, BlattKindCount>& BlattKindDisplayOrder();

struct TKindListItem
{
    QString Name;
    int Kind = 0;
    bool operator==(const TKindListItem&) const = default;
};
// Replaces List by the names of the kinds whose bit is set in Kinds (bit k
// for kind k), in display order, each with its kind number.
void ListKindNames(std::vector<TKindListItem>& list, unsigned kinds);

// Size of a sheet of paper format Paper (1 DIN A4, 2 DIN A5) in tenths of
// a millimetre: A4 210 x 297 mm, A5 210 x 148.5 mm (the half sheet as it
// lies in the printer), both turned for landscape. Any other format gives
// A4. The one size of the paper formats, for stored sheet types and their
// previews alike.
TGPSizeF PaperFormatSize(int paper, bool landscape);

class TLabelInfo
{
public:
    void Assign(const TLabelInfo& other) { *this = other; }
    void ReadFrom(TReader& reader);
    void WriteTo(TWriter& writer) const;
    bool operator==(const TLabelInfo&) const = default;

    float OuterDiameter = 1170;
    float HoleDiameter = 419;
};

class TInlayCardInfo
{
public:
    void Assign(const TInlayCardInfo& other) { *this = other; }
    void ReadFrom(TReader& reader);
    void WriteTo(TWriter& writer) const;
    bool operator==(const TInlayCardInfo&) const = default;

    float Width = 1500;
    float Height = 1170;
    float SpineLeft = 75;
    float SpineRight = 75;
    // 0 no inner side, 1 inner side on the back of the sheet, 2 inner side
    // printed below the outer side and folded over.
    int InnerSideMode = 0;
};

class TCoverCardInfo
{
public:
    void Assign(const TCoverCardInfo& other) { *this = other; }
    void ReadFrom(TReader& reader);
    void WriteTo(TWriter& writer) const;
    bool operator==(const TCoverCardInfo&) const = default;

    float Width = 1200;
    float Height = 1200;
    bool BackSide = false;
};

class TBookletInfo
{
public:
    void Assign(const TBookletInfo& other) { *this = other; }
    void ReadFrom(TReader& reader);
    void WriteTo(TWriter& writer) const;
    bool operator==(const TBookletInfo&) const = default;

    float PageWidth = 1200;
    float PageHeight = 1200;
    bool InnerPages = false;
};

class TPappHuelleInfo
{
public:
    void Assign(const TPappHuelleInfo& other) { *this = other; }
    void ReadFrom(TReader& reader);
    void WriteTo(TWriter& writer) const;
    bool operator==(const TPappHuelleInfo&) const = default;

    float Width = 1250;
    float Height = 1250;
    float GlueFlapWidth = 150;
    quint8 OpeningSide = 1; // 0 left, 1 top, 2 right
    quint8 FlapCorners = 1; // 0 straight, 1 diagonal, 2 rounded
};

class TDruckCDInfo
{
public:
    void Assign(const TDruckCDInfo& other) { *this = other; }
    void ReadFrom(TReader& reader);
    void WriteTo(TWriter& writer) const;
    bool operator==(const TDruckCDInfo&) const = default;

    quint8 DiscType = 0; // 0 normal (120 mm), 1 mini disc (80 mm)
    float OuterDiameter = 1180;
    float InnerDiameter = 240;
};

class TBlattInfo
{
public:
    // Identifier -1, kind 0, no name, DIN A4 portrait, no items.
    TBlattInfo();
    // The defaults, then count and item positions of the kind.
    static std::unique_ptr<TBlattInfo> CreateForKind(int kind);
    // A copy of Other (the defaults when none is given).
    static std::unique_ptr<TBlattInfo> CreateCopy(const TBlattInfo* other);
    // A printable-disc sheet type for a printer's disc tray.
    static std::unique_ptr<TBlattInfo> CreateTray(const QString& name, float width, float height, float centreX,
                                                  float centreY);

    TBlattInfo(const TBlattInfo& other) { Assign(other); }
    TBlattInfo& operator=(const TBlattInfo& other)
    {
        Assign(other);
        return *this;
    }
    void Assign(const TBlattInfo& other);
    bool operator==(const TBlattInfo&) const = default;

    // The sheet-type record. SchemaVersion is the version of the
    // sheet-schema file being read: version 1 has no disc geometry.
    // Kinds outside 0..6 and item counts outside 0..3 are damage
    // (EReadError).
    void ReadFrom(TReader& reader, int schemaVersion);
    void WriteTo(TWriter& writer) const;

    TGPPointF GetPosition(int index) const;
    void SetPositionX(int index, float x);
    void SetPositionY(int index, float y);

    // Booklets always; sleeves unless they open at the top; cover cards
    // wider than an upright A4 or A5 sheet (case covers).
    bool IsLandscape() const;
    // Whether a second side is printed on the back of the sheet.
    bool IsTwoSided() const;
    // Number of items placed, limited to the three positions.
    int ItemCount() const;

    // Outline of the sheet type in model units (the sheet-type dialogs'
    // picture); the graphics state is kept.
    void DrawPreview(TGPGraphics& graphics) const;
    // Turns the drawing by Angle degrees about the sheet's centre.
    void RotateAboutSheetCentre(TGPGraphics& graphics, float angle) const;

    // The sheet drawers (BlattDrawing.cpp): one item of the sheet kind at
    // its place on the sheet, clipped to the item and its bleed, with the
    // area backgrounds and fields of Document's page and field list of that
    // kind, then cut marks, cut lines and fold lines of Lines for side 0.
    // Screen: the whole-sheet view (items filled white, labels and discs
    // clipped to their ring); otherwise printing. Side 0 is the outer or
    // front side, 1 the inner or back side. World units are 0.1 mm from the
    // sheet's corner; the graphics state is kept, also on errors.
    void DrawLabel(TMyGraphics& graphics, const TLayoutDocument& document, const TBlattLinien& lines, bool screen,
                   int position) const;
    void DrawInlay(TMyGraphics& graphics, const TLayoutDocument& document, const TBlattLinien& lines, bool screen,
                   int side, int position) const;
    void DrawCover(TMyGraphics& graphics, const TLayoutDocument& document, const TBlattLinien& lines, bool screen,
                   int side, int position) const;
    void DrawKombi(TMyGraphics& graphics, const TLayoutDocument& document, const TBlattLinien& lines, bool screen,
                   int side) const;
    void DrawBooklet(TMyGraphics& graphics, const TLayoutDocument& document, const TBlattLinien& lines, bool screen,
                     int side) const;
    void DrawSleeve(TMyGraphics& graphics, const TLayoutDocument& document, const TBlattLinien& lines,
                    bool screen) const;
    void DrawDisc(TMyGraphics& graphics, const TLayoutDocument& document, const TBlattLinien& lines,
                  bool screen) const;
    // The drawer of this sheet type's kind for one item.
    void DrawItem(TMyGraphics& graphics, const TLayoutDocument& document, const TBlattLinien& lines, bool screen,
                  int side, int position) const;
    // Centring pattern of disc trays: a blue cross through the disc centre
    // and ten rings of short black arcs.
    void DrawDiscTestPattern(TGPGraphics& graphics) const;

    int Id = -1;
    int Kind = skLabel;
    QString Name;
    quint8 PaperFormat = 1; // 0 free size, 1 DIN A4, 2 DIN A5
    float Width = 2100;
    float Height = 2970;
    quint8 Landscape = 0;
    int Count = 0;
    std::array<TGPPointF, 3> Positions{};

    TLabelInfo Label;
    TInlayCardInfo Inlay;
    TCoverCardInfo Cover;
    TBookletInfo Booklet;
    TPappHuelleInfo Sleeve;
    TDruckCDInfo Disc;
};

// The outline of a cardboard sleeve with its two glue flaps as one open
// figure, added to Path: the front panel from Origin, the back panel below
// it.
void BuildSleevePath(TGPGraphicsPath& path, TGPPointF origin, int flapCorners, float flapWidth, float height,
                     float width);
