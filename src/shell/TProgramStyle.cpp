#include "shell/TProgramStyle.h"

#include <qdrawutil.h>
#include <QGroupBox>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

#include <algorithm>

// Qt reads a picture named by its file without a stated format by first
// loading every picture plugin of the system (with libraries such as TIFF,
// WebP, MNG and SVG) to ask each whether it reads the file. Some standard
// icons and the Fusion style's group-box frame are PNG files of Qt's own
// resources read that way, so the first menu bar or group box made the
// program pay for all plugins at start-up. Here those pictures come from
// Qt's built-in pictures or are decoded with their format named.

namespace {

// The Fusion style's group-box frame, decoded as PNG; null when this Qt has
// no such resource.
const QPixmap& FusionGroupBoxFrame()
{
    static const QPixmap Frame = [] {
        QImageReader Reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"),
                            "png");
        Reader.setAutoDetectImageFormat(false);
        return QPixmap::fromImage(Reader.read());
    }();
    return Frame;
}

} // namespace

TProgramStyle::TProgramStyle(QStyle* Base)
    : QProxyStyle(Base)
{
}

QIcon TProgramStyle::standardIcon(StandardPixmap Sp, const QStyleOption* Opt, const QWidget* W) const
{
    // The buttons that menu bars, tool bars and docked windows make when
    // they are created: the style's standard pixmaps of them are built in.
    switch (Sp) {
    case SP_ToolBarHorizontalExtensionButton:
    case SP_ToolBarVerticalExtensionButton:
    case SP_TitleBarCloseButton:
    case SP_TitleBarNormalButton:
    case SP_DockWidgetCloseButton:
        if (const QPixmap Pixmap = standardPixmap(Sp, Opt, W); !Pixmap.isNull())
            return QIcon(Pixmap);
        break;
    default: break;
    }
    return QProxyStyle::standardIcon(Sp, Opt, W);
}

void TProgramStyle::drawPrimitive(PrimitiveElement Element, const QStyleOption* Opt, QPainter* P,
                                  const QWidget* W) const
{
    // The Fusion frame of a group box: its picture stretched by its 6-pixel
    // border around the box below the title line (a box without title and
    // check box starts right at its top, apart from the style's margin).
    if (Element == PE_FrameGroupBox && Opt
        && baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0
        && !FusionGroupBoxFrame().isNull()) {
        constexpr int TopMargin = 3;
        const auto* Box = qobject_cast<const QGroupBox*>(W);
        int Top = TopMargin;
        if (!Box || Box->isCheckable() || !Box->title().isEmpty())
            Top += std::max(pixelMetric(PM_ExclusiveIndicatorHeight, Opt, W), Opt->fontMetrics.height());
        qDrawBorderPixmap(P, Opt->rect.adjusted(0, Top, 0, 0), QMargins(6, 6, 6, 6), FusionGroupBoxFrame());
        return;
    }
    QProxyStyle::drawPrimitive(Element, Opt, P, W);
}
