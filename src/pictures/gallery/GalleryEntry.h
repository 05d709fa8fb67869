// The entry to the online gallery from the picture dialog: the question
// before the first connection of a run, the connection test before every
// use, the catalogue loaded once per run, then the gallery dialog.
#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

// Stream, ThemeName and PictureName carry the current choice in and the new
// one out; true when a picture was loaded.
bool ChooseGalleryPicture(QByteArray& Stream, QString& ThemeName, QString& PictureName, QWidget* Parent = nullptr);
