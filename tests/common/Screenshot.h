// Grabs a widget and, when MV_SCREENSHOT_DIR names a folder, saves it there
// as <Name>.png, so that a change a user sees can be looked at; without the
// variable nothing is written.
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
