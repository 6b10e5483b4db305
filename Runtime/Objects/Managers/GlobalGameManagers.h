#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

class Object;

// Relative to the data folder. Inside the managers file the manager of context slot n is the
// object with local identifier n + 1; the assets file starts with the preload data.
extern const char* const kGlobalGameManagersPath;
extern const char* const kGlobalGameManagersAssetPath;

// First loading step: the settings the player needs before graphics exist. The empty string on
// success, else the reason.
VeltoStr PlayerLoadSettingsAndInput(const char* path);
// Second loading step: the slots of slotMask (bit n for slot n), then the preloaded assets and the
// rest of the assets file. The empty string on success, else the reason.
VeltoStr PlayerLoadGlobalManagers(const char* path, const char* assetsPath, unsigned slotMask);

// For every empty global slot whose class is registered: a fresh manager of that class.
void CreateMissingGlobalGameManagers();
// Puts a global manager into the slot of its exact class, replacing (with an error) another one.
void AssignGlobalGameManager(Object* manager);
// Exactly one manager of each global slot's class must be loaded: the complaints, also logged as
// one error; empty when all is well.
VeltoStr ValidateGlobalGameManagers();
