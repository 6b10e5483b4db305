#include "Tests/Runtime/Web/TestTransfer.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Web/VeltoWebStream.h"

#include <algorithm>

namespace
{
std::mutex s_Lock;
std::map<std::string, TestTransfer::Served> s_Served;
std::atomic<int> s_Started { 0 };
WWWTransferFactory s_ReplacedFactory = nullptr;
WWWHeaders s_LastHeaders;
bool s_LastCached = false;
} // namespace

void TestTransfer::Install()
{
    s_ReplacedFactory = SetWWWTransferFactory(&TestTransfer::Create);
}

void TestTransfer::Uninstall()
{
    // The transfer that was there before (the HTTP one once it is installed) comes back.
    SetWWWTransferFactory(s_ReplacedFactory);
    s_ReplacedFactory = nullptr;
    std::lock_guard<std::mutex> lock(s_Lock);
    s_Served.clear();
    s_Started.store(0);
    s_LastHeaders.clear();
    s_LastCached = false;
}

void TestTransfer::Serve(const std::string& url, const std::vector<uint8_t>& body, size_t blockSize)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    Served& served = s_Served[url];
    served.body = body;
    served.blockSize = blockSize;
}

int TestTransfer::GetStartedCount()
{
    return s_Started.load();
}

WWWHeaders TestTransfer::GetLastHeaders()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return s_LastHeaders;
}

bool TestTransfer::GetLastCached()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return s_LastCached;
}

WWW* TestTransfer::Create(const WWWRequestDescription& request)
{
    TestTransfer* transfer;
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        s_LastHeaders = request.headers;
        s_LastCached = request.cached;
        const auto found = s_Served.find(request.url);
        transfer = new TestTransfer(request, found != s_Served.end() ? &found->second : nullptr);
    }
    s_Started.fetch_add(1);
    transfer->m_Thread = std::thread(&TestTransfer::Run, transfer);
    return transfer;
}

TestTransfer::TestTransfer(const WWWRequestDescription& request, const Served* served)
    : WWW(request.cached, request.version, request.crc)
    , m_URL(request.url)
    , m_NotFound(served == nullptr)
    , m_Cancelled(false)
    , m_Finished(false)
{
    if (served != nullptr)
        m_Served = *served;
}

TestTransfer::~TestTransfer()
{
    m_Cancelled.store(true);
    if (m_Thread.joinable())
        m_Thread.join();
}

void TestTransfer::Run()
{
    if (m_NotFound)
    {
        {
            std::lock_guard<std::mutex> lock(m_DataLock);
            m_ResponseHeaders = "HTTP/1.1 404 Not Found\r\n";
        }
        SetErrorFromResponseHeaders();
        m_Finished.store(true, std::memory_order_release);
        return;
    }
    const std::vector<uint8_t>& body = m_Served.body;
    for (size_t at = 0; at < body.size() && !m_Cancelled.load(); at += m_Served.blockSize)
    {
        {
            std::lock_guard<std::mutex> lock(m_DataLock);
            const size_t count = std::min(m_Served.blockSize, body.size() - at);
            m_Received.insert(m_Received.end(), body.begin() + at, body.begin() + at + count);
        }
        FeedVeltoWebStream(false);
    }
    if (!m_Cancelled.load())
        FeedVeltoWebStream(true);
    else
        SetError("Cancelled");
    m_Finished.store(true, std::memory_order_release);
}

const uint8_t* TestTransfer::GetData()
{
    BlockUntilDone();
    return m_Received.data();
}

size_t TestTransfer::GetSize()
{
    BlockUntilDone();
    return m_Received.size();
}

float TestTransfer::GetProgress()
{
    std::lock_guard<std::mutex> lock(m_DataLock);
    return m_Served.body.empty() ? (IsDownloadingDone() ? 1.0f : 0.0f)
                                 : static_cast<float>(m_Received.size()) / m_Served.body.size();
}

void TestTransfer::BlockUntilDone()
{
    if (m_Thread.joinable() && m_Thread.get_id() != std::this_thread::get_id())
        m_Thread.join();
    // A cancelled transfer never delivers its last block, so its stream never completes.
    VeltoWebStream* stream = GetVeltoWebStream();
    if (stream != nullptr && !m_Cancelled.load())
        stream->WaitForThreadDecompression();
}

bool TestTransfer::HasDownloadedOrMayBlock()
{
    if (const char* error = GetError())
    {
        ErrorStringMsg(
            "You are trying to load data from a www stream which had the following error when downloading.\n%s", error);
        return false;
    }
    if (IsDone())
        return true;
    ErrorString("You are trying to load data from a www stream which has not completed the download yet.\nYou need "
                "to yield the download or wait until isDone returns true.");
    return false;
}
