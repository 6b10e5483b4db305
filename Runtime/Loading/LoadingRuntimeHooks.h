#pragma once

// What loading asks of the managed runtime, which lives in a layer above: the preload thread
// attaches to the managed domain captured on the main thread and detaches when it ends, and the
// script calls of resources raise managed exceptions. The scripting bridge installs these; each
// left unset does nothing.
struct LoadingRuntimeHooks
{
    // The current managed domain on the main thread (null without a runtime).
    void* (*getCurrentDomain)() = nullptr;
    void (*attachThread)(void* domain) = nullptr;
    void (*detachCurrentThread)() = nullptr;
    // Raises a managed argument exception with the message; never returns when installed.
    void (*raiseArgumentException)(const char* message) = nullptr;
};

LoadingRuntimeHooks& GetLoadingRuntimeHooks();
