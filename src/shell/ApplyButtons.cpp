/*
 * Builds the three buttons as children of the given parent, which then owns them, and leaves
 * layout and signal connections to the caller.
 */
#include "shell/ApplyButtons.h"

#include <QPushButton>

TApplyButtons MakeApplyButtons(QWidget* Parent)
{
    const auto Named = [Parent](const QString& Caption, const QString& Name) {
        auto* Button = new QPushButton(Caption, Parent);
        Button->setObjectName(Name);
        return Button;
    };
    // Aggregate initialisation: the order must match Apply, Discard, Help in the struct.
    TApplyButtons B{Named(QStringLiteral("&Übernehmen"), QStringLiteral("BtnUebernehmen")),
                    Named(QStringLiteral("&Verwerfen"), QStringLiteral("BtnVerwerfen")),
                    Named(QStringLiteral("&Hilfe"), QStringLiteral("BtnHilfe"))};
    B.Apply->setDefault(true);
    return B;
}
