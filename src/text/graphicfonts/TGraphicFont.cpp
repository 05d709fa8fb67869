/*
 * Holds glyphs in the slots of a fixed character table, loads and saves them as a typed stream,
 * and turns text into positioned glyphs. For layout, characters become slots, the glyphs found
 * there are scaled to the requested height, and a pen sets them along a line. Text on a path
 * starts as such a line, whose glyphs are then moved along the flattened curve. The scaled sizes
 * live in the glyphs and the gap widths in the font, so they hold for the line being laid out. The
 * metrics and the fallback slot are stored values that must be refreshed after glyphs change.
 */
#include "text/graphicfonts/TGraphicFont.h"

#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "text/graphicfonts/TGFCharInfo.h"
#include "text/graphicfonts/TGraphicTextChar.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

constexpr char16_t Magic[] = u"@@VIF@@";
constexpr char16_t EndMark[] = u"@@EOF@@";

// A baseline at (or beyond) the picture's bottom edge leaves no height
// above it; the layout divides by what is left, so it keeps at least 1 %.
constexpr float MaxBaselinePercent = 99;

// The order is part of the file format, since a file stores glyphs by slot without naming their
// characters. A to Z take slots 0 to 25, the capital umlauts 26 to 28, "@" 29, the digits 30 to 39
// and the parentheses 40 and 41. The small letters follow from 42 in the same order as the
// capitals, which gives CharIndex its distance of 42.
std::array<QChar, GraphicFontCharCount> MakeChars()
{
    std::array<QChar, GraphicFontCharCount> C{};
    int I = 0;
    for (char c = 'A'; c <= 'Z'; ++c)
        C[size_t(I++)] = QLatin1Char(c);
    for (ushort u : {0xC4, 0xD6, 0xDC, 0x40})
        C[size_t(I++)] = QChar(u);
    for (char c = '0'; c <= '9'; ++c)
        C[size_t(I++)] = QLatin1Char(c);
    C[size_t(I++)] = QLatin1Char('(');
    C[size_t(I++)] = QLatin1Char(')');
    for (char c = 'a'; c <= 'z'; ++c)
        C[size_t(I++)] = QLatin1Char(c);
    for (ushort u : {0xE4, 0xF6, 0xFC, 0xDF})
        C[size_t(I++)] = QChar(u);
    for (ushort u = 0x21; u <= 0x26; ++u)
        C[size_t(I++)] = QChar(u);
    for (ushort u = 0x2A; u <= 0x2F; ++u)
        C[size_t(I++)] = QChar(u);
    for (ushort u = 0x3A; u <= 0x3F; ++u)
        C[size_t(I++)] = QChar(u);
    return C;
}

float Distance(const TGPPointF& A, const TGPPointF& B)
{
    return std::hypot(B.X - A.X, B.Y - A.Y);
}

// The four corners of a glyph's rectangle turned by minus Angle and moved
// to P: the region a glyph takes on a path.
struct TQuad
{
    std::array<QPointF, 4> P;
};

TQuad GlyphQuad(const QRectF& Rect, float Angle, const TGPPointF& At)
{
    // With Angle 90 and At at the origin, the corner (10, 0) goes to (0, -10), which is upwards on
    // a drawing surface whose y grows downwards.
    const double A = -double(Angle) * M_PI / 180;
    const double C = std::cos(A), S = std::sin(A);
    const QPointF Corners[4] = {Rect.topLeft(), Rect.topRight(), Rect.bottomRight(), Rect.bottomLeft()};
    TQuad Q;
    for (int I = 0; I < 4; ++I) {
        const QPointF& V = Corners[I];
        Q.P[size_t(I)] = QPointF(V.x() * C - V.y() * S + At.X, V.x() * S + V.y() * C + At.Y);
    }
    return Q;
}

TQuad RectQuad(const QRectF& R)
{
    return TQuad{{R.topLeft(), R.topRight(), R.bottomRight(), R.bottomLeft()}};
}

