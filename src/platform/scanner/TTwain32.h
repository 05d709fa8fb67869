// Acquiring a picture from a scanner or camera. The program's scanner object
// keeps the list of sources, the chosen source and acquires one picture at a
// time; on Linux the devices are reached through SANE. A picture arrives as
// a bitmap with the resolution it was scanned at. Failures of a source
// raise ETwainError with the program's German texts and the condition text
// of what went wrong.
#pragma once
#include "platform/base/Exception.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

MV_DECLARE_EXCEPTION(ETwainError, Exception)

class TTwain32
{
public:
    // Starts the device layer; without it the object stays unloaded and
    // every operation does nothing.
    explicit TTwain32(const QString& ProductName);
    ~TTwain32();
    TTwain32(const TTwain32&) = delete;
    TTwain32& operator=(const TTwain32&) = delete;

    bool IsLoaded() const { return FLoaded; }
    const QString& ProductName() const { return FProductName; }

    // The names of all sources (made on first use; empty when unloaded).
    const QStringList& GetSources();
    // The current source's index in the list; -1 when unloaded or none.
    int GetSourceIndex();
    // Chooses a source; an index outside the list keeps the default source.
    void SetSourceIndex(int Index);

    // Acquires one picture from the current source into Target. True when a
    // picture was transferred (OnTransferDone is called then); false when
    // unloaded, or when the source closed without a picture (OnClosed).
    // Raises ETwainError when there is no source at all or the source fails,
    // and, with the German text of the picture limits, when the picture
    // would be larger than they allow.
    bool Acquire(QImage& Target);

    std::function<void()> OnClosed;
    std::function<void()> OnTransferDone;

    // "Es wurde kein Scanner und keine Kamera gefunden."
    static QString MsgNoSource();
    // The condition texts of failures, by condition code.
    static QString ConditionText(int Code);

private:
    QString FProductName;
    bool FLoaded = false;
    bool FSourcesMade = false;
    QStringList FSources;
    QStringList FSourceIds; // device names
    int FSourceIndex = -1;
};

// The program's one scanner object, made by the start-up with the product's
// name (or on first use) and freed at exit.
TTwain32& SharedTwain();
void CreateSharedTwain(const QString& ProductName);
void FreeSharedTwain();
