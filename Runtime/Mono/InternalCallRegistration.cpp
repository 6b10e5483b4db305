#include "Runtime/Mono/InternalCallRegistration.h"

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
    for (int index = 0; names[index] != nullptr; ++index)
    {
        if (s_NameObserver != nullptr)
            s_NameObserver(names[index]);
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
