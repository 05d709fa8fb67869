/*
 * Exercises the colour cycle, list editing, stored record, opacity and preview of TPatternFill.
 * The helpers build a fill from a colour list, draw a run of colours from its cycle, and read the
 * list back while comparing each brush with the colour at the same index. The steps inside a test
 * share a fill, so later expectations depend on the indexes and colours that earlier steps left
 * behind. The random-order steps also write the global RandSeed.
 */
#include "FillTestSupport.h"
#include "fills/FillsStartup.h"
#include "fills/TGPTextures.h"
#include "fills/TPatternFill.h"
#include "foundation/runtime/RtlFunctions.h"

#include <QPainter>

#include <set>

#include <gtest/gtest.h>

namespace {

constexpr ARGB A = 0xFFFF0000, B = 0xFF00FF00, C = 0xFF0000FF;

// The first colour goes to CreateColor and the rest to AddColor, so Colors must hold at least one
// entry: begin() is dereferenced unchecked.
std::unique_ptr<TPatternFill> ListOf(std::initializer_list<ARGB> Colors)
{
    auto F = TPatternFill::CreateColor(*Colors.begin());
    for (auto It = Colors.begin() + 1; It != Colors.end(); ++It)
        F->AddColor(*It);
    return F;
}

// Draws through NextColor and so moves the cycle of F on. With three colours and ColorIndex 2,
// four draws give C, A, B, C and leave the cycle at A.
std::vector<ARGB> Take(TPatternFill& F, int N)
{
    std::vector<ARGB> Out;
    for (int i = 0; i < N; ++i)
        Out.push_back(F.NextColor());
    return Out;
}

// Reads by index and leaves the cycle where it is. A brush out of step with its colour is
// reported, but the list is still returned.
std::vector<ARGB> List(const TPatternFill& F)
{
    std::vector<ARGB> Out;
    for (int i = 0; i < F.ColorCount(); ++i) {
        Out.push_back(F.GetListColor(i));
        EXPECT_EQ(F.BrushAt(i)->GetColor(), F.GetListColor(i)) << "brush " << i;
    }
    return Out;
}

} // namespace

TEST(PatternFill, ColourSequences)
{
    auto F = ListOf({A, B, C});
    F->ColorIndex = 2;
    EXPECT_EQ(Take(*F, 4), (std::vector<ARGB>{C, A, B, C}));
    F->HoldColor = true;
    EXPECT_EQ(Take(*F, 3), (std::vector<ARGB>{A, A, A}));
    F->HoldColor = false;

    // ShiftStart wraps at both ends and restarts the cycle there.
    F->StartIndex = 2;
    // 2 + 1 = 3 is past the last of three colours and becomes 0; ColorIndex follows StartIndex.
    F->ShiftStart(1);
    EXPECT_EQ(F->StartIndex, 0);
    EXPECT_EQ(F->ColorIndex, 0);
    F->ShiftStart(-1);
    EXPECT_EQ(F->StartIndex, 2);
    EXPECT_EQ(F->ColorIndex, 2);

    // Brushes follow the sequence too.
    F->ColorIndex = 1;
    EXPECT_EQ(F->NextBrush()->GetColor(), B);

    // Random order draws from the program's generator and keeps the indexes.
    F->RandomOrder = true;
    F->ColorIndex = 1;
    RandSeed = 12345;
    const std::vector<ARGB> First = Take(*F, 30);
    RandSeed = 12345;
    EXPECT_EQ(Take(*F, 30), First);
    // Thirty draws must reach each of the three colours. The fixed seed makes the outcome
    // repeatable.
    EXPECT_EQ(std::set<ARGB>(First.begin(), First.end()).size(), 3u);
    EXPECT_EQ(F->ColorIndex, 1);

    // An empty list paints nothing.
    F->DeleteColor(0);
    // The remaining colours move down, so deleting index 0 three times empties the list.
    F->DeleteColor(0);
    F->DeleteColor(0);
    EXPECT_EQ(F->NextBrush(), nullptr);
    EXPECT_EQ(F->NextColor(), aclTransparent);
    F->SetIndex(5);
    EXPECT_EQ(F->ColorIndex, 0);
}

