/*
 * Keeps two tables of builders, indexed by type number, one for single outlines and one for
 * compound types. Registration puts a builder only into the table its number belongs to, so a type
 * is found in one of them at most. A lookup first runs the waiting registration, if there is one,
 * and then reads its slot.
 */
#include "shapes/ShapeDispatch.h"

#include <array>
#include <cstddef>
#include <utility>

using std::size_t;

namespace {

struct TDispatchTable
{
    std::array<TOutlineBuilder, ShapeTypeCount + 1> Outlines{};
    std::array<TCompoundBuilder, ShapeTypeCount + 1> Compounds{};
};

TDispatchTable& Table()
{
    // Built at the first call, so registrations made during static initialisation find it ready.
    static TDispatchTable T;
    return T;
}

// The registration that runs at the first lookup; null when none waits.
void (*PendingRegistration)() = nullptr;

void RunPendingRegistration()
{
    // The pointer is cleared before the call, so a lookup made inside Register does not start it
    // again.
    if (auto* Register = std::exchange(PendingRegistration, nullptr))
        Register();
}

bool InRange(int ShapeType)
{
    return ShapeType >= 1 && ShapeType <= ShapeTypeCount;
}

} // namespace

bool IsCompoundShapeType(int ShapeType)
{
    switch (ShapeType) {
    case 126:
    case 163:
    case 164:
    case 165:
    case 169:
    case 175:
    case 187:
    case 188:
    case 195:
    case 196:
        return true;
    default:
        return ShapeType >= 338 && ShapeType <= 381;
    }
}

void RegisterOutlineBuilder(int ShapeType, TOutlineBuilder Builder)
{
    if (InRange(ShapeType) && !IsCompoundShapeType(ShapeType))
        Table().Outlines[size_t(ShapeType)] = Builder;
}

void RegisterCompoundBuilder(int ShapeType, TCompoundBuilder Builder)
{
    if (InRange(ShapeType) && IsCompoundShapeType(ShapeType))
        Table().Compounds[size_t(ShapeType)] = Builder;
}

void RegisterBuildersOnFirstUse(void (*Register)())
{
    PendingRegistration = Register;
}

const TOutlineBuilder* FindOutlineBuilder(int ShapeType)
{
    RunPendingRegistration();
    if (!InRange(ShapeType))
        return nullptr;
    const TOutlineBuilder& B = Table().Outlines[size_t(ShapeType)];
    // An empty slot has a null Build. The pointer leads into the table itself, so a later
    // registration of the type shows through it.
    return B.Build ? &B : nullptr;
}

const TCompoundBuilder* FindCompoundBuilder(int ShapeType)
{
    RunPendingRegistration();
    if (!InRange(ShapeType))
        return nullptr;
    const TCompoundBuilder& B = Table().Compounds[size_t(ShapeType)];
    return B.Build ? &B : nullptr;
}

bool HasShapeBuilder(int ShapeType)
{
    return FindOutlineBuilder(ShapeType) || FindCompoundBuilder(ShapeType);
}
