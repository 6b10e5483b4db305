#pragma once

#include "Runtime/Core/Callbacks/CallbackArray.h"

class ClassRegistrationContext;

// Gathers the four callbacks of every statically linked module, so that the core runs each kind
// at its own moment without knowing which modules exist. Every kind runs in module order;
// clean-up is not reversed.
class ModuleManager
{
public:
    typedef void (*RegisterClassesCallback)(ClassRegistrationContext* context);
    typedef void (*ModuleCallback)();

    // Created on first use.
    static ModuleManager& Get();

    // Registers the statically linked modules once, runs the start-up records they added, then
    // the load callbacks. Every user calls it before invoking an array.
    void Load();
    bool IsLoaded() const { return m_Loaded; }

    // What a module entry point calls: its four callbacks, in this order.
    void RegisterModule(RegisterClassesCallback registerClasses, ModuleCallback registerInternalCalls,
        ModuleCallback initialize, ModuleCallback cleanup);
    void AddInitCallback(void (*callback)(ModuleManager& manager));

    CallbackArray& GetInitializeCallbacks() { return m_Initialize; }
    CallbackArrayWithArguments<ClassRegistrationContext*>& GetRegisterClassesCallbacks() { return m_RegisterClasses; }
    CallbackArray& GetRegisterInternalCallsCallbacks() { return m_RegisterInternalCalls; }
    CallbackArray& GetCleanupCallbacks() { return m_Cleanup; }

private:
    CallbackArray m_Initialize;
    CallbackArrayWithArguments<ClassRegistrationContext*> m_RegisterClasses;
    CallbackArray m_RegisterInternalCalls;
    CallbackArray m_Cleanup;
    CallbackArrayWithArguments<ModuleManager&> m_LoadCallbacks;
    bool m_Loaded = false;
};

// Calls the twenty module entry points in the fixed module order (defined with the module list).
void RegisterStaticallyLinkedModules();

// One statically linked module: its name and entry point, in module order.
struct StaticallyLinkedModule
{
    const char* name;
    void (*registerModule)();
};
const StaticallyLinkedModule* GetStaticallyLinkedModules(int& count);