TEST(PatternFill, ListEditingKeepsBrushesInStep)
{
    auto F = ListOf({A, B, C});
    // The second index counts in the list after removal: without A the list is B, C, and index 2
    // appends A.
    F->MoveColor(0, 2);
    EXPECT_EQ(List(*F), (std::vector<ARGB>{B, C, A}));
    F->MoveColor(2, 0);
    EXPECT_EQ(List(*F), (std::vector<ARGB>{A, B, C}));
    F->MoveColor(2, 0);
    EXPECT_EQ(List(*F), (std::vector<ARGB>{C, A, B}));
    F->InsertColor(3, 0xFF123456);
    F->SetListColor(0, 0xFF654321);
    // Index 9 lies outside the four entries, so the call changes nothing.
    F->SetListColor(9, A);
    EXPECT_EQ(List(*F), (std::vector<ARGB>{0xFF654321, A, B, 0xFF123456}));
    EXPECT_EQ(F->GetListColor(-1), aclTransparent);

    // Deleting the current colour restarts the cycle at the first colour.
    F->ColorIndex = 2;
    F->StartIndex = 1;
    F->DeleteColor(2);
    EXPECT_EQ(F->ColorIndex, 0);
    EXPECT_EQ(F->StartIndex, 0);
    EXPECT_EQ(F->NextColor(), 0xFF654321u);

    // A copy starts its cycle at 0.
    F->ColorIndex = 2;
    const auto Copy = TPatternFill::CreateCopy(*F);
    EXPECT_EQ(Copy->ColorIndex, 0);
    EXPECT_EQ(List(*Copy), List(*F));
}

TEST(PatternFill, RecordKeepsEveryPartWhateverTheKind)
{
    InitFills();
    TPatternFill F;
    F.Kind = pfHatch;
    F.Blend = TBlendInfo(bfHorzM, 0x80FFFFFF, 0xFF000000);
    F.Hatch = TGPHatchInfo(12, 0xFF111111, 0x40222222);
    F.AddColor(0xFEDCBA98);
    F.Turned = true;
    F.HoldColor = true;
    F.ColorIndex = 1;
    const QByteArray Bytes = WriteBytes([&](TWriter& W) {
        F.WriteTo(W);
        // The number after the record comes back intact only if the reader consumes exactly what
        // WriteTo produced.
        W.WriteInteger(4711);
    });
    std::unique_ptr<TPatternFill> Read;
    ReadBytes(Bytes, [&](TReader& R) {
        Read = TPatternFill::CreateFromReader(R);
        EXPECT_EQ(R.ReadInteger(), 4711);
    });
    EXPECT_EQ(Read->Kind, pfHatch);
    EXPECT_EQ(Read->Blend, F.Blend);
    EXPECT_EQ(Read->Hatch, F.Hatch);
    EXPECT_EQ(Read->Texture, NoTexture());
    EXPECT_EQ(List(*Read), List(F));
    EXPECT_TRUE(Read->Turned);
    EXPECT_TRUE(Read->HoldColor);
    EXPECT_FALSE(Read->RandomOrder);
    EXPECT_EQ(Read->ColorIndex, 0);
    EXPECT_EQ(WriteBytes([&](TWriter& W) {
                  Read->WriteTo(W);
                  W.WriteInteger(4711);
              }),
              Bytes);
    // A colour count beyond the data is refused before anything is made.
    QByteArray Damaged = WriteBytes([&](TWriter& W) {
        // The fields before the count are sound and in record order, so reading gets as far as the
        // count, which has no colours behind it.
        W.WriteInteger(4);
        F.Blend.WriteTo(W);
        NoTexture()->WriteRef(W);
        F.Hatch.WriteTo(W);
        W.WriteInteger(100000000);
    });
    ReadBytes(Damaged, [](TReader& R) { EXPECT_THROW(TPatternFill::CreateFromReader(R), EReadError); });
}

TEST(PatternFill, OpacityAndPreview)
{
    TPatternFill F;
    struct Case
    {
        quint8 Kind;
        bool Opaque;
    };
    for (const Case& K : {Case{pfNone, false}, Case{pfGradient, true}, Case{pfTexture, true}, Case{pfHatch, true},
                          Case{pfColors, true}})
    {
        F.Kind = K.Kind;
        // A quint8 would print as a character, hence the cast.
        EXPECT_EQ(F.IsOpaque(), K.Opaque) << int(K.Kind);
        EXPECT_EQ(F.CanTurn(), K.Kind == pfTexture || K.Kind == pfHatch);
    }
    F.Kind = pfGradient;
    F.Blend.Color2 = 0x80FFFFFF;
    EXPECT_FALSE(F.IsOpaque());

    // 50 colours in a 200-pixel box: 20 strips of 10, the first 20 colours.
    auto L = TPatternFill::CreateColor(0xFF000000);
    // The largest step, 49 * 5 = 245, still fits the blue byte, so all 50 colours differ and a
    // shifted strip shows.
    for (int i = 1; i < 50; ++i)
        L->AddColor(0xFF000000 | quint32(i * 5));
    EXPECT_EQ(TPatternFill::PreviewStripWidth(200, 50), 10);
    EXPECT_EQ(TPatternFill::PreviewStripCount(200, 50), 20);
    EXPECT_EQ(TPatternFill::PreviewStripCount(109, 10), 10); // never more strips than colours
    QImage Box(200, 40, QImage::Format_ARGB32_Premultiplied);
    Box.fill(Qt::white);
    {
        // The scope ends the painter before the pixels are read.
        QPainter Canvas(&Box);
        L->DrawPreview(Canvas, Box.rect());
    }
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(PixelAt(Box, i * 10 + 5, 20), L->GetListColor(i)) << i;
}
