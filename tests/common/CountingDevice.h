// Paint devices at 96 dpi that draw nothing: their engine is given each
// drawing, to count or measure it.
#pragma once
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>

// An engine that draws nothing and takes every drawing as done.
class TNoDrawEngine : public QPaintEngine
{
public:
    TNoDrawEngine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState&) override {}
};

// An engine that counts the drawings it is given, the points of their paths
// and polygons and the pixels of their pictures.
class TCountEngine : public TNoDrawEngine
{
public:
    void drawPath(const QPainterPath& Path) override
    {
        ++Drawings;
        Elements += Path.elementCount();
    }
    void drawRects(const QRectF*, int Count) override
    {
        ++Drawings;
        Elements += 4.0 * Count;
    }
    void drawPolygon(const QPointF*, int Count, PolygonDrawMode) override
    {
        ++Drawings;
        Elements += Count;
    }
    void drawPixmap(const QRectF&, const QPixmap& Pixmap, const QRectF&) override
    {
        ++Drawings;
        Pixels += double(Pixmap.width()) * Pixmap.height();
    }
    void drawImage(const QRectF&, const QImage& Image, const QRectF&, Qt::ImageConversionFlags) override
    {
        ++Drawings;
        Pixels += double(Image.width()) * Image.height();
    }
    double Drawings = 0, Elements = 0, Pixels = 0;
};

// A device of the given size at 96 dpi whose Engine is given every drawing.
template <class TEngine>
class TEngineDevice : public QPaintDevice
{
public:
    TEngineDevice(int Width, int Height) : FWidth(Width), FHeight(Height) {}
    QPaintEngine* paintEngine() const override { return &Engine; }
    mutable TEngine Engine;

protected:
    int metric(PaintDeviceMetric Metric) const override
    {
        switch (Metric) {
        case PdmWidth: return FWidth;
        case PdmHeight: return FHeight;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 1;
        }
    }

private:
    int FWidth, FHeight;
};

using TCountDevice = TEngineDevice<TCountEngine>;
