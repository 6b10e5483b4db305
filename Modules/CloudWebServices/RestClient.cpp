#include "Modules/CloudWebServices/RestClient.h"

#include "Runtime/Core/Identifiers/Hash128.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Web/WWW.h"

#include <cctype>

namespace VeltoEngine
{
namespace CloudWebService
{
namespace
{
// The flags a service file gets before it is written.
const uint32_t kServiceFileFlags = 10;
} // namespace

void RestDownloader::OnCompleteContent()
{
    m_Done = true;
    m_Aborted = false;
    if (m_Listener != nullptr)
        m_Listener->OnRestDownloaderDone(*this);
}

void RestDownloader::OnAbort()
{
    m_Done = true;
    m_Aborted = true;
    if (m_Listener != nullptr)
        m_Listener->OnRestDownloaderDone(*this);
}

void RestDownloader::ClearDone()
{
    m_Done = false;
    m_Aborted = false;
}

RestFileDownloader::RestFileDownloader() { }

RestFileDownloader::~RestFileDownloader()
{
    CloseFile();
}

void RestFileDownloader::CloseFile()
{
    if (m_File != nullptr)
        m_File->Close();
    m_File.reset();
}

bool RestFileDownloader::Initialize(const std::string& path)
{
    CloseFile();
    m_BytesWritten = 0;
    m_Error = false;
    m_Path = path;
    CreateAsFileIfNotExists(path.c_str());
    m_FileCreated = IsFileCreated(path);
    return m_FileCreated;
}

size_t RestFileDownloader::OnReceiveData(const uint8_t* bytes, size_t length)
{
    if (m_Error)
        return 0;
    if (m_File == nullptr)
    {
        SetFileFlags(m_Path, kServiceFileFlags, kServiceFileFlags);
        m_File.reset(new File());
        if (!m_File->Open(m_Path, kWritePermission))
        {
            m_File.reset();
            m_Error = true;
            return 0;
        }
    }
    if (length > 0 && !m_File->Write(m_BytesWritten, bytes, length))
    {
        m_Error = true;
        return 0;
    }
    m_BytesWritten += length;
    return length;
}

void RestFileDownloader::OnCompleteContent()
{
    CloseFile();
    RestDownloader::OnCompleteContent();
}

void RestFileDownloader::OnAbort()
{
    CloseFile();
    RestDownloader::OnAbort();
}

WWWRestClient::~WWWRestClient()
{
    ReleaseRequest();
}

void WWWRestClient::ReleaseRequest()
{
    if (m_Request != nullptr)
        m_Request->Release();
    m_Request = nullptr;
}

void WWWRestClient::SetData(const char* bytes, size_t length)
{
    m_Data = bytes;
    m_DataLength = length;
    m_HasData = true;
}

void WWWRestClient::Cleanup()
{
    m_ResponseStatus = 0;
    m_ResponseState = kResponseNotParsed;
    m_ResponseHeaders.clear();
    ReleaseRequest();
    if (m_Downloader != nullptr)
        m_Downloader->ClearDone();
}

bool WWWRestClient::PerformWWW()
{
    Cleanup();
    WWWHeaders headers(m_RequestHeaders.begin(), m_RequestHeaders.end());
    m_Request = WWW::Create(m_Url.c_str(), m_HasData ? m_Data : nullptr,
        m_HasData ? static_cast<int>(m_DataLength) : -1, headers, false, false, Hash128(), 0);
    return m_Request != nullptr;
}

bool WWWRestClient::IsDone() const
{
    return m_Request != nullptr && m_Request->IsDone();
}

void WWWRestClient::UpdateResponseInfo()
{
    if (m_Request == nullptr || !m_Request->IsDone() || m_ResponseState != kResponseNotParsed)
        return;
    ParseHTTPHeaderString(m_Request->GetResponseHeaders(), m_ResponseHeaders, m_ResponseStatus, m_Request->GetError());
    m_ResponseState = m_ResponseStatus >= 200 && m_ResponseStatus <= 204 ? kResponseSuccess : kResponseFailure;
}

uint32_t WWWRestClient::GetResponseStatus()
{
    UpdateResponseInfo();
    return m_ResponseStatus;
}

const WWWRestHeaderMap& WWWRestClient::GetResponseHeaders()
{
    UpdateResponseInfo();
    return m_ResponseHeaders;
}

const std::string* WWWRestClient::GetResponseHeader(const std::string& name)
{
    const WWWRestHeaderMap& headers = GetResponseHeaders();
    if (const std::string* exact = headers.get(name))
        return exact;
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return headers.get(upper);
}

void WWWRestClient::PlayerLoopHandler()
{
    if (m_Downloader == nullptr || m_Request == nullptr)
        return;
    if (!m_Request->IsDone())
    {
        const char* error = m_Request->GetError();
        if (error == nullptr || error[0] == '\0')
            return;
    }
    // A request that failed before it was done is judged by its error alone.
    if (m_Request->IsDone())
        UpdateResponseInfo();
    else
    {
        m_ResponseStatus = 0;
        m_ResponseState = kResponseFailure;
        m_Request->Cancel();
    }
    RestDownloader& downloader = *m_Downloader;
    if (m_ResponseState == kResponseSuccess)
    {
        downloader.OnReceiveData(m_Request->GetData(), m_Request->GetSize());
        ReleaseRequest();
        downloader.OnCompleteContent();
    }
    else
    {
        ReleaseRequest();
        downloader.OnAbort();
    }
}
} // namespace CloudWebService
} // namespace VeltoEngine
