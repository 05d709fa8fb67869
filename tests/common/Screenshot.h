// Grabs a widget as the screen shows it; with MV_SCREENSHOT_DIR set the
// picture is also saved there as <Name>.png, so that a change a user sees
// can be looked at.
#pragma once

#include <QDir>
#include <QImage>
#include <QWidget>

inline QImage SaveScreenshot(QWidget* W, const QString& Name)
{
    const QImage Picture = W->grab().toImage();
    const QString Folder = qEnvironmentVariable("MV_SCREENSHOT_DIR");
    if (!Folder.isEmpty())
        Picture.save(QDir(Folder).filePath(Name + QStringLiteral(".png")));
    return Picture;
}
