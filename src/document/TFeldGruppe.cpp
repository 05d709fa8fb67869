#include "document/TFeldGruppe.h"
#include "document/TFeldGrafik.h"
#include "document/FeldFactory.h"
#include "document/TFelder.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/stream/TypedStream.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>

TFeldGruppe::TFeldGruppe(TFeldBereich* bereich, TPreview* view, float x, float y) : TFeldBasis(bereich, view, x, y)
{
    Typ = ftGruppe;
    Drehbar = false;
}

TFeldGruppe::~TFeldGruppe() = default;

std::unique_ptr<TFeldGruppe> TFeldGruppe::CreateFromList(const std::vector<TFeldBasis*>& List, TFelder& Felder)
{
    if (List.empty())
        return nullptr;
    TFeldBasis* first = List.front();
    auto group = std::make_unique<TFeldGruppe>(first->Bereich, first->View, 0, 0);
    float l = first->GetAbsX(), r = l + first->Width, t = first->GetAbsY(), b = t + first->Height;
    std::vector<TFeldBasis*> members;
    for (int i = 0; i < Felder.Count(); ++i) {
        TFeldBasis* f = Felder.Items(i);
        if (std::find(List.begin(), List.end(), f) == List.end() || f->Bereich != first->Bereich)
            continue;
        members.push_back(f);
        l = std::min(l, f->GetAbsX());
        r = std::max(r, f->GetAbsX() + f->Width);
        t = std::min(t, f->GetAbsY());
        b = std::max(b, f->GetAbsY() + f->Height);
    }
    // Members and group share one kind of offset: anchors of kind 0 with
    // the absolute position as offset.
    // Only the members leave the list: a selected field of another area
    // stays where it is (dropping it would lose it).
    for (TFeldBasis* f : List) {
        if (std::find(members.begin(), members.end(), f) == members.end())
            continue;
        auto owned = Felder.RemoveFeld(f);
        if (!owned)
            continue;
        const float x = owned->GetAbsX(), y = owned->GetAbsY();
        owned->SetHorzAnchor(faAbsolut);
        owned->SetVertAnchor(faAbsolut);
        owned->AutoBreite = false;
        owned->AutoHoehe = false;
        owned->SetX(x);
        owned->SetY(y);
        group->Glieder.push_back(std::move(owned));
    }
    // in the order of the field list
    std::stable_sort(group->Glieder.begin(), group->Glieder.end(), [&](const auto& a, const auto& c) {
        return std::find(members.begin(), members.end(), a.get()) < std::find(members.begin(), members.end(), c.get());
    });
    group->SetHorzAnchor(faAbsolut);
    group->SetVertAnchor(faAbsolut);
    group->PosX = l;
    group->PosY = t;
    group->Width = r - l;
    group->Height = b - t;
    group->UpdateGeometry();
    group->EditPending = false;
    return group;
}

TFeldBasis* TFeldGruppe::Dissolve(TFelder& Felder, const std::function<void(TFeldBasis*)>& Select)
{
    TFeldBasis* firstMember = nullptr;
    for (auto& m : Glieder) {
        TFeldBasis* added = Felder.AddFeld(std::move(m));
        if (!firstMember)
            firstMember = added;
        if (Select)
            Select(added);
    }
    Glieder.clear();
    return firstMember;
}

void TFeldGruppe::ShiftMembersX(float Delta)
{
    for (auto& m : Glieder)
        m->SetX(m->PosX + Delta);
}

void TFeldGruppe::ShiftMembersY(float Delta)
{
    for (auto& m : Glieder)
        m->SetY(m->PosY + Delta);
}

QString TFeldGruppe::GetTypName() const
{
    return Format("Gruppe (%d Objekte)", int(Glieder.size()));
}

QString TFeldGruppe::GetInspectorText() const
{
    return GetTypName();
}

void TFeldGruppe::SetBereich(TFeldBereich* bereich)
{
    if (bereich == Bereich)
        return;
    for (auto& m : Glieder)
        m->SetBereich(bereich);
    TFeldBasis::SetBereich(bereich);
}

