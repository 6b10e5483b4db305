#include "Modules/CloudWebServices/WebFileDownloader.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

namespace VeltoEngine
{
namespace CloudWebService
{
WebFileDownloader::WebFileDownloader()
    : m_Modified(true)
    , m_Callback(nullptr)
{
}

WebFileDownloader::~WebFileDownloader()
{
    m_Client.Cleanup();
    m_Client.SetDownloader(nullptr);
    VELTO_DELETE(m_Callback, kMemCloudService);
}

bool WebFileDownloader::Initialize(const std::string& folder, const std::string& fileName, const std::string& url)
{
    m_Client.SetUrl(url);
    m_Client.SetDownloader(this);
    m_FileName = fileName;
    return RestFileDownloader::Initialize(folder + "/" + fileName);
}

void WebFileDownloader::ExtractResponseEtagValue()
{
    m_Modified = true;
    const std::string* etag = m_Client.GetResponseHeader("ETag");
    if (etag == nullptr)
        return;
    m_ETag = *etag;
    // The parser keeps a carriage return at a value's end; the comparison is of the value alone.
    while (!m_ETag.empty() && (m_ETag.back() == '\r' || m_ETag.back() == ' '))
        m_ETag.pop_back();
    if (const std::string* sent = m_Client.GetRequestHeader("If-None-Match"))
        m_Modified = *sent != m_ETag;
}

void WebFileDownloader::InvokeScriptingDownloadDoneCallback()
{
    if (m_Callback != nullptr)
        m_Callback->OnDownloadDone(m_FileName, m_ETag, m_Modified, m_Client.GetResponseStatus());
}
} // namespace CloudWebService
} // namespace VeltoEngine
