#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Core/Interfaces/IAudio.h"
#include "Runtime/Core/Interfaces/IIMGUI.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviourAnimationBinding.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/MonoScriptManager.h"
#include "Runtime/Mono/ScriptImageEffects.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Mono/SerializationCommandCache.h"
#include "Runtime/Objects/Managers/DelayedCallManager.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/ObjectModel/ScriptComponentDescriber.h"
#include "Runtime/Objects/SceneGraph/BehaviourManager.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

namespace
{
// Per thread, so that a constructor running on the loading thread does not show on the main one.
thread_local int t_MonoBehaviourInConstructor = 0;

// "probably <class>?" for a component whose script is loaded, or partly loaded on this thread.
std::string DescribeForSizeMismatch(Object& component)
{
    if (!component.IsDerivedFrom(kClassIDMonoBehaviour))
        return std::string();
    const int scriptID = static_cast<MonoBehaviour&>(component).GetScript().GetInstanceID();
    Object* script = InstanceIDToObjectPartiallyLoadedThreadSafe(scriptID, true);
    if (script == nullptr || script->GetClassID() != kClassIDMonoScript)
        return std::string();
    return std::string("probably ") + static_cast<MonoScript*>(script)->GetScriptFullClassName().c_str() + "?";
}

const float kStartCallDelay = -10.0f;
const int kStartCallModes = DelayedCallManager::kDelayedCallFixedStep | DelayedCallManager::kDelayedCallFrame
    | DelayedCallManager::kDelayedCallStartup;
} // namespace

IMPLEMENT_OBJECT_CLASS(MonoBehaviour)

void RegisterClass_MonoBehaviour()
{
    Object::RegisterInitializeClassCallback(kClassIDMonoBehaviour, &MonoBehaviour::RegisterClass,
        &MonoBehaviour::InitializeClass, nullptr, &MonoBehaviour::CleanupClass);
}

void MonoBehaviour::InitializeClass()
{
    Velto::GameObject::RegisterAllMessagesHandler(
        kClassIDMonoBehaviour, &MonoBehaviour::HandleNotifications, &MonoBehaviour::CanHandleNotifications);
    InitializeMonoBehaviourAnimationBindingInterface();
    InitializeSerializationCommandCache();
    SetScriptComponentDescriber(&DescribeForSizeMismatch);
}

void MonoBehaviour::CleanupClass()
{
    CleanupMonoBehaviourAnimationBindingInterface();
    CleanupSerializationCommandCache();
    SetScriptComponentDescriber(nullptr);
}

int MonoBehaviour::GetMonoBehaviourInConstructor()
{
    return t_MonoBehaviourInConstructor;
}

MonoBehaviour::MonoBehaviour(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_ScriptCache(nullptr)
    , m_Methods(nullptr)
    , m_UpdateNode(this)
    , m_FixedUpdateNode(this)
    , m_LateUpdateNode(this)
    , m_GUINode(this)
    , m_RenderObjectNode(this)
    , m_GUIState(nullptr)
    , m_GUIDisplayTarget(1)
    , m_AudioCustomFilter(nullptr)
    , m_DidAwake(false)
    , m_DidStart(false)
    , m_UseGUILayout(true)
    , m_IsBeingDestroyed(false)
{
}

MonoBehaviour::~MonoBehaviour()
{
    if (m_GUIState != nullptr)
    {
        // The module is cleaned up after every object is destroyed, so it is still here.
        if (IIMGUI* gui = GetIIMGUI())
            gui->DestroyObjectGUIState(m_GUIState);
        m_GUIState = nullptr;
    }
    m_ActiveCoroutines.clear();
}

bool MonoBehaviour::IsInstanceValid() const
{
    MonoObject* instance = GetInstance();
    return instance != nullptr && Scripting::GetCachedPtrFromScriptingWrapper(instance) != nullptr;
}

MonoScript* MonoBehaviour::GetLoadedScript() const
{
    Object* object = Object::IDToPointer(m_Script.GetInstanceID());
    return object != nullptr && object->GetClassID() == kClassIDMonoScript ? static_cast<MonoScript*>(object) : nullptr;
}

MonoClass* MonoBehaviour::GetClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
}

