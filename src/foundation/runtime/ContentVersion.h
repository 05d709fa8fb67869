// Version numbers of the data the program writes, and of the data being read.
#pragma once

// Format number of layout documents and of the field clipboard.
inline constexpr int LayoutFormatVersion = 13;

// Content version written by this program into documents, undo snapshots and
// the field clipboard. Readers accept every older one.
inline constexpr int ContentVersion = 27;

// Format number and content version of the data being read right now. The
// document reader sets them from the file (a file below format 13 has no own
// content version: both equal its format number); the clipboard and the undo
// list set them to the current numbers. Record readers branch on them. They
// stay set until the next read.
extern int LoadedFormatVersion;
extern int LoadedContentVersion;


// Sets both read version values at once.
void SetLoadedVersions(int formatVersion, int contentVersion);
