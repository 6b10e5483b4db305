#include "Runtime/Mono/Coroutine.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/AsyncOperation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/CoroutineDownloadWait.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Objects/Managers/DelayedCallManager.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include <cstring>

namespace
{
const int kNextFrameMode = DelayedCallManager::kDelayedCallFrame | DelayedCallManager::kDelayedCallNextFrame;
const int kFixedStepMode = DelayedCallManager::kDelayedCallFixedStep;
const int kEndOfFrameMode = DelayedCallManager::kDelayedCallEndOfFrame;

bool Derives(MonoClass* klass, MonoClass* base)
{
    return klass != nullptr && base != nullptr && (klass == base || mono_class_is_subclass_of(klass, base, false));
}

// The first instance field in the object's layout: the one its base-most class with fields
// declares, so a request class that adds fields of its own, or none, still finds the pointer of
// the operation class it derives from.
MonoClassField* FirstInstanceField(MonoClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    if (MonoClassField* inherited = FirstInstanceField(mono_class_get_parent(klass)))
        return inherited;
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
    {
        if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) == 0)
            return field;
    }
    return nullptr;
}

// The first instance field of the engine's yield classes holds a native pointer or a float.
void* FirstFieldAddress(MonoObject* object)
{
    MonoClassField* field = FirstInstanceField(mono_object_get_class(object));
    return field != nullptr ? reinterpret_cast<char*>(object) + mono_field_get_offset(field) : nullptr;
}

template<typename T>
T ReadFirstField(MonoObject* object)
{
    T value {};
    if (void* address = FirstFieldAddress(object))
        memcpy(&value, address, sizeof(T));
    return value;
}

// The finalizer of a coroutine's managed wrapper runs on the runtime's finalizer thread and may
// release the coroutine while the main thread drops its last reference: which of the two deletes
// it is decided under this lock. Only the wrapper flag and the released flag are shared.
Mutex& OwnershipMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}

CoroutineDownloadHooks s_DownloadHooks = { nullptr, nullptr };

void CancelContinuations(MonoBehaviour& behaviour, DelayedCallManager::ShouldCancelCall* filter, void* data)
{
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCallDelayed(PPtr<Object>(&behaviour), &Coroutine::ContinueCoroutine, filter, data);
}
} // namespace

Coroutine::Coroutine()
    : m_ListNode(this)
    , m_CoroutineEnumerator(nullptr)
    , m_CoroutineEnumeratorGCHandle(0)
    , m_Behaviour(nullptr)
    , m_RefCount(1)
    , m_IsReferencedByMono(false)
    , m_DoneRunning(false)
    , m_Released(false)
    , m_WaitingFor(nullptr)
    , m_ContinueWhenFinished(nullptr)
    , m_AsyncOperation(nullptr)
{
}

Coroutine::~Coroutine()
{
    m_ListNode.RemoveFromList();
}

Coroutine* CoroutineFromManaged(MonoObject* managed)
{
    return managed != nullptr ? ReadFirstField<Coroutine*>(managed) : nullptr;
}

MonoObject* Coroutine::WrapForManaged()
{
    MonoClass* klass = GetCoreScriptingClasses().coroutine;
    MonoObject* managed = klass != nullptr ? scripting_object_new(klass) : nullptr;
    if (managed == nullptr)
        return nullptr;
    {
        Mutex::AutoLock lock(OwnershipMutex());
        m_IsReferencedByMono = true;
    }
    Coroutine* self = this;
    if (void* address = FirstFieldAddress(managed))
        memcpy(address, &self, sizeof(self));
    return managed;
}

bool Coroutine::InvokeMoveNext(MonoObject** exception)
{
    ScriptingInvocationNoArgs invocation(m_CoroutineEnumerator, m_MoveNext);
    invocation.objectInstanceIDContextForException = m_Behaviour != nullptr ? m_Behaviour->GetInstanceID() : 0;
    MonoObject* result = invocation.Invoke(exception);
    return *exception == nullptr && result != nullptr && *static_cast<bool*>(mono_object_unbox(result));
}

