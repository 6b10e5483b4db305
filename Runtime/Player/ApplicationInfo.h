#pragma once

#include "Runtime/Core/Threads/Mutex.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// The application-level answers of the script API: install mode, sandbox, version and bundle
// identifier, the last two copied from the player settings.
class ApplicationInfo
{
public:
    // Neither is tracked on this platform: both answer 0.
    int GetInstallMode() const { return 0; }
    int GetSandboxType() const { return 0; }
    // The player settings' bundleVersion; empty while no player settings are loaded.
    std::string GetVersion() const;
    std::string GetBundleIdentifier() const;
};

ApplicationInfo& GetApplicationInfo();

// Told the advertising identifier once a request is answered.
class IAdsIdListener
{
public:
    virtual ~IAdsIdListener() { }
    virtual void OnAdsIdRequestDone(const std::string& identifier, bool trackingEnabled, const std::string& error) = 0;
};

struct ScriptingObject;

// Calls a script's advertising-id callback (a managed delegate) with the answer, logging what it
// throws. The scripting bridge installs it; without one, script callbacks are not called.
typedef void (*AdsIdDelegateInvoker)(
    ScriptingObject* callback, const std::string& identifier, bool trackingEnabled, const std::string& error);
void SetAdsIdDelegateInvoker(AdsIdDelegateInvoker invoker);

class AdsIdHandler;
// How a platform that has an advertising identifier starts a request: true when the answer will
// come later (through SetCachedAdsId or SetStateError, then HandleAdsIdAsyncStatus). The TV has
// none, and with none installed every request ends at once without an answer.
typedef bool (*AdsIdPlatformRequest)(AdsIdHandler& handler);
void SetAdsIdPlatformRequest(AdsIdPlatformRequest request);

// Answers requests for the device's advertising identifier, caching an answer for two minutes.
// This platform has no identifier: a request is answered false at once and nothing is kept for
// an answer that will never come. Script callbacks are held by strong GC handles and called on the
// main thread only; native listeners may be called from the fetch job's thread.
class AdsIdHandler
{
public:
    enum State
    {
        kStateIdle = 0,
        kStateDone = 1,
        kStateFetching = 3
    };

    AdsIdHandler() = default;
    ~AdsIdHandler();

    // False when the platform answered without an identifier; the callback or listener is then
    // not kept. Script requests come from the main thread.
    bool RequestAdsIdAsync(ScriptingObject* callback);
    bool RequestAdsIdAsync(IAdsIdListener& listener);

    // For a platform whose identifier arrives later: a started fetch runs as a background job and
    // hands the script callbacks to the main thread.
    void HandleAdsIdAsyncStatus(bool started);

    // How a platform with an identifier delivers its answer.
    void SetCachedAdsId(const std::string& identifier, bool trackingEnabled);
    void SetStateError(const std::string& message);
    // Whether the cached identifier is older than two minutes (or absent); clears it once it is.
    bool IsCachedAdsIdExpired();
    // Calls every listener with the answer and forgets them.
    void InvokeAllAdsIdListeners();
    // Main thread: calls every queued script callback in request order and frees its handle.
    void InvokeAllAdsIdDelegate();

    int GetState() const { return m_State; }
    size_t GetListenerCount() const;
    size_t GetScriptCallbackCount() const { return m_ScriptCallbacks.size(); }
    bool IsFetchJobPending() const { return m_FetchJobPending; }

private:
    // Asks the platform; true when an identifier came.
    bool FetchAdsId();
    void FetchAsyncAdsId();
    static void ExecuteAsyncFetchAdsIdJob(void* handler);
    static void InvokeAllAdsIdDelegateJob(void* handler);
    void InvokeAllDelegateAndListeners();
    void InvokeAdsIdDoneDelegate(uint32_t handle);

    std::string m_AdsId;
    bool m_TrackingEnabled = false;
    std::string m_ErrorMessage;
    double m_FetchTime = 0.0;
    bool m_CachedValid = false;
    std::atomic<int> m_State { kStateIdle };
    std::atomic<bool> m_FetchJobPending { false };
    std::vector<uint32_t> m_ScriptCallbacks;
    std::vector<IAdsIdListener*> m_Listeners;
    mutable Mutex m_Mutex;
};

AdsIdHandler& GetAdsIdHandler();
