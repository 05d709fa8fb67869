#include "platform/base/SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// The palette colour that stands for system colour Index.
QColor SystemColor(int Index)
{
    QPalette palette;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        palette = QGuiApplication::palette();
    QPalette::ColorRole role = QPalette::Window;
    QPalette::ColorGroup group = QPalette::Active;
    switch (Index) {
    case 0: role = QPalette::Mid; break;               // scroll bar
    case 1: role = QPalette::Window; break;            // desktop
    case 2: role = QPalette::Highlight; break;         // active caption
    case 3: role = QPalette::Mid; break;               // inactive caption
    case 4: role = QPalette::Window; break;            // menu
    case 5: role = QPalette::Base; break;              // window
    case 6: role = QPalette::Shadow; break;            // window frame
    case 7: role = QPalette::WindowText; break;        // menu text
    case 8: role = QPalette::Text; break;              // window text
    case 9: role = QPalette::HighlightedText; break;   // caption text
    case 10: case 11: role = QPalette::Mid; break;     // borders
    case 12: role = QPalette::Dark; break;             // application workspace
    case 13: role = QPalette::Highlight; break;
    case 14: role = QPalette::HighlightedText; break;
    case 15: role = QPalette::Button; break;           // button face
    case 16: role = QPalette::Dark; break;             // button shadow
    case 17: role = QPalette::Text; group = QPalette::Disabled; break; // grey text
    case 18: role = QPalette::ButtonText; break;
    case 19: role = QPalette::WindowText; group = QPalette::Inactive; break;
    case 20: role = QPalette::Light; break;            // button highlight
    case 21: role = QPalette::Shadow; break;           // 3-D dark shadow
    case 22: role = QPalette::Midlight; break;         // 3-D light
    case 23: role = QPalette::ToolTipText; break;
    case 24: role = QPalette::ToolTipBase; break;
    case 26: role = QPalette::Link; break;             // hot light
    case 27: case 28: role = QPalette::Highlight; break;
    case 29: role = QPalette::Highlight; break;        // menu highlight
    case 30: role = QPalette::Window; break;           // menu bar
    default: role = QPalette::Window; break;
    }
    return palette.color(group, role);
}

} // namespace

quint32 PlatformColorRGB(quint32 Color)
{
    if (Color & 0x80000000u)
        return QColorToPlatformColor(SystemColor(int(Color & 0xFFu)));
    return Color & 0xFFFFFFu;
}

QColor PlatformColorToQColor(quint32 Color)
{
    const quint32 rgb = PlatformColorRGB(Color);
    return QColor(int(rgb & 0xFFu), int(rgb >> 8 & 0xFFu), int(rgb >> 16 & 0xFFu));
}

quint32 QColorToPlatformColor(const QColor& Color)
{
    return quint32(Color.red()) | quint32(Color.green()) << 8 | quint32(Color.blue()) << 16;
}
