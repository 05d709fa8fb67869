// TFeldBasis: the common base of every field kind. It owns a field's
// geometry (an anchored position inside an area, a size that can follow the
// area, a rotation), the link to its area and page view, its shadow and its
// selection state, and declares the virtual operations through which the
// field list, the page view, printing, the dialogs, the clipboard and the
// undo list handle all field kinds alike. Lengths are tenths of a millimetre;
// angles are shown in degrees and stored in radians of the opposite sign.
#pragma once
#include "document/TFeldBereich.h"
#include "fills/TFeldSchatten.h"
#include "foundation/runtime/TRect.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPPen.h"
#include "platform/gdiplus/TGPStringFormat.h"

#include <QPoint>
#include <QPointF>
#include <QPolygon>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class TMyGraphics;
class TGPFont;
class TPreview;
class TTextInfo;
class TReader;
class TWriter;
class QIODevice;
struct TDecodedPicture;

// Field kind codes; the record tag of a kind is 0xFF00 + kind - 1.
enum TFeldTyp : int
{
    ftGruppe = 1,
    ftText = 2,
    ftSammel = 3,
    ftBild = 4,
    ftFlaeche = 5,
    ftForm = 6,
    ftLinie = 7,
    ftGrafik = 8,
    ftObjekt = 9,
    ftRahmen = 10,
    ftTabelle = 14,
    ftStrichcode = 15,
    ftMengenText = 18,
    ftShape = 19,
    ftGrafikText = 20,
};

inline constexpr int FeldTagBase = 0xFF00;
inline int FeldTagOf(int kind) { return FeldTagBase + kind - 1; }

// Anchor kinds of RelHPos / RelVPos.
enum TFeldAnker : int
{
    faAbsolut = 0, // offset from the top-left corner of the area's drawing rectangle
    faRand = 1,    // distance from the left (top) margin line
    faMitte = 2,   // distance of the centres
    faGegen = 3,   // distance from the right (bottom) margin line, inwards
};

// The rectangle of a handle that is not shown.
inline constexpr TRect NoHandleRect{-1, -1, -1, -1};

class TFeldBasis
{
public:
    // Area (may be none), page view (may be none) and the page position of
    // the new field's top-left corner.
    TFeldBasis(TFeldBereich* bereich, TPreview* view, float x, float y);
    virtual ~TFeldBasis();
    TFeldBasis(const TFeldBasis&) = delete;
    TFeldBasis& operator=(const TFeldBasis&) = delete;

    // --- virtual operations -------------------------------------------------
    virtual float GetBottom() const;
    virtual float GetCenterX() const;
    virtual float GetCenterY() const;
    virtual float GetBoundsHeight() const;
    virtual float GetLeft() const;
    virtual float GetRight() const;
    virtual float GetTop() const;
    virtual float GetBoundsWidth() const;
    virtual QString GetTypName() const;
    virtual void DrawShadow(TMyGraphics& graphics);
    virtual QRectF AdjustContentRect(const QRectF& rect) const;
    virtual void SetBottom(float value);
    virtual void SetCenterX(float value);
    virtual void SetCenterY(float value);
    virtual void SetBoundsHeight(float value);
    virtual void SetLeft(float value);
    virtual void SetRight(float value);
    virtual void SetTop(float value);
    virtual void SetBoundsWidth(float value);
    virtual void SetBereich(TFeldBereich* bereich);
    virtual void SetHeight(float value);
    virtual void SetX(float value);
    virtual void SetY(float value);
    virtual void SetWidth(float value);
    // The base record (after the tag, which the field list reads).
    virtual void ReadFrom(TReader& reader);
    // Reading as member of a group.
    virtual void ReadMemberFrom(TReader& reader);
    // The field record: the kind's tag, the base record, then the values of
    // the kind. TFeldBasis itself writes only the base record.
    virtual void WriteTo(TWriter& writer);
    virtual void WriteWithProgress(TWriter& writer);
    virtual int GetProgressSteps() const;
    virtual bool CanEditTextPath() const;
    virtual bool CanEditTextRect() const;
    // The text layout whose path the text-path tool edits: the layout the
    // field's text (or graphic text) is set with; none for kinds without text.
    virtual TTextInfo* EditableTextLayout();
    virtual QString GetInspectorText() const;
    virtual void MoveBy(float dx, float dy);
    // Handle codes are bit sets of the moving edges: 1 left, 2 top, 4 right,
    // 8 bottom.
    virtual void ResizeBy(int handle, float dx, float dy);
    virtual void DrawTextPathHandles(TMyGraphics& graphics, bool drawText, float zoom);
    virtual void DrawTextRectHandles(TMyGraphics& graphics);
    // Shows (a second call hides) the frame of a field being dragged.
    virtual void DrawDragFrame(bool flag);
    virtual bool TextPathClick(QPointF point, int flags);
    virtual int TextPathHitTest(QPointF point, int flags);
    virtual void TextPathDrag(QPointF point);
    virtual bool ShapeHandleHit(QPointF point);
    virtual int ShapeHandleCursor() const;
    virtual void ShapeHandleDrag(QPointF point);
    virtual void FinishEdit();
    virtual void FinishEditEx(bool mirrored);
    virtual void ReleaseBitmaps();
    // Adds the names of the fonts the field uses.
    virtual void CollectFonts(QStringList& fonts) const;
    virtual bool HasFuellung() const;
    // A picture fill of the file (kinds with a fill); Decoded, when not
    // null, is the file as its caller has decoded it
    // (TBildBasis::LoadBildFile).
    virtual void SetFuellungBild(const QString& fileName, const TDecodedPicture* decoded);
    virtual bool UsesDatenFelder() const;
    // Alignment in the area; AlignContent (Shift held) also aligns what the
    // field shows inside itself, where a kind has such an alignment.
    virtual void AlignLeftInBereich(bool AlignContent = false);
    virtual void AlignCenterHInBereich(bool AlignContent = false);
    virtual void AlignRightInBereich(bool AlignContent = false);
    virtual void AlignTopInBereich(bool AlignContent = false);
    virtual void AlignCenterVInBereich(bool AlignContent = false);
    virtual void AlignBottomInBereich(bool AlignContent = false);
    // Called at the end of the alignments above when AlignContent is set:
    // what a kind aligns inside itself, across (else down) at Side (0
    // left/top, 1 centre, 2 right/bottom). Nothing here.
    virtual void AlignContentInBereich(bool across, int side);
    virtual void Draw(TMyGraphics& graphics);
    virtual void ClearFileFolders();
    virtual void SizeChanged();
    virtual void TextChanged();
    virtual void SpanBereichWidth();
    virtual void SpanBereichHeight();
    virtual void FlagUsedStrukturen();
    virtual bool IsVariable() const;
    virtual bool HasOleObject() const;
    // Copies everything of Other (a field of the same kind); kinds extend it.
    virtual void Assign(const TFeldBasis& other);
    // The field's part of the raw appendix that follows the typed values of
    // a document (object storages; metafiles of old graphic fields).
    virtual void WriteAppendix(QIODevice& stream);
    virtual void ReadAppendix(QIODevice& stream);

