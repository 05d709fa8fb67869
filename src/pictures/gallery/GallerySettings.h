// The settings of the online gallery, section "Galerie" of the settings
// file: the server's address, the name of the reply key and the pass phrase
// of the pictures. The values the gallery has always used are the defaults;
// they are written into the settings file when it has none, so that a
// changed server can be set there.
#pragma once

#include <QString>

struct TGallerySettings
{
    QString Server;     // the server's base address (HTTPS), ends in "/"
    QString ReplyKey;   // the name whose value in a reply echoes the command
    QString PassPhrase; // the pass phrase of the pictures' cipher
};

// The settings as the gallery uses them; read from the settings file on the
// first call. Tests may change them.
TGallerySettings& GallerySettings();
TGallerySettings DefaultGallerySettings();
// Reads the section again (with the defaults for what is missing) and
// writes the defaults of missing keys into the settings file.
void LoadGallerySettings();

// The gallery script's address and the prefix of every download.
QString GalleryBaseUrl();
QString GalleryDownloadPrefix();
