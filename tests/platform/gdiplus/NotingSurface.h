// A surface of 320 x 240 pixels whose engine notes the extent of every
// path and polygon it is given to draw and counts the clips it is given.
#pragma once
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygonF>
#include <vector>

class TNotingEngine : public QPaintEngine
{
public:
    // All features are claimed so that QPainter hands over paths and clips as they are instead of
    // working around an engine that lacks them.
    TNotingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Flags for both kinds of clip in one update count once. The transform in State is not
    // applied, so Extents hold the coordinates as the painter handed them over.
    void updateState(const QPaintEngineState& State) override
    {
        if (State.state() & (QPaintEngine::DirtyClipPath | QPaintEngine::DirtyClipRegion))
            ++Clips;
    }
    // Control points enclose their curve, so the noted extent can be larger than the curve but not
    // smaller.
    void drawPath(const QPainterPath& Path) override { Extents.push_back(Path.controlPointRect()); }
    void drawPolygon(const QPointF* Points, int Count, PolygonDrawMode) override
    {
        Extents.push_back(QPolygonF(QList<QPointF>(Points, Points + Count)).boundingRect());
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }
    // begin() clears neither this nor Clips, so both add up over all painters opened on the
    // surface.
    std::vector<QRectF> Extents;
    int Clips = 0;
};

class TNotingSurface : public QPaintDevice
{
public:
    mutable TNotingEngine Engine;
    QPaintEngine* paintEngine() const override { return &Engine; }
    int metric(PaintDeviceMetric Metric) const override
    {
        switch (Metric) {
        case PdmWidth: return 320;
        case PdmHeight: return 240;
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return QPaintDevice::metric(Metric);
        }
    }
};
