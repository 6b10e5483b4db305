#pragma once

#include "Modules/CloudWebServices/RestClient.h"

#include <cstdint>
#include <string>

namespace VeltoEngine
{
namespace CloudWebService
{
// Told when a download of a service file finished; the script binding forwards it to a script.
class IDownloadDoneCallback
{
public:
    virtual void OnDownloadDone(const std::string& fileName, const std::string& etag, bool modified, uint32_t status)
        = 0;
    virtual ~IDownloadDoneCallback() { }
};

// Fetches a file from a server into a service folder with its own request, honouring ETags: a
// 304 answer to "If-None-Match" leaves the file as it was.
class WebFileDownloader : public RestFileDownloader
{
public:
    WebFileDownloader();
    ~WebFileDownloader() override;
    WebFileDownloader(const WebFileDownloader&) = delete;
    WebFileDownloader& operator=(const WebFileDownloader&) = delete;

    bool Initialize(const std::string& folder, const std::string& fileName, const std::string& url);
    // Reads the answer's "ETag"; modified stays true unless the request's "If-None-Match" matches.
    void ExtractResponseEtagValue();
    // Takes ownership of the callback.
    void SetCallback(IDownloadDoneCallback* callback) { m_Callback = callback; }
    void InvokeScriptingDownloadDoneCallback();

    WWWRestClient& GetRestClient() { return m_Client; }
    const std::string& GetFileName() const { return m_FileName; }
    const std::string& GetETag() const { return m_ETag; }
    bool IsModified() const { return m_Modified; }

private:
    using RestFileDownloader::Initialize;

    WWWRestClient m_Client;
    std::string m_ETag;
    bool m_Modified;
    IDownloadDoneCallback* m_Callback;
    std::string m_FileName;
};
} // namespace CloudWebService
} // namespace VeltoEngine