void Coroutine::Run()
{
    ++m_RefCount;
    MonoObject* exception = nullptr;
    const bool more = InvokeMoveNext(&exception);
    const int remembered = m_RefCount;
    CleanupCoroutine(this);
    if (remembered == 1 || exception != nullptr)
        return;
    if (!more)
    {
        Coroutine* waiter = m_ContinueWhenFinished;
        if (waiter != nullptr)
        {
            waiter->m_WaitingFor = nullptr;
            m_ContinueWhenFinished = nullptr;
            if (waiter->m_Behaviour != nullptr)
                waiter->Run();
            CleanupCoroutine(waiter);
        }
        return;
    }
    if (m_Behaviour != nullptr)
        ProcessCoroutineCurrent();
}

void Coroutine::Schedule(float delay, int mode)
{
    // The behaviour is running this coroutine, so it is live and entered in the id map.
    if (m_Behaviour != nullptr)
        CallDelayedForLiveObject(
            &Coroutine::ContinueCoroutine, *m_Behaviour, delay, this, 0.0f, &Coroutine::CleanupCoroutine, mode);
    else
        CallDelayed(
            &Coroutine::ContinueCoroutine, PPtr<Object>(), delay, this, 0.0f, &Coroutine::CleanupCoroutine, mode);
}

// The caller took the reference the continuation holds.
void Coroutine::ContinueNextFrame()
{
    Schedule(0.0f, kNextFrameMode);
}

void Coroutine::ProcessCoroutineCurrent()
{
    ScriptingInvocationNoArgs invocation(m_CoroutineEnumerator, m_Current);
    invocation.objectInstanceIDContextForException = m_Behaviour->GetInstanceID();
    MonoObject* exception = nullptr;
    MonoObject* current = invocation.Invoke(&exception);
    if (exception != nullptr)
        return;
    if (current != nullptr)
    {
        HandleIEnumerableCurrentReturnValue(current);
        return;
    }
    ++m_RefCount;
    ContinueNextFrame();
}

void Coroutine::HandleIEnumerableCurrentReturnValue(MonoObject* value)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    const CommonScriptingClasses& common = GetScriptingManager().GetCommonClasses();
    MonoClass* klass = mono_object_get_class(value);

    if (Derives(klass, core.waitForSeconds))
    {
        ++m_RefCount;
        Schedule(ReadFirstField<float>(value), kNextFrameMode);
        return;
    }
    if (Derives(klass, core.waitForFixedUpdate))
    {
        ++m_RefCount;
        Schedule(0.0f, kFixedStepMode);
        return;
    }
    if (Derives(klass, core.waitForEndOfFrame))
    {
        ++m_RefCount;
        Schedule(-1.0f, kEndOfFrameMode);
        return;
    }
    if (common.iEnumerator != nullptr && mono_class_is_assignable_from(common.iEnumerator, klass))
    {
        ++m_RefCount;
        Coroutine* nested = m_Behaviour->CreateCoroutine(value, ScriptingMethodMono());
        if (nested != nullptr)
        {
            nested->m_ContinueWhenFinished = this;
            m_WaitingFor = nested;
            return;
        }
        ContinueNextFrame();
        return;
    }
    if (Derives(klass, core.coroutine))
    {
        Coroutine* other = CoroutineFromManaged(value);
        if (other == nullptr || other->m_DoneRunning)
        {
            ContinueCoroutine(m_Behaviour, this);
            return;
        }
        if (other->m_ContinueWhenFinished != nullptr)
        {
            DebugStringToFile("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                              "can wait for another coroutine!",
                0, __FILE__, __LINE__, kLogModeLog, m_Behaviour->GetInstanceID());
            return;
        }
        other->m_ContinueWhenFinished = this;
        m_WaitingFor = other;
        ++m_RefCount;
        return;
    }
    if (core.www != nullptr && Derives(klass, core.www))
    {
        // No native download (disposed) or no web layer to wait with: the coroutine ends here.
        void* download = ReadFirstField<void*>(value);
        if (download == nullptr || s_DownloadHooks.wait == nullptr)
            return;
        ++m_RefCount;
        s_DownloadHooks.wait(download, &Coroutine::ContinueCoroutine, m_Behaviour, this, &Coroutine::CleanupCoroutine);
        return;
    }
    if (Derives(klass, core.asyncOperation))
    {
        ++m_RefCount;
        AsyncOperation* operation = ReadFirstField<AsyncOperation*>(value);
        if (operation == nullptr || operation->IsDone())
        {
            ContinueNextFrame();
            return;
        }
        if (operation->HasCoroutineCallback())
        {
            ErrorString("This asynchronous operation is already being yielded from another coroutine. An asynchronous "
                        "operation can only be yielded once.");
            ContinueNextFrame();
            return;
        }
        operation->SetCoroutineCallback(&Coroutine::ContinueCoroutine, m_Behaviour, this, &Coroutine::CleanupCoroutine);
        if (m_AsyncOperation != nullptr)
            m_AsyncOperation->Release();
        m_AsyncOperation = operation;
        m_AsyncOperation->Retain();
        return;
    }
    ++m_RefCount;
    ContinueNextFrame();
}

