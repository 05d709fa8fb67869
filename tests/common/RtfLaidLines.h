// The lines the page lays a rich text out in, as texts: each line's pieces
// joined and trimmed (a tab's piece holds no text).
#pragma once
#include "text/RtfLayout.h"

#include <QStringList>

#include <vector>

inline QStringList RtfLineTexts(const std::vector<TRtfLaidLine>& Lines)
{
    QStringList Texts;
    for (const TRtfLaidLine& L : Lines) {
        QString T;
        for (const TRtfLaidPiece& P : L.Pieces)
            T += P.Text;
        Texts << T.trimmed();
    }
    return Texts;
}
