// The shell's tests run inside the program's own application object, so that
// exceptions escaping event handlers take the program's path, and with the
// program-wide start-up that the main window relies on.
#include "common/TestApplication.h"
#include "controls/ControlsStartup.h"
#include "controls/TRichEditLayout.h"
#include "document/FeldFactory.h"
#include "foundation/runtime/Basics.h"
#include "foundation/startup/ProductConstants.h"
#include "foundation/settings/RegistryHelpers.h"
#include "shell/TMervaloApplication.h"
#include "text/RtfLayout.h"

#include <gtest/gtest.h>

namespace {

const bool Registered = [] {
    TestApplicationFactory() = [](int& Argc, char** Argv) -> QApplication* { return new TMervaloApplication(Argc, Argv); };
    return true;
}();

class TShellEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        InitBasics();
        InitRegistryHelpers();
        CentralStartup();
        ProductStartup();
        InitControls();
        // the rich edit breaks its lines where the page breaks them
        TRichEditLayout::SetLineStarts(&RtfBlockLineStarts);
        RegisterStandardFeldKinds();
    }
    void TearDown() override
    {
        ProductShutdown();
        CentralShutdown();
        DoneBasics();
    }
};

const auto* const Environment = ::testing::AddGlobalTestEnvironment(new TShellEnvironment);

} // namespace