// Whether two convex quadrilaterals share area (touching edges do not).
bool Overlap(const TQuad& A, const TQuad& B)
{
    // Two convex shapes are apart exactly when their projections onto the normal of some edge do
    // not overlap, so the edges of both are tried and the first gap settles it.
    for (const TQuad* Q : {&A, &B}) {
        for (int I = 0; I < 4; ++I) {
            const QPointF E = Q->P[size_t((I + 1) % 4)] - Q->P[size_t(I)];
            const QPointF N(-E.y(), E.x());
            // An edge without length has no normal. Its projections would all be 0 and would look
            // like a gap.
            if (N.isNull())
                continue;
            double MinA = 1e300, MaxA = -1e300, MinB = 1e300, MaxB = -1e300;
            for (const QPointF& V : A.P) {
                const double D = V.x() * N.x() + V.y() * N.y();
                MinA = std::min(MinA, D);
                MaxA = std::max(MaxA, D);
            }
            for (const QPointF& V : B.P) {
                const double D = V.x() * N.x() + V.y() * N.y();
                MinB = std::min(MinB, D);
                MaxB = std::max(MaxB, D);
            }
            // The projections grow with the length of the normal, so the tolerance grows with it.
            // It makes shapes that merely touch count as apart despite rounding.
            const double Eps = 1e-6 * std::max(1.0, std::hypot(N.x(), N.y()));
            if (MaxA <= MinB + Eps || MaxB <= MinA + Eps)
                return false;
        }
    }
    return true;
}

// A walk along the flattened path: the current segment S..N (N is at index
// Next) at arc length R of S.
struct TPathWalk
{
    TPathWalk(const std::vector<TGPPointF>& Points, bool Rotate, TGPPointF S, int Next, float R)
        : Points(Points), Rotate(Rotate), S(S), Next(Next), R(R)
    {
    }

    // A reference, so the point list must outlive the walk and its copies.
    const std::vector<TGPPointF>& Points;
    bool Rotate;
    TGPPointF S;
    int Next;
    float R;
    // Keeps its last value when a segment has no direction, and stays 0 without Rotate.
    float Angle = 0;
    TQuad Occupied{};
    bool HasOccupied = false;

    // Moves to the point at arc length T and places the glyph there, pushed
    // on in steps of 0.1 while it overlaps the region placed before. False
    // when the path ends first.
    bool Place(TGraphicTextChar& G, float& T, bool Forward, float RectLeft, float RectTop)
    {
        // Each retry moves T by 0.1, so a push normally ends when the glyph is clear or the path
        // runs out; the guard bounds the loop should neither happen.
        for (int Guard = 0; Guard < 1000000; ++Guard) {
            TGPPointF N;
            for (;;) {
                if (Next < 0 || Next >= int(Points.size()))
                    return false;
                N = Points[size_t(Next)];
                const float L = Distance(S, N);
                // Steps over segments that end before T. Walking forward from R = 10 with a
                // segment of 5 and T = 17, the walk moves on to R = 15 and looks at the next
                // segment.
                if (Forward ? (R + L < T) : (R - L > T)) {
                    S = N;
                    R = Forward ? R + L : R - L;
                    Next += Forward ? 1 : -1;
                    continue;
                }
                break;
            }
            const float L = Distance(S, N);
            TGPPointF P;
            // The current point and the segment's end coincide, and dividing by L would fail.
            if (L == 0)
                P = N;
            else {
                // The share of the segment to go: T = 17, R = 15 and L = 4 give 0.5, its middle.
                const float F = (Forward ? (T - R) : (R - T)) / L;
                P = TGPPointF(S.X + (N.X - S.X) * F, S.Y + (N.Y - S.Y) * F);
            }
            if (Rotate) {
                // The path's own direction, also when walking backwards.
                const float DX = Forward ? N.X - S.X : S.X - N.X;
                const float DY = Forward ? N.Y - S.Y : S.Y - N.Y;
                // Agrees with the general formula below: a path running straight down gives -90.
                // GlyphQuad negates the angle again, so the region turns with the path.
                if (DX == 0 && DY != 0)
                    Angle = DY > 0 ? -90.0f : 90.0f;
                else if (DX != 0 || DY != 0)
                    Angle = -float(std::atan2(DY, DX) * 180 / M_PI);
            }
            const TQuad M = GlyphQuad(G.Rect, Angle, P);
            if (HasOccupied && Overlap(M, Occupied)) {
                // T is the caller's variable, so the push carries over to the glyphs that follow
                // and keeps their distances.
                T += Forward ? 0.1f : -0.1f;
                continue;
            }
            // One region is remembered, that of the glyph just placed. Overlaps with earlier
            // glyphs, as on a path that crosses itself, are not looked for.
            Occupied = M;
            HasOccupied = true;
            // The next search starts at this glyph. Next stays as it is, because the rest of the
            // same segment may hold the following glyph.
            R = T;
            S = P;
            G.PlaceAt(QPointF(P.X, P.Y), RectLeft, RectTop, Angle);
            return true;
        }
        return false;
    }
};

} // namespace