void TFeldGruppe::SetHeight(float value)
{
    if (value == Height)
        return;
    if (Height != 0)
        for (auto& m : Glieder) {
            m->SetY(PosY + value * (m->PosY - PosY) / Height);
            m->SetHeight(value * m->Height / Height);
        }
    TFeldBasis::SetHeight(value);
}

void TFeldGruppe::SetWidth(float value)
{
    if (value == Width)
        return;
    if (Width != 0)
        for (auto& m : Glieder) {
            m->SetX(PosX + value * (m->PosX - PosX) / Width);
            m->SetWidth(value * m->Width / Width);
        }
    TFeldBasis::SetWidth(value);
}

void TFeldGruppe::SetX(float value)
{
    if (value == PosX)
        return;
    ShiftMembersX(value - PosX);
    TFeldBasis::SetX(value);
}

void TFeldGruppe::SetY(float value)
{
    if (value == PosY)
        return;
    ShiftMembersY(value - PosY);
    TFeldBasis::SetY(value);
}

namespace {

// Groups read inside groups: a file or a clipboard may nest them deeper than
// any user does by hand, and every level takes stack space.
constexpr int MaxGroupDepth = 500;
int GroupReadDepth = 0;

} // namespace

void TFeldGruppe::ReadMembers(TReader& reader, bool AsMembers)
{
    struct TDepth
    {
        TDepth()
        {
            if (GroupReadDepth >= MaxGroupDepth)
                throw EReadError();
            ++GroupReadDepth;
        }
        ~TDepth() { --GroupReadDepth; }
    } depth;
    const qint32 count = reader.ReadInteger();
    if (count < 0)
        throw EReadError();
    std::vector<std::unique_ptr<TFeldBasis>> read;
    for (qint32 i = 0; i < count; ++i) {
        std::unique_ptr<TFeldBasis> m = CreateFeldByTag(reader.ReadInteger(), View);
        if (AsMembers) {
            m->ReadMemberFrom(reader);
        } else {
            m->ReadFrom(reader);
            // an object field's stored object follows it inline
            auto* grafik = dynamic_cast<TFeldGrafik*>(m.get());
            if (grafik && LoadedContentVersion <= 16)
                grafik->ReadMemberGrafik(reader);
            else if (m->Typ == ftObjekt || (m->Typ == ftGrafik && LoadedContentVersion <= 16))
                reader.ReadBinaryValue([&](QIODevice& stream) { m->ReadAppendix(stream); });
        }
        read.push_back(std::move(m));
    }
    Glieder = std::move(read);
}

void TFeldGruppe::ReadFrom(TReader& reader)
{
    TFeldBasis::ReadFrom(reader);
    ReadMembers(reader, false);
}

void TFeldGruppe::ReadMemberFrom(TReader& reader)
{
    TFeldBasis::ReadMemberFrom(reader);
    ReadMembers(reader, true);
}

void TFeldGruppe::WriteMembers(TWriter& writer, bool WithProgress, bool InlineObjects)
{
    writer.WriteInteger(qint32(Glieder.size()));
    for (auto& m : Glieder) {
        if (WithProgress)
            m->WriteWithProgress(writer);
        else
            m->WriteTo(writer);
        // what the reader reads: the object of an object field inline
        if (InlineObjects && m->Typ == ftObjekt)
            writer.WriteBinaryValue([&](QIODevice& stream) { m->WriteAppendix(stream); });
    }
}

void TFeldGruppe::WriteTo(TWriter& writer)
{
    writer.WriteInteger(FeldTagOf(ftGruppe));
    WriteBase(writer);
    WriteMembers(writer, false, true);
}

void TFeldGruppe::WriteWithProgress(TWriter& writer)
{
    writer.WriteInteger(FeldTagOf(ftGruppe));
    WriteBase(writer);
    if (FeldHooks.ProgressStep)
        FeldHooks.ProgressStep();
    WriteMembers(writer, true, false);
}

