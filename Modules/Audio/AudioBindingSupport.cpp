#include "Modules/Audio/AudioBindingSupport.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Mono/CoreScriptingClasses.h"

FMOD::System* GetScriptKitSystem(const char* disabledMessage)
{
    AudioManager* manager = GetAudioManagerPtr();
    FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (system == nullptr && manager != nullptr && manager->IsAudioDisabled() && disabledMessage != nullptr)
        LogAudioScriptError(disabledMessage, 0);
    return system;
}

void LogAudioScriptError(const char* message, int instanceID)
{
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeError, instanceID);
}

void LogAudioScriptWarning(const char* message, int instanceID)
{
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeWarning, instanceID);
}

MonoObject* TakeCurveIntoManagedAnimationCurve(AnimationCurve* copy)
{
    if (copy == nullptr)
        return nullptr;
    MonoObject* managed = scripting_object_new(GetCoreScriptingClasses().animationCurve);
    if (managed != nullptr)
        ScriptingObjectWithIntPtrField<AnimationCurve>(managed).SetPtr(VELTO_NEW(AnimationCurve, kMemMono)(*copy));
    VELTO_DELETE(copy, kMemAudio);
    return managed;
}
