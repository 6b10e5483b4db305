#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

// Death tests start their child afresh ("threadsafe"), so that what earlier cases left in the process
// is not part of it, unless GTEST_DEATH_TEST_STYLE chooses otherwise: under qemu-arm the host cannot
// start an armhf program afresh without the emulator, and such a run chooses "fast" (a forked child).
inline void UseFreshDeathTestChildren()
{
    if (getenv("GTEST_DEATH_TEST_STYLE") == nullptr)
        GTEST_FLAG_SET(death_test_style, "threadsafe");
}
