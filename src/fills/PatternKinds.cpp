/*
 * Maps a pattern code to the pair of static functions that build that kind, one from a reader and
 * one as a copy. The registration routine runs through the codes, asks the switch for each pair
 * and hands it on to RegisterPatternKind. A new kind therefore needs its case in the switch and a
 * code no higher than ptLastKind.
 */
#include "fills/PatternKinds.h"

#include "fills/TPatternFlower.h"
#include "fills/TPatternRays.h"
#include "fills/TPatternStar.h"
#include "fills/TPatternStripes.h"
#include "fills/TPatternThreads.h"
#include "fills/TPatternTiles.h"
#include "fills/TPatternVichy.h"

bool StandardPatternKind(quint8 Code, TPatternReader& Reader, TPatternCopier& Copier)
{
    switch (Code) {
    case ptFlower:
        Reader = &TPatternFlower::CreateFromReader;
        Copier = &TPatternFlower::CreateCopy;
        return true;
    case ptStar:
        Reader = &TPatternStar::CreateFromReader;
        Copier = &TPatternStar::CreateCopy;
        return true;
    case ptCircles:
        Reader = &TPatternCircles::CreateFromReader;
        Copier = &TPatternCircles::CreateCopy;
        return true;
    case ptRays:
        Reader = &TPatternRays::CreateFromReader;
        Copier = &TPatternRays::CreateCopy;
        return true;
    case ptStripes:
        Reader = &TPatternStripes::CreateFromReader;
        Copier = &TPatternStripes::CreateCopy;
        return true;
    case ptThreads:
        Reader = &TPatternThreads::CreateFromReader;
        Copier = &TPatternThreads::CreateCopy;
        return true;
    case ptTiles:
        Reader = &TPatternTiles::CreateFromReader;
        Copier = &TPatternTiles::CreateCopy;
        return true;
    case ptVichy:
        Reader = &TPatternVichy::CreateFromReader;
        Copier = &TPatternVichy::CreateCopy;
        return true;
    case ptTartan:
        Reader = &TPatternTartan::CreateFromReader;
        Copier = &TPatternTartan::CreateCopy;
        return true;
    default: return false;
    }
}

void RegisterStandardPatternKinds()
{
    // A code without a case is skipped, so gaps in the numbering do no harm. Code is a quint8, so
    // the loop ends only while ptLastKind stays below 255.
    for (quint8 Code = 1; Code <= ptLastKind; ++Code) {
        // Declared afresh in each pass because both are moved from on registration.
        TPatternReader Reader;
        TPatternCopier Copier;
        if (StandardPatternKind(Code, Reader, Copier))
            RegisterPatternKind(Code, std::move(Reader), std::move(Copier));
    }
}
