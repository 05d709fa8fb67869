#include "document/TFelder.h"

#include "document/FeldFactory.h"
#include "document/TFeldBasis.h"
#include "document/TFeldInspector.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/stream/TypedStream.h"

#include <algorithm>

bool DraftViewOption = false;
bool DrawingForOutput = false;

namespace {

void Invalidate(TFeldBasis* feld)
{
    if (feld && FeldHooks.InvalidateFeld)
        FeldHooks.InvalidateFeld(feld);
}

void RemoveInspectorNode(TFeldBasis* feld)
{
    if (feld->TreeNode && FeldInspector)
        FeldInspector->RemoveFeld(feld);
    feld->TreeNode = nullptr;
}

} // namespace

TFelder::TFelder(TPreview* view) : View(view) {}

TFelder::~TFelder()
{
    Clear();
}

int TFelder::IndexOf(const TFeldBasis* feld) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == feld)
            return int(i);
    return -1;
}

TFeldBasis* TFelder::AddFeld(std::unique_ptr<TFeldBasis> feld)
{
    FItems.push_back(std::move(feld));
    return FItems.back().get();
}

std::unique_ptr<TFeldBasis> TFelder::RemoveFeld(TFeldBasis* feld)
{
    const int i = IndexOf(feld);
    if (i < 0)
        return nullptr;
    RemoveInspectorNode(feld);
    std::unique_ptr<TFeldBasis> taken = std::move(FItems[size_t(i)]);
    FItems.erase(FItems.begin() + i);
    return taken;
}

void TFelder::Clear()
{
    for (auto& feld : FItems)
        RemoveInspectorNode(feld.get());
    FItems.clear();
}

void TFelder::Swap(TFelder& other)
{
    FItems.swap(other.FItems);
}

void TFelder::ReadFrom(TReader& reader)
{
    const qint32 n = reader.ReadInteger();
    if (n < 0)
        throw EReadError();
    // Fields are collected first; the list changes only when all were read.
    std::vector<std::unique_ptr<TFeldBasis>> items;
    for (qint32 i = 0; i < n; ++i) {
        if (FeldHooks.ProgressStep)
            FeldHooks.ProgressStep();
        items.push_back(ReadFeldRecord(reader, View));
    }
    Clear();
    FItems.swap(items);
}

void TFelder::WriteTo(TWriter& writer) const
{
    writer.WriteInteger(Count());
    for (const auto& feld : FItems)
        feld->WriteTo(writer);
}

void TFelder::ReadAppendix(QIODevice& stream)
{
    // Metafiles of graphic fields: below content version 13 always, up to
    // 16 when their header is there.
    if (LoadedContentVersion <= 16)
        for (const auto& feld : FItems)
            if (feld->Typ == ftGrafik)
                feld->ReadAppendix(stream);
    for (const auto& feld : FItems)
        if (feld->Typ == ftObjekt)
            feld->ReadAppendix(stream);
}

void TFelder::WriteAppendix(QIODevice& stream) const
{
    for (const auto& feld : FItems)
        if (feld->Typ == ftObjekt)
            feld->WriteAppendix(stream);
}

TFeldBasis* TFelder::FeldAt(float x, float y, const TFeldBasis* selected, const TFeldBereich* bereich) const
{
    auto hit = [&](int i) { return FItems[size_t(i)]->HitTest(x, y, bereich); };
    const int c = selected ? IndexOf(selected) : -1;
    if (c >= 0 && hit(c)) {
        for (int i = c - 1; i >= 0; --i)
            if (hit(i))
                return Items(i);
        for (int i = Count() - 1; i >= c; --i)
            if (hit(i))
                return Items(i);
        return nullptr;
    }
    for (int i = Count() - 1; i >= 0; --i)
        if (hit(i))
            return Items(i);
    return nullptr;
}

void TFelder::SendToBack(TFeldBasis* feld)
{
    const int i = IndexOf(feld);
    if (i <= 0)
        return;
    Invalidate(Items(0));
    Invalidate(feld);
    std::rotate(FItems.begin(), FItems.begin() + i, FItems.begin() + i + 1);
}

void TFelder::BringToFront(TFeldBasis* feld)
{
    const int i = IndexOf(feld);
    if (i < 0)
        return;
    Invalidate(FItems.back().get());
    Invalidate(feld);
    std::rotate(FItems.begin() + i, FItems.begin() + i + 1, FItems.end());
}

void TFelder::SendBackward(TFeldBasis* feld)
{
    const int i = IndexOf(feld);
    if (i <= 0)
        return;
    Invalidate(feld);
    Invalidate(Items(i - 1));
    std::swap(FItems[size_t(i)], FItems[size_t(i - 1)]);
}

void TFelder::BringForward(TFeldBasis* feld)
{
    const int i = IndexOf(feld);
    if (i < 0 || i >= Count() - 1)
        return;
    Invalidate(feld);
    Invalidate(Items(i + 1));
    std::swap(FItems[size_t(i)], FItems[size_t(i + 1)]);
}

TFeldBasis* TFelder::NextFeld(const TFeldBasis* feld) const
{
    if (FItems.empty())
        return nullptr;
    const int i = IndexOf(feld);
    if (i < 0 || i == Count() - 1)
        return Items(0);
    return Items(i + 1);
}

TFeldBasis* TFelder::PriorFeld(const TFeldBasis* feld) const
{
    if (FItems.empty())
        return nullptr;
    const int i = IndexOf(feld);
    if (i <= 0)
        return Items(Count() - 1);
    return Items(i - 1);
}

void TFelder::FlagUsedStrukturen()
{
    for (auto& feld : FItems)
        feld->FlagUsedStrukturen();
}

bool TFelder::IsVariable() const
{
    return std::any_of(FItems.begin(), FItems.end(), [](const auto& f) { return f->IsVariable(); });
}

void TFelder::DrawFelder(TMyGraphics& graphics, const TFeldBereich* bereich) const
{
    FeldDraftMode = DraftViewOption && !DrawingForOutput;
    if (!bereich)
        return;
    for (const auto& feld : FItems)
        if (bereich->Contains(feld->Bereich))
            feld->Draw(graphics);
}

void TFelder::BuildInspectorTree() const
{
    if (!FeldInspector)
        return;
    FeldInspector->Clear();
    for (const auto& feld : FItems) {
        feld->TreeNode = nullptr;
        FeldInspector->AddFeld(feld.get());
    }
}
