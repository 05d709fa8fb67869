// The program's widget style: the platform's style, with the few pictures
// that the main window and its dialogs need at start-up decoded without
// Qt's search through every picture plugin of the system.
#pragma once

#include <QProxyStyle>

class TProgramStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Base: the style to show; nullptr takes the platform's default style.
    explicit TProgramStyle(QStyle* Base = nullptr);

    QIcon standardIcon(StandardPixmap Sp, const QStyleOption* Opt = nullptr,
                       const QWidget* W = nullptr) const override;
    void drawPrimitive(PrimitiveElement Element, const QStyleOption* Opt, QPainter* P,
                       const QWidget* W = nullptr) const override;
};
