#include "Runtime/Web/WWW.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Strings/HexString.h"
#include "Runtime/Files/Archive/ArchiveMemoryStream.h"
#include "Runtime/Files/Archive/ArchiveStorageHeader.h"
#include "Runtime/Serialization/SerializedFileFormat.h"
#include "Runtime/Web/VeltoWebStream.h"

#include <cstdlib>
#include <cstring>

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
    , m_StatusLineAt(std::string::npos)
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

// The transfer's thread sets the error and the headers while the main thread polls them, so both
// sides hold the received-data lock (recursive: the transfer's own calls may already hold it).
void WWW::SetError(const std::string& error)
{
    LockPartialData();
    m_Error = error;
    UnlockPartialData();
}

std::string WWW::GetResponseHeaders()
{
    LockPartialData();
    const std::string headers = m_ResponseHeaders;
    UnlockPartialData();
    return headers;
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
    LockPartialData();
    const char* error = nullptr;
    if (!m_Error.empty())
    {
        error = m_Error.c_str();
    }
    else if (VeltoWebStream* stream = GetVeltoWebStream(); stream != nullptr && stream->HasError())
    {
        const char* url = GetUrl();
        m_Error = stream->GetError() + " URL: " + (url != nullptr ? url : "");
        error = m_Error.c_str();
    }
    UnlockPartialData();
    return error;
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
    // The latest status line: a redirect's answer is followed by the next response's headers.
    size_t statusAt = 0;
    for (size_t at = headers.find('\n'); at != std::string::npos; at = headers.find('\n', at + 1))
    {
        if (headers.compare(at + 1, 5, "HTTP/") == 0)
            statusAt = at + 1;
    }
    if (statusAt == m_StatusLineAt)
        return;
    m_StatusLineAt = statusAt;
    const size_t lineEnd = headers.find('\n', statusAt);
    const std::string statusLine
        = headers.substr(statusAt, lineEnd == std::string::npos ? std::string::npos : lineEnd - statusAt);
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
    // The signature ends at its first 0 byte: until that or the longest signature has arrived
    // (or the download ended) a short first block cannot tell an archive from other bytes.
    const bool enoughToTest
        = finished || received >= kArchiveTestBytes || (received > 0 && std::memchr(bytes, 0, received) != nullptr);
    if (!m_ArchiveTested && enoughToTest)
    {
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
        stream->FeedDownloadData(bytes + m_BytesFed, received - m_BytesFed, finished);
        m_BytesFed = received;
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

WWWTransferFactory SetWWWTransferFactory(WWWTransferFactory factory)
{
    return s_TransferFactory.exchange(factory, std::memory_order_acq_rel);
}

WWWTransferFactory GetWWWTransferFactory()
{
    return s_TransferFactory.load(std::memory_order_acquire);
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
