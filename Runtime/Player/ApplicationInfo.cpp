#include "Runtime/Player/ApplicationInfo.h"

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Misc/RuntimeStatic.h"
#include "Runtime/Core/Platform/PlatformTime.h"
#include "Runtime/Loading/BackgroundJobQueue.h"
#include "Runtime/Objects/ObjectModel/ScriptingObjectBridge.h"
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

namespace
{
AdsIdDelegateInvoker s_AdsIdDelegateInvoker = nullptr;
AdsIdPlatformRequest s_AdsIdPlatformRequest = nullptr;
} // namespace

void SetAdsIdPlatformRequest(AdsIdPlatformRequest request)
{
    s_AdsIdPlatformRequest = request;
}

void SetAdsIdDelegateInvoker(AdsIdDelegateInvoker invoker)
{
    s_AdsIdDelegateInvoker = invoker;
}

AdsIdHandler::~AdsIdHandler()
{
    if (ScriptingObjectBridge* bridge = GetScriptingObjectBridge())
        for (uint32_t handle : m_ScriptCallbacks)
            bridge->GCHandleFree(handle);
}

bool AdsIdHandler::RequestAdsIdAsync(ScriptingObject* callback)
{
    ScriptingObjectBridge* bridge = GetScriptingObjectBridge();
    if (bridge == nullptr || callback == nullptr)
        return false;
    const uint32_t handle = bridge->GCHandleNew(callback);
    m_ScriptCallbacks.push_back(handle);
    if (!IsCachedAdsIdExpired())
    {
        InvokeAllAdsIdDelegate();
        return m_State != kStateDone;
    }
    if (FetchAdsId())
        return m_State != kStateDone;
    // As for listeners: a handle kept for an answer that never comes would pin the delegate for
    // the rest of the game.
    m_ScriptCallbacks.erase(
        std::remove(m_ScriptCallbacks.begin(), m_ScriptCallbacks.end(), handle), m_ScriptCallbacks.end());
    bridge->GCHandleFree(handle);
    return false;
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
    if (s_AdsIdPlatformRequest != nullptr && s_AdsIdPlatformRequest(*this))
        return true;
    // No identifier will come (the TV offers none).
    m_State = kStateDone;
    return false;
}

void AdsIdHandler::HandleAdsIdAsyncStatus(bool started)
{
    {
        Mutex::AutoLock lock(m_Mutex);
        if (!started)
        {
            m_State = kStateIdle;
            return;
        }
        m_State = kStateFetching;
        m_FetchJobPending = true;
    }
    GetBackgroundJobQueue().ScheduleJob(&AdsIdHandler::ExecuteAsyncFetchAdsIdJob, this);
}

void AdsIdHandler::FetchAsyncAdsId()
{
    // The platform's answer arrived through SetCachedAdsId or SetStateError before the fetch ended.
    m_State = kStateDone;
}

void AdsIdHandler::ExecuteAsyncFetchAdsIdJob(void* userData)
{
    AdsIdHandler& handler = *static_cast<AdsIdHandler*>(userData);
    handler.m_FetchJobPending = false;
    handler.FetchAsyncAdsId();
    if (handler.m_AdsId.empty())
    {
        handler.m_CachedValid = false;
        return;
    }
    handler.m_CachedValid = true;
    handler.m_FetchTime = GetTimeSinceStartup();
    handler.InvokeAllDelegateAndListeners();
}

void AdsIdHandler::InvokeAllDelegateAndListeners()
{
    GetBackgroundJobQueue().ScheduleMainThreadJob(&AdsIdHandler::InvokeAllAdsIdDelegateJob, this);
    InvokeAllAdsIdListeners();
}

void AdsIdHandler::InvokeAllAdsIdDelegateJob(void* userData)
{
    static_cast<AdsIdHandler*>(userData)->InvokeAllAdsIdDelegate();
}

void AdsIdHandler::InvokeAllAdsIdDelegate()
{
    std::vector<uint32_t> callbacks;
    callbacks.swap(m_ScriptCallbacks);
    ScriptingObjectBridge* bridge = GetScriptingObjectBridge();
    for (uint32_t handle : callbacks)
    {
        InvokeAdsIdDoneDelegate(handle);
        if (bridge != nullptr)
            bridge->GCHandleFree(handle);
    }
}

void AdsIdHandler::InvokeAdsIdDoneDelegate(uint32_t handle)
{
    ScriptingObjectBridge* bridge = GetScriptingObjectBridge();
    ScriptingObject* callback = bridge != nullptr ? bridge->GCHandleGetTarget(handle) : nullptr;
    if (callback == nullptr || s_AdsIdDelegateInvoker == nullptr)
        return;
    s_AdsIdDelegateInvoker(callback, m_AdsId, m_TrackingEnabled, m_ErrorMessage);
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
