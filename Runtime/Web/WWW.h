#pragma once

#include "Runtime/Core/Identifiers/Hash128.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class Object;
class VeltoWebStream;

typedef std::map<std::string, std::string> WWWHeaders;

enum WWWType
{
    kWWWTypePlain = 0,
    kWWWTypeCached = 2
};

// The engine's reference-counted web request: one URL fetched in the background, whose bytes,
// progress and error the main thread may read at any time. A transfer derives from it; when the
// first received bytes are an archive the request feeds them to a web stream, so an asset bundle
// loads while it downloads.
class WWW
{
public:
    WWW(bool cached, const Hash128& version, uint32_t crc);

    virtual const uint8_t* GetData() = 0;
    virtual const uint8_t* GetPartialData() = 0;
    virtual size_t GetSize() = 0;
    virtual size_t GetPartialSize() = 0;
    virtual double GetETA() = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    virtual bool IsDone();
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    virtual const char* GetError();
    virtual void SetError(const std::string& error);
    virtual const char* GetUrl() = 0;
    virtual std::string GetResponseHeaders();
    virtual bool HasDownloadedOrMayBlock() = 0;
    virtual void BlockUntilDone() = 0;
    virtual int GetSecurityPolicy() { return 1; }
    virtual int GetType() = 0;
    virtual VeltoWebStream* GetVeltoWebStream() { return m_WebStream.load(std::memory_order_acquire); }
    virtual bool IsCached();
    virtual int GetThreadPriority() { return m_ThreadPriority.load(std::memory_order_relaxed); }
    virtual void SetThreadPriority(int priority);
    virtual void* GetAudioClip() { return m_AudioClip; }
    virtual void SetAudioClip(void* clip) { m_AudioClip = clip; }
    // True once the transfer itself has ended.
    virtual bool IsDownloadingDone() = 0;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The caller that drops the last reference destroys the request.
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    // A new download holding one reference, or null when no transfer is installed. URLs that begin
    // with "http" carry the engine version in "X-Velto-Version".
    static WWW* Create(const char* url, const char* postData, int postLength, const WWWHeaders& headers, bool flag,
        bool cached, const Hash128& version, uint32_t crc);

    // The error text, or the web stream's error (with the URL) the first time it is asked for.
    const char* GetCachedErrorString();
    uint64_t GetEstimatedDownloadSize();
    // Run by the transfer after each header line. Each response's status line is read as it
    // arrives, so after a redirect the final answer decides: a 302 then a 404 is an error.
    void SetErrorFromResponseHeaders();
    // Run by the transfer's thread after each block (finished false) and once at a clean end.
    void FeedVeltoWebStream(bool finished);

    // Calls callback(object, userData) on the main thread once the request is done, from the
    // delayed-call pass; cleanup(userData) (may be null) runs when the call ends. The request is
    // held till then. The call belongs to the object and ends unrun if the object goes first.
    typedef void DoneCallback(Object* object, void* userData);
    typedef void UserDataCleanup(void* userData);
    void CallWhenDone(DoneCallback* callback, Object* object, void* userData, UserDataCleanup* cleanup);

    // Bytes the archive test needs before it can answer: the longest archive signature and its
    // terminating 0 byte.
    static constexpr size_t kArchiveTestBytes = 13;

protected:
    virtual ~WWW();
    // The request's own error text, without the web stream's.
    const std::string& GetOwnError() const { return m_Error; }
    const Hash128& GetVersion() const { return m_Version; }
    uint32_t GetCRC() const { return m_CRC; }
    // The transfer's own view of its received bytes, read with the received-data lock held.
    std::string m_ResponseHeaders;

private:
    // Made on the download's thread when the first bytes are an archive; read on the main thread.
    std::atomic<VeltoWebStream*> m_WebStream;
    bool m_ArchiveTested;
    // 64-bit: a download past 4 GiB would otherwise wrap the count and feed the stream twice.
    uint64_t m_BytesFed;
    void* m_AudioClip;
    bool m_Cached;
    std::string m_Error;
    // Where the status line last looked at begins in the header text, so each is read once.
    size_t m_StatusLineAt;
    Hash128 m_Version;
    uint32_t m_CRC;
    std::atomic<int> m_ThreadPriority;
    std::atomic<int> m_RefCount;

    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;
};

// What a transfer is made from: the request's arguments after the version header was added.
struct WWWRequestDescription
{
    std::string url;
    const char* postData;
    int postLength;
    WWWHeaders headers;
    bool cached;
    Hash128 version;
    uint32_t crc;
};

// The HTTP transfer installs its factory here; tests install a transfer of their own. Returns the
// factory it replaced, so an installer can put that one back.
typedef WWW* (*WWWTransferFactory)(const WWWRequestDescription& request);
WWWTransferFactory SetWWWTransferFactory(WWWTransferFactory factory);
WWWTransferFactory GetWWWTransferFactory();

// The percent-decoded text: "%41" is "A", a "%" with fewer than two characters after it is dropped.
std::string DecodeEscapedURL(const std::string& text);
