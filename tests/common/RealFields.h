// What a field of each kind holds when tests and benchmarks open its
// dialog "on a real field": text-bearing kinds long German words, a table
// two rows, a graphic field the metafile at Metafile.
#pragma once

#include "document/TFeldBasis.h"
#include "document/TFeldGrafik.h"
#include "document/TFeldGrafikText.h"
#include "document/TFeldText.h"
#include "document/TMVL_FeldTabelle.h"

#include <QString>
#include <QStringList>

inline void GiveRealContent(TFeldBasis& Feld, const QString& Metafile)
{
    const QString Words = QStringLiteral("Donaudampfschifffahrt Größenverhältnisse");
    if (auto* Text = dynamic_cast<TFeldText*>(&Feld))
        Text->SetText(Words);
    else if (auto* Grafik = dynamic_cast<TFeldGrafikText*>(&Feld))
        Grafik->Text = QStringLiteral("Abc");
    else if (auto* Table = dynamic_cast<TMVL_FeldTabelle*>(&Feld)) {
        Table->FixedContent = true;
        Table->RowCount = 2;
        Table->Cells[0] = QStringList{Words};
    } else if (auto* Graphic = dynamic_cast<TFeldGrafik*>(&Feld))
        Graphic->SetGrafikDatei(Metafile);
}
