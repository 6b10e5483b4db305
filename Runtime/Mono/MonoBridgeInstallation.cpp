#include "Runtime/Mono/MonoBridgeInstallation.h"

#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Objects/ObjectModel/ScriptingObjectBridge.h"

namespace
{
MonoObject* AsMono(ScriptingObjectPtr object)
{
    return reinterpret_cast<MonoObject*>(object);
}

class MonoScriptingObjectBridge : public ScriptingObjectBridge
{
public:
    uint32_t GCHandleNew(ScriptingObjectPtr object) override { return scripting_gchandle_new(AsMono(object)); }
    uint32_t GCHandleWeakNew(ScriptingObjectPtr object) override { return scripting_gchandle_weak_new(AsMono(object)); }
    ScriptingObjectPtr GCHandleGetTarget(uint32_t handle) override
    {
        return reinterpret_cast<ScriptingObjectPtr>(scripting_gchandle_get_target(handle));
    }
    void GCHandleFree(uint32_t handle) override { scripting_gchandle_free(handle); }
    void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, void* nativeObject) override
    {
        Scripting::SetCachedPtrOnScriptingWrapper(AsMono(wrapper), nativeObject);
    }
    void SetInstanceIDOnScriptingWrapper(ScriptingObjectPtr wrapper, int instanceID) override
    {
        Scripting::SetInstanceIDOnScriptingWrapper(AsMono(wrapper), instanceID);
    }
};

MonoScriptingObjectBridge s_Bridge;
} // namespace

void InstallMonoBridges()
{
    SetScriptingObjectBridge(&s_Bridge);
}

void UninstallMonoBridges()
{
    if (GetScriptingObjectBridge() == &s_Bridge)
        SetScriptingObjectBridge(nullptr);
}
