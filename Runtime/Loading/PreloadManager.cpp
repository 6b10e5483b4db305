#include "Runtime/Loading/PreloadManager.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Platform/PlatformTime.h"
#include "Runtime/Loading/AsyncUploadFences.h"
#include "Runtime/Loading/LoadingRuntimeHooks.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManagerOperation.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <climits>

namespace
{
PreloadManager* s_PreloadManager = nullptr;

const unsigned kPreloadThreadStackSize = 131072;
const int kPreloadThreadProcessor = 1;
const size_t kPreloadThreadTempAllocatorSize = 262144;

// The longest wait between the main thread's steps while it waits for loading (the player
// loop's own pause).
const int kSceneLoadingWaitMilliseconds = 10;

Object* ResolveCoroutineOwner(int instanceID)
{
    return InstanceIDToObject(instanceID);
}

int CoroutineOwnerInstanceID(Object* owner)
{
    return owner->GetInstanceID();
}
} // namespace

int GetTimeSliceForThreadPriority(int priority)
{
    switch (priority)
    {
    case kLowPriority:
        return 2;
    case kBelowNormalPriority:
        return 4;
    case kNormalPriority:
        return 10;
    case kHighPriority:
        return 50;
    default:
        return 4;
    }
}

PreloadManager::PreloadManager()
    : m_QueueSemaphore(VELTO_NEW(Semaphore, kMemThread)())
    , m_MainThreadWaiting(false)
    , m_Queue(kMemDynamicArray)
    , m_IntegrationQueue(kMemDynamicArray)
    , m_ScriptingDomain(nullptr)
    , m_Cancelled(false)
    , m_ThreadStarted(false)
{
    m_Thread.SetName("VeltoPreload");
    m_Thread.SetPriority(kBelowNormalPriority);
    AsyncOperation::SetOwnerResolver(&ResolveCoroutineOwner, &CoroutineOwnerInstanceID);
}

PreloadManager::~PreloadManager()
{
    Stop();
    // What a cancelled stop left unintegrated goes with the manager.
    for (PreloadManagerOperation* operation : m_IntegrationQueue)
        operation->Release();
    m_IntegrationQueue.clear();
    velto_delete(m_QueueSemaphore, kMemThread);
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    Mutex::AutoLock lock(m_Mutex);
    operation->Retain();
    m_Queue.push_back(operation);
    m_QueueSemaphore->Signal();
}

bool PreloadManager::IsLoadingOrQueued()
{
    Mutex::AutoLock lock(m_Mutex);
    return !m_Queue.empty() || !m_IntegrationQueue.empty();
}

PreloadManagerOperation* PreloadManager::PeekIntegrateQueue()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_IntegrationQueue.empty() ? nullptr : m_IntegrationQueue[0];
}

void PreloadManager::PushIntegrateQueue(PreloadManagerOperation* operation)
{
    Mutex::AutoLock lock(m_Mutex);
    m_IntegrationQueue.push_back(operation);
}

void PreloadManager::PopIntegrateQueue(PreloadManagerOperation* operation)
{
    Mutex::AutoLock lock(m_Mutex);
    if (!m_IntegrationQueue.empty() && m_IntegrationQueue[0] == operation)
        m_IntegrationQueue.erase(m_IntegrationQueue.begin());
}

void PreloadManager::SetThreadPriority(ThreadPriority priority)
{
    m_Thread.SetPriority(priority);
}

int PreloadManager::GetTimeSliceTimeout() const
{
    return GetTimeSliceForThreadPriority(m_Thread.GetPriority());
}

void PreloadManager::LaunchLoadingThreadIfNeeded(bool dontLaunch)
{
    if (m_Thread.IsRunning() || dontLaunch)
        return;
    {
        Mutex::AutoLock lock(m_Mutex);
        if (m_Queue.empty())
            return;
    }
    if (m_ThreadStarted)
        m_Thread.WaitForExit(false);
    LoadingRuntimeHooks& hooks = GetLoadingRuntimeHooks();
    m_ScriptingDomain = hooks.getCurrentDomain != nullptr ? hooks.getCurrentDomain() : nullptr;
    m_ThreadStarted = true;
    m_Thread.Run(&PreloadManager::Run, this, kPreloadThreadStackSize, kPreloadThreadProcessor);
}

void PreloadManager::UpdatePreloading()
{
    bool mustComplete = false;
    {
        Mutex::AutoLock lock(m_Mutex);
        for (PreloadManagerOperation* operation : m_Queue)
            mustComplete |= operation->MustCompleteNextFrame();
        for (PreloadManagerOperation* operation : m_IntegrationQueue)
            mustComplete |= operation->MustCompleteNextFrame();
    }
    if (mustComplete)
    {
        WaitForAllAsyncOperationsToComplete();
        return;
    }
    const int slice = GetTimeSliceTimeout();
    const double start = GetTimeSinceStartup();
    int remaining = slice;
    while (remaining >= 1 && UpdatePreloadingSingleStep(kUpdatePreloadingNormal, remaining))
        remaining = slice - static_cast<int>((GetTimeSinceStartup() - start) * 1000.0);
}

