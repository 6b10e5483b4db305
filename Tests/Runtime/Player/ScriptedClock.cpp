#include "Tests/Runtime/Player/ScriptedClock.h"

double g_ScriptedNow = 0.0;
int g_ScriptedSleeps = 0;

namespace
{
double ScriptedNow()
{
    return g_ScriptedNow;
}

void ScriptedSleep(double seconds)
{
    ++g_ScriptedSleeps;
    g_ScriptedNow += seconds;
}
} // namespace

const TimeManagerClock kScriptedClock = { &ScriptedNow, &ScriptedSleep };