void Coroutine::ContinueCoroutine(Object* object, void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (object != nullptr && object == coroutine->m_Behaviour)
        coroutine->Run();
    else
        ErrorString("Coroutine continue failure");
}

void Coroutine::CleanupCoroutine(void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (--coroutine->m_RefCount > 0)
        return;
    coroutine->m_DoneRunning = true;
    if (Coroutine* waiter = coroutine->m_ContinueWhenFinished)
    {
        coroutine->m_ContinueWhenFinished = nullptr;
        waiter->m_WaitingFor = nullptr;
        CleanupCoroutine(waiter);
    }
    if (coroutine->m_WaitingFor != nullptr)
    {
        coroutine->m_WaitingFor->m_ContinueWhenFinished = nullptr;
        coroutine->m_WaitingFor = nullptr;
    }
    coroutine->m_ListNode.RemoveFromList();
    if (coroutine->m_AsyncOperation != nullptr)
    {
        coroutine->m_AsyncOperation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        coroutine->m_AsyncOperation->Release();
        coroutine->m_AsyncOperation = nullptr;
    }
    if (coroutine->m_CoroutineEnumeratorGCHandle != 0)
        scripting_gchandle_free(coroutine->m_CoroutineEnumeratorGCHandle);
    coroutine->m_CoroutineEnumeratorGCHandle = 0;
    coroutine->m_CoroutineEnumerator = nullptr;
    bool referencedByMono;
    {
        Mutex::AutoLock lock(OwnershipMutex());
        coroutine->m_Released = true;
        referencedByMono = coroutine->m_IsReferencedByMono;
    }
    // A wrapper still alive deletes the coroutine when it is finalized.
    if (!referencedByMono)
        VELTO_DELETE(coroutine, kMemMono);
}

void Coroutine::CleanupCoroutineGC(void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (coroutine == nullptr)
        return;
    {
        Mutex::AutoLock lock(OwnershipMutex());
        if (!coroutine->m_IsReferencedByMono)
            return;
        // Still running: the main thread deletes it when it finishes.
        if (!coroutine->m_Released)
        {
            coroutine->m_IsReferencedByMono = false;
            return;
        }
    }
    VELTO_DELETE(coroutine, kMemMono);
}

bool Coroutine::CompareCoroutineMethodName(void* userData, void* name)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    return !coroutine->m_CoroutineMethod.IsNull()
        && strcmp(scripting_method_get_name(coroutine->m_CoroutineMethod), static_cast<const char*>(name)) == 0;
}

bool Coroutine::CompareCoroutineEnumerator(void* userData, void* enumerator)
{
    return static_cast<Coroutine*>(userData)->m_CoroutineEnumerator == enumerator;
}

bool Coroutine::CompareCoroutineDirect(void* userData, void* other)
{
    return userData == other;
}

void Coroutine::Detach()
{
    m_ListNode.RemoveFromList();
    m_Behaviour = nullptr;
    if (m_WaitingFor != nullptr)
    {
        m_WaitingFor->m_ContinueWhenFinished = nullptr;
        m_WaitingFor = nullptr;
        CleanupCoroutine(this);
    }
    else if (m_AsyncOperation != nullptr)
        CleanupCoroutine(this);
}

// ---- starting and stopping, on the script component ----

