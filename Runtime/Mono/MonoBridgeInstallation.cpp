#include "Runtime/Mono/MonoBridgeInstallation.h"
#include "Runtime/Core/Misc/UserAuthorizationManager.h"
#include "Runtime/Mono/UserAuthorizationDialogFactory.h"

#include "Runtime/Core/Strings/UTF16String.h"
#include "Runtime/Loading/LoadingRuntimeHooks.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoLivenessProvider.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptBehaviourBridge.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Mono/ScriptingWebMessageReceiver.h"
#include "Runtime/Objects/ObjectModel/ScriptingObjectBridge.h"
#include "Runtime/Objects/SceneGraph/GarbageCollectSharedAssets.h"
#include "Runtime/Objects/SceneGraph/ScriptBehaviourBridge.h"
#include "Runtime/Player/ApplicationInfo.h"
#include "Runtime/Player/WebScripting.h"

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

ScriptingStringPtr NewManagedString(const uint16_t* zeroTerminated)
{
    return reinterpret_cast<ScriptingStringPtr>(scripting_string_new(zeroTerminated));
}
const uint16_t* ManagedStringCharacters(ScriptingStringPtr string)
{
    return reinterpret_cast<const uint16_t*>(mono_string_chars(reinterpret_cast<MonoString*>(string)));
}
int ManagedStringLength(ScriptingStringPtr string)
{
    return mono_string_length(reinterpret_cast<MonoString*>(string));
}
const UTF16StringScriptingHooks s_StringHooks = { &NewManagedString, &ManagedStringCharacters, &ManagedStringLength };

// The preload thread reads scenes whose objects may build managed wrappers, so it joins the domain
// the main thread runs in for as long as it lives.
void* CurrentDomain()
{
    return mono_domain_get();
}
void AttachLoadingThread(void* domain)
{
    AttachScriptingThread(static_cast<MonoDomain*>(domain));
}
void DetachLoadingThread()
{
    DetachScriptingThread(0);
}
void RaiseLoadingArgumentException(const char* message)
{
    Scripting::RaiseArgumentException("%s", message);
}

// A script component produced from a file whose entry names its script gets its instance first,
// so that its fields are read into the script's layout.
void RebuildLoadedBehaviourScript(Object& behaviour, Object* script)
{
    if (script != nullptr && script->GetClassID() == kClassIDMonoScript)
        static_cast<MonoBehaviour&>(behaviour).SetScriptBeforeLoad(*static_cast<MonoScript*>(script));
}

// The script's callback is a delegate of (identifier, tracking enabled, error); what it throws is
// logged by the invocation.
void InvokeAdsIdDelegate(
    ScriptingObject* callback, const std::string& identifier, bool trackingEnabled, const std::string& error)
{
    ScriptingInvocation invocation(AsMono(callback), "Invoke");
    invocation.arguments.AddString(identifier);
    invocation.arguments.AddBoolean(trackingEnabled);
    invocation.arguments.AddString(error);
    invocation.Invoke();
}
} // namespace

void InstallMonoBridges()
{
    SetScriptingObjectBridge(&s_Bridge);
    SetScriptBehaviourBridge(&GetMonoScriptBehaviourBridge());
    SetWebMessageReceiver(&GetScriptingWebMessageReceiver());
    SetUTF16StringScriptingHooks(&s_StringHooks);
    SetManagedLivenessProvider(&GetMonoLivenessProvider());
    LoadingRuntimeHooks& loading = GetLoadingRuntimeHooks();
    loading.getCurrentDomain = &CurrentDomain;
    loading.attachThread = &AttachLoadingThread;
    loading.detachCurrentThread = &DetachLoadingThread;
    loading.raiseArgumentException = &RaiseLoadingArgumentException;
    SetRebuildBehaviourScriptFunction(&RebuildLoadedBehaviourScript);
    SetAdsIdDelegateInvoker(&InvokeAdsIdDelegate);
    SetUserAuthorizationDialogFactory(&GetScriptUserAuthorizationDialogFactory());
}

void UninstallMonoBridges()
{
    SetUserAuthorizationDialogFactory(nullptr);
    if (GetScriptingObjectBridge() == &s_Bridge)
        SetScriptingObjectBridge(nullptr);
    if (GetScriptBehaviourBridge() == &GetMonoScriptBehaviourBridge())
        SetScriptBehaviourBridge(nullptr);
    SetWebMessageReceiver(nullptr);
    SetUTF16StringScriptingHooks(nullptr);
    if (GetManagedLivenessProvider() == &GetMonoLivenessProvider())
        SetManagedLivenessProvider(nullptr);
    GetLoadingRuntimeHooks() = LoadingRuntimeHooks();
    SetRebuildBehaviourScriptFunction(nullptr);
    SetAdsIdDelegateInvoker(nullptr);
}
