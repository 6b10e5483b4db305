#pragma once

// The player's pause, focus and run-in-background state. A pause is requested (only a stereo
// device that lost its focus does so), the host loop then pauses and runs one more frame, and the
// player resumes when the device regains focus or the game asks to run in the background.
enum PlayerPause
{
    kPlayerRunning = 0,
    kPlayerPausing = 1,
    kPlayerPaused = 2
};

// Pauses or resumes time and the cursor, and with sendMessages tells the pause listeners and every
// game object ("OnApplicationPause"). Ignored before the build settings exist, for the current
// state, and for a request while paused.
void SetPlayerPause(PlayerPause pause, bool sendMessages);
// The audio module pauses with the player (any state but running); nothing without audio.
void SetPausePlayerAudio(PlayerPause pause);
PlayerPause GetPlayerPause();
// Tells every game object ("OnApplicationFocus"); losing the focus resets the input.
void SetPlayerFocus(bool focused);
// After the first scene: every game object hears the pause state and the screen's focus.
void PlayerInitState();
bool GetPlayerRunInBackground();
void SetPlayerRunInBackground(bool run);
// The cursor counts as inside the window while the mouse is on the screen.
void ProcessMouseInWindow();

// Back to running, for tests.
void ResetPlayerPauseForTests();
