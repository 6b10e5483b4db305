#include "Modules/CloudWebServices/SessionEventManager.h"

#include "Modules/CloudWebServices/CloudEventInfo.h"
#include "Modules/CloudWebServices/CloudJobScheduler.h"
#include "Modules/CloudWebServices/CloudServiceClock.h"

namespace VeltoEngine
{
namespace CloudWebService
{
namespace
{
const int kNoActiveContainer = SessionEventManager::kContainerCount;
} // namespace

SessionEventManager::SessionEventManager()
    : m_State(kClosed)
    , m_MaxEvents(0)
    , m_ExpirySeconds(0)
    , m_Scheduler(nullptr)
    , m_Listener(nullptr)
    , m_ActiveIndex(kNoActiveContainer)
    , m_PendingEvents(0)
    , m_TimerArmed(false)
    , m_TimerId(0)
    , m_LastTimerId(0)
    , m_TimerStart(0.0)
{
}

SessionEventManager::~SessionEventManager() { }

bool SessionEventManager::Initialize(const std::string& archivePath, ICloudJobScheduler& scheduler)
{
    if (m_State != kClosed)
        return false;
    m_Scheduler = &scheduler;
    m_ActiveIndex.store(kNoActiveContainer);
    for (int index = 0; index < kContainerCount; ++index)
    {
        SessionContainer& container = m_Containers[index];
        container.ResetData();
        container.SetSlotIndex(static_cast<uint16_t>(index));
        container.SetOwner(this);
        container.SetArchivePath(archivePath);
    }
    m_State = kStopped;
    return true;
}

bool SessionEventManager::Start(const std::string& sessionHeader, int maxEvents, int expirySeconds)
{
    if (m_State == kClosed)
        return false;
    if (m_State == kStarted)
        return true;
    m_SessionHeader = sessionHeader;
    m_MaxEvents = maxEvents;
    m_ExpirySeconds = expirySeconds;
    DisarmTimer();
    m_TimerId = 0;
    m_LastTimerId = 0;
    m_State = kStarted;
    return true;
}

bool SessionEventManager::Pause(bool flush)
{
    if (m_State != kStarted)
        return false;
    m_State = kPaused;
    if (flush)
        FlushEvents();
    return true;
}

bool SessionEventManager::Stop()
{
    if (m_State != kStarted && m_State != kPaused)
        return false;
    m_State = kStopped;
    DisarmTimer();
    ArchivePendingEvents();
    return true;
}

bool SessionEventManager::Close()
{
    if (m_State == kClosed)
        return false;
    m_State = kClosed;
    DisarmTimer();
    return true;
}

bool SessionEventManager::IsStartedOrPaused() const
{
    return m_State == kStarted || m_State == kPaused;
}

SessionContainer* SessionEventManager::ActiveContainer()
{
    const int index = m_ActiveIndex.load();
    return index >= 0 && index < kContainerCount ? &m_Containers[index] : nullptr;
}

void SessionEventManager::FlushEvents()
{
    if (m_State == kClosed || m_Scheduler == nullptr)
        return;
    m_Scheduler->ScheduleJob(&FlushJobStatic, this);
}

void SessionEventManager::FlushJobStatic(void* userData)
{
    SessionEventManager& manager = *static_cast<SessionEventManager*>(userData);
    if (SessionContainer* active = manager.ActiveContainer())
    {
        manager.DisarmTimer();
        manager.ArchiveAndResetSessionContainer(*active);
    }
}

bool SessionEventManager::QueueEvent(CloudEventInfo& event)
{
    if (!IsStartedOrPaused() || m_Scheduler == nullptr)
        return false;
    m_PendingEvents.fetch_add(1);
    event.SetOwner(this);
    event.Retain();
    EventJob job = { this, &event, false };
    m_Scheduler->ScheduleJob(&ProcessEventQueueJobStatic, &job);
    event.Release();
    m_PendingEvents.fetch_sub(1);
    // An event no container could take is dropped: the caller hears so.
    return job.queued;
}

void SessionEventManager::ProcessEventQueueJobStatic(void* userData)
{
    EventJob& job = *static_cast<EventJob*>(userData);
    job.queued = job.manager->ProcessEventQueueJob(*job.event);
}

SessionContainer* SessionEventManager::CheckAndSetupActiveSessionContainer()
{
    if (SessionContainer* active = ActiveContainer())
        return active;
    for (int index = 0; index < kContainerCount; ++index)
    {
        SessionContainer& container = m_Containers[index];
        if (container.IsInUse())
            continue;
        container.SetInUse(true);
        container.GetSessionHeader().SetText(m_SessionHeader);
        int expected = kNoActiveContainer;
        m_ActiveIndex.compare_exchange_strong(expected, index);
        return &container;
    }
    return nullptr;
}

bool SessionEventManager::ProcessEventQueueJob(CloudEventInfo& event)
{
    SessionContainer* container = CheckAndSetupActiveSessionContainer();
    if (container == nullptr)
        return false;
    const std::string& groupData = event.GetGroupData();
    if (!groupData.empty())
    {
        if (container->GetGroupHeader().IsEmpty())
            container->GetGroupHeader().SetText(groupData);
        else if (container->GetGroupHeader().GetText() != groupData)
        {
            SessionContainerDoneArchiveIt(*container);
            container = CheckAndSetupActiveSessionContainer();
            if (container == nullptr)
                return false;
            container->GetGroupHeader().SetText(groupData);
        }
    }
    container->AddEvent(event);

    bool close = false;
    if (IsStartedOrPaused())
    {
        if ((event.GetFlags() & kCloudEventFlagHighPriority) != 0)
            close = true;
        else if ((event.GetFlags() & kCloudEventFlagCacheImmediately) != 0)
        {
            container->Archive();
            if (container->GetEventCount() == 1 && m_Listener != nullptr)
                m_Listener->OnSessionContainerArchived(*container);
        }
        if (!close && !container->IsExpiryTimerStarted())
            StartExpiryTimer(*container);
    }
    else
        close = m_PendingEvents.load() == 1;

    // A maximum of 0 or less is reached by every event: each goes out in a container of its own, so
    // a container never grows without bound waiting for a count it cannot reach.
    if (close || static_cast<long long>(container->GetEventCount()) >= m_MaxEvents)
        SessionContainerDoneArchiveIt(*container);
    return true;
}

void SessionEventManager::SessionContainerDoneArchiveIt(SessionContainer& container)
{
    DisarmTimer();
    ArchiveAndResetSessionContainer(container);
}

void SessionEventManager::ArchiveAndResetSessionContainer(SessionContainer& container)
{
    int expected = container.GetSlotIndex();
    m_ActiveIndex.compare_exchange_strong(expected, kNoActiveContainer);
    container.SetExpiryTimerStarted(false);
    container.SetExpiryTimerFired(false);
    if (container.IsDirty())
        container.Archive();
    if (m_Listener != nullptr && IsStartedOrPaused())
        m_Listener->OnSessionContainerArchivedAndReady(container);
    if (!container.IsHeld())
        container.ResetData();
}

void SessionEventManager::ArchivePendingEvents()
{
    if (m_PendingEvents.load() != 0)
        return;
    if (SessionContainer* active = ActiveContainer())
        ArchiveAndResetSessionContainer(*active);
}

void SessionEventManager::StartExpiryTimer(SessionContainer& container)
{
    m_TimerId = (container.GetFirstEventTime() << 16) | container.GetSlotIndex();
    container.SetExpiryTimerFired(false);
    container.SetExpiryTimerStarted(true);
    m_TimerArmed.store(true);
}

void SessionEventManager::PlayerLoopHandler()
{
    if (m_State != kStarted || !m_TimerArmed.load())
        return;
    const double now = GetCloudSecondsSinceStartup();
    if (m_TimerId != m_LastTimerId)
    {
        m_TimerStart = now;
        m_LastTimerId = m_TimerId;
    }
    const double elapsed = now - m_TimerStart;
    if (elapsed >= 0.0 && static_cast<int64_t>(elapsed) >= m_ExpirySeconds)
        HandleTimerExpired();
}

void SessionEventManager::HandleTimerExpired()
{
    DisarmTimer();
    const uint16_t index = SessionContainer::GetIndexFromDataId(m_LastTimerId);
    if (index >= kContainerCount)
        return;
    SessionContainer& container = m_Containers[index];
    container.SetExpiryTimerFired(true);
    ContainerJob job = { this, &container };
    if (m_Scheduler != nullptr)
        m_Scheduler->ScheduleJob(&OnTimerExpiredPerformArchiveJobStatic, &job);
}

void SessionEventManager::OnTimerExpiredPerformArchiveJobStatic(void* userData)
{
    ContainerJob& job = *static_cast<ContainerJob*>(userData);
    SessionContainer& container = *job.container;
    if (container.IsExpiryTimerStarted() && container.IsExpiryTimerFired() && job.manager->IsStartedOrPaused())
        job.manager->ArchiveAndResetSessionContainer(container);
}
} // namespace CloudWebService
} // namespace VeltoEngine
