#pragma once

#include "Runtime/Web/WWW.h"

#include <string>

class AssetBundle;
class AssetBundleLoadFromCacheAsyncOperation;

// A script's request for an asset bundle by URL and version: served from the bundle cache when
// the entry is there, otherwise downloaded with caching on and then loaded from the cache. It
// offers only the bundle; its data accessors refuse with an error.
class WWWCached : public WWW
{
public:
    WWWCached(const char* url, const Hash128& version, uint32_t crc);

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override;
    size_t GetSize() override;
    size_t GetPartialSize() override;
    double GetETA() override;
    void LockPartialData() override { }
    void UnlockPartialData() override { }
    void Cancel() override;
    float GetProgress() override;
    float GetUploadProgress() override { return 0.0f; }
    const char* GetError() override;
    const char* GetUrl() override { return m_URL.c_str(); }
    bool HasDownloadedOrMayBlock() override;
    void BlockUntilDone() override;
    int GetType() override { return kWWWTypeCached; }
    void SetThreadPriority(int priority) override;
    bool IsDownloadingDone() override;

    // Waits for the request; the bundle of the download or of the cache load, or null.
    AssetBundle* GetAssetBundle();

protected:
    ~WWWCached() override;

private:
    void StartDownload(bool cache);
    void StartCacheLoad();
    void DropDownload();
    void DropCacheLoad();
    bool PollCacheLoad();
    bool PollDownload();
    bool CacheLoadSucceeded() const;

    std::string m_URL;
    bool m_LoadingFromCache;
    bool m_Done;
    WWW* m_Download;
    // Whether the running download was asked to write the cache.
    bool m_DownloadCaches;
    AssetBundleLoadFromCacheAsyncOperation* m_CacheLoad;
    bool m_BundleTaken;
};

// The bundle a finished request loaded, or null.
AssetBundle* ExtractAssetBundle(WWW& request);
