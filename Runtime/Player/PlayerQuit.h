#pragma once

#include "Runtime/Core/ExportMacros.h"

// How the player is asked to stop. The host calls Quit from a thread of its own while the main
// loop reads the flags before and after each frame, so both flags are atomics.

// Sets the input manager's quit flag, or marks the player closing when no input manager exists
// yet (so the loop ends at its first pass without running a frame).
void RequestPlayerQuit();
// The input manager's quit flag, read safely from the host's threads.
bool IsInputManagerQuitting();
// Empties a manager slot so that a host call either finished with the old manager or finds none;
// the clean-up calls it before it deletes the manager.
void ClearManagerSlotForHostThreads(int slot);
// Once set, no further frame runs.
bool IsPlayerClosing();
void SetPlayerClosing(bool closing);

// The TV's home-hub key ended the game: the host entry returns 100 instead of 0.
void SetHomeHubKeyPushed(bool pushed);
bool IsHomeHubKeyPushed();
// 100 after the home-hub key, else 0.
int GetNormalQuitExitCode();

// The host's quit request: safe from any thread at any time; the loop sees it at its next check.
VELTO_EXPORT_C void Quit();
