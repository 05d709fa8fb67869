// Grabs a widget and, when MV_SCREENSHOT_DIR names a folder, saves it there
// as <Name>.png, so that a change a user sees can be looked at; without the
// variable nothing is written.
#pragma once

#include <QDir>
#include <QImage>
#include <QWidget>

// Saves Picture as FileName in the folder MV_SCREENSHOT_DIR names; without
// the variable nothing is written.
inline void SaveScreenshotFile(const QImage& Picture, const QString& FileName)
{
    const QString Folder = qEnvironmentVariable("MV_SCREENSHOT_DIR");
    if (!Folder.isEmpty())
        Picture.save(QDir(Folder).filePath(FileName));
}

inline QImage SaveScreenshot(QWidget* W, const QString& Name)
{
    const QImage Picture = W->grab().toImage();
    SaveScreenshotFile(Picture, Name + QStringLiteral(".png"));
    return Picture;
}
