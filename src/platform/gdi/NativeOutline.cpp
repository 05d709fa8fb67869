/*
 * Walks a packed byte buffer polygon by polygon and, within a polygon, record by record, feeding
 * lines and cubic curves to the path. TBufferReader fetches fields by offset, and
 * NativeOutlineToPath tests sizes before it reads. One running point links the records: a piece
 * starts where the one before it ended.
 */
#include "platform/gdi/NativeOutline.h"
#include "platform/gdi/GdiTypes.h"

#include <cstring>
#include <vector>

namespace gdi {
namespace {

struct TBufferReader
{
    std::span<const quint8> B;
    // Written as a subtraction so that a huge n cannot wrap around. U32, U16 and Point check
    // nothing themselves and need this answer first.
    bool Has(size_t at, size_t n) const { return at <= B.size() && n <= B.size() - at; }
    quint32 U32(size_t at) const { quint32 v; std::memcpy(&v, B.data() + at, 4); return v; }
    quint16 U16(size_t at) const { quint16 v; std::memcpy(&v, B.data() + at, 2); return v; }
    TGPPointF Point(size_t at) const
    {
        TFixed x, y;
        std::memcpy(&x, B.data() + at, 4);
        std::memcpy(&y, B.data() + at + 4, 4);
        return TGPPointF(float(FixedToDouble(x)), float(FixedToDouble(y)));
    }
};

} // namespace

void NativeOutlineToPath(std::span<const quint8> Buffer, TGPGraphicsPath& Path)
{
    const TBufferReader r{Buffer};
    size_t at = 0;
    while (at < Buffer.size()) {
        if (!r.Has(at, PolygonHeaderSize))
            break;
        const quint32 cb = r.U32(at);
        // cb includes the header, so a value below 16 is refused; that also keeps the outer loop
        // moving forward.
        if (r.U32(at + 4) != TtPolygonType || cb < PolygonHeaderSize || !r.Has(at, cb))
            break;
        TGPPointF a = r.Point(at + 8);
        size_t rec = at + PolygonHeaderSize;
        const size_t end = at + cb;
        while (rec + CurveHeaderSize <= end) {
            const quint16 type = r.U16(rec), count = r.U16(rec + 2);
            const size_t size = CurveHeaderSize + size_t(PointFxSize) * count;
            // rec never passes end, so the subtraction cannot wrap. An overlong record ends only
            // its own polygon, which is still closed before reading goes on at end.
            if (size > end - rec)
                break;
            const size_t pts = rec + CurveHeaderSize;
            auto point = [&](int i) { return r.Point(pts + PointFxSize * size_t(i)); };
            if (type == TtPrimLine) {
                for (int i = 0; i < count; ++i) {
                    const TGPPointF p = point(i);
                    Path.AddLine(a, p);
                    a = p;
                }
            } else if (type == TtPrimQSpline) {
                for (int i = 0; i + 1 < count; ++i) {
                    const TGPPointF b = point(i);
                    const TGPPointF next = point(i + 1);
                    // Only the last point lies on the curve. With points P0, P1, P2 the first
                    // piece ends midway between P0 and P1, the second at P2.
                    const TGPPointF c = (i + 1 == count - 1) ? next : TGPPointF((b.X + next.X) / 2, (b.Y + next.Y) / 2);
                    // For a = (0,0), b = (3,3), c = (6,0) this gives c1 = (2,2) and c2 = (4,2).
                    const TGPPointF c1(a.X + 2.0f / 3.0f * (b.X - a.X), a.Y + 2.0f / 3.0f * (b.Y - a.Y));
                    const TGPPointF c2(b.X + 1.0f / 3.0f * (c.X - b.X), b.Y + 1.0f / 3.0f * (c.Y - b.Y));
                    Path.AddBezier(a, c1, c2, c);
                    a = c;
                }
            } else if (type == TtPrimCSpline) {
                // Cubic outlines (CFF fonts): control, control, end.
                for (int i = 0; i + 2 < count; i += 3) {
                    // Seven points give two curves; the leftover seventh is ignored.
                    const TGPPointF c = point(i + 2);
                    Path.AddBezier(a, point(i), point(i + 1), c);
                    a = c;
                }
            }
            // Records of other types are stepped over by size, leaving the running point as it
            // was.
            rec += size;
        }
        Path.CloseFigure();
        at = end;
    }
    Path.SetMarker();
}

} // namespace gdi