    // --- geometry -----------------------------------------------------------
    float GetAbsX() const;
    float GetAbsY() const;
    void SetAbsX(float x);
    void SetAbsY(float y);
    void SetHorzAnchor(int kind);
    void SetVertAnchor(int kind);
    // Degrees as shown to the user; stored as radians of the opposite sign.
    float GetAngle() const;
    void SetAngle(float degrees);
    void SetAngleRad(long double angle);
    void UpdateGeometry();
    void UpdateRotation();
    void RotateCorners();
    void RotateCornersBy(long double cosValue, long double sinValue);
    QPoint RotatePoint(QPointF point) const;
    void UpdatePivot();
    void SetCornersFromRect();
    QRectF GetRotatedBounds() const;
    float EffectiveWidth() const;
    float EffectiveHeight() const;
    int RightmostCorner() const;
    int LowestCorner() const;
    // A page point relative to the centre of EditRect, turned back by the
    // field's angle.
    QPointF ToFieldCoords(QPointF point) const;
    QRect GetBoundsRect() const;
    QRectF GetContentRect() const;
    int GetBereichImageIndex() const;

    // --- hit tests ----------------------------------------------------------
    bool ContainsPoint(QPointF point) const;
    // False when an area is given that neither is the field's area nor holds
    // it as a direct sub-area; else ContainsPoint.
    bool HitTest(float x, float y, const TFeldBereich* bereich) const;
    bool IntersectsRect(const QRectF& rect) const;
    // Handle codes like a numeric keypad: 0 nothing, 1-9 handles and inside
    // (5), 10 rotate, 11 fixed field.
    int GetHandleAt(int x, int y) const;

    // --- drawing ------------------------------------------------------------
    // Updates the geometry, saves the graphics state, moves the origin to the
    // centre of FeldRect and sets DrawRect (FeldRect centred on the origin).
    // Every Draw brackets its drawing with it and Restore of the state.
    TGPGraphicsState BeginDraw(TMyGraphics& graphics);
    // Forgets the handle rectangles; in draft mode fills DrawRect with the
    // placeholder brush, otherwise draws the shadow.
    void DrawBase(TMyGraphics& graphics);
    // The shadow of the rectangle's outline with the field's angle, when
    // the shadow is on.
    void DrawRectShadow(TMyGraphics& graphics, const QRectF& rect);

    // --- record -------------------------------------------------------------
    void ReadBase(TReader& reader);
    void ReadBaseNew(TReader& reader);
    void ReadBaseOld(TReader& reader);
    void WriteBase(TWriter& writer) const;
    void AssignBase(const TFeldBasis& other);

    // --- inspector and selection -------------------------------------------
    // Text of the field's inspector node.
    QString GetTreeNodeText() const;
    void UpdateTreeNode();
    void SetSelected(bool selected);
    bool CanRotate() const;

