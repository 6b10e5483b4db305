#include "Runtime/Player/ApplicationInfo.h"

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Misc/RuntimeStatic.h"
#include "Runtime/Core/Platform/PlatformTime.h"
#include "Runtime/Player/PlayerSettings.h"

#include <algorithm>

namespace
{
// A delivered identifier is trusted this long.
const double kCachedAdsIdLifetime = 120.0;

RuntimeStatic<ApplicationInfo> s_ApplicationInfo(kMemManager, RuntimeStatic<ApplicationInfo>::kInitializeOnFirstUse);
RuntimeStatic<AdsIdHandler> s_AdsIdHandler(kMemManager, RuntimeStatic<AdsIdHandler>::kInitializeOnFirstUse);
} // namespace

std::string ApplicationInfo::GetVersion() const
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->GetBundleVersion().c_str() : std::string();
}

std::string ApplicationInfo::GetBundleIdentifier() const
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->GetBundleIdentifier().c_str() : std::string();
}

ApplicationInfo& GetApplicationInfo()
{
    return *s_ApplicationInfo.EnsureInitialized();
}

bool AdsIdHandler::RequestAdsIdAsync(IAdsIdListener& listener)
{
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Listeners.push_back(&listener);
    }
    if (!IsCachedAdsIdExpired())
    {
        InvokeAllAdsIdListeners();
        return m_State != kStateDone;
    }
    if (FetchAdsId())
        return m_State != kStateDone;
    // No answer will ever come for this request: keeping the listener would only hold it for
    // nothing, so it is let go and the caller learns so at once.
    Mutex::AutoLock lock(m_Mutex);
    m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), &listener), m_Listeners.end());
    return false;
}

bool AdsIdHandler::FetchAdsId()
{
    // The TV offers no advertising identifier.
    m_State = kStateDone;
    return false;
}

void AdsIdHandler::SetCachedAdsId(const std::string& identifier, bool trackingEnabled)
{
    m_AdsId = identifier;
    m_TrackingEnabled = trackingEnabled;
    m_CachedValid = !identifier.empty();
    m_FetchTime = GetTimeSinceStartup();
}

void AdsIdHandler::SetStateError(const std::string& message)
{
    m_ErrorMessage = message;
    m_State = kStateDone;
}

bool AdsIdHandler::IsCachedAdsIdExpired()
{
    if (m_CachedValid && GetTimeSinceStartup() - m_FetchTime > kCachedAdsIdLifetime)
        m_CachedValid = false;
    return !m_CachedValid;
}

void AdsIdHandler::InvokeAllAdsIdListeners()
{
    Mutex::AutoLock lock(m_Mutex);
    for (IAdsIdListener* listener : m_Listeners)
        listener->OnAdsIdRequestDone(m_AdsId, m_TrackingEnabled, m_ErrorMessage);
    m_Listeners.clear();
}

size_t AdsIdHandler::GetListenerCount() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Listeners.size();
}

AdsIdHandler& GetAdsIdHandler()
{
    return *s_AdsIdHandler.EnsureInitialized();
}
