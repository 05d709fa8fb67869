// Grabs a widget into MV_SCREENSHOT_DIR (or the temporary folder) as
// <Name>.png, so that a change a user sees can be looked at.
#pragma once

#include <QDir>
#include <QImage>
#include <QWidget>

inline QImage SaveScreenshot(QWidget* W, const QString& Name)
{
    const QImage Picture = W->grab().toImage();
    const QString Folder = qEnvironmentVariable("MV_SCREENSHOT_DIR", QDir::tempPath());
    Picture.save(QDir(Folder).filePath(Name + QStringLiteral(".png")));
    return Picture;
}
