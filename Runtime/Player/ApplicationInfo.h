#pragma once

#include "Runtime/Core/Threads/Mutex.h"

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

// Answers requests for the device's advertising identifier, caching an answer for two minutes.
// This platform has no identifier: a request is answered false at once and nothing is kept for
// an answer that will never come.
class AdsIdHandler
{
public:
    enum State
    {
        kStateIdle = 0,
        kStateDone = 1,
        kStateFetching = 3
    };

    // False when the platform answered without an identifier; the listener is then not kept.
    bool RequestAdsIdAsync(IAdsIdListener& listener);

    // How a platform with an identifier delivers its answer.
    void SetCachedAdsId(const std::string& identifier, bool trackingEnabled);
    void SetStateError(const std::string& message);
    // Whether the cached identifier is older than two minutes (or absent); clears it once it is.
    bool IsCachedAdsIdExpired();
    // Calls every listener with the answer and forgets them.
    void InvokeAllAdsIdListeners();

    int GetState() const { return m_State; }
    size_t GetListenerCount() const;

private:
    // Asks the platform; true when an identifier came.
    bool FetchAdsId();

    std::string m_AdsId;
    bool m_TrackingEnabled = false;
    std::string m_ErrorMessage;
    double m_FetchTime = 0.0;
    bool m_CachedValid = false;
    int m_State = kStateIdle;
    std::vector<IAdsIdListener*> m_Listeners;
    mutable Mutex m_Mutex;
};

AdsIdHandler& GetAdsIdHandler();
