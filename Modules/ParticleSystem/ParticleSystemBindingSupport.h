#pragma once

// What the particle system's internal calls share: how a call finds its system and how a module
// setter brackets its write.
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Bindings/BoundObjectAccess.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"

typedef ReadOnlyScriptingObjectOfType<ParticleSystem> ScriptParticleSystem;

// Component calls: a missing system raises; the update in flight finishes before any read.
inline ParticleSystem* SyncedSystem(const ScriptParticleSystem& system)
{
    ParticleSystem* target = system.GetReference();
    if (target != nullptr)
        ParticleSystem::SyncJobs();
    return target;
}

// Module setters: a missing system is silently skipped; otherwise the update finishes first.
inline ParticleSystem* BeginModuleWrite(const ScriptParticleSystem& system)
{
    return system.GetPtr() != nullptr ? SyncedSystem(system) : nullptr;
}

// Every module write takes the system off the procedural path until it is next played from a stop.
inline void EndModuleWrite(ParticleSystem& system)
{
    system.GetState().invalidateProcedural = true;
}

// The wrapper of the object a stored reference names, or null when it names none.
template<class T>
MonoObject* ScriptingWrapperOf(const PPtr<T>& reference)
{
    return Scripting::ScriptingWrapperFor(static_cast<Object*>(static_cast<T*>(reference)));
}

// Element storage of a managed array of records (ScriptingArrayCount says how many it holds).
template<class T>
T* ScriptingArrayRecords(MonoArray* array)
{
    return array != nullptr ? reinterpret_cast<T*>(scripting_array_element_ptr(array, 0, sizeof(T))) : nullptr;
}

// A size from a script against an array's length: negative or too large means the whole array.
inline int ClampToArray(int size, int length)
{
    return size < 0 || size > length ? length : size;
}
