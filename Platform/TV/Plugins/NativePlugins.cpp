#include "Platform/TV/Plugins/NativePlugins.h"

// No plug-in loads yet: loading comes with the signature check that must come first.
const char* FindAndLoadVeltoPlugin(const char*, void** outHandle)
{
    if (outHandle != nullptr)
        *outHandle = nullptr;
    return "";
}

void PluginsInitializePreloadedPlugins() { }

void UnloadAllPlugins() { }
