#include "Runtime/Audio/AudioScriptingClasses.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingManager.h"

namespace
{
AudioScriptingClasses* s_AudioScriptingClasses = nullptr;

void ClearAudioScriptingClasses()
{
    VELTO_DELETE(s_AudioScriptingClasses, kMemScriptManager);
    s_AudioScriptingClasses = nullptr;
}
} // namespace

const AudioScriptingClasses& GetAudioScriptingClasses()
{
    if (s_AudioScriptingClasses == nullptr)
    {
        s_AudioScriptingClasses = VELTO_NEW(AudioScriptingClasses, kMemScriptManager)();
        s_AudioScriptingClasses->invokePCMReaderCallback
            = RequireMethod("VeltoEngine.dll", "VeltoEngine", "AudioClip", "InvokePCMReaderCallback_Internal");
        s_AudioScriptingClasses->invokePCMSetPositionCallback
            = RequireMethod("VeltoEngine.dll", "VeltoEngine", "AudioClip", "InvokePCMSetPositionCallback_Internal");
        s_AudioScriptingClasses->invokeOnAudioConfigurationChanged
            = RequireMethod("VeltoEngine.dll", "VeltoEngine", "AudioSettings", "InvokeOnAudioConfigurationChanged");
        SetupModuleScriptingClasses(nullptr, &ClearAudioScriptingClasses);
    }
    return *s_AudioScriptingClasses;
}
