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