    // --- members ------------------------------------------------------------
    bool AutoBreite = false;
    bool AutoHoehe = false;
    int RelHPos = faAbsolut;
    int RelVPos = faAbsolut;
    std::array<TRect, 8> HandleRects{NoHandleRect, NoHandleRect, NoHandleRect, NoHandleRect,
                                     NoHandleRect, NoHandleRect, NoHandleRect, NoHandleRect};
    bool IsNew = true;
    float PosX = 0, PosY = 0;
    float Width = 0, Height = 0;
    bool Fixiert = false;
    TFeldBereich* Bereich = nullptr; // not owned
    int Typ = 0;
    TFeldSchatten Schatten;
    bool KeepSquare = false;
    float Abstand = 0;
    TPreview* View = nullptr; // not owned
    QRectF EditRect;
    QRectF FeldRect;
    std::array<QPoint, 4> Corners{}; // top-left, top-right, bottom-right, bottom-left
    QRectF Bounds;
    bool MitDrehen = true;
    std::optional<QPolygon> Region; // outline of the rotated corners
    // Extended values: held as long double so that an angle read from a
    // document is written back with the same ten bytes.
    long double AngleRad = 0;
    // An angle read that is no finite number of degrees: the field is not
    // turned, and writing gives the stored bytes back until it is turned.
    std::optional<long double> KeptAngle;
    bool IsRotated = false;
    long double AngleSin = 0, AngleCos = 1;
    float AngleDeg = 0;
    float RotateStartAngle = 0;
    QPointF Pivot;
    bool Drehbar = false;
    bool RotateMode = false;
    bool ResizePending = true;
    bool EditPending = true;
    QRectF DrawRect;
    bool Selected = false;
    int HotHandle = 0;
    void* TreeNode = nullptr; // the inspector's node, owned by the inspector

private:
    void SetModified();
    // The alignments in the area: across (else down) at Side (0 edge, 1
    // centre, 2 opposite edge).
    void AlignInBereich(bool across, int side, bool alignContent);
    // Reads the extended angle of the record and applies it.
    void ReadAngle(TReader& reader);
};

// Drawing objects all fields share, made on first use and kept until exit.
struct TFeldDrawObjects
{
    TFeldDrawObjects();
    ~TFeldDrawObjects();
    TGPSolidBrush DraftBrush{0xFFC0C0C0};     // placeholder rectangle of draft drawing
    std::unique_ptr<TGPFont> DraftFont;       // "Arial" 12, millimetre units
    TGPSolidBrush DraftTextBrush{0xFF0000FF}; // type name of draft drawing
    TGPStringFormat DraftFormat;              // centred both ways
    TGPPen TextFramePen;                      // frame of text rectangles
    TGPPen RotateArrowPen;                    // rotate glyph
};
const TFeldDrawObjects& FeldDrawObjects();

// Draws a type name centred in Rect with the draft font, brush and format.
void DrawDraftName(TMyGraphics& graphics, const QRectF& rect, const QString& name);

// Type name of a field kind code ("???" for codes of no kind).
QString FeldTypName(int typ);

// Anchor kind texts of the position frame, in the order 1, 2, 3, 0; the
// kind of each entry is AnchorKindOrder[i].
QStringList HorzAnchorTexts();
QStringList VertAnchorTexts();
inline constexpr std::array<int, 4> AnchorKindOrder = {1, 2, 3, 0};

// Absolute left edge from an anchored offset and back (Y alike with the
// top, the height and the content rectangle's top). O is the origin of the
// area's drawing rectangle, C its content rectangle.
float AnchorToAbsX(int kind, QPointF origin, const QRectF& content, float width, float offset);
float AnchorToAbsY(int kind, QPointF origin, const QRectF& content, float height, float offset);
float AbsToAnchorX(int kind, QPointF origin, const QRectF& content, float width, float x);
float AbsToAnchorY(int kind, QPointF origin, const QRectF& content, float height, float y);

// The first of the eight handle rectangles that holds the point: 1-8, or 0.
int HandleAtPoint(const std::array<TRect, 8>& handles, int x, int y);

// Program-wide state the fields consult.
// Draft drawing: placeholders and type names instead of content.
extern bool FeldDraftMode;
// What the fields tell the main window; each hook may be left empty.
struct TFeldHooks
{
    // A field changed so that the document counts as modified.
    void (*DocumentModified)() = nullptr;
    // The part of the page view that shows the field must be repainted.
    void (*InvalidateFeld)(TFeldBasis* feld) = nullptr;
    // One step of the status window's progress line (before each field of a
    // list is read, after each field's base record is written; the status
    // window may let pending events run, and may end the read or write with
    // EOperationCancelled when the user ended it).
    void (*ProgressStep)() = nullptr;
    // The reader's position after each field read, for the progress line.
    void (*ProgressPosition)(qint64 position) = nullptr;
    // Number of selected fields (rotation is offered for exactly one).
    int (*SelectionCount)() = nullptr;
};
extern TFeldHooks FeldHooks;
