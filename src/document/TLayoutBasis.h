// The page layout independent of the sheet kind: areas (TLayoutBereich),
// pages (TLayoutSeite) and the document-wide layout object that owns the
// pages (TLayoutBasis). An area is a rectangular region of the printed item
// with its own background fill, margins and font; fields belong to exactly
// one area and are placed relative to it. Lengths in tenths of a
// millimetre.
#pragma once
#include "document/TFeldBereich.h"
#include "platform/gdiplus/GPTypes.h"
#include "text/TFontInfo.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

class TFillInfo;
class TGPGraphics;
class TGPGraphicsPath;
class TLayoutBasis;
class TLayoutSeite;
class TReader;
class TWriter;

inline constexpr int BereichSlotCount = 7;

struct TBereichListItem
{
    QString Name;
    class TLayoutBereich* Bereich = nullptr;
};

class TLayoutBereich : public TFeldBereich
{
public:
    TLayoutBereich(int index, TLayoutBereich* parent, const QString& name, int imageIndex, float marginTopBottom,
                   float marginLeftRight, bool hasTab, bool holdsFields, int sheetKind, TLayoutSeite* seite);
    // An area without parent, margins or flags; for reading old records.
    static std::unique_ptr<TLayoutBereich> CreateTemp(int index, const QString& name, int imageIndex,
                                                      TLayoutSeite* seite);
    ~TLayoutBereich() override;
    TLayoutBereich(const TLayoutBereich&) = delete;
    TLayoutBereich& operator=(const TLayoutBereich&) = delete;

    // Fill off with its blue gradient kept ready, "Arial" 10 pt black,
    // follows the parent font, margins 100.
    void Reset();
    // Position, size and in-use flag; the rectangle is normalised (a
    // negative size moves the origin) and drawn as it is.
    void SetRect(bool inUse, float x, float y, float width, float height);
    void ResetDrawRect() { DrawRect = Rect; }

    // TFeldBereich
    QRectF GetRect() const override;
    QRectF GetDrawRect() const override;
    QRectF GetContentRect() const override;
    bool Contains(const TFeldBereich* other) const override;
    int GetSheetKind() const override { return SheetKind; }
    int GetIndex() const override { return Index; }
    int GetImageIndex() const override { return ImageIndex; }

    float GetMaxFieldWidth() const;
    float GetMaxFieldHeight() const;
    // The font in effect: the own one, or (following the parent) the
    // parent's, or the page's.
    const TFontInfo& GetFont() const;
    // The font a field of this area inherits.
    const TFontInfo& GetParentFont() const;
    TLayoutBereich* GetFeldBereich() { return this; }
    // Replaces the fill; none leaves it.
    void SetFill(std::unique_ptr<TFillInfo> fill);
    TFillInfo& GetFill() const { return *Fill; }

    // Edges included.
    bool ContainsPoint(TGPPointF point) const;
    // The first sub-area whose drawing rectangle holds the point, else this.
    TLayoutBereich* SubBereichAt(float x, float y);
    void ListSubBereiche(std::vector<TBereichListItem>& list) const;

    void DrawFill(TGPGraphics& graphics) const;
    // The fill grown by the bleed, except towards neighbouring areas of the
    // same item; then the sub-areas.
    void DrawBackground(TGPGraphics& graphics, float bleed) const;
    // Red dashed guides at the margins (container areas: those of their
    // sub-areas); Offset moves them by the area's position, Mirrored turns
    // them about the area's centre.
    void DrawMarginLines(TGPGraphics& graphics, bool offset, bool mirrored) const;
    void DrawSheetShape(TGPGraphics& graphics, bool exact) const;
    void MarkStructuresUsed() const;

    // The area record by the read content version (13 on; 3 to 12 the old
    // record; up to 2 the oldest).
    void ReadFrom(TReader& reader);
    void ReadOld(TReader& reader);
    void ReadOldest(TReader& reader);
    void WriteTo(TWriter& writer) const;

    int Index = 0;
    TLayoutSeite* Seite = nullptr;
    int SheetKind = 0;
    QString Name;
    int ImageIndex = 0;
    float Width = 0, Height = 0, X = 0, Y = 0;
    TGPRectF Rect;
    TGPRectF DrawRect;
    bool Flag1 = false, Flag2 = false;
    float MarginLeft = 0, MarginRight = 0, MarginTop = 0, MarginBottom = 0;
    TFontInfo Font;
    bool FollowsParentFont = true;
    TLayoutBereich* Parent = nullptr;
    bool HoldsFields = true;
    bool HasTab = false;
    std::vector<TLayoutBereich*> SubBereiche;
    bool InUse = false;

private:
    std::unique_ptr<TFillInfo> Fill;
};

