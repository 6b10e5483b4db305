#pragma once

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Web/WWW.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

struct curl_slist;
struct CurlLibrary;

// The HTTP(S) transfer behind every request: one "WWWCurl" thread runs one blocking libcurl
// transfer whose callbacks collect the response into a growing buffer, send the POST body and
// report progress. Server certificates are always checked, against the CA bundle setting.
// Everything the main thread reads is written by that thread while it runs: the received bytes
// and header text under the lock, the counters as atomics.
class WWWCurl : public WWW
{
public:
    WWWCurl(const char* url, const char* postData, int postLength, const WWWHeaders& headers, bool cached,
        const Hash128& version, uint32_t crc);

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override { return m_Buffer; }
    size_t GetSize() override;
    size_t GetPartialSize() override { return static_cast<size_t>(m_Used.load(std::memory_order_acquire)); }
    double GetETA() override;
    void LockPartialData() override { m_DataLock.Lock(); }
    void UnlockPartialData() override { m_DataLock.Unlock(); }
    void Cancel() override;
    bool IsDone() override;
    float GetProgress() override { return m_Progress.load(std::memory_order_acquire); }
    float GetUploadProgress() override { return m_UploadProgress.load(std::memory_order_acquire); }
    const char* GetError() override;
    const char* GetUrl() override { return m_URL.c_str(); }
    std::string GetResponseHeaders() override;
    bool HasDownloadedOrMayBlock() override;
    void BlockUntilDone() override;
    int GetType() override { return kWWWTypePlain; }
    void SetThreadPriority(int priority) override;
    bool IsDownloadingDone() override { return !m_Thread.IsRunning(); }

    // A request whose bytes come from the caller instead of a libcurl transfer: what the
    // transfer's callbacks receive is given to ReceiveHeaderLine and ReceiveBody, and
    // FinishReceiving ends it as a transfer that ended cleanly would. For the fuzz target.
    static WWWCurl* CreateWithoutTransfer(const char* url);
    // Each returns what libcurl's callback would: the count taken, other counts to abort.
    size_t ReceiveHeaderLine(const char* line, size_t length);
    size_t ReceiveBody(const char* data, size_t length);
    void FinishReceiving();

    // The receive buffer's size in bytes, and libcurl's result code once the transfer ended
    // (-1 before, or when it never ran).
    uint64_t GetCapacity();
    int GetTransferResult() const { return m_TransferResult.load(std::memory_order_acquire); }

    // The most the receive buffer ever holds beyond the bytes in it: an announced "Content-Length"
    // or a stream's expected size is outside input, so the buffer grows past this only as bytes come.
    static constexpr uint64_t kMaxAnnouncedReserve = 64ull * 1024 * 1024;
    // The buffer's capacity for count more bytes after the used ones: the expected size when the
    // bytes fit in it, else the bytes plus one and a half times the capacity, never more than
    // kMaxAnnouncedReserve past the used bytes and the new ones. A count of 0 gives the reservation
    // for a newly announced size.
    static uint64_t NextCapacity(uint64_t capacity, uint64_t used, uint64_t count, uint64_t expected);

protected:
    ~WWWCurl() override;

private:
    struct NoTransfer
    {
    };
    WWWCurl(const char* url, NoTransfer);
    WWWCurl(const char* url, const char* postData, int postLength, const WWWHeaders& headers, bool cached,
        const Hash128& version, uint32_t crc, bool startTransfer);
    static void* ThreadEntry(void* userData);
    void GetURL();
    void SetupProxyFromEnvironment(const CurlLibrary& library, void* curl);
    size_t AppendBytes(const void* data, size_t count);
    size_t PostBytes(void* buffer, size_t count);
    bool Reserve(uint64_t capacity);
    curl_slist* BuildHeaderList(const CurlLibrary& library);

    static size_t WriteCallback(char* data, size_t size, size_t count, void* userData);
    static size_t HeaderCallback(char* line, size_t size, size_t count, void* userData);
    static size_t ReadCallback(char* buffer, size_t size, size_t count, void* userData);
    static int ProgressCallback(
        void* userData, int64_t downloadTotal, int64_t downloadNow, int64_t uploadTotal, int64_t uploadNow);

    bool IsCancelled() const { return m_Cancelled.load(std::memory_order_acquire); }

    std::string m_URL;
    WWWHeaders m_Headers;
    // Written by libcurl on the transfer's thread; read once that thread has ended.
    char m_CurlError[256];
    Mutex m_DataLock;
    uint8_t* m_Buffer;
    uint64_t m_Capacity;
    std::atomic<uint64_t> m_Used;
    curl_slist* m_HeaderList;
    std::atomic<bool> m_Cancelled;
    std::atomic<float> m_Progress;
    std::atomic<float> m_UploadProgress;
    std::atomic<uint64_t> m_EstimatedSize;
    std::atomic<double> m_ETA;
    double m_StartTime;
    char* m_PostData;
    int m_PostLength;
    int m_PostSent;
    // Set once the last block went to the web stream, which then completes.
    std::atomic<bool> m_FedFinished;
    std::atomic<int> m_TransferResult;
    Thread m_Thread;
};

// Makes requests go through libcurl from now on; returns the factory it replaced.
WWWTransferFactory InstallWWWCurlTransfer();
// "user:password@" of a proxy address as "***@", for the log.
std::string HideProxyCredentials(const std::string& proxy);
