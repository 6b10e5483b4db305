#include "Modules/Networking/WWWCurl.h"

#include "Modules/Networking/CurlLibrary.h"
#include "Modules/Networking/WWWCurlSettings.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Platform/PlatformTime.h"
#include "Runtime/Web/CertificateCheck.h"
#include "Runtime/Web/VeltoWebStream.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

namespace
{
const char* const kWWWErrCancelled = "WWW request was cancelled";
const char* const kWWWErrNULLPostDataWithPositiveLength
    = "Internal error when creating request. Post data is NULL but length is larger than 0";
const char* const kWWWErrZeroPostData
    = "Error when creating request. POST request with a zero-sized post buffer is not supported.";
const long kConnectTimeoutSeconds = 30;

static_assert(sizeof(curl_off_t) == sizeof(int64_t), "libcurl's offsets are 64-bit");

double CalculateEta(uint64_t done, uint64_t total, double start)
{
    const double elapsed = std::max(GetTimeSinceStartup() - start, 0.1);
    const double rate = static_cast<double>(done) / elapsed;
    const double left = total > done ? static_cast<double>(total - done) : 0.0;
    return rate > 0.0 ? left / rate : std::numeric_limits<double>::infinity();
}

bool StartsWithFileScheme(const std::string& url)
{
    return url.size() >= 7 && strncasecmp(url.c_str(), "file://", 7) == 0;
}

// A "Content-Length:" line at its start (case as sent by the transfer's reference), its number.
bool ReadContentLength(const char* line, uint64_t& value)
{
    static const char kName[] = "Content-Length:";
    if (std::strncmp(line, kName, sizeof(kName) - 1) != 0)
        return false;
    const char* digits = line + sizeof(kName) - 1;
    while (*digits == ' ' || *digits == '\t')
        ++digits;
    if (*digits < '0' || *digits > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(digits, &end, 10);
    if (errno == ERANGE)
        return false;
    value = static_cast<uint64_t>(parsed);
    return true;
}

WWW* CreateCurlTransfer(const WWWRequestDescription& request)
{
    return VELTO_NEW(WWWCurl, kMemWebRequest)(request.url.c_str(), request.postData, request.postLength,
        request.headers, request.cached, request.version, request.crc);
}

} // namespace

WWWCurl::WWWCurl(const char* url, const char* postData, int postLength, const WWWHeaders& headers, bool cached,
    const Hash128& version, uint32_t crc)
    : WWWCurl(url, postData, postLength, headers, cached, version, crc, true)
{
}

WWWCurl::WWWCurl(const char* url, const char* postData, int postLength, const WWWHeaders& headers, bool cached,
    const Hash128& version, uint32_t crc, bool startTransfer)
    : WWW(cached, version, crc)
    , m_URL(url != nullptr ? url : "")
    , m_Buffer(nullptr)
    , m_Capacity(0)
    , m_Used(0)
    , m_HeaderList(nullptr)
    , m_Cancelled(false)
    , m_Progress(0.0f)
    , m_UploadProgress(0.0f)
    , m_EstimatedSize(0)
    , m_ETA(std::numeric_limits<double>::infinity())
    , m_StartTime(GetTimeSinceStartup())
    , m_PostData(nullptr)
    , m_PostLength(-1)
    , m_PostSent(0)
    , m_FedFinished(false)
    , m_TransferResult(-1)
{
    m_CurlError[0] = '\0';
    if (postLength > 0 && postData == nullptr)
    {
        SetError(kWWWErrNULLPostDataWithPositiveLength);
        m_Progress.store(1.0f, std::memory_order_release);
        return;
    }
    if (postData != nullptr && postLength == 0)
    {
        SetError(kWWWErrZeroPostData);
        m_Progress.store(1.0f, std::memory_order_release);
        return;
    }
    m_Headers = headers;
    // A body with a negative length is sent as a plain GET.
    if (postData != nullptr && postLength > 0)
    {
        m_PostData = static_cast<char*>(VELTO_MALLOC(kMemWebRequest, static_cast<size_t>(postLength)));
        std::memcpy(m_PostData, postData, static_cast<size_t>(postLength));
        m_PostLength = postLength;
    }
    m_Thread.SetName("WWWCurl");
    if (startTransfer)
        m_Thread.Run(&WWWCurl::ThreadEntry, this);
}

WWWCurl::WWWCurl(const char* url, NoTransfer)
    : WWWCurl(url, nullptr, -1, WWWHeaders(), false, Hash128(), 0, false)
{
}

WWWCurl* WWWCurl::CreateWithoutTransfer(const char* url)
{
    return VELTO_NEW(WWWCurl, kMemWebRequest)(url, NoTransfer());
}

WWWCurl::~WWWCurl()
{
    m_Cancelled.store(true, std::memory_order_release);
    m_Thread.WaitForExit();
    VELTO_FREE(kMemWebRequest, m_Buffer);
    VELTO_FREE(kMemWebRequest, m_PostData);
    // A header list exists only once the library was opened.
    if (m_HeaderList != nullptr)
        GetCurlLibrary()->slistFreeAll(m_HeaderList);
}

void* WWWCurl::ThreadEntry(void* userData)
{
    WWWCurl* self = static_cast<WWWCurl*>(userData);
    self->GetURL();
    self->FinishReceiving();
    return nullptr;
}

void WWWCurl::GetURL()
{
    const char* loadError = nullptr;
    const CurlLibrary* library = GetCurlLibrary(&loadError);
    if (library == nullptr)
    {
        std::snprintf(m_CurlError, sizeof(m_CurlError), "%s", loadError);
        m_TransferResult.store(static_cast<int>(CURLE_FAILED_INIT), std::memory_order_release);
        return;
    }
    CURL* curl = library->easyInit();
    if (curl != nullptr)
    {
        const std::string caBundle = GetWWWCABundlePath();
        const std::string userAgent = GetWWWUserAgent();
        library->easySetopt(curl, CURLOPT_URL, m_URL.c_str());
        library->easySetopt(curl, CURLOPT_WRITEDATA, this);
        library->easySetopt(curl, CURLOPT_WRITEFUNCTION, &WWWCurl::WriteCallback);
        library->easySetopt(curl, CURLOPT_SSL_CTX_FUNCTION, &sslCtxCallback);
        library->easySetopt(curl, CURLOPT_CAINFO, caBundle.c_str());
        // Never switched off: a peer is only trusted through the CA bundle, under its own name.
        library->easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        library->easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        library->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
        library->easySetopt(curl, CURLOPT_ACCEPT_ENCODING, "identity");
        if (m_PostData != nullptr && m_PostLength >= 0)
        {
            m_PostSent = 0;
            library->easySetopt(curl, CURLOPT_POST, 1L);
            library->easySetopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(m_PostLength));
            library->easySetopt(curl, CURLOPT_READDATA, this);
            library->easySetopt(curl, CURLOPT_READFUNCTION, &WWWCurl::ReadCallback);
            // libcurl sends the body's "Content-Length" itself, and leaves it out when a redirect
            // turns the request into a GET; a header of ours would go with that GET, and the server
            // would wait for a body that never comes.
            // Empty: libcurl would otherwise wait for a "100 Continue" before the body.
            m_Headers["Expect"] = "";
        }
        m_HeaderList = BuildHeaderList(*library);
        if (m_HeaderList != nullptr)
            library->easySetopt(curl, CURLOPT_HTTPHEADER, m_HeaderList);
        library->easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
        library->easySetopt(curl, CURLOPT_XFERINFODATA, this);
        library->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, &WWWCurl::ProgressCallback);
        library->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        library->easySetopt(curl, CURLOPT_ERRORBUFFER, m_CurlError);
        library->easySetopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
        library->easySetopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        library->easySetopt(curl, CURLOPT_HEADERDATA, this);
        library->easySetopt(curl, CURLOPT_HEADERFUNCTION, &WWWCurl::HeaderCallback);
        SetupProxyFromEnvironment(*library, curl);
        const CURLcode result = library->easyPerform(curl);
        // A failure that left no message (none is written for some codes) still names itself.
        if (result != CURLE_OK && m_CurlError[0] == '\0')
            std::snprintf(m_CurlError, sizeof(m_CurlError), "%s", library->easyStrerror(result));
        m_TransferResult.store(static_cast<int>(result), std::memory_order_release);
        library->easyCleanup(curl);
    }
}