const std::array<QChar, GraphicFontCharCount>& GraphicFontChars()
{
    static const std::array<QChar, GraphicFontCharCount> Chars = MakeChars();
    return Chars;
}

int GraphicFontSlotOf(QChar C)
{
    const auto& Chars = GraphicFontChars();
    for (int I = 0; I < GraphicFontCharCount; ++I)
        if (Chars[size_t(I)] == C)
            return I;
    return -1;
}

TGraphicFont::TGraphicFont() = default;
TGraphicFont::~TGraphicFont() = default;

TGFCharInfo* TGraphicFont::Glyph(int Slot) const
{
    // A slot out of range gives null, so the -1 of CharIndex can be passed in directly.
    return Slot >= 0 && Slot < GraphicFontCharCount ? FGlyphs[size_t(Slot)].get() : nullptr;
}

void TGraphicFont::SetGlyph(int Slot, std::unique_ptr<TGFCharInfo> Glyph)
{
    if (Slot >= 0 && Slot < GraphicFontCharCount)
        FGlyphs[size_t(Slot)] = std::move(Glyph);
}

std::unique_ptr<TGFCharInfo> TGraphicFont::TakeGlyph(int Slot)
{
    if (Slot < 0 || Slot >= GraphicFontCharCount)
        return nullptr;
    return std::move(FGlyphs[size_t(Slot)]);
}

int TGraphicFont::GlyphCount() const
{
    return int(std::count_if(FGlyphs.begin(), FGlyphs.end(), [](const auto& G) { return G != nullptr; }));
}

int TGraphicFont::CharIndex(QChar C) const
{
    const int Slot = GraphicFontSlotOf(C);
    // A character outside the table, the space among them, gives -1 and becomes a gap in the line;
    // it does not get the fallback glyph.
    if (Slot < 0)
        return -1;
    if (Glyph(Slot))
        return Slot;
    // Letters and umlauts (slots 0..28 and 42..70) fall back on their case
    // partner 42 slots away; "ß" and the signs have none.
    if (Slot <= 28 && Glyph(Slot + 42))
        return Slot + 42;
    // A missing "ü" in slot 70 is drawn with the "Ü" of slot 28. "@" in slot 29 lies outside both
    // ranges and goes to the fallback.
    if (Slot >= 42 && Slot <= 70 && Glyph(Slot - 42))
        return Slot - 42;
    return FallbackSlot;
}

void TGraphicFont::UpdateFallback()
{
    // SetGlyph, TakeGlyph and ReadFrom do not touch FallbackSlot, so a change of the question
    // mark's glyph counts after this has run again.
    FallbackSlot = Glyph(QuestionSlot) ? QuestionSlot : -1;
}

void TGraphicFont::UpdateMetrics()
{
    float Sum = 0;
    int N = 0;
    float Max = 0;
    for (const auto& G : FGlyphs) {
        if (!G)
            continue;
        // Asking for the width decodes a glyph whose size is not yet known, so the first call on a
        // loaded font can be slow.
        const float W = G->GetPixelWidth();
        if (W <= 0)
            continue;
        Sum += W;
        ++N;
        // The largest height above the baseline, in pixels of the stored pictures.
        Max = std::max(Max, G->GetBaselineHeight());
    }
    // A font without a readable glyph has no width to average.
    AverageWidth = N > 0 ? Sum / float(N) : 0;
    MaxHeight = Max;
}

