// A GDI+ pen: width in world units, a colour or a brush, GDI+'s defaults
// (flat caps, miter join, miter limit 10, solid, centred).
//
// Dash patterns are in units of the pen width: Dash 3,1; Dot 1,1;
// DashDot 3,1,1,1; DashDotDot 3,1,1,1,1,1. Compound arrays are pairs of
// fractions of the width (0..1, ascending) that name the filled stripes.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPBrush.h"
#include <QPainterPath>
#include <memory>
#include <vector>

class TGPGraphicsPath;

class TGPPen
{
public:
    explicit TGPPen(ARGB Color = aclBlack, float Width = 1.0f);
    explicit TGPPen(const TGPBrush& Brush, float Width = 1.0f);
    TGPPen(const TGPPen& Other);
    TGPPen& operator=(const TGPPen& Other);
    ~TGPPen();

    std::unique_ptr<TGPPen> Clone() const { return std::make_unique<TGPPen>(*this); }

    float GetWidth() const { return FWidth; }
    void SetWidth(float Width) { FWidth = Width; }
    // The colour of a solid pen (black for other brushes).
    ARGB GetColor() const;
    void SetColor(ARGB Color);
    // The brush the pen fills its outline with.
    const TGPBrush& GetBrush() const { return *FBrush; }
    void SetBrush(const TGPBrush& Brush) { FBrush = Brush.Clone(); }

    TGPLineCap GetStartCap() const { return FStartCap; }
    TGPLineCap GetEndCap() const { return FEndCap; }
    void SetStartCap(TGPLineCap Cap) { FStartCap = Cap; }
    void SetEndCap(TGPLineCap Cap) { FEndCap = Cap; }
    void SetLineCap(TGPLineCap StartCap, TGPLineCap EndCap, TGPDashCap DashCap);
    TGPDashCap GetDashCap() const { return FDashCap; }
    void SetDashCap(TGPDashCap Cap) { FDashCap = Cap; }
    TGPLineJoin GetLineJoin() const { return FLineJoin; }
    void SetLineJoin(TGPLineJoin Join) { FLineJoin = Join; }
    float GetMiterLimit() const { return FMiterLimit; }
    void SetMiterLimit(float Limit) { FMiterLimit = Limit < 1 ? 1 : Limit; }
    TGPPenAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TGPPenAlignment Alignment) { FAlignment = Alignment; }

    TGPDashStyle GetDashStyle() const { return FDashStyle; }
    // A predefined style replaces the dash pattern by its array.
    void SetDashStyle(TGPDashStyle Style);
    float GetDashOffset() const { return FDashOffset; }
    void SetDashOffset(float Offset) { FDashOffset = Offset; }
    // Dash and gap lengths in pen widths; sets the style to Custom. Values
    // not above zero are rejected (InvalidParameter).
    TGPStatus SetDashPattern(const std::vector<float>& Pattern);
    // The pattern in pen widths (empty for Solid).
    const std::vector<float>& GetDashPattern() const { return FDashPattern; }

    // Ascending fractions in 0..1, an even count; empty for one stripe.
    TGPStatus SetCompoundArray(const std::vector<float>& Fractions);
    const std::vector<float>& GetCompoundArray() const { return FCompound; }

    // Extra transform of the pen's shape (applied to the width).
    const QTransform& GetTransform() const { return FTransform; }
    void SetTransform(const QTransform& T) { FTransform = T; }

    // The area the pen covers along Path, as figures to be filled with the
    // winding rule, made in the path's own units. Curves are first
    // flattened to within Flatness. A width below MinWidth counts as
    // MinWidth (device-thin pens). See TGPPen.cpp for the order of figures.
    QPainterPath StrokeArea(const TGPGraphicsPath& Path, double Flatness, double MinWidth = 0) const;

private:
    float FWidth;
    std::unique_ptr<TGPBrush> FBrush;
    TGPLineCap FStartCap = TGPLineCap::Flat;
    TGPLineCap FEndCap = TGPLineCap::Flat;
    TGPDashCap FDashCap = TGPDashCap::Flat;
    TGPLineJoin FLineJoin = TGPLineJoin::Miter;
    float FMiterLimit = 10.0f;
    TGPPenAlignment FAlignment = TGPPenAlignment::Center;
    TGPDashStyle FDashStyle = TGPDashStyle::Solid;
    float FDashOffset = 0;
    std::vector<float> FDashPattern;
    std::vector<float> FCompound;
    QTransform FTransform;
};
