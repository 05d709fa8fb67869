// Areas of every sheet kind (three of each) that field records of the fuzz
// targets and of their seed files look their area up in, and the field
// kinds. Include from the one source file of a fuzz target or of the seed
// writer.
#pragma once

#include "document/TFeldBasis.h"
#include "document/TFeldBereich.h"

#include <QRectF>

#include <memory>
#include <vector>

// Every field kind, in the order the field target picks them by its first
// byte (the seeds of that target start with the kind's index here).
constexpr int FuzzFieldKinds[] = {ftGruppe, ftText,   ftSammel,  ftBild,       ftFlaeche,    ftForm,  ftLinie,     ftGrafik,
                                  ftObjekt, ftRahmen, ftTabelle, ftStrichcode, ftMengenText, ftShape, ftGrafikText};

class TFuzzBereich : public TFeldBereich
{
public:
    // An area of the sheet kind, at Rect (tenths of a millimetre), its
    // content 5 mm within.
    TFuzzBereich(int kind, int index, const QRectF& rect = QRectF(100, 100, 1200, 1200))
        : Kind(kind), Index(index), Rect(rect)
    {
    }
    QRectF GetRect() const override { return Rect; }
    QRectF GetDrawRect() const override { return GetRect(); }
    QRectF GetContentRect() const override { return Rect.adjusted(50, 50, -50, -50); }
    bool Contains(const TFeldBereich* other) const override { return other == this; }
    int GetSheetKind() const override { return Kind; }
    int GetIndex() const override { return Index; }
    int GetImageIndex() const override { return 0; }
    int Kind, Index;
    QRectF Rect;
};

class TFuzzLayout : public TFeldLayout
{
public:
    TFuzzLayout()
    {
        for (int k = 0; k < 7; ++k)
            for (int i = 0; i < 3; ++i)
                Areas.push_back(std::make_unique<TFuzzBereich>(k, i));
    }
    TFeldBereich* GetBereich(int kind, int index) override
    {
        if (kind < 0 || kind >= 7 || index < 0 || index >= 3)
            return nullptr;
        return Areas[size_t(kind * 3 + index)].get();
    }
    TFeldBereich* GetCurrentBereich(int number) override { return GetBereich(ReadingListIndex, number - 1); }
    std::vector<std::unique_ptr<TFuzzBereich>> Areas;
};
