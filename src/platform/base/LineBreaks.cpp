#include "platform/base/LineBreaks.h"

QString NormalizeLineBreaks(QStringView Text, QStringView Break)
{
    QString Out;
    Out.reserve(Text.size());
    for (qsizetype I = 0; I < Text.size();) {
        const int N = LineBreakLength(Text, I);
        if (N == 0) {
            Out += Text[I++];
        } else {
            Out += Break;
            I += N;
        }
    }
    return Out;
}