// ------------------------------------------------------------------- file

void TGraphicFont::ReadFrom(QIODevice& Stream)
{
    TReader Reader(Stream);
    if (Reader.ReadString() != QStringView(Magic))
        throw EGraphicFontError(QStringLiteral("Die Datei ist keine Grafik-Schrift."));
    // Files of the same or a lower version are read with the one layout below.
    if (Reader.ReadInteger() > FileVersion)
        throw EGraphicFontError(QStringLiteral("Die Datei wurde von einer höheren Programmversion erzeugt!"));
    // Everything is read into a separate font, because the reader may throw at any value.
    TGraphicFont Read;
    Read.AverageWidth = float(Reader.ReadFloat());
    Read.MaxHeight = float(Reader.ReadFloat());
    Read.SpaceWidthPercent = float(Reader.ReadFloat());
    Read.CharSpacingPercent = float(Reader.ReadFloat());
    for (int I = 0; I < GraphicFontCharCount; ++I)
        if (Reader.ReadBoolean())
            Read.FGlyphs[size_t(I)] = TGFCharInfo::CreateRead(Reader);
    if (Reader.ReadString() != QStringView(EndMark))
        throw EReadError();
    // Only a complete font replaces what this one held.
    AverageWidth = Read.AverageWidth;
    MaxHeight = Read.MaxHeight;
    SpaceWidthPercent = Read.SpaceWidthPercent;
    CharSpacingPercent = Read.CharSpacingPercent;
    // The former glyphs are destroyed here, so pointers to them end with a successful read. Name
    // and FallbackSlot are left to the caller.
    FGlyphs = std::move(Read.FGlyphs);
}

void TGraphicFont::WriteTo(QIODevice& Stream)
{
    TWriter Writer(Stream);
    // The order of the values must match ReadFrom. The metrics are written as they stand, which is
    // why SaveToFile refreshes them first.
    Writer.WriteString(QStringView(Magic));
    Writer.WriteInteger(FileVersion);
    Writer.WriteFloat(AverageWidth);
    Writer.WriteFloat(MaxHeight);
    Writer.WriteFloat(SpaceWidthPercent);
    Writer.WriteFloat(CharSpacingPercent);
    for (const auto& G : FGlyphs) {
        Writer.WriteBoolean(G != nullptr);
        if (G)
            G->WriteTo(Writer);
    }
    Writer.WriteString(QStringView(EndMark));
    Writer.FlushBuffer();
}

void TGraphicFont::LoadFromFile(const QString& FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw EGraphicFontError(QStringLiteral("Die Datei kann nicht geöffnet werden."));
    try {
        ReadFrom(File);
    } catch (const EGraphicFontError&) {
        // These errors already carry a message for the user and pass unchanged; a plain read error
        // gets one below.
        throw;
    } catch (const EReadError&) {
        throw EGraphicFontError(QStringLiteral("Allgemeiner Lesefehler! (Vermutlich ist die Datei beschädigt.)"));
    }
    // The name is not part of the stream. completeBaseName cuts off the last suffix alone, so
    // "a.b.c" gives "a.b".
    Name = QFileInfo(FileName).completeBaseName();
    UpdateFallback();
}

void TGraphicFont::SaveToFile(const QString& FileName)
{
    UpdateMetrics();
    // The old file is replaced only by a complete new one.
    QSaveFile File(FileName);
    bool Ok = File.open(QIODevice::WriteOnly);
    if (Ok) {
        try {
            WriteTo(File);
        } catch (const EWriteError&) {
            Ok = false;
        }
    }
    // After a failed write commit is not tried, and cancelWriting discards the temporary file, so
    // the former one stays.
    if (!Ok || !File.commit()) {
        File.cancelWriting();
        throw EGraphicFontError(QStringLiteral("Die Grafik-Schrift \"%1\" konnte nicht gespeichert werden.")
                                    .arg(QFileInfo(FileName).completeBaseName()));
    }
}