bool PreloadManager::UpdatePreloadingSingleStep(int flags, int milliseconds)
{
    LaunchLoadingThreadIfNeeded((flags & kUpdatePreloadingDontLaunchThread) != 0);
    if (AsyncUploadService* uploads = GetAsyncUploadService())
        uploads->TimeSlicedUpdate();
    PreloadManagerOperation* operation = PeekIntegrateQueue();
    if (operation == nullptr)
        return false;
    const int status = operation->GetStatus();
    if (!operation->IntegrateTimeSliced(milliseconds))
        return false;
    const bool activate = operation->GetAllowSceneActivation()
        || (flags & (kUpdatePreloadingDontLaunchThread | kUpdatePreloadingIgnoreSceneActivation)) != 0;
    if (status != PreloadManagerOperation::kPerformed || !activate)
        return false;

    PopIntegrateQueue(operation);
    operation->IntegrateMainThread();
    if (!operation->GetAllowParallelExecution())
        m_IntegrationDoneSemaphore.Signal();
    operation->SetStatus(PreloadManagerOperation::kDone);
    operation->InvokeCoroutine();
    operation->Release();
    return true;
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    const ThreadPriority saved = m_Thread.GetPriority();
    m_Thread.SetPriority(kHighPriority);
    while (IsLoadingOrQueued())
    {
        UpdatePreloadingSingleStep(kUpdatePreloadingIgnoreSceneActivation, INT_MAX);
        // The step that integrated the last operation leaves nothing to wait for: waiting anyway
        // would sit out the whole timeout, as no operation is left to signal its end.
        if (IsLoadingOrQueued())
            WaitForLoadingThreadStep();
    }
    m_Thread.SetPriority(saved);
}

void PreloadManager::WaitForLoadingThreadStep()
{
    // The flag is set before the status is read and the loading thread reads it after setting the
    // status, so either this sees the operation performed or the thread sees the flag and signals.
    // A signal nobody waited for only shortens a later step.
    m_MainThreadWaiting.store(true);
    PreloadManagerOperation* next = PeekIntegrateQueue();
    if (next == nullptr || next->GetStatus() != PreloadManagerOperation::kPerformed)
        m_PerformedSemaphore.WaitForSignal(kSceneLoadingWaitMilliseconds);
    m_MainThreadWaiting.store(false);
}

void* PreloadManager::Run(void* userData)
{
    PreloadManager& manager = *static_cast<PreloadManager*>(userData);
    GetMemoryManager().SetTempAllocatorSize(kPreloadThreadTempAllocatorSize);
    LoadingRuntimeHooks& hooks = GetLoadingRuntimeHooks();
    if (hooks.attachThread != nullptr && manager.m_ScriptingDomain != nullptr)
        hooks.attachThread(manager.m_ScriptingDomain);
    manager.m_ScriptingDomain = nullptr;
    for (;;)
    {
        manager.m_QueueSemaphore->WaitForSignal();
        GlobalCallbacks::Get().loadingThreadStep.Invoke();
        if (manager.m_Thread.IsQuitSignaled())
            break;
        manager.ProcessSingleOperation();
        GetMemoryManager().ThreadTempAllocFrameMaintenance();
    }
    if (hooks.detachCurrentThread != nullptr)
        hooks.detachCurrentThread();
    return nullptr;
}

PreloadManagerOperation* PreloadManager::PrepareProcessingPreloadOperation()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Queue.empty())
        return nullptr;
    size_t best = 0;
    for (size_t i = 1; i < m_Queue.size(); ++i)
        if (m_Queue[i]->GetPriority() > m_Queue[best]->GetPriority())
            best = i;
    PreloadManagerOperation* operation = m_Queue[best];
    m_Queue.erase(m_Queue.begin() + best);
    m_IntegrationQueue.push_back(operation);
    return operation;
}

void PreloadManager::ProcessSingleOperation()
{
    PreloadManagerOperation* operation = PrepareProcessingPreloadOperation();
    if (operation == nullptr)
        return;
    operation->Perform();
    const bool parallel = operation->GetAllowParallelExecution();
    operation->SetStatus(PreloadManagerOperation::kPerformed);
    if (m_MainThreadWaiting.load())
        m_PerformedSemaphore.Signal();
    if (!parallel)
        m_IntegrationDoneSemaphore.WaitForSignal();
}

void PreloadManager::Stop()
{
    m_Thread.SignalQuit();
    m_QueueSemaphore->Signal();
    if (!m_Cancelled)
    {
        while (m_Thread.IsRunning() || PeekIntegrateQueue() != nullptr)
        {
            UpdatePreloadingSingleStep(kUpdatePreloadingDontLaunchThread, INT_MAX);
            Thread::Sleep(0.01);
        }
    }
    else if (m_Thread.IsRunning())
    {
        // A thread waiting for the integration of an operation that allows no parallel work
        // would never wake: let it go.
        m_IntegrationDoneSemaphore.Signal();
    }
    if (m_ThreadStarted)
        m_Thread.WaitForExit(false);
    m_ThreadStarted = false;
    velto_delete(m_QueueSemaphore, kMemThread);
    m_QueueSemaphore = VELTO_NEW(Semaphore, kMemThread)();

    Mutex::AutoLock lock(m_Mutex);
    for (PreloadManagerOperation* operation : m_Queue)
    {
        operation->CleanupCoroutine();
        operation->Release();
    }
    m_Queue.clear();
    m_ScriptingDomain = nullptr;
}

PreloadManager& GetPreloadManager()
{
    if (s_PreloadManager == nullptr)
        s_PreloadManager = VELTO_NEW(PreloadManager, kMemManager)();
    return *s_PreloadManager;
}

PreloadManager* GetPreloadManagerPtr()
{
    return s_PreloadManager;
}

void StopPreloadManager()
{
    if (s_PreloadManager != nullptr)
        s_PreloadManager->Stop();
}

void CancelAndStopPreloadManager()
{
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->SetAbortLoading(true);
    if (s_PreloadManager != nullptr)
        s_PreloadManager->SetCancelled();
    StopPreloadManager();
}

void ReleasePreloadManager()
{
    if (s_PreloadManager == nullptr)
        return;
    s_PreloadManager->Stop();
    velto_delete(s_PreloadManager, kMemManager);
    s_PreloadManager = nullptr;
}
