#pragma once

#include "Modules/CloudWebServices/RestHeaders.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class File;
class WWW;

namespace VeltoEngine
{
namespace CloudWebService
{
class RestDownloader;

// Told once a downloader has its outcome.
class IRestDownloaderListener
{
public:
    virtual void OnRestDownloaderDone(RestDownloader& downloader) = 0;
    virtual ~IRestDownloaderListener() { }
};

// Receives a request's outcome: the body's bytes, then completion, or an abort on failure.
class RestDownloader
{
public:
    RestDownloader() { }
    virtual ~RestDownloader() { }

    // Accepts and ignores the bytes; the number accepted.
    virtual size_t OnReceiveData(const uint8_t* bytes, size_t length) { return length; }
    virtual void OnReceiveContentLength(uint64_t) { }
    virtual void OnCompleteContent();
    virtual void OnAbort();
    virtual bool IsDone() const { return m_Done; }
    virtual bool IsAborted() const { return m_Aborted; }
    virtual void ClearDone();

    void SetListener(IRestDownloaderListener* listener) { m_Listener = listener; }

private:
    bool m_Done = false;
    bool m_Aborted = false;
    IRestDownloaderListener* m_Listener = nullptr;
};

// Writes the body into a file, replacing what it held.
class RestFileDownloader : public RestDownloader
{
public:
    RestFileDownloader();
    ~RestFileDownloader() override;

    size_t OnReceiveData(const uint8_t* bytes, size_t length) override;
    void OnReceiveContentLength(uint64_t length) override { m_ContentLength = length; }
    void OnCompleteContent() override;
    void OnAbort() override;
    // Creates an empty file at path unless something is there; whether a file exists then.
    virtual bool Initialize(const std::string& path);

    bool HasError() const { return m_Error; }
    uint64_t GetBytesWritten() const { return m_BytesWritten; }

private:
    void CloseFile();

    bool m_FileCreated = false;
    bool m_Error = false;
    std::unique_ptr<File> m_File;
    std::string m_Path;
    uint64_t m_ContentLength = 0;
    uint64_t m_BytesWritten = 0;
};

// An HTTP request through the engine's WWW, polled once per frame: a POST when data was set,
// else a GET. Success is a final status of 200 to 204.
class WWWRestClient
{
public:
    enum ResponseState
    {
        kResponseNotParsed = 0,
        kResponseSuccess = 1,
        kResponseFailure = 2
    };

    WWWRestClient() { }
    ~WWWRestClient();
    WWWRestClient(const WWWRestClient&) = delete;
    WWWRestClient& operator=(const WWWRestClient&) = delete;

    void SetUrl(const std::string& url) { m_Url = url; }
    const std::string& GetUrl() const { return m_Url; }
    // Not copied: the bytes must outlive the request's creation.
    void SetData(const char* bytes, size_t length);
    void Cleanup();
    bool PerformGet() { return PerformWWW(); }
    bool PerformPost() { return PerformWWW(); }
    bool PerformWWW();
    bool IsDone() const;
    void Abort() { }
    bool NeedsPolling() const { return true; }
    // Hands the outcome of a finished request to the downloader.
    void PlayerLoopHandler();
    uint32_t GetResponseStatus();
    void SetDownloader(RestDownloader* downloader) { m_Downloader = downloader; }

    void SetRequestHeader(const std::string& name, const std::string& value) { m_RequestHeaders[name] = value; }
    const std::string* GetRequestHeader(const std::string& name) const { return m_RequestHeaders.get(name); }
    // The exact name, else its upper-case form (the parser stores upper case).
    const std::string* GetResponseHeader(const std::string& name);
    WWWRestHeaderMap& GetEditableHeaders() { return m_RequestHeaders; }
    const WWWRestHeaderMap& GetResponseHeaders();
    bool HasRequest() const { return m_Request != nullptr; }

private:
    void UpdateResponseInfo();
    void ReleaseRequest();

    std::string m_Url;
    const char* m_Data = nullptr;
    size_t m_DataLength = 0;
    bool m_HasData = false;
    RestDownloader* m_Downloader = nullptr;
    WWW* m_Request = nullptr;
    uint32_t m_ResponseStatus = 0;
    ResponseState m_ResponseState = kResponseNotParsed;
    WWWRestHeaderMap m_RequestHeaders;
    WWWRestHeaderMap m_ResponseHeaders;
};
} // namespace CloudWebService
} // namespace VeltoEngine
