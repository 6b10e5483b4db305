#pragma once

#include "Runtime/Web/WWW.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Downloads served from memory: each request runs on a thread of its own and receives its body
// block by block, feeding the web stream as the HTTP transfer does. URLs that are not served get
// "HTTP/1.1 404 Not Found".
class TestTransfer : public WWW
{
public:
    struct Served
    {
        std::vector<uint8_t> body;
        size_t blockSize = 4096;
    };

    // Installs the factory; Uninstall puts back the one it replaced and forgets every served URL
    // and the counters.
    static void Install();
    static void Uninstall();
    static void Serve(const std::string& url, const std::vector<uint8_t>& body, size_t blockSize = 4096);
    // Transfers started since Install.
    static int GetStartedCount();
    // The headers and the cache flag of the last request.
    static WWWHeaders GetLastHeaders();
    static bool GetLastCached();

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override { return m_Received.data(); }
    size_t GetSize() override;
    size_t GetPartialSize() override { return m_Received.size(); }
    double GetETA() override { return 0.0; }
    void LockPartialData() override { m_DataLock.lock(); }
    void UnlockPartialData() override { m_DataLock.unlock(); }
    void Cancel() override { m_Cancelled.store(true); }
    float GetProgress() override;
    float GetUploadProgress() override { return 0.0f; }
    const char* GetUrl() override { return m_URL.c_str(); }
    bool HasDownloadedOrMayBlock() override;
    void BlockUntilDone() override;
    int GetType() override { return kWWWTypePlain; }
    bool IsDownloadingDone() override { return m_Finished.load(std::memory_order_acquire); }

protected:
    ~TestTransfer() override;

private:
    TestTransfer(const WWWRequestDescription& request, const Served* served);
    static WWW* Create(const WWWRequestDescription& request);
    void Run();

    std::string m_URL;
    Served m_Served;
    bool m_NotFound;
    std::mutex m_DataLock;
    std::vector<uint8_t> m_Received;
    std::atomic<bool> m_Cancelled;
    std::atomic<bool> m_Finished;
    std::thread m_Thread;
};
