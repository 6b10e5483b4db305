#include "Runtime/Mono/InternalCallRegistration.h"

#include "Runtime/Mono/MonoInitialization.h"
#include "Runtime/Mono/RawInternalCalls.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
RegistrarObserver s_Observer = nullptr;
BoundNameObserver s_NameObserver = nullptr;

typedef void (*Registrar)();
struct NamedRegistrar
{
    const char* group;
    Registrar registrar;
};

#define VELTO_REGISTRAR_ENTRY(group) { #group, &Export##group##Bindings },
const NamedRegistrar kCoreRegistrars[] = { VELTO_CORE_BINDING_REGISTRARS(VELTO_REGISTRAR_ENTRY) };
#undef VELTO_REGISTRAR_ENTRY
} // namespace

void SetRegistrarObserver(RegistrarObserver observer)
{
    s_Observer = observer;
}

void SetBoundNameObserver(BoundNameObserver observer)
{
    s_NameObserver = observer;
}

void RegisterInternalCallTable(const char* const* names, const void* const* functions)
{
    // The runtime keeps the table only once it has started (the player registers right after the
    // start); before that it would drop the table and leak the copies of its names.
    const bool runtimeKeepsThem = IsMonoRunning();
    for (int index = 0; names[index] != nullptr; ++index)
    {
        if (s_NameObserver != nullptr)
            s_NameObserver(names[index]);
        if (!runtimeKeepsThem)
            continue;
        if (IsRawInternalCall(names[index]))
            scripting_add_raw_internal_call(names[index], functions[index]);
        else
            scripting_add_internal_call(names[index], functions[index]);
    }
}

void RegisterCoreInternalCalls()
{
    for (const NamedRegistrar& entry : kCoreRegistrars)
    {
        if (s_Observer != nullptr)
            s_Observer(entry.group);
        entry.registrar();
    }
}

void RegisterAllInternalCalls()
{
    RegisterCoreInternalCalls();
    ModuleManager& modules = ModuleManager::Get();
    modules.Load();
    modules.GetRegisterInternalCallsCallbacks().Invoke();
}