int MonoBehaviour::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized;
}

bool MonoBehaviour::IsScriptableObject() const
{
    const int type = GetScriptType();
    return m_ScriptCache != nullptr && (type == 1 || type == 2);
}

bool MonoBehaviour::IsStateMachineBehaviour() const
{
    return m_ScriptCache != nullptr && m_ScriptCache->isStateMachineBehaviour;
}

bool MonoBehaviour::IsSharedBetweenAnimators() const
{
    return m_ScriptCache != nullptr && m_ScriptCache->isSharedBetweenAnimators;
}

bool MonoBehaviour::IsPersistentStateMachineBehaviour() const
{
    return IsStateMachineBehaviour() && IsPersistent();
}

bool MonoBehaviour::ShouldRunBehaviour() const
{
    return !IsStateMachineBehaviour() || IsSharedBetweenAnimators() || !IsPersistent();
}

bool MonoBehaviour::ShouldRunScriptableObject() const
{
    return IsStateMachineBehaviour() ? ShouldRunBehaviour() : IsScriptableObject();
}

VeltoStr MonoBehaviour::GetScriptClassName() const
{
    Object::LockObjectCreation();
    Object* object = Object::IDToPointer(m_Script.GetInstanceID());
    VeltoStr name;
    if (object != nullptr && object->GetClassID() == kClassIDMonoScript)
        name = static_cast<MonoScript*>(object)->GetScriptClassName();
    Object::UnlockObjectCreation();
    if (!name.empty() || object != nullptr)
        return name;
    MonoClass* klass = GetClass();
    return klass != nullptr ? VeltoStr(scripting_class_get_name(klass)) : VeltoStr();
}

VeltoStr MonoBehaviour::GetScriptFullClassName() const
{
    Object::LockObjectCreation();
    Object* object = Object::IDToPointer(m_Script.GetInstanceID());
    VeltoStr name;
    const bool loaded = object != nullptr && object->GetClassID() == kClassIDMonoScript;
    if (loaded)
        name = static_cast<MonoScript*>(object)->GetScriptFullClassName();
    Object::UnlockObjectCreation();
    if (loaded)
        return name;
    MonoClass* klass = GetClass();
    if (klass == nullptr)
        return VeltoStr();
    const char* nameSpace = scripting_class_get_namespace(klass);
    if (nameSpace == nullptr || nameSpace[0] == 0)
        return scripting_class_get_name(klass);
    return VeltoStr(nameSpace) + "." + scripting_class_get_name(klass);
}

VeltoStr MonoBehaviour::GetDebugDescription() const
{
    return Format("id:%d, script:%s", GetInstanceID(), GetScriptClassName().c_str());
}

