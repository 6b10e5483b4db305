#pragma once

#include <string>

// Services of higher layers that the bridge calls: the native plug-in loader, the platform's
// trust checks and the loading queue. Their owners install them at start-up; until then the
// defaults stand in: no plug-in exists, no file verifies and no load is pending.
struct MonoServices
{
    // The plug-in library file for a native library name, or null when there is no plug-in.
    const char* (*findAndLoadPlugin)(const char* name, void** libraryOut);
    // The engine assembly's digest check, and a file's signature check against its companion
    // file (the folder answer selects the built-in key).
    bool (*verifyEngineAssembly)(const std::string& path);
    bool (*verifySignedFile)(const std::string& path, const std::string& signaturePath, bool inRuntimeFolder);
    // Runs the loading queue until no asynchronous load is queued or running.
    void (*waitForAllAsyncOperations)();
};

MonoServices& GetMonoServices();
// Back to the defaults.
void ResetMonoServices();