int TFeldGruppe::GetProgressSteps() const
{
    int steps = 0;
    for (const auto& m : Glieder)
        steps += m->GetProgressSteps();
    return steps;
}

void TFeldGruppe::MoveBy(float dx, float dy)
{
    if (!EditPending)
        StartRect = QRectF(PosX, PosY, Width, Height);
    TFeldBasis::MoveBy(dx, dy);
}

void TFeldGruppe::ResizeBy(int handle, float dx, float dy)
{
    if (!EditPending)
        StartRect = QRectF(PosX, PosY, Width, Height);
    TFeldBasis::ResizeBy(handle, dx, dy);
}

void TFeldGruppe::FinishEdit()
{
    FinishEditEx(false);
}

void TFeldGruppe::FinishEditEx(bool mirrored)
{
    TFeldBasis::FinishEditEx(mirrored);
    const QRectF s = StartRect;
    for (auto& m : Glieder) {
        if (s.width() > 0) {
            m->SetWidth(float(std::round(m->Width / s.width() * Width)));
            m->SetX(float(std::round((m->PosX - s.x()) / s.width() * Width)) + PosX);
        }
        if (s.height() > 0) {
            m->SetHeight(float(std::round(m->Height / s.height() * Height)));
            m->SetY(float(std::round((m->PosY - s.y()) / s.height() * Height)) + PosY);
        }
    }
    StartRect.setWidth(0);
    StartRect.setHeight(0);
}

void TFeldGruppe::CollectFonts(QStringList& fonts) const
{
    for (const auto& m : Glieder)
        m->CollectFonts(fonts);
}

bool TFeldGruppe::UsesDatenFelder() const
{
    return std::any_of(Glieder.begin(), Glieder.end(), [](const auto& m) { return m->UsesDatenFelder(); });
}

bool TFeldGruppe::IsVariable() const
{
    return std::any_of(Glieder.begin(), Glieder.end(), [](const auto& m) { return m->IsVariable(); });
}

bool TFeldGruppe::HasOleObject() const
{
    return std::any_of(Glieder.begin(), Glieder.end(), [](const auto& m) { return m->HasOleObject(); });
}

void TFeldGruppe::AlignKeeping(bool Horizontal, const std::function<void()>& Align)
{
    const float before = Horizontal ? GetAbsX() : GetAbsY();
    Align();
    const float delta = (Horizontal ? GetAbsX() : GetAbsY()) - before;
    if (delta == 0)
        return;
    if (Horizontal)
        ShiftMembersX(delta);
    else
        ShiftMembersY(delta);
}

void TFeldGruppe::AlignLeftInBereich(bool) { AlignKeeping(true, [this] { TFeldBasis::AlignLeftInBereich(); }); }
void TFeldGruppe::AlignCenterHInBereich(bool) { AlignKeeping(true, [this] { TFeldBasis::AlignCenterHInBereich(); }); }
void TFeldGruppe::AlignRightInBereich(bool) { AlignKeeping(true, [this] { TFeldBasis::AlignRightInBereich(); }); }
void TFeldGruppe::AlignTopInBereich(bool) { AlignKeeping(false, [this] { TFeldBasis::AlignTopInBereich(); }); }
void TFeldGruppe::AlignCenterVInBereich(bool) { AlignKeeping(false, [this] { TFeldBasis::AlignCenterVInBereich(); }); }
void TFeldGruppe::AlignBottomInBereich(bool) { AlignKeeping(false, [this] { TFeldBasis::AlignBottomInBereich(); }); }

void TFeldGruppe::Draw(TMyGraphics& graphics)
{
    for (auto& m : Glieder)
        m->Draw(graphics);
    UpdateGeometry();
}

void TFeldGruppe::Assign(const TFeldBasis& other)
{
    AssignBase(other);
    if (const auto* g = dynamic_cast<const TFeldGruppe*>(&other))
        for (const auto& m : g->Glieder)
            if (auto copy = CloneFeld(*m))
                Glieder.push_back(std::move(copy));
}
