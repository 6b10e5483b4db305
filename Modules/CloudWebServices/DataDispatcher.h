#pragma once

#include "Modules/CloudWebServices/CloudServiceConfig.h"
#include "Modules/CloudWebServices/RestClient.h"
#include "Modules/CloudWebServices/SessionContainer.h"
#include "Modules/CloudWebServices/SessionEventManager.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace VeltoEngine
{
namespace CloudWebService
{
class ICloudJobScheduler;

// Sends one service's archived events to its events endpoint: one session container at a time,
// taken from the event manager when it closes one or read back from the archive, cut into JSON
// data blocks that are posted, retried after the configured waits, and purged once accepted;
// the container's folder is deleted when it is empty.
class DataDispatcher : public ISessionContainerArchiveListener, public IRestDownloaderListener
{
public:
    enum State
    {
        kClosed = 0,
        kStarted = 1,
        kPaused = 2,
        kStopped = 3
    };

    DataDispatcher();
    ~DataDispatcher() override;
    DataDispatcher(const DataDispatcher&) = delete;
    DataDispatcher& operator=(const DataDispatcher&) = delete;

    bool Initialize(const std::string& archivePath, char* buffer, size_t bufferSize, ICloudJobScheduler& scheduler);
    bool Start(const CloudServiceConfig& config);
    bool Pause();
    bool Stop();
    bool Close();
    void ResetNetworkRetryIndex();
    // Once per frame while started: polls the request and resends after a wait.
    void PlayerLoopHandler();

    void OnSessionContainerArchived(SessionContainer& container) override;
    void OnSessionContainerArchivedAndReady(SessionContainer& container) override;
    void OnRestDownloaderDone(RestDownloader& downloader) override;

    State GetState() const { return m_State; }
    WWWRestClient& GetRestClient() { return m_RestClient; }
    // Seconds of the wait before the next send, 0 when none.
    int32_t GetWaitSeconds() const { return m_WaitSeconds; }
    bool IsDispatching() const { return m_DispatchContainer != nullptr; }

private:
    bool IsStartedOrPaused() const { return m_State == kStarted || m_State == kPaused; }
    SessionContainer* FindSessionContainerToDispatch();
    void SetupSessionContainerToDispatch();
    bool PrepareSessionContainerForDispatching(SessionContainer& container);
    size_t PrepareDataBlock(SessionContainer& container);
    void SetupWebRequest();
    void PreformWebDispatch();
    void OnDataBlockConsumed();
    bool ReleaseDispatchSessionContainer(SessionContainer& container, bool report);
    void ResetDispatchSessionContainer(SessionContainer& container);
    void HandleDeleteFailure(SessionContainer& container);
    void SaveDirtyDispatchSessionContainer(SessionContainer& container);
    void StartWait(int32_t seconds);

    static void SetupJobStatic(void* userData);
    static void DispatchJobStatic(void* userData);
    static void ConsumedJobStatic(void* userData);

    State m_State;
    const CloudServiceConfig* m_Config;
    CloudServiceConfig m_DefaultConfig;
    std::string m_ArchivePath;
    ICloudJobScheduler* m_Scheduler;
    std::string m_FillingFolderName;
    char* m_Buffer;
    size_t m_BufferSize;
    size_t m_BlockEventCount;
    uint32_t m_RetryCount;
    uint32_t m_NetworkRetryIndex;
    double m_WaitStart;
    int32_t m_WaitSeconds;
    uint32_t m_ContinuousRequestCount;
    uint32_t m_DroppedFolderCount;
    WWWRestClient m_RestClient;
    RestDownloader m_Downloader;
    std::string m_BlockText;
    SessionContainer* m_DispatchContainer;
    bool m_Ready;
    SessionContainer m_RestoreContainer;
    std::map<std::string, uint32_t> m_FailedDeletions;
};
} // namespace CloudWebService
} // namespace VeltoEngine
