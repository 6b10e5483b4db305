#include "Platform/TV/Host/DrevtalFramework.h"

#include <atomic>

namespace
{
const int kHealthyPlatformVersion = 1001;

// Read by the engine's main thread, scripted by tests from theirs.
std::atomic<int> s_PlatformVersion { kHealthyPlatformVersion };
std::atomic<int> s_AnnouncedVersion { 0 };
std::atomic<bool> s_EventManagerPresent { true };
DrevtalEventManager::IDREventManager s_EventManager;
DrevtalGestureRecognition::IDRGestureRecognition s_GestureRecognition;
std::atomic<int> s_GestureState { 0 };
std::atomic<int> s_GestureInstancesHeld { 0 };

bool IsKnownDeviceKind(int deviceType)
{
    return deviceType >= 0 && deviceType < DrevtalEventManager::IDREventManager::kDeviceKindCount;
}
} // namespace

int Get_Drevtal_Platform_Version()
{
    return s_PlatformVersion.load();
}

void Set_USE_DR_Pfm_VER(int version)
{
    s_AnnouncedVersion.store(version);
}

namespace DrevtalEventManager
{
IDREventManager* IDREventManager::DR_GetInstance()
{
    return s_EventManagerPresent.load() ? &s_EventManager : nullptr;
}

int IDREventManager::DR_QueryDevice(int deviceType) const
{
    return IsKnownDeviceKind(deviceType) ? m_QueryAnswer[deviceType] : 0;
}

bool IDREventManager::DR_EnableDevice(int deviceType)
{
    if (!IsKnownDeviceKind(deviceType))
        return false;
    m_Enabled[deviceType] = true;
    return true;
}

bool IDREventManager::DR_DisableDevice(int deviceType)
{
    if (!IsKnownDeviceKind(deviceType))
        return false;
    m_Enabled[deviceType] = false;
    return true;
}

bool IDREventManager::IsDeviceEnabled(int deviceType) const
{
    return IsKnownDeviceKind(deviceType) && m_Enabled[deviceType];
}

void IDREventManager::DR_ReleaseUserEvent(void* event)
{
    if (event != nullptr)
        ++m_ReleasedEvents;
}
} // namespace DrevtalEventManager

namespace DrevtalGestureRecognition
{
IDRGestureRecognition* IDRGestureRecognition::GetInstance()
{
    s_GestureInstancesHeld.fetch_add(1);
    return &s_GestureRecognition;
}

void IDRGestureRecognition::ReleaseInstance()
{
    s_GestureInstancesHeld.fetch_sub(1);
}

void IDRGestureRecognition::GetState(int* state) const
{
    if (state != nullptr)
        *state = s_GestureState.load();
}
} // namespace DrevtalGestureRecognition

void DrevtalFrameworkTest::Reset()
{
    s_GestureState.store(0);
    s_GestureInstancesHeld.store(0);
    s_PlatformVersion.store(kHealthyPlatformVersion);
    s_AnnouncedVersion.store(0);
    s_EventManagerPresent.store(true);
    s_EventManager = DrevtalEventManager::IDREventManager();
}

void DrevtalFrameworkTest::SetPlatformVersion(int version)
{
    s_PlatformVersion.store(version);
}

int DrevtalFrameworkTest::GetAnnouncedVersion()
{
    return s_AnnouncedVersion.load();
}

void DrevtalFrameworkTest::SetEventManagerPresent(bool present)
{
    s_EventManagerPresent.store(present);
}

void DrevtalFrameworkTest::SetDeviceQueryAnswer(int deviceType, int answer)
{
    if (IsKnownDeviceKind(deviceType))
        s_EventManager.m_QueryAnswer[deviceType] = answer;
}

int DrevtalFrameworkTest::GetReleasedEventCount()
{
    return s_EventManager.m_ReleasedEvents;
}

int DrevtalFrameworkTest::GetActivationCount()
{
    return s_EventManager.m_Activations;
}

void DrevtalFrameworkTest::SetGestureState(int state)
{
    s_GestureState.store(state);
}

int DrevtalFrameworkTest::GetGestureInstancesHeld()
{
    return s_GestureInstancesHeld.load();
}