std::string HideProxyCredentials(const std::string& proxy)
{
    const size_t scheme = proxy.find("://");
    const size_t authorityBegin = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t authorityEnd = proxy.find('/', authorityBegin);
    const std::string authority = proxy.substr(
        authorityBegin, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - authorityBegin);
    const size_t at = authority.rfind('@');
    if (at == std::string::npos)
        return proxy;
    return proxy.substr(0, authorityBegin) + "***" + proxy.substr(authorityBegin + at);
}

void WWWCurl::SetupProxyFromEnvironment(const CurlLibrary& library, void* curl)
{
    const char* proxy = std::getenv("VELTO_PROXYSERVER");
    if (proxy == nullptr)
        return;
    // The log never shows the credentials; libcurl gets the whole address.
    printf_console("Setting up proxyserver from VELTO_PROXYSERVER environment variable. Setting to: %s\n",
        HideProxyCredentials(proxy).c_str());
    library.easySetopt(static_cast<CURL*>(curl), CURLOPT_PROXY, proxy);
}

curl_slist* WWWCurl::BuildHeaderList(const CurlLibrary& library)
{
    if (m_HeaderList != nullptr)
        library.slistFreeAll(m_HeaderList);
    curl_slist* list = nullptr;
    for (const auto& header : m_Headers)
    {
        // A name without a value keeps libcurl from sending its own header of that name.
        const std::string line = header.second.empty() ? header.first + ":" : header.first + ": " + header.second;
        list = library.slistAppend(list, line.c_str());
    }
    return list;
}

