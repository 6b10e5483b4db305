#pragma once

#include "Modules/CloudWebServices/CloudJobScheduler.h"
#include "Modules/CloudWebServices/CloudServiceConfig.h"
#include "Modules/CloudWebServices/DataDispatcher.h"
#include "Modules/CloudWebServices/SessionEventManager.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace VeltoEngine
{
namespace CloudWebService
{
class CloudEventInfo;
class ICloudServiceHandlerListener;
class IDownloadDoneCallback;
class WebFileDownloader;

// One online service of the player: its folder under the persistent data path, the event
// manager that gathers its events, the dispatcher that sends them, and its service files.
class CloudServiceHandler
{
public:
    enum ServiceType
    {
        kUnknownType = 0,
        kAnalytics = 1,
        kEditorAnalytics = 2
    };
    static const size_t kRestoreBufferSize = 2048;
    typedef std::vector<std::pair<std::string, std::string>> HeaderPairs;

    CloudServiceHandler();
    ~CloudServiceHandler();
    CloudServiceHandler(const CloudServiceHandler&) = delete;
    CloudServiceHandler& operator=(const CloudServiceHandler&) = delete;

    static const char* GetServiceName(int type);

    void SetServiceInfo(int type);
    // Not owned; null for none.
    void SetICloudServiceHandlerListener(ICloudServiceHandlerListener* listener) { m_Listener = listener; }
    // False when already initialised, and for a project id that is empty, absolute or holds
    // "/", "\" or "..": it becomes a folder name under the persistent data path.
    bool Initialize(const std::string& projectId);
    bool CloseService();

    bool StartEventHandler(const std::string& sessionHeader, int maxEvents, int expirySeconds);
    bool PauseEventHandler(bool flush);
    bool StopEventHandler();
    // Copies the configuration, replaces the request headers and starts the dispatcher.
    bool StartEventDispatcher(const CloudServiceConfig& config, const HeaderPairs& headers);
    bool PauseEventDispatcher();
    bool StopEventDispatcher();
    void ResetNetworkRetryIndex();
    bool QueueEvent(CloudEventInfo& event);

    // Service files, in the service folder while initialised. A file name that is empty, absolute
    // or holds "/", "\" or ".." is refused: false, and nothing is written or read.
    bool SaveFile(const std::string& fileName, const void* bytes, size_t length);
    bool SaveFile(const std::string& fileName, const std::string& text)
    {
        return SaveFile(fileName, text.data(), text.size());
    }
    bool RestoreDataFile(const std::string& fileName, std::string& text);
    // Reads the file as RestoreDataFile does through the service's job scheduler and tells the
    // listener (name, text, success). False when it cannot be scheduled.
    bool RestoreDataFileAsync(const std::string& fileName);
    // Queues a download into the file; downloads run one after the other. Takes the callback.
    bool SaveFileFromServer(const std::string& fileName, const std::string& url, const HeaderPairs& headers,
        IDownloadDoneCallback* callback);

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release closes the service and deletes it.
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    void OnExitPlayMode();
    void OnDidReloadMonoDomain();
    // Once per frame: the downloads, the event manager, the dispatcher. True: take me off the
    // per-frame list (not initialised, or the editor service).
    bool PlayerLoopHandler();

    int GetServiceType() const { return m_ServiceType; }
    bool IsInitialized() const { return m_Initialized; }
    const std::string& GetServiceFolder() const { return m_ServiceFolder; }
    const std::string& GetArchiveFolder() const { return m_ArchiveFolder; }
    SessionEventManager& GetEventManager() { return m_EventManager; }
    DataDispatcher& GetDispatcher() { return m_Dispatcher; }
    size_t GetQueuedDownloadCount() const { return m_Downloads.size(); }

    // Whether a text from outside may be one folder or file name inside the service folder.
    static bool IsSafePathComponent(const std::string& name);

private:
    bool InitServiceFolder();
    void HandleSaveFileWebRequestPlayerLoop();
    void ClearDownloads();
    static void ProcessAsyncFileRestore(void* userData);

    int m_ServiceType;
    std::string m_ProjectId;
    std::string m_ServiceName;
    std::string m_ServiceFolder;
    std::string m_ArchiveFolder;
    SessionEventManager m_EventManager;
    DataDispatcher m_Dispatcher;
    CloudServiceConfig m_Config;
    CloudJobScheduler m_Scheduler;
    char* m_RestoreBuffer;
    bool m_Initialized;
    std::atomic<int> m_RefCount;
    std::deque<WebFileDownloader*> m_Downloads;
    ICloudServiceHandlerListener* m_Listener;
};
} // namespace CloudWebService
} // namespace VeltoEngine
