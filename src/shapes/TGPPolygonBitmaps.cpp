/*
 * Renders one small preview image per shape type, serves them by type number, and supplies a
 * separate display order expanded from a table of ranges. One program-wide object holds the
 * images: the accessor creates it on demand, but only while the start flag is set, and its
 * constructor renders the whole set at once. Shutdown destroys that object, so a pointer obtained
 * earlier must not be used afterwards. The display order does not depend on the object's lifetime.
 */
#include "shapes/TGPPolygonBitmaps.h"

#include "shapes/ShapeDispatch.h"
#include "shapes/TGPExtPolygons.h"

#include <QPainter>
#include <memory>

namespace {

// The picker order as ranges of type numbers, ascending within each range.
constexpr quint16 OrderRanges[][2] = {
    {1, 11},    {92, 107},  {12, 21},   {204, 215}, {22, 91},   {405, 411}, {108, 112}, {359, 359}, {236, 236},
    {255, 255}, {392, 399}, {113, 128}, {318, 334}, {129, 158}, {171, 174}, {237, 252}, {309, 316}, {159, 162},
    {200, 203}, {306, 306}, {166, 168}, {317, 317}, {164, 165}, {378, 378}, {307, 308}, {170, 170}, {335, 338},
    {176, 176}, {221, 221}, {169, 169}, {175, 175}, {163, 163}, {177, 190}, {382, 391}, {194, 195}, {229, 229},
    {193, 193}, {197, 197}, {230, 230}, {220, 220}, {198, 199}, {196, 196}, {218, 219}, {222, 223}, {228, 228},
    {224, 225}, {261, 261}, {379, 381}, {226, 227}, {258, 259}, {233, 235}, {231, 232}, {304, 305}, {253, 254},
    {256, 257}, {260, 260}, {262, 268}, {303, 303}, {269, 271}, {191, 192}, {272, 302}, {339, 342}, {404, 404},
    {343, 343}, {345, 347}, {344, 344}, {348, 348}, {352, 352}, {349, 351}, {353, 356}, {360, 361}, {357, 358},
    {216, 217}, {400, 403}, {362, 377},
};

std::array<quint16, 411> MakeOrder()
{
    std::array<quint16, 411> Order{};
    size_t N = 0;
    // Both range ends are included: {1, 11} fills indexes 0 to 10, so 92 from the next range lands
    // at index 11. The bound on N keeps a table with too many numbers from writing past the array.
    for (const auto& R : OrderRanges)
        for (int T = R[0]; T <= R[1] && N < Order.size(); ++T)
            Order[N++] = quint16(T);
    return Order;
}

std::unique_ptr<TGPPolygonBitmaps>& Instance()
{
    static std::unique_ptr<TGPPolygonBitmaps> P;
    return P;
}

// Set between InitShapeModel and DoneShapeModel.
bool Started = false;

} // namespace

const std::array<quint16, 411>& ShapePickerOrder()
{
    static const std::array<quint16, 411> Order = MakeOrder();
    return Order;
}

TGPPolygonBitmaps::TGPPolygonBitmaps()
{
    CreateBitmaps();
}

void TGPPolygonBitmaps::CreateBitmaps()
{
    FBitmaps.clear();
    FBitmaps.reserve(ShapeTypeCount);
    // One shape object with its defaults (adjust values 20 percent, same values).
    TGPExtPolygons Shape;
    for (int T = 1; T <= ShapeTypeCount; ++T) {
        // The same object serves every type, so it is emptied before it takes the next one.
        Shape.Clear();
        Shape.SetShapeType(T);
        // Appending in ascending type order puts type T at index T - 1, which the look-ups rely
        // on.
        FBitmaps.push_back(Shape.CreatePreviewBitmap(FWidth, FHeight, PreviewColour));
    }
}

QImage TGPPolygonBitmaps::Bitmap(int ShapeType) const
{
    if (ShapeType < 1 || ShapeType > int(FBitmaps.size()))
        return QImage();
    return FBitmaps[size_t(ShapeType - 1)];
}

void TGPPolygonBitmaps::DrawBitmap(QPainter& Canvas, const QRect& Rect, int ShapeType) const
{
    if (ShapeType < 1 || ShapeType > int(FBitmaps.size()))
        return;
    Canvas.drawImage(Rect, FBitmaps[size_t(ShapeType - 1)]);
}

void TGPPolygonBitmaps::FillGridOrder(const TFillCallback& Callback, void* Grid) const
{
    if (!Callback)
        return;
    const auto& Order = ShapePickerOrder();
    // The vector is a temporary, so the callback must copy the order if it needs it after
    // returning.
    Callback(std::vector<int>(Order.begin(), Order.end()), Grid);
}

void InitShapeModel()
{
    Started = true;
}

void DoneShapeModel()
{
    // With the flag cleared, a later request gets null instead of rendering the set again.
    Started = false;
    Instance().reset();
}

TGPPolygonBitmaps* PolygonBitmaps()
{
    // Only the shape picker shows the previews: they are rendered when it
    // first asks, not while the program starts.
    if (Started && !Instance())
        Instance() = std::make_unique<TGPPolygonBitmaps>();
    return Instance().get();
}
