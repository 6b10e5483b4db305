#include "Modules/CloudWebServices/DataDispatcher.h"

#include "Modules/CloudWebServices/CloudEventInfo.h"
#include "Modules/CloudWebServices/CloudJobScheduler.h"
#include "Modules/CloudWebServices/CloudServiceClock.h"
#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/Core/Identifiers/Hash128.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Files/FileSystemEntry.h"

#include <set>

namespace VeltoEngine
{
namespace CloudWebService
{
namespace
{
// The wait after a failure when the configuration names no time-outs.
const int32_t kDefaultRetryWaitSeconds = 60;

std::string LastPathComponent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DataBlockId(const std::string& block)
{
    uint64_t hash1 = 0;
    uint64_t hash2 = 0;
    SpookyHash::Hash128(block.data(), block.size(), &hash1, &hash2);
    Hash128 hash;
    hash.hashData.u64[0] = hash1;
    hash.hashData.u64[1] = hash2;
    const VeltoStr text = Hash128ToString(hash);
    return std::string(text.c_str(), text.size());
}
} // namespace

DataDispatcher::DataDispatcher()
    : m_State(kClosed)
    , m_Config(&m_DefaultConfig)
    , m_Scheduler(nullptr)
    , m_Buffer(nullptr)
    , m_BufferSize(0)
    , m_BlockEventCount(0)
    , m_RetryCount(0)
    , m_NetworkRetryIndex(0)
    , m_WaitStart(0.0)
    , m_WaitSeconds(0)
    , m_ContinuousRequestCount(0)
    , m_DroppedFolderCount(0)
    , m_DispatchContainer(nullptr)
    , m_Ready(true)
{
    m_Downloader.SetListener(this);
}

DataDispatcher::~DataDispatcher()
{
    m_RestClient.Cleanup();
}

bool DataDispatcher::Initialize(
    const std::string& archivePath, char* buffer, size_t bufferSize, ICloudJobScheduler& scheduler)
{
    if (m_State != kClosed)
        return false;
    m_ArchivePath = archivePath;
    m_Buffer = buffer;
    m_BufferSize = bufferSize;
    m_Scheduler = &scheduler;
    m_DispatchContainer = nullptr;
    m_Ready = true;
    m_FillingFolderName.clear();
    m_RestoreContainer.ResetData();
    m_RestoreContainer.SetArchivePath(archivePath);
    m_RestClient.SetDownloader(&m_Downloader);
    m_State = kStopped;
    return true;
}

bool DataDispatcher::Start(const CloudServiceConfig& config)
{
    if (m_State == kClosed)
        return false;
    if (m_State == kStarted)
        return true;
    m_Config = &config;
    m_RestClient.SetUrl(config.eventsEndPoint);
    m_RestClient.SetRequestHeader("Accept", "*/*");
    m_RestClient.SetRequestHeader("Content-Type", "application/json");
    m_State = kStarted;
    if (m_DispatchContainer == nullptr && m_Scheduler != nullptr)
        m_Scheduler->ScheduleJob(&SetupJobStatic, this);
    return true;
}

bool DataDispatcher::Pause()
{
    if (m_State != kStarted)
        return false;
    m_State = kPaused;
    return true;
}

bool DataDispatcher::Stop()
{
    if (m_State != kStarted && m_State != kPaused)
        return false;
    m_State = kStopped;
    return true;
}

bool DataDispatcher::Close()
{
    if (m_State == kClosed)
        return false;
    m_State = kClosed;
    m_RestClient.Cleanup();
    if (m_DispatchContainer != nullptr)
        ResetDispatchSessionContainer(*m_DispatchContainer);
    m_Config = &m_DefaultConfig;
    return true;
}

void DataDispatcher::StartWait(int32_t seconds)
{
    m_WaitStart = GetCloudSecondsSinceStartup();
    m_WaitSeconds = seconds;
}

void DataDispatcher::ResetNetworkRetryIndex()
{
    m_NetworkRetryIndex = 0;
    if (m_WaitSeconds != 0 && !m_Config->networkFailureTimeoutInSec.empty())
        m_WaitSeconds = m_Config->networkFailureTimeoutInSec[0];
}

void DataDispatcher::OnSessionContainerArchived(SessionContainer& container)
{
    m_FillingFolderName = container.GetFolderName();
}

void DataDispatcher::OnSessionContainerArchivedAndReady(SessionContainer& container)
{
    m_FillingFolderName.clear();
    if (m_Ready)
        PrepareSessionContainerForDispatching(container);
}

SessionContainer* DataDispatcher::FindSessionContainerToDispatch()
{
    for (int walk = 0; walk < 2 && IsStartedOrPaused(); ++walk)
    {
        const uint64_t now = GetCloudWallClockSeconds();
        std::set<std::string> entries;
        GetFolderContentsAtPath(m_ArchivePath, kSkipFiles, entries);
        if (entries.empty())
            return nullptr;
        for (const std::string& entry : entries)
        {
            const std::string name = LastPathComponent(entry);
            if (name == m_FillingFolderName)
                return nullptr;
            std::map<std::string, uint32_t>::iterator failed = m_FailedDeletions.find(name);
            if (failed != m_FailedDeletions.end())
            {
                if (m_RestoreContainer.DeleteArchive(name))
                    m_FailedDeletions.erase(failed);
                else
                    ++failed->second;
                continue;
            }
            const int32_t expiry = m_Config->archivedSessionExpiryTimeInSec;
            const uint64_t modified = FileSystemEntry(entry.c_str()).LastModified().GetSecondsSinceEpoch();
            const bool expired
                = expiry > 0 && modified != 0 && modified < now && now - modified > static_cast<uint64_t>(expiry);
            if (expired)
                ++m_DroppedFolderCount;
            else if (!m_RestoreContainer.IsDispatched(name) && m_RestoreContainer.Restore(name, m_Buffer, m_BufferSize))
                return &m_RestoreContainer;
            m_RestoreContainer.ResetData();
            if (!m_RestoreContainer.DeleteArchive(name))
                ++m_FailedDeletions[name];
        }
    }
    return nullptr;
}

void DataDispatcher::SetupJobStatic(void* userData)
{
    static_cast<DataDispatcher*>(userData)->SetupSessionContainerToDispatch();
}

void DataDispatcher::SetupSessionContainerToDispatch()
{
    while (m_DispatchContainer == nullptr)
    {
        SessionContainer* found = IsStartedOrPaused() ? FindSessionContainerToDispatch() : nullptr;
        if (found == nullptr)
        {
            m_Ready = true;
            m_ContinuousRequestCount = 0;
            return;
        }
        PrepareSessionContainerForDispatching(*found);
    }
}

bool DataDispatcher::PrepareSessionContainerForDispatching(SessionContainer& container)
{
    if (!IsStartedOrPaused())
        return false;
    m_Ready = false;
    container.SetInUse(true);
    container.SetHeld(true);
    m_DispatchContainer = &container;
    if (PrepareDataBlock(container) == 0)
    {
        ReleaseDispatchSessionContainer(container, false);
        return false;
    }
    return true;
}

size_t DataDispatcher::PrepareDataBlock(SessionContainer& container)
{
    const CloudServiceConfig& config = *m_Config;
    size_t count = container.GetEventCount();
    if (config.maxNumberOfEventInGroup > 0 && count > static_cast<size_t>(config.maxNumberOfEventInGroup))
        count = static_cast<size_t>(config.maxNumberOfEventInGroup);
    if (count == 0)
        return 0;
    if (!config.eventsHeaderName.empty())
    {
        size_t flagged = 0;
        container.GetJsonDataBlock(count, config.sessionHeaderName, config.eventsHeaderName, m_BlockText, flagged);
    }
    else
    {
        std::string url = config.eventsEndPoint;
        if (!container.GetGroupHeader().IsEmpty())
            url += "/" + container.GetGroupHeader().GetText();
        m_RestClient.SetUrl(url);
        m_BlockText = container.GetEventQueue().GetEvent(0).GetData();
        count = 1;
    }
    m_BlockEventCount = count;
    SetupWebRequest();

    ++m_ContinuousRequestCount;
    if (config.maxContinuousRequest != 0 && config.maxContinuousRequestTimeoutInSec != 0
        && m_ContinuousRequestCount > static_cast<uint32_t>(config.maxContinuousRequest))
    {
        StartWait(config.maxContinuousRequestTimeoutInSec);
        m_ContinuousRequestCount = 1;
    }
    else
        PreformWebDispatch();
    return count;
}

void DataDispatcher::SetupWebRequest()
{
    m_RetryCount = 0;
    m_RestClient.SetRequestHeader("event_count", std::to_string(m_BlockEventCount));
    m_RestClient.SetData(m_BlockText.data(), m_BlockText.size());
    m_RestClient.SetRequestHeader("data_block_id", DataBlockId(m_BlockText));
    m_RestClient.SetRequestHeader("expired_session_dropped", std::to_string(m_DroppedFolderCount));
    m_DroppedFolderCount = 0;
}

void DataDispatcher::DispatchJobStatic(void* userData)
{
    static_cast<DataDispatcher*>(userData)->PreformWebDispatch();
}

void DataDispatcher::PreformWebDispatch()
{
    ++m_RetryCount;
    m_RestClient.SetRequestHeader("data_retry_count", std::to_string(m_RetryCount));
    m_RestClient.SetRequestHeader("continuous_request", std::to_string(m_ContinuousRequestCount));
    m_RestClient.PerformPost();
}

void DataDispatcher::OnRestDownloaderDone(RestDownloader& downloader)
{
    if (!IsStartedOrPaused())
        return;
    if (!downloader.IsAborted())
    {
        m_NetworkRetryIndex = 0;
        m_WaitSeconds = 0;
        if (m_Scheduler != nullptr)
            m_Scheduler->ScheduleJob(&ConsumedJobStatic, this);
        return;
    }
    const std::vector<int32_t>& timeouts = m_Config->networkFailureTimeoutInSec;
    if (m_NetworkRetryIndex + 1 < timeouts.size())
        ++m_NetworkRetryIndex;
    // A list shorter than before repeats its last wait.
    if (!timeouts.empty() && m_NetworkRetryIndex >= timeouts.size())
        m_NetworkRetryIndex = static_cast<uint32_t>(timeouts.size() - 1);
    StartWait(timeouts.empty() ? kDefaultRetryWaitSeconds : timeouts[m_NetworkRetryIndex]);
}

void DataDispatcher::PlayerLoopHandler()
{
    if (m_State != kStarted)
        return;
    if (m_RestClient.NeedsPolling())
        m_RestClient.PlayerLoopHandler();
    if (m_WaitSeconds == 0 || m_RestClient.HasRequest())
        return;
    const double elapsed = GetCloudSecondsSinceStartup() - m_WaitStart;
    if (elapsed >= 0.0 && static_cast<int64_t>(elapsed) >= m_WaitSeconds)
    {
        m_WaitSeconds = 0;
        if (m_Scheduler != nullptr)
            m_Scheduler->ScheduleJob(&DispatchJobStatic, this);
    }
}

void DataDispatcher::ConsumedJobStatic(void* userData)
{
    static_cast<DataDispatcher*>(userData)->OnDataBlockConsumed();
}

void DataDispatcher::OnDataBlockConsumed()
{
    SessionContainer* container = m_DispatchContainer;
    if (container != nullptr)
    {
        container->PurgeEvents(m_BlockEventCount);
        if (!IsStartedOrPaused())
        {
            SaveDirtyDispatchSessionContainer(*container);
            return;
        }
        if (PrepareDataBlock(*container) != 0)
            return;
        if (!ReleaseDispatchSessionContainer(*container, true))
            return;
    }
    SetupSessionContainerToDispatch();
}

bool DataDispatcher::ReleaseDispatchSessionContainer(SessionContainer& container, bool report)
{
    const std::string folderName = container.GetFolderName();
    const bool deleted = folderName.empty() || container.DeleteArchive(folderName);
    if (deleted || !report)
    {
        ResetDispatchSessionContainer(container);
        return true;
    }
    container.MarkAsDispatched(folderName);
    HandleDeleteFailure(container);
    return false;
}

void DataDispatcher::ResetDispatchSessionContainer(SessionContainer& container)
{
    container.ResetData();
    m_DispatchContainer = nullptr;
    m_Ready = true;
}

void DataDispatcher::HandleDeleteFailure(SessionContainer& container)
{
    ++m_FailedDeletions[container.GetFolderName()];
    container.GetDeleteErrorJsonDataBlock(m_Config->sessionHeaderName, m_Config->eventsHeaderName, m_BlockText);
    m_BlockEventCount = 1;
    ResetDispatchSessionContainer(container);
    SetupWebRequest();
    PreformWebDispatch();
}

void DataDispatcher::SaveDirtyDispatchSessionContainer(SessionContainer& container)
{
    if (!container.IsDirty())
        return;
    if (container.GetEventCount() == 0)
    {
        ReleaseDispatchSessionContainer(container, false);
        return;
    }
    container.Archive();
    ResetDispatchSessionContainer(container);
}
} // namespace CloudWebService
} // namespace VeltoEngine
