// The document's layout sheet: one page per sheet kind (0 disc labels,
// 1 inlay cards, 2 cover cards, 3 inlay and cover card, 4 booklets,
// 5 cardboard sleeves, 6 printable discs), each with the sheet type chosen
// for it, its cut and fold lines, its bleed and the fixed named areas of its
// kind, sized by the sheet type. The layout also keeps which data source the
// document uses.
#pragma once
#include "document/TBlattInfo.h"
#include "document/TBlattLinien.h"
#include "document/TLayoutBasis.h"

#include <memory>

class TBlaetterPool;

class TLayoutBlattTyp : public TLayoutSeite
{
public:
    // The page of a sheet kind with its areas; the sheet type is the
    // pool's empty default.
    TLayoutBlattTyp(TLayoutBasis* layout, int kind, TBlattInfo* emptyDefault);
    ~TLayoutBlattTyp() override;

    float GetWidth() const override { return BlattInfo->Width; }
    float GetHeight() const override { return BlattInfo->Height; }
    // The page record, then the sheet type's identifier, the sheet lines
    // and the bleed. An identifier the pool lacks gives the empty default.
    void ReadFrom(TReader& reader) override;
    void WriteTo(TWriter& writer) const override;
    // With Exact, labels and printable discs clip to their ring; everything
    // else to Rect. Then Rect is filled white.
    void ClipToSheetShape(TGPGraphics& graphics, bool exact, const TGPRectF& rect) const override;
    int GetSleeveOpeningSide() const override { return BlattInfo->Sleeve.OpeningSide; }

    TBlattInfo* BlattInfo; // a pool entry, not owned
    std::unique_ptr<TBlattLinien> Linien;
    float Zugabe = 0; // bleed
};

class TLayoutBlatt : public TLayoutBasis
{
public:
    // Sheet type identifiers are looked up in Pool (the program's pool when
    // none is given). Every page holds the pool's empty default sheet type;
    // the label page is laid out by it.
    explicit TLayoutBlatt(TBlaetterPool* pool = nullptr);
    ~TLayoutBlatt() override;

    // Page of a kind (taken modulo 128), or none.
    TLayoutBlattTyp* GetSeite(int kind) const;
    // Area Number - 1 of the page whose field list is being read.
    TLayoutBereich* GetCurrentBereich(int number) override;
    TBlattInfo* GetBlattInfo(int kind) const;
    void SetBlattInfo(int kind, TBlattInfo* info);
    TBlattLinien* GetBlattLinien(int kind) const;
    TFontInfo* GetSeitenFont(int kind) const;
    float GetZugabe(int kind) const;
    void SetZugabe(int kind, float value);
    // The areas of a page that hold fields, in slot order.
    void ListFeldBereiche(int kind, std::vector<TBereichListItem>& list) const;
    // Bit k set for every kind whose page has no sheet type chosen.
    unsigned GetEmptyKinds() const;

    // Rectangles and in-use flags of the areas of the page of the sheet
    // type's kind.
    void ApplyBlattInfo(const TBlattInfo& info);
    // The same; only the page of the sheet type's own kind changes, so
    // applying the empty default for another page leaves the label page's
    // areas as they are.
    void ApplyBlattInfoAll(const TBlattInfo& info);

    // Format 13 on: the layout record with the pages; older formats: six
    // pages of sheet types, sheet lines and old area records. Then the data
    // source, and every page whose sheet type is of its own kind is laid
    // out by it.
    void ReadLayout(TReader& reader) override;
    void WriteLayout(TWriter& writer) const override;

    // Exchanges the whole content (pages and their areas included) with
    // Other; fields that refer to areas of Other then refer to areas of
    // this layout. Used to take over a layout that was read apart.
    void Swap(TLayoutBlatt& other);

    TBlaetterPool& Pool() const { return *FPool; }

    int DataSourceKind = 0; // 0 medium data files, 1 Kestrova, 2 Ondrila
    QString DataFileName;
    int MediumKey = 0;

private:
    // Lays out every page by its sheet type when that is of the page's kind.
    void ApplyOwnBlattInfos();

    TBlaetterPool* FPool;
};

// The document's layout sheet (none before the document exists).
TLayoutBlatt* GetLayoutBlatt();
void SetLayoutBlatt(TLayoutBlatt* layout);
TLayoutBereich* GetLayoutBereich(int kind, int index);
void ApplyBlattInfo(const TBlattInfo& info);
void ApplyBlattInfoAll(const TBlattInfo& info);
// The sheet kind shown in the main window.
extern int CurrentBlattKind;
// Whether the current sheet type prints on turned paper (its own rule).
bool IsCurrentBlattLandscape();
