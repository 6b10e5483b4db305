#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

// Death tests start their child afresh ("threadsafe"), so that what earlier cases left in the process
// is not part of it, unless GTEST_DEATH_TEST_STYLE chooses otherwise: under qemu-arm the host cannot
// start an armhf program afresh without the emulator, and such a run chooses "fast" (a forked child).
inline void UseFreshDeathTestChildren()
{
    if (getenv("GTEST_DEATH_TEST_STYLE") == nullptr)
        GTEST_FLAG_SET(death_test_style, "threadsafe");
}

// Whether a death test's child holds nothing that earlier cases left: it is started afresh, or it is
// forked from a process that runs this one case alone (Tools/run-arm-tests.sh runs each case that
// skipped for want of it so).
inline bool DeathTestChildrenAreFresh()
{
    UseFreshDeathTestChildren();
    const char* style = getenv("GTEST_DEATH_TEST_STYLE");
    return style == nullptr || strcmp(style, "threadsafe") == 0
        || testing::UnitTest::GetInstance()->test_to_run_count() == 1;
}

// For a case whose death test's child must start with the process's first state (a registry built
// once per process, a clock's first call). The skip names the case, for the run that starts it alone.
#define VELTO_SKIP_WITHOUT_FRESH_CHILDREN()                                                                            \
    if (!DeathTestChildrenAreFresh())                                                                                  \
    GTEST_SKIP() << "needs a fresh death-test child: run "                                                             \
                 << testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() << "."                    \
                 << testing::UnitTest::GetInstance()->current_test_info()->name() << " alone"
