#pragma once

#include "Runtime/Core/Identifiers/Hash128.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

class AssetBundleLoadFromStreamAsyncOperation;
class WWW;

// Turns a download that carries an archive into an asset bundle while the bytes arrive: the
// download's thread feeds each block to a bundle stream load, which converts it on its own thread
// (into the bundle cache when the download asked for caching). Live streams sit in one list that
// the player loop walks every frame to notice the ones that finished.
class VeltoWebStream
{
public:
    VeltoWebStream(const std::string& url, const Hash128& version, uint32_t crc, bool cached);

    void Retain();
    // The release that takes the count from 1 (or from 0, never retained) destroys the stream.
    void Release();
    // Holds one reference on the download that feeds the stream.
    void RetainDownload(WWW* download);

    // On the download's thread, with its received bytes locked.
    void FeedDownloadData(const void* bytes, size_t count, bool finished);

    bool IsReadyToPlay() const { return m_Complete.load(std::memory_order_acquire) && m_Ready; }
    bool IsFinished() const { return HasError() || IsReadyToPlay(); }
    bool IsCached() const { return m_Cached; }
    bool HasError() const { return m_Error.load(std::memory_order_acquire); }
    const std::string& GetError() const { return m_ErrorText; }
    float GetProgressUntilLoadable();
    int GetTotalBytesUntilLoadable() const { return -1; }
    uint64_t GetEstimatedDownloadSize();
    void SetDecompressionPriority(int priority);
    void WaitForThreadDecompression();

    // On the main thread: a complete stream without an error becomes ready and leaves the list.
    void UpdateProgress();
    // The bundle the stream loaded, loading it on first call; 0 when the stream failed.
    int GetAssetBundleInstanceId();

    VeltoWebStream(const VeltoWebStream&) = delete;
    VeltoWebStream& operator=(const VeltoWebStream&) = delete;

private:
    friend void UpdateAllVeltoWebStreams();
    friend int GetActiveVeltoWebStreamCount();
    ~VeltoWebStream();
    void Unlink();

    VeltoWebStream* m_Previous;
    VeltoWebStream* m_Next;
    int m_RefCount;
    uint64_t m_BytesFed;
    bool m_Ready;
    // Written last by the download's thread (after the error text and the cached flag); the main
    // thread reads those only once it sees one of these set.
    std::atomic<bool> m_Complete;
    std::atomic<bool> m_Error;
    bool m_Cached;
    std::string m_ErrorText;
    WWW* m_Download;
    AssetBundleLoadFromStreamAsyncOperation* m_Operation;
    int m_AssetBundleInstanceID;
};

// Once per frame from the player loop.
void UpdateAllVeltoWebStreams();
// Streams still listed (not yet ready, or failed and not released). For tests.
int GetActiveVeltoWebStreamCount();

// Whether a new stream converts its bundle on a thread of its own (the default) or on the thread
// that feeds it, where the size the download expects is known when each feed returns. For the
// fuzz target, whose saved inputs then replay alike.
void SetVeltoWebStreamConversionThreaded(bool threaded);

// The web stream a load is reading from; getting it while none is set logs "Web Stream is Null".
VeltoWebStream* GetVeltoWebStream();
void SetVeltoWebStream(VeltoWebStream* stream);
