#include "Modules/CloudWebServices/CloudServiceHandler.h"

#include "Modules/CloudWebServices/CloudServiceHandlerListener.h"
#include "Modules/CloudWebServices/CloudWebServicesManager.h"
#include "Modules/CloudWebServices/WebFileDownloader.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Files/FileUtilities.h"

#include <cstdio>

namespace VeltoEngine
{
namespace CloudWebService
{
CloudServiceHandler::CloudServiceHandler()
    : m_ServiceType(kUnknownType)
    , m_RestoreBuffer(nullptr)
    , m_Initialized(false)
    , m_RefCount(1)
    , m_Listener(nullptr)
{
    m_ServiceName = GetServiceName(kUnknownType);
}

CloudServiceHandler::~CloudServiceHandler()
{
    CloseService();
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->RemoveCloudServiceHandler(*this);
}

const char* CloudServiceHandler::GetServiceName(int type)
{
    switch (type)
    {
    case kAnalytics:
        return "Analytics";
    case kEditorAnalytics:
        return "EditorAnalytics";
    default:
        return "UnknownType";
    }
}

bool CloudServiceHandler::IsSafePathComponent(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos
        && name.find("..") == std::string::npos && !IsAbsoluteFilePath(name);
}

void CloudServiceHandler::SetServiceInfo(int type)
{
    m_ServiceType = type;
    m_ServiceName = GetServiceName(type);
}

bool CloudServiceHandler::InitServiceFolder()
{
    const std::string persistent = GetPersistentDataPathApplicationSpecific();
    // Without a persistent folder the service would write at the root of the file system.
    if (persistent.empty())
        return false;
    m_ServiceFolder = persistent + "/Velto/" + m_ProjectId + "/" + m_ServiceName;
    m_ArchiveFolder = m_ServiceFolder + "/ArchivedEvents";
    if (IsDirectoryCreated(m_ArchiveFolder))
        return true;
    // Earlier players kept the service under "Cloud".
    const std::string older = persistent + "/Velto/" + m_ProjectId + "/Cloud/" + m_ServiceName;
    if (IsDirectoryCreated(older) && !IsDirectoryCreated(m_ServiceFolder))
        MoveFileOrDirectory(older, m_ServiceFolder);
    return CreateDirectoryRecursive(m_ArchiveFolder);
}

bool CloudServiceHandler::Initialize(const std::string& projectId)
{
    if (m_Initialized || !IsSafePathComponent(projectId))
        return false;
    m_ProjectId = projectId;
    if (!InitServiceFolder())
        return false;
    m_Scheduler.Initialize();
    m_RestoreBuffer = static_cast<char*>(VELTO_MALLOC(kMemCloudService, kRestoreBufferSize));
    m_EventManager.Initialize(m_ArchiveFolder, m_Scheduler);
    m_Dispatcher.Initialize(m_ArchiveFolder, m_RestoreBuffer, kRestoreBufferSize, m_Scheduler);
    m_EventManager.SetArchiveListener(&m_Dispatcher);
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->RegisterPlayerLoopHandler(*this);
    m_Initialized = true;
    return true;
}

bool CloudServiceHandler::CloseService()
{
    if (!m_Initialized)
        return false;
    m_Initialized = false;
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->UnregisterPlayerLoopHandler(*this);
    m_EventManager.Close();
    m_Dispatcher.Close();
    m_Scheduler.Close();
    VELTO_FREE(kMemCloudService, m_RestoreBuffer);
    m_RestoreBuffer = nullptr;
    ClearDownloads();
    return true;
}

void CloudServiceHandler::ClearDownloads()
{
    for (WebFileDownloader* downloader : m_Downloads)
    {
        downloader->GetRestClient().Abort();
        VELTO_DELETE(downloader, kMemCloudService);
    }
    m_Downloads.clear();
}

bool CloudServiceHandler::StartEventHandler(const std::string& sessionHeader, int maxEvents, int expirySeconds)
{
    return m_EventManager.Start(sessionHeader, maxEvents, expirySeconds);
}

bool CloudServiceHandler::PauseEventHandler(bool flush)
{
    return m_EventManager.Pause(flush);
}

bool CloudServiceHandler::StopEventHandler()
{
    return m_EventManager.Stop();
}

bool CloudServiceHandler::StartEventDispatcher(const CloudServiceConfig& config, const HeaderPairs& headers)
{
    m_Config = config;
    WWWRestHeaderMap& requestHeaders = m_Dispatcher.GetRestClient().GetEditableHeaders();
    requestHeaders.clear();
    for (const std::pair<std::string, std::string>& header : headers)
        requestHeaders[header.first] = header.second;
    return m_Dispatcher.Start(m_Config);
}

bool CloudServiceHandler::PauseEventDispatcher()
{
    return m_Dispatcher.Pause();
}

bool CloudServiceHandler::StopEventDispatcher()
{
    return m_Dispatcher.Stop();
}

void CloudServiceHandler::ResetNetworkRetryIndex()
{
    m_Dispatcher.ResetNetworkRetryIndex();
}

bool CloudServiceHandler::QueueEvent(CloudEventInfo& event)
{
    return m_EventManager.QueueEvent(event);
}

bool CloudServiceHandler::SaveFile(const std::string& fileName, const void* bytes, size_t length)
{
    if (!m_Initialized || !IsSafePathComponent(fileName))
        return false;
    RestFileDownloader writer;
    writer.Initialize(m_ServiceFolder + "/" + fileName);
    const size_t written = writer.OnReceiveData(static_cast<const uint8_t*>(bytes), length);
    writer.OnCompleteContent();
    return !writer.HasError() && written == length;
}

bool CloudServiceHandler::RestoreDataFile(const std::string& fileName, std::string& text)
{
    if (!m_Initialized || !IsSafePathComponent(fileName))
        return false;
    const std::string path = m_ServiceFolder + "/" + fileName;
    if (!IsFileCreated(path) || GetFileLength(path) == 0)
        return false;
    return ReadStringFromFile(&text, path);
}

namespace
{
struct AsyncFileRestore
{
    CloudServiceHandler* handler;
    std::string fileName;
};
} // namespace

bool CloudServiceHandler::RestoreDataFileAsync(const std::string& fileName)
{
    if (!m_Scheduler.IsInitialized())
        return false;
    AsyncFileRestore* restore = VELTO_NEW(AsyncFileRestore, kMemCloudService)();
    restore->handler = this;
    restore->fileName = fileName;
    if (!m_Scheduler.ScheduleJob(&CloudServiceHandler::ProcessAsyncFileRestore, restore))
    {
        VELTO_DELETE(restore, kMemCloudService);
        return false;
    }
    return true;
}

void CloudServiceHandler::ProcessAsyncFileRestore(void* userData)
{
    AsyncFileRestore* restore = static_cast<AsyncFileRestore*>(userData);
    CloudServiceHandler& handler = *restore->handler;
    std::string text;
    const bool success = handler.RestoreDataFile(restore->fileName, text);
    if (handler.m_Listener != nullptr)
        handler.m_Listener->OnFileRestored(restore->fileName, text, success);
    VELTO_DELETE(restore, kMemCloudService);
}

bool CloudServiceHandler::SaveFileFromServer(
    const std::string& fileName, const std::string& url, const HeaderPairs& headers, IDownloadDoneCallback* callback)
{
    if (!m_Initialized || !IsSafePathComponent(fileName))
    {
        VELTO_DELETE(callback, kMemCloudService);
        return false;
    }
    WebFileDownloader* downloader = VELTO_NEW(WebFileDownloader, kMemCloudService)();
    downloader->Initialize(m_ServiceFolder, fileName, url);
    for (const std::pair<std::string, std::string>& header : headers)
        downloader->GetRestClient().SetRequestHeader(header.first, header.second);
    downloader->SetCallback(callback);
    m_Downloads.push_back(downloader);
    if (m_Downloads.size() == 1)
        downloader->GetRestClient().PerformWWW();
    return true;
}

void CloudServiceHandler::HandleSaveFileWebRequestPlayerLoop()
{
    if (m_Downloads.empty())
        return;
    WebFileDownloader* downloader = m_Downloads.front();
    downloader->GetRestClient().PlayerLoopHandler();
    if (!downloader->IsDone())
        return;
    downloader->ExtractResponseEtagValue();
    downloader->InvokeScriptingDownloadDoneCallback();
    if (m_Listener != nullptr)
        m_Listener->OnServerFileDownloaded(downloader->GetFileName(), downloader->GetETag(), downloader->IsModified(),
            downloader->GetRestClient().GetResponseStatus());
    m_Downloads.pop_front();
    VELTO_DELETE(downloader, kMemCloudService);
    if (!m_Downloads.empty())
        m_Downloads.front()->GetRestClient().PerformWWW();
}

void CloudServiceHandler::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        CloudServiceHandler* self = this;
        VELTO_DELETE(self, kMemCloudService);
    }
}

void CloudServiceHandler::OnExitPlayMode()
{
    if (m_ServiceType != kEditorAnalytics)
        CloseService();
}

void CloudServiceHandler::OnDidReloadMonoDomain()
{
    if (m_ServiceType != kEditorAnalytics)
        CloseService();
}

bool CloudServiceHandler::PlayerLoopHandler()
{
    if (!m_Initialized || m_ServiceType == kEditorAnalytics)
        return true;
    HandleSaveFileWebRequestPlayerLoop();
    m_EventManager.PlayerLoopHandler();
    m_Dispatcher.PlayerLoopHandler();
    return false;
}
} // namespace CloudWebService
} // namespace VeltoEngine
