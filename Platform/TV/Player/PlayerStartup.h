#pragma once

#include <string>

class LoadSceneOperation;

// The engine's way from an empty process to a loaded first scene and back, in the order the host
// entry calls it. Each failure prints its console line and returns false; nothing started so far
// is undone here (the host entry ends with RuntimeCleanup).

// Once per process: the main thread, the memory manager, the file system and the start-up
// registry of static objects.
void RuntimeInitialize();
// Does nothing unless RuntimeInitialize ran.
void RuntimeCleanup();
bool IsRuntimeInitialized();

// "resources/Data" below the application path, computed on the first call.
std::string SelectDataFolder();
// Forgets the folder computed by SelectDataFolder (the application path changed); for tests.
void ResetDataFolderForTests();

// The built-in resources file below the application, and the lower-case name of the extra
// resources, opened as their real paths.
void AddPathRemapsForBuiltinResources(const std::string& applicationPath);

// The engine without graphics, the optional archive over the data folder, and the settings and
// input managers of "globalgamemanagers".
bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationPath);
bool InitializeEngineNoGraphics();
// Engine graphics (once), then every global manager and its assets.
bool PlayerInitEngineGraphics(bool batchMode);
bool InitializeEngineGraphics(bool batchMode);
bool CleanupEngineGraphics();
// The engine's version and the revision it was built from, as the start-up line prints them.
const char* GetEngineVersionLine();

// Loads the first scene of the build settings synchronously as "level0"; async returns its
// operation instead.
LoadSceneOperation* PlayerStartFirstScene(bool async);
void PlayerLoadFirstScene();

// Tells every game object the player quits; false when a script cancelled it and forceQuit is off.
bool NotifyPlayerQuit(bool forceQuit);
// Stops the engine: false (and running again) only when the quit was cancelled.
bool PlayerCleanup(bool forceQuit);
void CleanupEngine();