// ----------------------------------------------------------------- layout

void TGraphicFont::PrepareGlyph(TGFCharInfo& G, float Height)
{
    const float PH = G.GetPixelHeight();
    const float PW = G.GetPixelWidth();
    G.RequestedHeight = Height;
    const float Baseline = std::clamp(G.BaselinePercent, 0.0f, MaxBaselinePercent);
    // Height is the part above the baseline, so the whole picture is drawn larger. With Height 60
    // and a baseline of 25 percent H is 60 / 75 * 100 = 80, and a picture of 100 x 200 pixels gets
    // W = 40.
    const float H = Height / (100 - Baseline) * 100;
    const float W = PH > 0 ? H * PW / PH : 0;
    G.DrawnHeight = H;
    G.DrawnWidth = W;
    // Both offsets count from the picture's left edge. With W = 40 and 10 percent on either side
    // they are 4 and 36, and the pen advances by 32.
    G.LeftOffset = W * G.LeftPercent / 100;
    G.RightOffset = W - W * G.RightPercent / 100;
    G.Advance = G.RightOffset - G.LeftOffset;
    // The first glyph of a line sets the gaps, scaled like its own picture: an average width of
    // 100, 30 percent and a scale of 80 / 200 give a space of 12. While the space width stays 0,
    // later glyphs set both values again.
    if (SpaceWidth == 0 && PH > 0) {
        const float S = H / PH;
        SpaceWidth = AverageWidth * SpaceWidthPercent / 100 * S;
        CharSpacing = S * AverageWidth * CharSpacingPercent / 100;
    }
}

float TGraphicFont::PlaceGlyph(TGraphicTextChars& List, TGFCharInfo& G, float PenX, float LineY)
{
    auto C = std::make_unique<TGraphicTextChar>(&G);
    const float W = G.DrawnWidth, H = G.DrawnHeight;
    // The pen stands on the glyph's left line, while X is the picture's centre. PenX 50 with
    // LeftOffset 4 and W 40 puts the left edge at 46 and X at 66.
    C->X = PenX - G.LeftOffset + W / 2;
    C->Y = LineY + H / 2;
    C->Angle = 0;
    // Centred on the origin, so that a turned glyph turns about its middle.
    C->Rect = QRectF(-W / 2, -H / 2, W, H);
    List.push_back(std::move(C));
    return G.Advance;
}

void TGraphicFont::LayoutLine(TGraphicTextChars& List, float RectWidth, float LineY, const QString& Text, float Height,
                              int HAlign)
{
    if (Text.isEmpty())
        return;
    std::vector<TGFCharInfo*> Glyphs;
    Glyphs.reserve(size_t(Text.size()));
    // Forgets the scale of the line before. A line without a readable glyph keeps 0 for both, so
    // its spaces have no width.
    SpaceWidth = 0;
    CharSpacing = 0;
    for (QChar C : Text) {
        TGFCharInfo* G = Glyph(CharIndex(C));
        // A glyph whose picture cannot be read takes no room as a picture.
        if (G && G->GetPixelHeight() <= 0)
            G = nullptr;
        // A character that repeats shares one glyph object. That works because the whole line uses
        // the same Height; a layout with another height overwrites these values.
        if (G)
            PrepareGlyph(*G, Height);
        Glyphs.push_back(G);
    }
    const size_t N = Glyphs.size();
    // The width runs from the first picture's left edge to the last one's right edge, with the
    // advances between. Three glyphs with W 40, offsets 4 and 36 and a spacing of 2 give 36 + 2 +
    // 32 + 2 + 36 = 108.
    float W = Glyphs[0] ? Glyphs[0]->RightOffset : SpaceWidth;
    const float D = Glyphs[0] ? Glyphs[0]->LeftOffset : 0;
    if (N > 1) {
        W += CharSpacing;
        for (size_t I = 1; I + 1 < N; ++I)
            W += (Glyphs[I] ? Glyphs[I]->Advance : SpaceWidth) + CharSpacing;
        W += Glyphs[N - 1] ? Glyphs[N - 1]->DrawnWidth - Glyphs[N - 1]->LeftOffset : SpaceWidth;
    }
    float A = 0;
    // A line of 108 in a width of 300 starts at 96 when centred and at 192 when set right. Lines
    // are not wrapped, so a wider one gets a negative start.
    if (HAlign == 1)
        A = (RectWidth - W) / 2;
    else if (HAlign == 2)
        A = RectWidth - W;
    float P = A + D;
    for (TGFCharInfo* G : Glyphs) {
        if (G)
            P += PlaceGlyph(List, *G, P, LineY) + CharSpacing;
        else
            P += SpaceWidth + CharSpacing;
    }
}

