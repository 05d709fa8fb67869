// The program's start-up steps that benchmarks of dialogs and fields need:
// settings, controls, fill catalogues and the field kinds, as the program
// starts them, on Qt's offscreen platform.
#pragma once

#include "controls/ControlsStartup.h"
#include "document/FeldFactory.h"
#include "fills/FillsStartup.h"
#include "foundation/runtime/Basics.h"
#include "foundation/settings/RegistryHelpers.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/startup/ProductConstants.h"

#include <QByteArray>
#include <QDir>
#include <QString>

// Call before the QApplication is made: the offscreen platform.
inline void UseOffscreenPlatform()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Call once the QApplication is made.
inline void StartProgramForBenchmarks()
{
    InitBasics();
    InitRegistryHelpers();
    CentralStartup();
    ProductStartup();
    InitControls();
    LoadFillCatalogues();
    RegisterStandardFeldKinds();
    ProgramSettings.DlgAutoUpdate = true;
}

// Settings of a user who has started the program before, with the data root
// below Home: an existing data root, no update search and no printer
// warning, so that no question waits.
inline void PrepareReturningUserSettings(const QString& Home)
{
    OpenSettings(SettingsFileName);
    ProgramSettings.WarnKeinDrucker = false;
    ProgramSettings.RootPath = Home + QStringLiteral("/Daten-Root/");
    for (const char* Sub : {"Daten", "Layouts"})
        QDir().mkpath(ProgramSettings.RootPath + QLatin1String(Sub));
    SaveSettings();
    SaveRootPath();
    SettingsStore()->WriteInteger(QStringLiteral("Update"), QStringLiteral("Intervall"), 4);
    SettingsStore()->UpdateFile();
}
