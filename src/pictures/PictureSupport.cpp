#include "pictures/PictureSupport.h"

#include "foundation/Basics.h"

#include <QDir>
#include <QCursor>
#include <QGuiApplication>
#include <QPalette>


namespace PictureSupport {

namespace {
QString& FolderStore()
{
    static QString folder;
    return folder;
}

ARGB SystemColor(quint32 index)
{
    // Windows system colour indices mapped to the palette roles that
    // correspond to them.
    QPalette palette;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        palette = QGuiApplication::palette();
    QPalette::ColorRole role = QPalette::Window;
    switch (index) {
    case 5: role = QPalette::Base; break;            // window background
    case 6: role = QPalette::Mid; break;             // window frame
    case 8: role = QPalette::Text; break;            // window text
    case 13: role = QPalette::Highlight; break;
    case 14: role = QPalette::HighlightedText; break;
    case 18: role = QPalette::ButtonText; break;
    case 15: role = QPalette::Button; break;
    case 16: role = QPalette::Dark; break;
    case 20: role = QPalette::Light; break;
    default: role = QPalette::Window; break;
    }
    const QColor c = palette.color(role);
    return MakeRGB(quint8(c.red()), quint8(c.green()), quint8(c.blue()));
}
} // namespace

ARGB ColorToARGB(quint32 color)
{
    if (color == 0x1FFFFFFFu || color == 0x10FFFFFFu)
        return 0;
    if (color & 0x80000000u)
        return SystemColor(color & 0xFFu);
    return MakeRGB(quint8(color & 0xFF), quint8((color >> 8) & 0xFF), quint8((color >> 16) & 0xFF));
}

TGPRectF AlignRectFIn(const TGPRectF& container, const TGPSizeF& size, int hAlign, int vAlign)
{
    TGPRectF r(container.X, container.Y, size.Width, size.Height);
    if (hAlign == 1)
        r.X = container.X + (container.Width - size.Width) / 2;
    else if (hAlign == 2)
        r.X = container.X + container.Width - size.Width;
    if (vAlign == 1)
        r.Y = container.Y + (container.Height - size.Height) / 2;
    else if (vAlign == 2)
        r.Y = container.Y + container.Height - size.Height;
    return r;
}

qint64 AvailPhysMemMB()
{
    return GetAvailPhysMemMB();
}

bool IsLowMemoryMachine()
{
    static const bool low = GetTotalPhysMemMB() <= 512;
    return low;
}

QString StandardPictureFolder()
{
    return FolderStore();
}

void SetStandardPictureFolder(const QString& folder)
{
    QString f = folder;
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    FolderStore() = f;
}

TWaitCursor::TWaitCursor()
{
    FActive = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (FActive)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

TWaitCursor::~TWaitCursor()
{
    if (FActive)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace PictureSupport