TGraphicTextChars TGraphicFont::LayoutText(float RectWidth, float RectHeight, const QString& Text, float Height,
                                           int HAlign, int VAlign, float LineGap)
{
    TGraphicTextChars List;
    QString Normal = Text;
    // The pair has to go first; otherwise its two characters would make two line breaks.
    Normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList Lines = Normal.split(QLatin1Char('\n'));
    const float Gap = Height * LineGap / 100;
    const float Step = Height + Gap;
    const float N = float(Lines.size());
    // There is one gap fewer than lines: three lines of 60 with a LineGap of 50 percent make 180 +
    // 60 = 240, and centring them in 300 starts at 30.
    const float Total = N * Height + (N - 1) * Gap;
    float Y = 0;
    if (VAlign == 1)
        Y = (RectHeight - Total) / 2;
    else if (VAlign == 2)
        Y = RectHeight - Total;
    for (const QString& Line : Lines) {
        // Y is the top of the line. The part of a picture below its baseline reaches past Height
        // into the gap. An empty line adds no glyph but still moves Y on.
        LayoutLine(List, RectWidth, Y, Line, Height, HAlign);
        Y += Step;
    }
    return List;
}

TGraphicTextChars TGraphicFont::LayoutOnPath(const TGPGraphicsPath& Path, float RectLeft, float RectTop,
                                             float RectWidth, float RectHeight, const QString& Text, float Height,
                                             bool Rotate, int PathAlign)
{
    TGraphicTextChars List;
    // A left-aligned line supplies the glyph sizes and distances. The text is not split here, so a
    // line break has no slot and acts as a space.
    LayoutLine(List, RectWidth, 0, Text, Height, 0);
    // A PathAlign outside 0 to 2 returns the straight line without using the path.
    if (List.empty() || PathAlign < 0 || PathAlign > 2)
        return List;
    const float TextW = List.back()->RightEdge() - List.front()->LeftEdge();

    TGPGraphicsPath Flat(Path);
    // Turns curves into straight pieces on a copy, since the walk measures and interpolates along
    // straight segments.
    Flat.Flatten(nullptr, 0.1f);
    const std::vector<TGPPointF>& Pts = Flat.GetPathPoints();
    float L = 0;
    for (size_t I = 1; I < Pts.size(); ++I)
        L += Distance(Pts[I - 1], Pts[I]);
    // A path without length carries no text.
    if (Pts.size() < 2 || L <= 0)
        return {};

    const int Count = int(List.size());
    std::vector<bool> Placed(size_t(Count), false);
    // The positions of the line; placing a glyph overwrites its own.
    std::vector<float> LineX;
    for (const auto& G : List)
        LineX.push_back(G->X);
    auto X = [&](int I) { return LineX[size_t(I)]; };

    if (PathAlign == 0) {
        TPathWalk Walk{Pts, Rotate, Pts[0], 1, 0};
        // A strip just left of the rectangle serves as the first occupied region and pushes the
        // first glyph on until it no longer overlaps it. That glyph's own region then replaces the
        // strip.
        Walk.Occupied = RectQuad(QRectF(RectLeft - 5, RectTop, 5, RectHeight));
        Walk.HasOccupied = true;
        float T = X(0);
        for (int I = 0; I < Count; ++I) {
            if (!Walk.Place(*List[size_t(I)], T, true, RectLeft, RectTop))
                break;
            Placed[size_t(I)] = true;
            // Adds the line's distance to the T that Place may have pushed on, so a push shifts
            // the rest of the text instead of squeezing it.
            if (I + 1 < Count)
                T += X(I + 1) - X(I);
        }
    } else if (PathAlign == 2) {
        // Starts at the last point with R = L and walks towards the one before it; the strip now
        // stands at the rectangle's right edge.
        TPathWalk Walk{Pts, Rotate, Pts.back(), int(Pts.size()) - 2, L};
        Walk.Occupied = RectQuad(QRectF(RectLeft + RectWidth, RectTop, 5, RectHeight));
        Walk.HasOccupied = true;
        float T = L - List.back()->HalfWidth();
        for (int I = Count - 1; I >= 0; --I) {
            // Stops where half a glyph would reach past the start of the path. The last glyph is
            // exempt from this test.
            if (I < Count - 1 && T - List[size_t(I)]->HalfWidth() < 0)
                break;
            if (!Walk.Place(*List[size_t(I)], T, false, RectLeft, RectTop))
                break;
            Placed[size_t(I)] = true;
            if (I > 0)
                T -= X(I) - X(I - 1);
        }
    } else {
        // The middle segment.
        float R = 0;
        int Next = 1;
        // R becomes the length before the segment that holds the middle. Segments of 30, 40 and 30
        // give R = 30 and Next = 2, since 70 lies beyond 50. Next stays within the list.
        while (Next + 1 < int(Pts.size()) && R + Distance(Pts[size_t(Next - 1)], Pts[size_t(Next)]) <= L / 2) {
            R += Distance(Pts[size_t(Next - 1)], Pts[size_t(Next)]);
            ++Next;
        }
        // The middle glyph.
        int M = 0;
        // A is the distance from the text's left edge to the centre of glyph K - 1.
        float A = List[0]->HalfWidth();
        for (int K = 1; K < Count; ++K) {
            const float D = X(K) - X(K - 1);
            if (A + D > TextW / 2 || List[size_t(K - 1)]->HalfWidth() + A >= TextW / 2) {
                M = K;
                break;
            }
            A += D;
        }
        // Glyph M goes as far from the path's middle as it stands from the text's middle. With
        // centres at 20, 54 and 88 and TextW 108, M is 2 and lands 34 past L / 2; the backward
        // walk then brings the glyph before it to L / 2.
        const float Tm = L / 2 + (X(M) - (X(0) - List[0]->HalfWidth()) - TextW / 2);
        TPathWalk Fwd{Pts, Rotate, Pts[size_t(Next - 1)], Next, R};
        float T = Tm;
        if (Fwd.Place(*List[size_t(M)], T, true, RectLeft, RectTop)) {
            Placed[size_t(M)] = true;
            // The backward walk starts where the middle glyph stands, on the
            // segment back to the start of the segment it lies on.
            TPathWalk Back = Fwd;
            // The copy also takes over the region of glyph M, so its left neighbour keeps clear of
            // it. It has to be made before the forward loop moves Fwd on.
            Back.Next = Fwd.Next - 1;
            for (int I = M + 1; I < Count; ++I) {
                T += X(I) - X(I - 1);
                if (!Fwd.Place(*List[size_t(I)], T, true, RectLeft, RectTop))
                    break;
                Placed[size_t(I)] = true;
            }
            // Back.R is where glyph M really stands, including any push; T has already moved on
            // with the forward loop.
            float Tb = Back.R;
            for (int I = M - 1; I >= 0; --I) {
                Tb -= X(I + 1) - X(I);
                if (I < M - 1 && Tb - List[size_t(I)]->HalfWidth() < 0)
                    break;
                if (!Back.Place(*List[size_t(I)], Tb, false, RectLeft, RectTop))
                    break;
                Placed[size_t(I)] = true;
            }
        }
    }
    TGraphicTextChars Out;
    // Glyphs that found no room are dropped. Going by index keeps the order of the text, also for
    // those placed backwards.
    for (int I = 0; I < Count; ++I)
        if (Placed[size_t(I)])
            Out.push_back(std::move(List[size_t(I)]));
    return Out;
}