Coroutine* MonoBehaviour::CreateCoroutine(MonoObject* enumerator, const ScriptingMethodMono& method)
{
    const CommonScriptingClasses& common = GetScriptingManager().GetCommonClasses();
    ScriptingMethodMono moveNext = scripting_object_get_virtual_method(enumerator, common.iEnumeratorMoveNext);
    ScriptingMethodMono current = scripting_object_get_virtual_method(enumerator, common.iEnumeratorCurrent);
    if (moveNext.IsNull() || current.IsNull())
    {
        if (!method.IsNull())
            DebugStringToFile(Format("Coroutine '%s' couldn't be started!", scripting_method_get_name(method)).c_str(),
                0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
        else
            DebugStringToFile("Coroutine couldn't be started!", 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
        return nullptr;
    }
    Coroutine* coroutine = VELTO_NEW(Coroutine, kMemMono)();
    coroutine->m_CoroutineEnumeratorGCHandle = scripting_gchandle_new(enumerator);
    coroutine->m_CoroutineEnumerator = enumerator;
    coroutine->m_CoroutineMethod = method;
    coroutine->SetMoveNextMethod(moveNext);
    coroutine->SetCurrentMethod(current);
    coroutine->m_Behaviour = this;
    m_ActiveCoroutines.push_back(coroutine->m_ListNode);
    coroutine->Run();
    if (coroutine->m_RefCount > 1)
    {
        Coroutine::CleanupCoroutine(coroutine);
        return coroutine;
    }
    Coroutine::CleanupCoroutine(coroutine);
    return nullptr;
}

Coroutine* MonoBehaviour::StartCoroutine(const char* name, MonoObject* argument)
{
    if (!IsActive())
    {
        ErrorStringMsg(
            "Coroutine '%s' couldn't be started because the the game object '%s' is inactive!", name, GetName());
        return nullptr;
    }
    ScriptingMethodMono method = FindMethod(name);
    if (method.IsNull())
    {
        ErrorStringMsg("Coroutine '%s' couldn't be started!", name);
        return nullptr;
    }
    return InvokeMethodOrCoroutineChecked(method, argument);
}

MonoObject* MonoBehaviour::StartCoroutineManaged(const char* name, MonoObject* argument)
{
    Coroutine* coroutine = StartCoroutine(name, argument);
    return coroutine != nullptr ? coroutine->WrapForManaged() : nullptr;
}

MonoObject* MonoBehaviour::StartCoroutineManaged2(MonoObject* enumerator)
{
    if (!IsActive())
    {
        ErrorStringMsg("Coroutine couldn't be started because the the game object '%s' is inactive!", GetName());
        return nullptr;
    }
    Coroutine* coroutine = CreateCoroutine(enumerator, ScriptingMethodMono());
    return coroutine != nullptr ? coroutine->WrapForManaged() : nullptr;
}

void MonoBehaviour::StopCoroutine(const char* name)
{
    CancelContinuations(*this, &Coroutine::CompareCoroutineMethodName, const_cast<char*>(name));
    for (ListNode<Coroutine>& node : m_ActiveCoroutines)
    {
        if (Coroutine::CompareCoroutineMethodName(node.GetData(), const_cast<char*>(name)))
        {
            node.GetData()->Detach();
            return;
        }
    }
}

void MonoBehaviour::StopCoroutineFromEnumeratorManaged(MonoObject* enumerator)
{
    if (enumerator == nullptr)
        return;
    CancelContinuations(*this, &Coroutine::CompareCoroutineEnumerator, enumerator);
    for (ListNode<Coroutine>& node : m_ActiveCoroutines)
    {
        if (node.GetData()->m_CoroutineEnumerator == enumerator)
        {
            node.GetData()->Detach();
            return;
        }
    }
}

void MonoBehaviour::StopCoroutineManaged(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    CancelContinuations(*this, &Coroutine::CompareCoroutineDirect, coroutine);
    coroutine->Detach();
}

void MonoBehaviour::StopAllCoroutines()
{
    if (m_ActiveCoroutines.empty())
        return;
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCallDelayed2(PPtr<Object>(this), &Coroutine::ContinueCoroutine, s_DownloadHooks.poll);
    while (!m_ActiveCoroutines.empty())
        m_ActiveCoroutines.front().GetData()->Detach();
}

CoroutineDownloadHooks SetCoroutineDownloadHooks(const CoroutineDownloadHooks& hooks)
{
    const CoroutineDownloadHooks previous = s_DownloadHooks;
    s_DownloadHooks = hooks;
    return previous;
}

const CoroutineDownloadHooks& GetCoroutineDownloadHooks()
{
    return s_DownloadHooks;
}
