#pragma once

#include "Runtime/Player/TimeManager.h"

// A wall clock that moves only when a test (or a sleep on it) moves it: now() answers
// g_ScriptedNow and sleep(s) adds s to it and counts the sleep.
extern double g_ScriptedNow;
extern int g_ScriptedSleeps;
extern const TimeManagerClock kScriptedClock;
