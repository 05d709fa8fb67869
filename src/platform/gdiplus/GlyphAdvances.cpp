#include "platform/gdiplus/GlyphAdvances.h"

#include <QHash>

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace {

struct TFaceKey
{
    QString File;
    int Index = 0;
    double Pixels = 0;
    bool operator==(const TFaceKey&) const = default;
};

struct TFaceHash
{
    size_t operator()(const TFaceKey& K) const { return qHashMulti(0, K.File, K.Index, K.Pixels); }
};

// Glyph indexes of a face are 16 bits (a face of 65,536 glyphs takes 512 KB
// of advances); the faces of the store hold at most this many bytes.
constexpr quint32 kGlyphLimit = 65536;
constexpr size_t kMaxBytes = size_t(4) << 20;

std::atomic<size_t> HeldTotal{0};

} // namespace

// Per face, the advance of each glyph by its index; not a number where it
// was not asked for yet.
struct TGlyphAdvances::TState
{
    std::mutex Lock;
    std::vector<double> Advances;
};

namespace {

struct TStore
{
    std::mutex Lock;
    std::unordered_map<TFaceKey, std::shared_ptr<TGlyphAdvances>, TFaceHash> Faces;
};

TStore& Store()
{
    // Never destroyed: a text may be laid out while the program ends.
    static TStore* const S = new TStore;
    return *S;
}

} // namespace

TGlyphAdvances::TGlyphAdvances(std::unique_ptr<TState> State) : FState(std::move(State)) {}

TGlyphAdvances::~TGlyphAdvances()
{
    HeldTotal -= FState->Advances.size() * sizeof(double);
}

std::shared_ptr<TGlyphAdvances> TGlyphAdvances::ForFace(const QRawFont& Raw, const QString& File, int Index)
{
    TStore& S = Store();
    const std::lock_guard<std::mutex> Hold(S.Lock);
    if (HeldTotal > kMaxBytes)
        S.Faces.clear();
    TFaceKey Key{File, Index, Raw.pixelSize()};
    auto It = S.Faces.find(Key);
    if (It == S.Faces.end())
        It = S.Faces.emplace(std::move(Key), std::make_shared<TGlyphAdvances>(std::make_unique<TState>())).first;
    return It->second;
}

size_t TGlyphAdvances::HeldBytes()
{
    return HeldTotal;
}

std::vector<double> TGlyphAdvances::Of(const QRawFont& Raw, const QList<quint32>& Glyphs)
{
    std::vector<double> Result(size_t(Glyphs.size()), 0.0);
    if (Glyphs.isEmpty() || !Raw.isValid())
        return Result;
    TState& S = *FState;
    const std::lock_guard<std::mutex> Hold(S.Lock);
    std::vector<double>& Face = S.Advances;
    // The glyphs not asked for yet, asked for together; a glyph beyond 16
    // bits (none in a real face) is asked for each time.
    QList<quint32> Missing;
    for (const quint32 G : Glyphs)
        if (G >= kGlyphLimit || G >= Face.size() || std::isnan(Face[G]))
            Missing.append(G);
    QList<QPointF> Asked;
    if (!Missing.isEmpty()) {
        Asked = Raw.advancesForGlyphIndexes(Missing, QRawFont::UseDesignMetrics);
        quint32 Highest = 0;
        for (const quint32 G : Missing)
            if (G < kGlyphLimit)
                Highest = std::max(Highest, G);
        if (Highest >= Face.size()) {
            const size_t Grown = size_t(Highest) + 1;
            HeldTotal += (Grown - Face.size()) * sizeof(double);
            Face.resize(Grown, std::numeric_limits<double>::quiet_NaN());
        }
        for (qsizetype I = 0; I < Missing.size(); ++I)
            if (Missing[I] < kGlyphLimit)
                Face[Missing[I]] = I < Asked.size() ? Asked[I].x() : 0.0;
    }
    qsizetype Beyond = 0;
    for (qsizetype I = 0; I < Glyphs.size(); ++I) {
        const quint32 G = Glyphs[I];
        if (G < kGlyphLimit) {
            Result[size_t(I)] = Face[G];
        } else {
            // the asked advances of such glyphs, in their order among the missing
            while (Beyond < Missing.size() && Missing[Beyond] < kGlyphLimit)
                ++Beyond;
            Result[size_t(I)] = Beyond < Asked.size() ? Asked[Beyond].x() : 0.0;
            ++Beyond;
        }
    }
    return Result;
}
