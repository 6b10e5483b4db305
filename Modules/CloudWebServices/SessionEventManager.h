#pragma once

#include "Modules/CloudWebServices/SessionContainer.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace VeltoEngine
{
namespace CloudWebService
{
class CloudEventInfo;
class ICloudJobScheduler;

// Told when a container was written for the first time while it is still being filled, and when
// it was closed; the second may take the container (setting its held flag) to send it.
class ISessionContainerArchiveListener
{
public:
    virtual void OnSessionContainerArchived(SessionContainer& container) = 0;
    virtual void OnSessionContainerArchivedAndReady(SessionContainer& container) = 0;
    virtual ~ISessionContainerArchiveListener() { }
};

// Gathers one service's queued events into its four session containers and closes a container
// (writing it and offering it to the listener) when it is full, when an event asks for it, when
// its expiry time has run out, or when the events are flushed or the manager is stopped.
class SessionEventManager
{
public:
    enum State
    {
        kClosed = 0,
        kStarted = 1,
        kPaused = 2,
        kStopped = 3
    };
    static constexpr int kContainerCount = 4;

    SessionEventManager();
    ~SessionEventManager();
    SessionEventManager(const SessionEventManager&) = delete;
    SessionEventManager& operator=(const SessionEventManager&) = delete;

    bool Initialize(const std::string& archivePath, ICloudJobScheduler& scheduler);
    bool Start(const std::string& sessionHeader, int maxEvents, int expirySeconds);
    bool Pause(bool flush);
    bool Stop();
    bool Close();
    void FlushEvents();
    // False in the closed and stopped states, and when no container was free to take the event.
    bool QueueEvent(CloudEventInfo& event);
    // Once per frame: runs the expiry timer while started.
    void PlayerLoopHandler();

    bool IsStartedOrPaused() const;
    State GetState() const { return m_State; }
    void SetArchiveListener(ISessionContainerArchiveListener* listener) { m_Listener = listener; }
    SessionContainer& GetContainer(int index) { return m_Containers[index]; }
    int GetActiveIndex() const { return m_ActiveIndex.load(); }

private:
    struct EventJob
    {
        SessionEventManager* manager;
        CloudEventInfo* event;
        bool queued;
    };
    struct ContainerJob
    {
        SessionEventManager* manager;
        SessionContainer* container;
    };

    static void ProcessEventQueueJobStatic(void* userData);
    static void FlushJobStatic(void* userData);
    static void OnTimerExpiredPerformArchiveJobStatic(void* userData);

    bool ProcessEventQueueJob(CloudEventInfo& event);
    SessionContainer* CheckAndSetupActiveSessionContainer();
    void SessionContainerDoneArchiveIt(SessionContainer& container);
    void ArchiveAndResetSessionContainer(SessionContainer& container);
    void ArchivePendingEvents();
    void StartExpiryTimer(SessionContainer& container);
    void HandleTimerExpired();
    void DisarmTimer() { m_TimerArmed.store(false); }
    SessionContainer* ActiveContainer();

    State m_State;
    int m_MaxEvents;
    int m_ExpirySeconds;
    std::string m_SessionHeader;
    ICloudJobScheduler* m_Scheduler;
    ISessionContainerArchiveListener* m_Listener;
    SessionContainer m_Containers[kContainerCount];
    std::atomic<int> m_ActiveIndex;
    std::atomic<int> m_PendingEvents;
    std::atomic<bool> m_TimerArmed;
    // (first-event time << 16) | slot index of the container whose expiry runs.
    uint64_t m_TimerId;
    uint64_t m_LastTimerId;
    double m_TimerStart;
};
} // namespace CloudWebService
} // namespace VeltoEngine
