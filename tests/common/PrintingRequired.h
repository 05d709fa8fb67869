// Printing tests need a CUPS test queue (scripts/test runs a private one) and
// poppler's tools. Where one is missing a test skips, unless the run requires
// printing (MV_REQUIRE_PRINTING=1, as in continuous integration): there the
// same reason fails the test.
#pragma once
#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

inline bool PrintingRequired()
{
    return qEnvironmentVariable("MV_REQUIRE_PRINTING") == QLatin1String("1");
}

#define MV_SKIP_OR_FAIL_WITHOUT_PRINTING(Reason)                                                                \
    do {                                                                                                        \
        if (PrintingRequired())                                                                                 \
            FAIL() << (Reason) << " (printing is required: MV_REQUIRE_PRINTING=1)";                             \
        else                                                                                                    \
            GTEST_SKIP() << (Reason);                                                                           \
    } while (0)
