#pragma once

// Fills the scene load's hooks with the player's answers: the previous scene's unloading and the
// clean-up after a load (the world clean-up), the input reset, and the time manager's notice that
// a scene finished loading.
void InstallPlayerLoadSceneHooks();