const char* MonoBehaviour::GetName() const
{
    if (Velto::GameObject* gameObject = GetGameObjectPtr())
        return gameObject->GetName();
    return m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    if (Velto::GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
    else
        m_Name = name;
}

// ---- building the managed side ----

void MonoBehaviour::ReleaseMonoInstance()
{
    if (GetInstance() != nullptr)
        SetCachedScriptingObject(nullptr);
    m_Methods = nullptr;
    if (m_ScriptCache != nullptr)
    {
        m_ScriptCache->Release();
        m_ScriptCache = nullptr;
    }
}

void MonoBehaviour::SetupScriptingCache(MonoClass* klass, MonoScript* script)
{
    MonoClass* scriptClass = script != nullptr ? script->GetClass() : klass;
    const int kind = script != nullptr ? (script->IsEditorScript() ? 1 : 0) : 2;
    m_ScriptCache = FindOrCreateMonoScriptCache(scriptClass, kind, this);
}

void MonoBehaviour::RebuildMonoInstance(MonoClass* klass, MonoObject* instance, MonoScript* script)
{
    ReleaseMonoInstance();
    SetupScriptingCache(klass, script);
    const int type = m_ScriptCache->scriptType;
    if (IsWorldPlaying() && !IsValidScriptType(type))
        DebugStringToFile(FormatScriptTypeError(type, GetScriptFullClassName().c_str()).c_str(), 0, __FILE__, __LINE__,
            kLogModeWarning, GetInstanceID());
    if (!IsValidScriptType(type))
        return;
    m_Methods = m_ScriptCache->methods.data();
    if (instance != nullptr)
    {
        Scripting::ConnectScriptingWrapperToObject(instance, this);
        return;
    }
    MonoObject* created = scripting_object_new(m_ScriptCache->klass);
    if (created == nullptr)
    {
        if (IsWorldPlaying())
            DebugStringToFile(
                Format("The script behaviour '%s' could not be instantiated!", GetScriptFullClassName().c_str())
                    .c_str(),
                0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    Scripting::ConnectScriptingWrapperToObject(created, this);
    MonoObject* exception = nullptr;
    ++t_MonoBehaviourInConstructor;
    scripting_object_invoke_default_constructor(created, &exception);
    --t_MonoBehaviourInConstructor;
    if (exception != nullptr)
        Scripting::LogException(exception, GetInstanceID(), std::string());
}

void MonoBehaviour::RebuildMonoInstance()
{
    RebuildMonoInstance(nullptr, nullptr, GetLoadedScript());
}

void MonoBehaviour::RebuildMonoInstanceFromScriptChange(MonoClass* klass, MonoObject* instance)
{
    if (IsAddedToManager())
        RemoveFromManager();
    RebuildMonoInstance(klass, instance, GetLoadedScript());
    if (IsAddedToManager())
        AddToManager();
}

void MonoBehaviour::DoScriptRebuildWarning()
{
    if (GetClass() != nullptr || !IsWorldPlaying())
        return;
    Velto::GameObject* gameObject = GetGameObjectPtr();
    DebugStringToFile(Format("The referenced script on this Behaviour (Game Object '%s') is missing!",
                          gameObject != nullptr ? gameObject->GetName() : "<null>")
                          .c_str(),
        0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
}

void MonoBehaviour::SetScript(const PPtr<MonoScript>& script, MonoObject* instance)
{
    if (script.GetInstanceID() == m_Script.GetInstanceID())
    {
        DoScriptRebuildWarning();
        return;
    }
    m_Script = script;
    MonoScript* loaded = GetLoadedScript();
    RebuildMonoInstanceFromScriptChange(loaded != nullptr ? loaded->GetClass() : nullptr, instance);
}

void MonoBehaviour::SetScriptBeforeLoad(MonoScript& script)
{
    m_Script = PPtr<MonoScript>(&script);
    RebuildMonoInstance(script.GetClass(), nullptr, &script);
}

void MonoBehaviour::SetClass(MonoClass* klass, MonoObject* instance)
{
    if (klass == nullptr)
    {
        DoScriptRebuildWarning();
        return;
    }
    MonoScript* script = GetMonoScriptManager().FindRuntimeScript(klass);
    if (script == nullptr)
    {
        RebuildMonoInstanceFromScriptChange(klass, instance);
        return;
    }
    if (IsValidScriptType(script->GetScriptType()))
    {
        if (script->GetClass() != nullptr)
        {
            SetScript(PPtr<MonoScript>(script), instance);
            return;
        }
        ErrorStringMsg("Instance of %s couldn't be created. All script needs to successfully compile first!",
            scripting_class_get_name(klass));
    }
    else
        ErrorStringMsg("Instance of %s couldn't be created. The the script class needs to derive from "
                       "ScriptableObject.",
            scripting_class_get_name(klass));
    RebuildMonoInstanceFromScriptChange(klass, instance);
}

void MonoBehaviour::SetScriptingDataFrom(MonoBehaviour& other)
{
    if (other.GetLoadedScript() != nullptr)
        SetScript(other.m_Script, nullptr);
    else
        SetClass(other.GetClass(), nullptr);
}

void MonoBehaviour::SetInstanceNULLAndCreateBackup()
{
    if (GetInstance() == nullptr)
        return;
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelAllCallDelayed(PPtr<Object>(this));
    ReleaseMonoInstance();
}

// ---- life cycle ----

void MonoBehaviour::CallAwake()
{
    m_DidAwake = true;
    if (!CallMethodInactive(m_Methods[kAwakeSlot]))
        SetEnabled(false);
}

void MonoBehaviour::SetupAwake()
{
    if (!ShouldRunBehaviour() || m_DidAwake || GetInstance() == nullptr || !IsActive())
        return;
    m_DidAwake = true;
    CallMethodIfAvailable(kAwakeSlot);
}

void MonoBehaviour::AddBehaviourCallbacksToManagers()
{
    MonoScript* script = GetLoadedScript();
    const int order = script != nullptr ? script->GetExecutionOrder() : 0;
    if (HasMethod(kUpdateSlot))
        GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
    if (HasMethod(kFixedUpdateSlot))
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
    if (HasMethod(kLateUpdateSlot))
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
    // No render manager exists in this player yet: OnRenderObject is called by nobody.
    if (HasMethod(kGUISlot))
    {
        IIMGUI* gui = GetIIMGUI();
        if (gui == nullptr)
            printf_console("OnGUI function detected on MonoBehaviour, but not called, because IMGUI module is "
                           "stripped.\n");
        else
        {
            m_GUIDisplayTarget = gui->QueryGUIDisplayTarget(reinterpret_cast<_MonoClass*>(GetClass()));
            gui->AddGUIScript(m_GUINode);
        }
    }
}

void MonoBehaviour::AddToManager()
{
    if (GetInstance() == nullptr || !ShouldRunBehaviour())
        return;
    if (HasMethod(kCoroutineStartSlot) || HasMethod(kCoroutineMainSlot))
        CallDelayed(&MonoBehaviour::DelayedStartCall, PPtr<Object>(this), kStartCallDelay, nullptr, 0.0f, nullptr,
            kStartCallModes);
    AddBehaviourCallbacksToManagers();
    if (!m_DidAwake)
    {
        CallAwake();
        if (!IsInstanceValid() || !GetEnabled())
            return;
    }
    if (HasMethod(kEnableSlot))
    {
        CallMethodIfAvailable(kEnableSlot);
        if (!IsInstanceValid() || !GetEnabled())
            return;
    }
    AddImageEffectToCamera();
    SetByPassOnDSP(false);
}

void MonoBehaviour::RemoveNodesFromLists()
{
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_RenderObjectNode.RemoveFromList();
}

void MonoBehaviour::RemoveFromManager()
{
    RemoveNodesFromLists();
    if (!ShouldRunBehaviour() || GetInstance() == nullptr)
        return;
    if (IsInstanceValid() && m_DidAwake && HasMethod(kDisableSlot))
        CallMethodInactive(m_Methods[kDisableSlot]);
    if (IsInstanceValid() && m_DidAwake && HasMethod(kDisableInternalSlot))
        CallMethodInactive(m_Methods[kDisableInternalSlot]);
    if (!IsInstanceValid())
        return;
    if (HasMethod(kCoroutineStartSlot) || HasMethod(kCoroutineMainSlot))
        if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
            manager->CancelCallDelayed(PPtr<Object>(this), &MonoBehaviour::DelayedStartCall);
    if (HasMethod(kRenderImageSlot))
        if (ScriptImageEffectHooks::RemoveFunction remove = GetScriptImageEffectHooks().removeEffect)
            remove(*this);
    SetByPassOnDSP(true);
}

void MonoBehaviour::AddImageEffectToCamera()
{
    ScriptImageEffectHooks::AddFunction add = GetScriptImageEffectHooks().addEffect;
    if (!HasMethod(kRenderImageSlot) || add == nullptr)
        return;
    // An engine assembly without the attribute classes marks no effect.
    const CoreScriptingClasses& classes = GetCoreScriptingClasses();
    const ScriptingMethodMono& method = m_Methods[kRenderImageSlot];
    const bool toLDR = classes.imageEffectTransformsToLDR != nullptr
        && scripting_method_has_attribute(method, classes.imageEffectTransformsToLDR);
    const bool opaque
        = classes.imageEffectOpaque != nullptr && scripting_method_has_attribute(method, classes.imageEffectOpaque);
    add(*this, toLDR, opaque);
}

void MonoBehaviour::RenderImageFilter(Object* source, Object* destination)
{
    if (!ShouldRunBehaviour() || GetInstance() == nullptr)
        return;
    Start();
    if (!IsInstanceValid() || !HasMethod(kRenderImageSlot))
        return;
    ScriptingInvocation invocation(GetInstance(), m_Methods[kRenderImageSlot]);
    invocation.objectInstanceIDContextForException = GetInstanceID();
    invocation.logException = true;
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(source));
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(destination));
    invocation.InvokeChecked();
}

void MonoBehaviour::Start()
{
    if (m_DidStart)
        return;
    m_DidStart = true;
    if (HasMethod(kCoroutineMainSlot))
        InvokeMethodOrCoroutineChecked(m_Methods[kCoroutineMainSlot], nullptr);
    if (m_Methods != nullptr && IsInstanceValid() && HasMethod(kCoroutineStartSlot))
        InvokeMethodOrCoroutineChecked(m_Methods[kCoroutineStartSlot], nullptr);
}

void MonoBehaviour::DelayedStartCall(Object* object, void*)
{
    static_cast<MonoBehaviour*>(object)->Start();
}

void MonoBehaviour::CallUpdateMethod(int slot)
{
    if (!ShouldRunBehaviour() || GetInstance() == nullptr)
        return;
    Start();
    if (IsInstanceValid())
        CallMethodIfAvailable(slot);
}

void MonoBehaviour::Update()
{
    CallUpdateMethod(kUpdateSlot);
}

void MonoBehaviour::FixedUpdate()
{
    CallUpdateMethod(kFixedUpdateSlot);
}

void MonoBehaviour::LateUpdate()
{
    CallUpdateMethod(kLateUpdateSlot);
}

void MonoBehaviour::InvokeOnRenderObject()
{
    if (GetInstance() == nullptr)
        return;
    Start();
    CallMethodIfAvailable(kRenderObjectSlot);
}

ObjectGUIState* MonoBehaviour::GetObjectGUIState()
{
    if (m_GUIState == nullptr)
    {
        if (IIMGUI* gui = GetIIMGUI())
            m_GUIState = gui->CreateObjectGUIState();
    }
    return m_GUIState;
}

bool MonoBehaviour::DoGUI(int layoutType, int skinMode, int displayIndex)
{
    IIMGUI* gui = GetIIMGUI();
    if (GetInstance() == nullptr || !HasMethod(kGUISlot) || gui == nullptr)
        return false;
    ObjectGUIState* state = GetObjectGUIState();
    if (state == nullptr)
        return false;
    Start();
    ScriptingMethodMono method = m_Methods[kGUISlot];
    return gui->MonoBehaviourDoGUI(displayIndex, *state, layoutType, skinMode, &method, PPtr<MonoBehaviour>(this));
}

void MonoBehaviour::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
        gameObject->SetSupportedMessagesDirty();
    if (GetInstance() != nullptr)
    {
        const bool active = gameObject != nullptr && gameObject->IsActive();
        if ((mode & 16) != 0 && active && ShouldRunBehaviour())
            CallMethodIfAvailable(kDidApplyAnimationPropertiesSlot);
        const bool willBeAdded = ShouldRunBehaviour() && GetEnabled() && active;
        if (!willBeAdded)
        {
            if (ShouldRunBehaviour() && !m_DidAwake && active)
            {
                CallAwake();
                if (!IsInstanceValid())
                    return;
            }
            else if (ShouldRunScriptableObject() && !m_DidAwake)
            {
                CallAwake();
                if (!IsInstanceValid())
                    return;
                if (HasMethod(kEnableSlot))
                    CallMethodInactive(m_Methods[kEnableSlot]);
                if (!IsInstanceValid())
                    return;
            }
        }
    }
    Super::AwakeFromLoad(mode);
}

void MonoBehaviour::SmartReset()
{
    Super::SmartReset();
    if (GetInstance() != nullptr && !IsWorldPlaying())
        CallMethodInactive("Reset");
}

void MonoBehaviour::Deactivate(Velto::DeactivateOperation operation)
{
    StopAllCoroutines();
    Super::Deactivate(operation);
}

void MonoBehaviour::WillDestroyComponent()
{
    if (m_IsBeingDestroyed)
    {
        DebugStringToFile("DestroyImmediate should not be called on the same game object when destroying a "
                          "MonoBehaviour",
            0, __FILE__, __LINE__, kLogModeScriptingError, GetInstanceID());
        return;
    }
    m_IsBeingDestroyed = true;
    Super::WillDestroyComponent();
    if (m_GUIState != nullptr)
    {
        if (IIMGUI* gui = GetIIMGUI())
            gui->ForgetObjectGUI(GetInstanceID());
    }
    if (GetInstance() == nullptr || !m_DidAwake)
        return;
    if (IsScriptableObject())
    {
        if (HasMethod(kDisableSlot))
            CallMethodInactive(m_Methods[kDisableSlot]);
        if (IsInstanceValid() && HasMethod(kDisableInternalSlot))
            CallMethodInactive(m_Methods[kDisableInternalSlot]);
    }
    if (IsInstanceValid() && HasMethod(kDestroySlot))
        CallMethodInactive(m_Methods[kDestroySlot]);
}

bool MonoBehaviour::WillUnloadScriptableObject()
{
    if (GetInstance() == nullptr || GetLoadedScript() == nullptr)
        return true;
    if (ShouldRunScriptableObject())
    {
        if (HasMethod(kDisableSlot))
            CallMethodInactive(m_Methods[kDisableSlot]);
        if (IsInstanceValid() && HasMethod(kDisableInternalSlot))
            CallMethodInactive(m_Methods[kDisableInternalSlot]);
    }
    return IsInstanceValid();
}

void MonoBehaviour::MainThreadCleanup()
{
    RemoveNodesFromLists();
    if (IAudio* audio = GetIAudio())
        if (m_AudioCustomFilter != nullptr)
            audio->DeleteAudioCustomFilter(m_AudioCustomFilter);
    m_AudioCustomFilter = nullptr;
    Super::MainThreadCleanup();
    // Released after the base class took the behaviour out of its managers (which may call
    // OnDisable through the method table).
    if (m_ScriptCache != nullptr)
    {
        m_Methods = nullptr;
        m_ScriptCache->Release();
        m_ScriptCache = nullptr;
    }
}

// ---- audio filter hooks ----

bool MonoBehaviour::HaveAudioCallback() const
{
    return HasMethod(kAudioFilterReadSlot);
}

FMOD::DSP* MonoBehaviour::GetOrCreateDSP()
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return nullptr;
    if (m_AudioCustomFilter == nullptr)
    {
        if (!HaveAudioCallback() || !IsActive())
            return nullptr;
        m_AudioCustomFilter = audio->CreateAudioCustomFilter(this);
    }
    return audio->GetOrCreateDSPFromCustomFilter(m_AudioCustomFilter);
}

FMOD::DSP* MonoBehaviour::GetDSP() const
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr || m_AudioCustomFilter == nullptr)
        return nullptr;
    return audio->GetDSPFromAudioCustomFilter(m_AudioCustomFilter);
}

void MonoBehaviour::SetByPassOnDSP(bool bypass)
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return;
    if (FMOD::DSP* dsp = GetOrCreateDSP())
        audio->SetBypassOnDSP(dsp, bypass);
}
