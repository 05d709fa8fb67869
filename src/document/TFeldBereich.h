// What fields need of the area they lie in and of the document's layout.
// The layout classes (areas, pages, the layout sheet) implement these; the
// fields and the field lists use nothing else of them.
#pragma once
#include <QRectF>

// An area of a page as a field sees it.
class TFeldBereich
{
public:
    virtual ~TFeldBereich() = default;

    // The area's rectangle (reference of absolute positions) and the
    // rectangle it is drawn in; the two differ only while a sheet is printed.
    virtual QRectF GetRect() const = 0;
    virtual QRectF GetDrawRect() const = 0;
    // The drawing rectangle reduced by the area's four margins.
    virtual QRectF GetContentRect() const = 0;
    // True when Other is this area or one of its direct sub-areas.
    virtual bool Contains(const TFeldBereich* other) const = 0;
    // Sheet kind of the area's page (0..6) and the area's slot in that page.
    virtual int GetSheetKind() const = 0;
    virtual int GetIndex() const = 0;
    // Image of the area in the field inspector.
    virtual int GetImageIndex() const = 0;
};

// What field records need of the layout while they are read.
class TFeldLayout
{
public:
    virtual ~TFeldLayout() = default;
    // Area Index of the page of sheet kind Kind, or none.
    virtual TFeldBereich* GetBereich(int kind, int index) = 0;
    // Old records: the area with the 1-based Number of the page whose field
    // list is being read (ReadingListIndex), or none.
    virtual TFeldBereich* GetCurrentBereich(int number) = 0;
};

// The document's layout, set by the layout sheet when it is created; none
// while no layout exists (fields then read without area).
extern TFeldLayout* FeldLayout;

// Index (sheet kind) of the field list being read, -1 outside reading.
extern int ReadingListIndex;
