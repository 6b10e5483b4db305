#pragma once

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

class MonoScript;
class MonoScriptCache;
class Coroutine;
class ObjectGUIState;
class AudioCustomFilter;
namespace FMOD
{
class DSP;
}

// The native side of every object whose behaviour is a managed script: script components,
// script assets and state machine behaviours. It links the object to its managed instance,
// joins the per-frame lists for the methods the script has, and calls the script's life cycle.
class MonoBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(MonoBehaviour, Behaviour)

    MonoBehaviour(MemLabelIdentifier label, ObjectCreationMode mode);
    ~MonoBehaviour() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void SmartReset() override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool GetNeedsPerObjectTypeTree() const override { return true; }

    // ---- stored form: the behaviour's fields, "m_Script", "m_Name", then the script's fields ----
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override;
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override;
    void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) override;
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override;
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override;
    void VirtualRedirectTransfer(SafeBinaryRead& transfer) override;
    // The engine data; answers the script reference read (or the current one when writing).
    template<class TransferFunction>
    PPtr<MonoScript> TransferEngineData(TransferFunction& transfer);
    // The engine data, the script fixed from it, then the managed instance's fields.
    template<class TransferFunction>
    void TransferEngineAndInstance(TransferFunction& transfer);
    int CalculateSupportedMessages() override;
    void WillDestroyComponent() override;
    void Deactivate(Velto::DeactivateOperation operation) override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    virtual bool DoGUI(int layoutType, int skinMode, int displayIndex);
    // Made on first use; null while the GUI module is not running.
    ObjectGUIState* GetObjectGUIState();
    // Bit d set: OnGUI runs for display d.
    int GetGUIDisplayTarget() const { return m_GUIDisplayTarget; }

    static void InitializeClass();
    static void CleanupClass();

    // ---- the managed side ----
    MonoObject* GetInstance() const { return reinterpret_cast<MonoObject*>(GetCachedScriptingObject()); }
    // The instance exists and still points back to a live native object.
    bool IsInstanceValid() const;
    void RebuildMonoInstance(MonoClass* klass, MonoObject* instance, MonoScript* script);
    void RebuildMonoInstance();
    void SetScript(const PPtr<MonoScript>& script, MonoObject* instance = nullptr);
    // A behaviour just produced by the loader takes its script and instance before its fields are
    // read; the script may not be in the id map yet, so reading it later finds the same script.
    void SetScriptBeforeLoad(MonoScript& script);
    void SetClass(MonoClass* klass, MonoObject* instance = nullptr);
    void SetScriptingDataFrom(MonoBehaviour& other);
    PPtr<MonoScript> GetScript() const { return m_Script; }
    MonoClass* GetClass() const;
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    const ScriptingMethodMono* GetMethodTable() const { return m_Methods; }
    void SetInstanceNULLAndCreateBackup();

    int GetScriptType() const;
    bool IsScriptableObject() const;
    bool IsStateMachineBehaviour() const;
    bool IsSharedBetweenAnimators() const;
    bool IsPersistentStateMachineBehaviour() const;
    bool ShouldRunBehaviour() const;
    bool ShouldRunScriptableObject() const;

    VeltoStr GetScriptClassName() const;
    VeltoStr GetScriptFullClassName() const;
    VeltoStr GetDebugDescription() const;

    // ---- calls ----
    MonoObject* CallMethodIfAvailable(int slot);
    bool CallMethodInactive(const ScriptingMethodMono& method);
    bool CallMethodInactive(const char* name);
    ScriptingMethodMono FindMethod(const char* name) const;
    MonoObject* InvokeMethodOrCoroutineChecked(
        const ScriptingMethodMono& method, MonoObject* argument, MonoObject** exception);
    Coroutine* InvokeMethodOrCoroutineChecked(const ScriptingMethodMono& method, MonoObject* argument);
    Coroutine* HandleCoroutineReturnValue(const ScriptingMethodMono& method, MonoObject* returned);
    static bool CanHandleNotifications(void* receiver, int messageID, MessageData& data);
    static void HandleNotifications(void* receiver, int messageID, MessageData& data);
    static MonoArray* RequiredComponentsOf(MonoClass* klass);

    // ---- life cycle ----
    void Start();
    static void DelayedStartCall(Object* object, void* userData);
    void CallUpdateMethod(int slot);
    void SetupAwake();
    void InvokeOnRenderObject();
    // OnRenderImage(source, destination) with the textures' wrappers (null for the screen); Start
    // runs first.
    void RenderImageFilter(Object* source, Object* destination);
    bool WillUnloadScriptableObject();
    // Lets go of the managed instance; an assembly reload does this for every behaviour before the
    // old assemblies are forgotten.
    void ReleaseMonoInstance();
    bool DidAwake() const { return m_DidAwake; }
    bool DidStart() const { return m_DidStart; }
    bool IsBeingDestroyed() const { return m_IsBeingDestroyed; }
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }

    // ---- coroutines ----
    Coroutine* CreateCoroutine(MonoObject* enumerator, const ScriptingMethodMono& method);
    Coroutine* StartCoroutine(const char* name, MonoObject* argument);
    MonoObject* StartCoroutineManaged(const char* name, MonoObject* argument);
    MonoObject* StartCoroutineManaged2(MonoObject* enumerator);
    void StopCoroutine(const char* name);
    void StopCoroutineFromEnumeratorManaged(MonoObject* enumerator);
    void StopCoroutineManaged(Coroutine* coroutine);
    void StopAllCoroutines();
    List<ListNode<Coroutine>>& GetActiveCoroutines() { return m_ActiveCoroutines; }

    // ---- audio filter hooks ----
    bool HaveAudioCallback() const;
    FMOD::DSP* GetOrCreateDSP();
    FMOD::DSP* GetDSP() const;
    void SetByPassOnDSP(bool bypass);
    // Joins the camera on the game object with OnRenderImage, when the script has one.
    void AddImageEffectToCamera();

    // Managed constructors of script components now running on the calling thread.
    static int GetMonoBehaviourInConstructor();

private:
    void SetupScriptingCache(MonoClass* klass, MonoScript* script);
    void RebuildMonoInstanceFromScriptChange(MonoClass* klass, MonoObject* instance);
    void DoScriptRebuildWarning();
    void CallAwake();
    void AddBehaviourCallbacksToManagers();
    void RemoveNodesFromLists();
    bool HasMethod(int slot) const { return m_Methods != nullptr && !m_Methods[slot].IsNull(); }
    MonoScript* GetLoadedScript() const;

    PPtr<MonoScript> m_Script;
    VeltoStr m_Name;
    MonoScriptCache* m_ScriptCache;
    const ScriptingMethodMono* m_Methods;
    List<ListNode<Coroutine>> m_ActiveCoroutines;
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    ListNode<MonoBehaviour> m_GUINode;
    ListNode<MonoBehaviour> m_RenderObjectNode;
    ObjectGUIState* m_GUIState;
    int m_GUIDisplayTarget;
    AudioCustomFilter* m_AudioCustomFilter;
    bool m_DidAwake;
    bool m_DidStart;
    bool m_UseGUILayout;
    bool m_IsBeingDestroyed;
};

void RegisterClass_MonoBehaviour();
