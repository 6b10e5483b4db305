#include "Modules/VNET/VNETScriptingUpdater.h"
#include "Modules/VNET/VNETLibraryManager.h"
#include "Modules/VNET/VNETManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace VNET
{
namespace
{
void VNETScriptingUpdateHook()
{
    ScriptingUpdater::PlayerLoopUpdate();
}

// Looked up every frame: a reload of the scripts replaces the class, and the lookup is a few
// table reads.
MonoMethod* FindStaticUpdate()
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return nullptr;
    MonoClass* klass = manager->GetMonoClassWithAssemblyName(
        "NetworkIdentity", "VeltoEngine.Networking", "VeltoEngine.Networking.dll");
    return klass != nullptr ? mono_class_get_method_from_name(klass, "VNetStaticUpdate", 0) : nullptr;
}
} // namespace

void ScriptingUpdater::Init()
{
    gPlayerLoopCallbacks.slots[kPlayerLoopUDPTransportUpdate] = &VNETScriptingUpdateHook;
}

void ScriptingUpdater::Cleanup()
{
    gPlayerLoopCallbacks.slots[kPlayerLoopUDPTransportUpdate] = nullptr;
}

void ScriptingUpdater::PlayerLoopUpdate()
{
    // A library started from scripts with the polled model has no thread: its rounds run here.
    NetLibraryManager* library = VNETManager::GetOrNull();
    if (library != nullptr && library->GetGlobalConfig().ReactorModel == 2)
        library->Update();
    if (MonoMethod* method = FindStaticUpdate())
    {
        ScriptingInvocation invocation(method);
        invocation.Invoke();
    }
}
} // namespace VNET
