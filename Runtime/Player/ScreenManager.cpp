#include "Runtime/Player/ScreenManager.h"

#include "Platform/TV/Host/HostSDL.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerSettings.h"

#include <cstdlib>

const char* const kScreenWidthPreference = "Screenmanager Resolution Width";
const char* const kScreenHeightPreference = "Screenmanager Resolution Height";
const char* const kScreenFullscreenPreference = "Screenmanager Is Fullscreen mode";

namespace
{
ScreenManager* s_ScreenManager = nullptr;

const int kCursorLocked = 1;
const int kZRKRefreshRate = 60;

// Player-settings orientations 0..3 as screen orientations.
int ScreenOrientationFromPlayerSettings(int orientation)
{
    static const int kScreenOrientations[] = { 1, 2, 4, 3 };
    if (orientation < 0 || orientation > 3)
        return 0;
    return kScreenOrientations[orientation];
}
} // namespace

ScreenManager::ScreenManager()
    : m_DidSwitchResolutions(nullptr)
    , m_AllowCursorHide(true)
    , m_AllowCursorLock(true)
    , m_CursorInWindow(false)
    , m_IsFullscreen(false)
    , m_RequestedOrientation(0)
    , m_ScreenOrientation(1)
    , m_EnabledOrientations(0)
{
}

ScreenManager::~ScreenManager() { }

void ScreenManager::RequestResolution(int width, int height, bool fullscreen, int refreshRate)
{
    m_ResolutionRequest.width = width;
    m_ResolutionRequest.height = height;
    m_ResolutionRequest.fullscreen = fullscreen ? 1 : 0;
    m_ResolutionRequest.refreshRate = refreshRate;
}

bool ScreenManager::SetRequestedResolution()
{
    const Request request = m_ResolutionRequest;
    if (request.width == -1 && request.height == -1 && request.fullscreen == -1 && request.refreshRate == -1)
        return false;
    const int width = request.width != -1 ? request.width : GetWidth();
    const int height = request.height != -1 ? request.height : GetHeight();
    const bool fullscreen = request.fullscreen == -1 ? IsFullScreen() : request.fullscreen == 1;
    const int refreshRate = GetRefreshRateAsRequested();
    m_ResolutionRequest = Request();
    SetResolutionImmediate(width, height, fullscreen, refreshRate);
    return true;
}

void ScreenManager::SetResolutionImmediate(int, int, bool, int) { }

std::vector<ScreenManager::Resolution> ScreenManager::GetResolutions(int, bool)
{
    return std::vector<Resolution>();
}

ScreenManager::Resolution ScreenManager::GetSystemResolution()
{
    return GetCurrentResolution();
}

ScreenManager::Resolution ScreenManager::GetCurrentResolution()
{
    return Resolution { GetWidth(), GetHeight(), 0 };
}

void ScreenManager::SetCursorInsideWindow(bool inside)
{
    m_CursorInWindow = inside;
    SetShowCursor(GetShowCursor() && GetLockCursor() != kCursorLocked);
}

void ScreenManager::ReapplyRequestedResolution()
{
    const int width = m_ResolutionRequest.width != -1 ? m_ResolutionRequest.width : GetWidth();
    const int height = m_ResolutionRequest.height != -1 ? m_ResolutionRequest.height : GetHeight();
    const bool fullscreen = m_ResolutionRequest.fullscreen == -1 ? IsFullScreen() : m_ResolutionRequest.fullscreen == 1;
    RequestResolution(width, height, fullscreen, GetRefreshRateAsRequested());
}

void ScreenManager::SetIsOrientationEnabled(unsigned mask, bool enabled)
{
    if (enabled)
        m_EnabledOrientations |= mask;
    else
        m_EnabledOrientations &= ~mask;
}

int ScreenManager::GetRefreshRateAsRequested()
{
    if (m_ResolutionRequest.refreshRate != -1)
        return m_ResolutionRequest.refreshRate;
    return GetCurrentResolution().refreshRate;
}

int ScreenManager::FindClosestResolution(const std::vector<Resolution>& resolutions, int width, int height)
{
    int closest = -1;
    int closestDistance = 0;
    for (size_t index = 0; index < resolutions.size(); ++index)
    {
        const int distance = std::abs(resolutions[index].width - width) + std::abs(resolutions[index].height - height);
        if (closest == -1 || distance < closestDistance)
        {
            closest = static_cast<int>(index);
            closestDistance = distance;
        }
    }
    return closest;
}

void ScreenManager::SetIsFullScreenImmediate(bool fullscreen)
{
    if (fullscreen != IsFullScreen())
        SetResolutionImmediate(GetWidth(), GetHeight(), fullscreen, GetCurrentResolution().refreshRate);
}

void ScreenManager::SetAllowCursorHide(bool allow)
{
    m_AllowCursorHide = allow;
    if (!allow)
        SetShowCursor(true);
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    if (!allow)
        SetLockCursor(0);
}

void ScreenManager::EnableOrientationsFromPlayerSettings()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
        return;
    SetIsOrientationEnabled(1, settings->allowedAutorotateToPortrait);
    SetIsOrientationEnabled(2, settings->allowedAutorotateToPortraitUpsideDown);
    SetIsOrientationEnabled(8, settings->allowedAutorotateToLandscapeRight);
    SetIsOrientationEnabled(4, settings->allowedAutorotateToLandscapeLeft);
}

void ScreenManager::SetConcreteOrientationFromPlayerSettings(int orientation)
{
    if (const int screenOrientation = ScreenOrientationFromPlayerSettings(orientation))
        SetScreenOrientation(screenOrientation);
}

void ScreenManager::RequestConcreteOrientationFromPlayerSettings(int orientation)
{
    if (const int screenOrientation = ScreenOrientationFromPlayerSettings(orientation))
        RequestOrientation(screenOrientation);
}

void ScreenManagerZRK::SetResolutionImmediate(int width, int height, bool, int)
{
    // The TV's surface keeps the size it was made with; only the engine's idea of the screen and
    // the saved choice change.
    if (width == m_Width && height == m_Height)
        return;
    m_Width = width;
    m_Height = height;
    PlayerPrefs::SetInt(kScreenWidthPreference, width);
    PlayerPrefs::SetInt(kScreenHeightPreference, height);
    PlayerPrefs::SetInt(kScreenFullscreenPreference, IsFullScreen() ? 1 : 0);
}

ScreenManager::Resolution ScreenManagerZRK::GetCurrentResolution()
{
    return Resolution { m_Width, m_Height, kZRKRefreshRate };
}

void ScreenManagerZRK::SetLockCursor(int mode)
{
    if (mode == m_LockCursor)
        return;
    m_LockCursor = mode;
    if (mode == kCursorLocked)
    {
        HostSDL::EventState(HostSDL::kEventMouseMotion, HostSDL::kEventStateIgnore);
        HostSDL::Event recentre = {};
        recentre.bytes[0] = HostSDL::kEventCursorRecentre;
        HostSDL::PushEvent(recentre);
    }
    else
    {
        HostSDL::EventState(HostSDL::kEventMouseMotion, HostSDL::kEventStateEnable);
    }
}

void InitScreenManager()
{
    if (s_ScreenManager == nullptr)
        s_ScreenManager = VELTO_NEW(ScreenManagerZRK, kMemManager)();
}

void ReleaseScreenManager()
{
    VELTO_DELETE(s_ScreenManager, kMemManager);
}

ScreenManager& GetScreenManager()
{
    return *s_ScreenManager;
}

ScreenManager* GetScreenManagerPtr()
{
    return s_ScreenManager;
}