uint64_t WWWCurl::NextCapacity(uint64_t capacity, uint64_t used, uint64_t count, uint64_t expected)
{
    uint64_t grown;
    if (capacity + count <= expected)
        grown = expected;
    else
        grown = count + static_cast<uint64_t>(static_cast<double>(capacity) * 1.5);
    return std::min(grown, used + count + kMaxAnnouncedReserve);
}

bool WWWCurl::Reserve(uint64_t capacity)
{
    if (capacity > std::numeric_limits<size_t>::max())
        return false;
    void* grown = realloc_internal(m_Buffer, static_cast<size_t>(capacity), kDefaultMemoryAlignment, kMemWebRequest,
        kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (grown == nullptr)
        return false;
    m_Buffer = static_cast<uint8_t*>(grown);
    m_Capacity = capacity;
    return true;
}

size_t WWWCurl::AppendBytes(const void* data, size_t count)
{
    const uint64_t used = m_Used.load(std::memory_order_relaxed);
    if (used + count > m_Capacity)
    {
        Mutex::AutoLock lock(m_DataLock);
        uint64_t estimate = m_EstimatedSize.load(std::memory_order_relaxed);
        if (estimate == 0)
            estimate = GetEstimatedDownloadSize();
        if (!Reserve(NextCapacity(m_Capacity, used, count, estimate)))
        {
            ErrorString("WWW: out of memory");
            return 0;
        }
    }
    if (data == nullptr)
        return 0;
    // Room is reserved: the copy needs no lock, readers use the count they read.
    std::memcpy(m_Buffer + used, data, count);
    m_Used.store(used + count, std::memory_order_release);
    return count;
}

size_t WWWCurl::PostBytes(void* buffer, size_t count)
{
    const size_t left = static_cast<size_t>(m_PostLength - m_PostSent);
    const size_t sent = std::min(count, left);
    std::memcpy(buffer, m_PostData + m_PostSent, sent);
    m_PostSent += static_cast<int>(sent);
    return sent;
}

size_t WWWCurl::WriteCallback(char* data, size_t size, size_t count, void* userData)
{
    return static_cast<WWWCurl*>(userData)->ReceiveBody(data, size * count);
}

size_t WWWCurl::HeaderCallback(char* line, size_t size, size_t count, void* userData)
{
    return static_cast<WWWCurl*>(userData)->ReceiveHeaderLine(line, size * count);
}

size_t WWWCurl::ReceiveBody(const char* data, size_t length)
{
    if (IsCancelled())
        return static_cast<size_t>(-1);
    const size_t written = AppendBytes(data, length);
    FeedVeltoWebStream(false);
    return written;
}

size_t WWWCurl::ReceiveHeaderLine(const char* line, size_t length)
{
    if (IsCancelled())
        return static_cast<size_t>(-1);
    // Zero-terminated for the number's parse: the line is the server's, with no terminator.
    const std::string text(line, length);
    uint64_t announced = 0;
    if (ReadContentLength(text.c_str(), announced) && announced > m_Capacity)
    {
        Mutex::AutoLock lock(m_DataLock);
        m_EstimatedSize.store(announced, std::memory_order_relaxed);
        // A failed reservation leaves the buffer as it was; it grows as the bytes come. A length
        // announced after bytes arrived never cuts the buffer below them.
        const uint64_t capacity = NextCapacity(m_Capacity, m_Used.load(std::memory_order_relaxed), 0, announced);
        if (capacity > m_Capacity)
            Reserve(capacity);
    }
    {
        Mutex::AutoLock lock(m_DataLock);
        m_ResponseHeaders += text;
        m_ResponseHeaders += "\r\n";
    }
    SetErrorFromResponseHeaders();
    return length;
}

void WWWCurl::FinishReceiving()
{
    if (!IsCancelled() && GetError() == nullptr)
    {
        FeedVeltoWebStream(true);
        m_FedFinished.store(true, std::memory_order_release);
    }
    m_Progress.store(1.0f, std::memory_order_release);
    m_UploadProgress.store(1.0f, std::memory_order_release);
    m_ETA.store(0.0, std::memory_order_release);
}

size_t WWWCurl::ReadCallback(char* buffer, size_t size, size_t count, void* userData)
{
    WWWCurl* self = static_cast<WWWCurl*>(userData);
    if (self->IsCancelled())
        return CURL_READFUNC_ABORT;
    return self->PostBytes(buffer, size * count);
}

int WWWCurl::ProgressCallback(
    void* userData, int64_t downloadTotal, int64_t downloadNow, int64_t uploadTotal, int64_t uploadNow)
{
    WWWCurl* self = static_cast<WWWCurl*>(userData);
    if (self->IsCancelled())
        return -1;
    if (downloadTotal > 0)
    {
        self->m_EstimatedSize.store(static_cast<uint64_t>(downloadTotal), std::memory_order_relaxed);
        self->m_Progress.store(
            static_cast<float>(static_cast<double>(downloadNow) / downloadTotal), std::memory_order_release);
        self->m_ETA.store(
            CalculateEta(static_cast<uint64_t>(downloadNow), static_cast<uint64_t>(downloadTotal), self->m_StartTime),
            std::memory_order_release);
        self->m_UploadProgress.store(1.0f, std::memory_order_release);
    }
    else if (uploadTotal > 0)
    {
        self->m_UploadProgress.store(
            static_cast<float>(static_cast<double>(uploadNow) / uploadTotal), std::memory_order_release);
    }
    return 0;
}

const uint8_t* WWWCurl::GetData()
{
    BlockUntilDone();
    return m_Buffer;
}

size_t WWWCurl::GetSize()
{
    BlockUntilDone();
    return GetPartialSize();
}

double WWWCurl::GetETA()
{
    return IsDone() ? 0.0 : m_ETA.load(std::memory_order_acquire);
}

void WWWCurl::Cancel()
{
    SetError(kWWWErrCancelled);
    if (m_Thread.IsRunning())
        m_Cancelled.store(true, std::memory_order_release);
}

bool WWWCurl::IsDone()
{
    // A transfer that ended without its last block leaves its web stream unfinished for good:
    // the request is done all the same.
    if (IsDownloadingDone() && !m_FedFinished.load(std::memory_order_acquire))
        return true;
    return WWW::IsDone();
}

const char* WWWCurl::GetError()
{
    if (const char* error = GetCachedErrorString())
        return error;
    if (IsDownloadingDone() && m_CurlError[0] != '\0')
        return m_CurlError;
    return nullptr;
}

std::string WWWCurl::GetResponseHeaders()
{
    Mutex::AutoLock lock(m_DataLock);
    return m_ResponseHeaders;
}

bool WWWCurl::HasDownloadedOrMayBlock()
{
    if (const char* error = GetError())
    {
        ErrorStringMsg(
            "You are trying to load data from a www stream which had the following error when downloading.\n%s", error);
        return false;
    }
    if (IsDone() || StartsWithFileScheme(m_URL))
        return true;
    ErrorString("You are trying to load data from a www stream which has not completed the download yet.\nYou need "
                "to yield the download or wait until isDone returns true.");
    return false;
}

void WWWCurl::BlockUntilDone()
{
    m_Thread.WaitForExit(false);
    // Only a stream that received its last block completes; waiting on any other would not end.
    VeltoWebStream* stream = GetVeltoWebStream();
    if (stream != nullptr && m_FedFinished.load(std::memory_order_acquire))
        stream->WaitForThreadDecompression();
}

void WWWCurl::SetThreadPriority(int priority)
{
    WWW::SetThreadPriority(priority);
    m_Thread.SetPriority(static_cast<ThreadPriority>(priority));
}

uint64_t WWWCurl::GetCapacity()
{
    Mutex::AutoLock lock(m_DataLock);
    return m_Capacity;
}

WWWTransferFactory InstallWWWCurlTransfer()
{
    return SetWWWTransferFactory(&CreateCurlTransfer);
}

namespace
{
void InstallCurlTransferStep(void*)
{
    InstallWWWCurlTransfer();
}

void RemoveCurlTransferStep(void*)
{
    if (GetWWWTransferFactory() == &CreateCurlTransfer)
        SetWWWTransferFactory(nullptr);
}

// Requests go through libcurl from start-up on, until shut-down.
RegisterRuntimeInitializeAndCleanup s_WWWCurlTransfer(InstallCurlTransferStep, RemoveCurlTransferStep);
} // namespace
