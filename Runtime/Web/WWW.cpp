#include "Runtime/Web/WWW.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Strings/HexString.h"
#include "Runtime/Files/Archive/ArchiveMemoryStream.h"
#include "Runtime/Files/Archive/ArchiveStorageHeader.h"
#include "Runtime/Serialization/SerializedFileFormat.h"
#include "Runtime/Web/VeltoWebStream.h"

#include <cstdlib>

namespace
{
std::atomic<WWWTransferFactory> s_TransferFactory { nullptr };

const int kDefaultThreadPriority = 2;
} // namespace

WWW::WWW(bool cached, const Hash128& version, uint32_t crc)
    : m_WebStream(nullptr)
    , m_ArchiveTested(false)
    , m_BytesFed(0)
    , m_AudioClip(nullptr)
    , m_Cached(cached)
    , m_Version(version)
    , m_CRC(crc)
    , m_ThreadPriority(kDefaultThreadPriority)
    , m_RefCount(1)
{
}

WWW::~WWW()
{
    if (VeltoWebStream* stream = GetVeltoWebStream())
        stream->Release();
}

void WWW::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

bool WWW::IsDone()
{
    VeltoWebStream* stream = GetVeltoWebStream();
    return stream != nullptr ? stream->IsFinished() : IsDownloadingDone();
}

const char* WWW::GetError()
{
    return GetCachedErrorString();
}

void WWW::SetError(const std::string& error)
{
    m_Error = error;
}

std::string WWW::GetResponseHeaders()
{
    return m_ResponseHeaders;
}

bool WWW::IsCached()
{
    VeltoWebStream* stream = GetVeltoWebStream();
    return stream != nullptr ? stream->IsCached() : m_Cached;
}

void WWW::SetThreadPriority(int priority)
{
    m_ThreadPriority.store(priority, std::memory_order_relaxed);
    if (VeltoWebStream* stream = GetVeltoWebStream())
        stream->SetDecompressionPriority(priority);
}

const char* WWW::GetCachedErrorString()
{
    if (!m_Error.empty())
        return m_Error.c_str();
    VeltoWebStream* stream = GetVeltoWebStream();
    if (stream != nullptr && stream->HasError())
    {
        const char* url = GetUrl();
        m_Error = stream->GetError() + " URL: " + (url != nullptr ? url : "");
        return m_Error.c_str();
    }
    return nullptr;
}

uint64_t WWW::GetEstimatedDownloadSize()
{
    VeltoWebStream* stream = GetVeltoWebStream();
    return stream != nullptr ? stream->GetEstimatedDownloadSize() : 0;
}

void WWW::SetErrorFromResponseHeaders()
{
    const std::string headers = m_ResponseHeaders;
    if (headers.compare(0, 4, "HTTP") != 0)
        return;
    const std::string statusLine = headers.substr(0, headers.find('\n'));
    const size_t blank = statusLine.find(' ');
    if (blank == std::string::npos)
        return;
    const std::string status = statusLine.substr(blank + 1);
    char* end = nullptr;
    const long code = std::strtol(status.c_str(), &end, 10);
    if (end != status.c_str() && code > 399)
        SetError(status);
}

void WWW::FeedVeltoWebStream(bool finished)
{
    LockPartialData();
    const uint8_t* bytes = GetPartialData();
    const size_t received = GetPartialSize();
    if (!m_ArchiveTested)
    {
        // Looked at once, with whatever arrived first: a download whose first block is too
        // short to recognise is a plain download.
        ArchiveMemoryStream stream(bytes, received);
        if (received > 0 && ArchiveStorageHeader::IsArchiveFile(stream))
        {
            const char* url = GetUrl();
            VeltoWebStream* created
                = VELTO_NEW(VeltoWebStream, kMemWebRequest)(url != nullptr ? url : "", m_Version, m_CRC, m_Cached);
            created->SetDecompressionPriority(GetThreadPriority());
            created->Retain();
            m_WebStream.store(created, std::memory_order_release);
        }
        m_ArchiveTested = true;
    }
    if (VeltoWebStream* stream = GetVeltoWebStream())
    {
        stream->FeedDownloadData(bytes + m_BytesFed, static_cast<uint32_t>(received - m_BytesFed), finished);
        m_BytesFed = static_cast<uint32_t>(received);
    }
    UnlockPartialData();
}

WWW* WWW::Create(const char* url, const char* postData, int postLength, const WWWHeaders& headers, bool, bool cached,
    const Hash128& version, uint32_t crc)
{
    WWWRequestDescription request;
    request.url = url != nullptr ? url : "";
    request.postData = postData;
    request.postLength = postLength;
    request.headers = headers;
    request.cached = cached;
    request.version = version;
    request.crc = crc;
    if (request.url.size() > 3 && request.url.compare(0, 4, "http") == 0)
        request.headers["X-Velto-Version"] = kVeltoEngineVersion;
    const WWWTransferFactory factory = s_TransferFactory.load(std::memory_order_acquire);
    return factory != nullptr ? factory(request) : nullptr;
}

void SetWWWTransferFactory(WWWTransferFactory factory)
{
    s_TransferFactory.store(factory, std::memory_order_release);
}

std::string DecodeEscapedURL(const std::string& text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        if (text[i] != '%')
        {
            decoded += text[i++];
            continue;
        }
        // Fewer than two characters after it: the "%" is dropped.
        if (i + 2 >= text.size())
        {
            ++i;
            continue;
        }
        int value = 0;
        for (size_t digit = i + 1; digit <= i + 2; ++digit)
        {
            const int hex = HexDigitValue(text[digit]);
            if (hex < 0)
                break;
            value = value * 16 + hex;
        }
        decoded += static_cast<char>(value);
        i += 3;
    }
    return decoded;
}