class TLayoutSeite
{
public:
    TLayoutSeite(TLayoutBasis* layout, int number, const QString& name);
    virtual ~TLayoutSeite();
    TLayoutSeite(const TLayoutSeite&) = delete;
    TLayoutSeite& operator=(const TLayoutSeite&) = delete;

    virtual float GetWidth() const { return 0; }
    virtual const TFontInfo& GetFont() const { return Font; }
    virtual float GetHeight() const { return 0; }
    virtual const TFontInfo& GetFieldFont() const { return Font; }
    // Page fill, page font, page flag, then the record of every area in
    // slot order.
    virtual void ReadFrom(TReader& reader);
    virtual void WriteTo(TWriter& writer) const;
    // Fill, font, page flag and the two rectangles.
    virtual void Assign(const TLayoutSeite& other);
    virtual void ListBereiche(std::vector<TBereichListItem>& list) const;
    virtual void DrawBackground(TGPGraphics& graphics) const;
    virtual void DrawBackgroundIn(TGPGraphics& graphics, const TGPRectF& rect) const;
    virtual void DrawBackgroundClipped(TGPGraphics& graphics, const TLayoutBereich& bereich) const;
    virtual void ClipToSheetShape(TGPGraphics& graphics, bool exact, const TGPRectF& rect) const;
    // Where a cardboard sleeve of this page opens (0 left, 1 top, 2 right);
    // the area backgrounds take no bleed towards the fold.
    virtual int GetSleeveOpeningSide() const { return 1; }

    // Slot Index (taken modulo 128) or none.
    TLayoutBereich* GetBereich(int index) const;
    // Page fill off with its gradient kept ready, page flag on, "Arial"
    // 10 pt black; every area reset.
    void Reset();
    void MarkStructuresUsed() const;
    TFillInfo& GetFill() const { return *Fill; }

    TLayoutBasis* Layout = nullptr;
    int SheetKind = 0;
    int Number = 0;
    QString Name;
    TFontInfo Font;
    bool PageFlag = true;
    std::array<std::unique_ptr<TLayoutBereich>, BereichSlotCount> Bereiche;
    TGPRectF SheetRect, FillRect;

protected:
    // Creates the area in its slot.
    TLayoutBereich* AddBereich(int index, int parent, const QString& name, int imageIndex, float marginLeftRight,
                               float marginTopBottom, bool hasTab, bool holdsFields);

private:
    std::unique_ptr<TFillInfo> Fill;
};

class TLayoutBasis : public TFeldLayout
{
public:
    TLayoutBasis();
    ~TLayoutBasis() override;
    TLayoutBasis(const TLayoutBasis&) = delete;
    TLayoutBasis& operator=(const TLayoutBasis&) = delete;

    // Printer options 1 and 2 become Value when it differs from option 1.
    virtual void SetDruckerOption(quint8 value);
    // The layout record; false when reading raised an exception.
    virtual bool ReadFrom(TReader& reader);
    // Area Index of page Kind (both taken modulo 128), or none.
    TLayoutBereich* GetBereich(int kind, int index) override;
    TFeldBereich* GetCurrentBereich(int number) override = 0;
    virtual void SetDefaults();
    virtual void ResetSeiten();

    // Reads nothing here (layouts of content versions up to 2).
    virtual void ReadOldest(TReader& reader);
    virtual void ReadLayout(TReader& reader);
    virtual void WriteLayout(TWriter& writer) const;
    void WriteTo(TWriter& writer) const { WriteLayout(writer); }
    void MarkStructuresUsed() const;

    TLayoutSeite* Seite(int kind) const;
    int SeitenCount() const { return int(Seiten.size()); }

    float Value1 = 0, Value2 = 0;
    TFontInfo StandardFont;
    bool PrintMarginFlag = false;
    std::array<float, 4> PrintMargins{50, 50, 50, 50};
    bool OptionA = true;
    bool OptionB = true;
    ARGB LayoutColor = 0xFFC0C0C0u;
    bool OptionC = true;
    QString PreferredPrinter;
    quint8 PrinterOption1 = 0, PrinterOption2 = 0;

protected:
    std::vector<std::unique_ptr<TLayoutSeite>> Seiten;
    std::unique_ptr<TGPGraphicsPath> Path;
};

// The name of the printer the layout prefers by default; the shared
// printer's selected printer unless replaced (tests, start-up without
// printers).
extern QString (*DefaultPrinterName)();
