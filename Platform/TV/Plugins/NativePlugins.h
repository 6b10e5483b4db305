#pragma once

// Native plug-ins: shared libraries a game ships for its scripts' native calls.

// Resolves a plug-in name to its library and loads it once; returns the resolved path, or ""
// when the plug-in cannot be used. `outHandle` (may be null) receives the library handle.
const char* FindAndLoadVeltoPlugin(const char* name, void** outHandle);
// Loads the plug-ins the build settings preload, right after the settings are read.
void PluginsInitializePreloadedPlugins();
// Calls each plug-in's unload entry and closes its library; once, at shut-down.
void UnloadAllPlugins();
