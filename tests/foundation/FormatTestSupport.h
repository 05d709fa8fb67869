// German number and date formats for the life of a test, the settings
// before it restored afterwards.
#pragma once
#include "foundation/runtime/RtlFunctions.h"

class GermanSettings
{
public:
    GermanSettings() : FSaved(FormatSettings()) { SetFormatSettings(TFormatSettings::German()); }
    ~GermanSettings() { SetFormatSettings(FSaved); }
    GermanSettings(const GermanSettings&) = delete;
    GermanSettings& operator=(const GermanSettings&) = delete;

private:
    TFormatSettings FSaved;
};
