#pragma once

#include "Runtime/Core/ExportMacros.h"

// The whole run of the player on the host's thread: start-up, the splash, the frames until a quit
// is asked for, shut-down. 0 (or 100 after the home-hub key) for a normal end; 1 for a host, data,
// managed-runtime or player start-up failure; -1 when SDL or the graphics device cannot start.
int GameMain(const char* applicationPath, const char* storagePath);
// The host's entry, exported by the player library: GameMain itself.
VELTO_EXPORT_C int Game_Main(const char* applicationPath, const char* storagePath);
// The same between RuntimeInitialize and RuntimeCleanup, which GameMain adds around it.
int RunPlayer(const char* applicationPath, const char* storagePath);

// The start-up splash: 0 not started, 1 holding, 2 done.
enum StartupSplashState
{
    kSplashNotStarted = 0,
    kSplashHolding = 1,
    kSplashDone = 2
};
// Draws the splash once, holds it until 4.5 s after start-up, then loads the first scene; a quit
// asked for during the hold ends it without loading the scene.
int UpdateStartupSplash();
// How long the splash is held, counted from the engine's first time query.
extern const double kSplashHoldSeconds;
// Back to a fresh process's state; for tests.
void ResetStartupSplashForTests();
