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
DrevtalOpenAPI::IDROpenAPI s_OpenAPI;
// The open API's answers; the engine asks them from the main thread, where tests set them.
struct OpenAPIAnswers
{
    std::string timeOnTV;
    std::string uid;
    std::string dUid;
    int serverType = 0;
};
OpenAPIAnswers s_OpenAPIAnswers;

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

namespace DrevtalOpenAPI
{
IDROpenAPI* IDROpenAPI::GetInstance()
{
    return &s_OpenAPI;
}

std::string IDROpenAPI::GetTimeOnTV() const
{
    return s_OpenAPIAnswers.timeOnTV;
}

std::string IDROpenAPI::GetUID() const
{
    return s_OpenAPIAnswers.uid;
}

std::string IDROpenAPI::GetDUID() const
{
    return s_OpenAPIAnswers.dUid;
}

int IDROpenAPI::GetServerType() const
{
    return s_OpenAPIAnswers.serverType;
}
} // namespace DrevtalOpenAPI

void DrevtalFrameworkTest::Reset()
{
    s_OpenAPIAnswers = OpenAPIAnswers();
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

void DrevtalFrameworkTest::SetOpenAPIAnswers(const char* timeOnTV, const char* uid, const char* dUid, int serverType)
{
    s_OpenAPIAnswers.timeOnTV = timeOnTV != nullptr ? timeOnTV : "";
    s_OpenAPIAnswers.uid = uid != nullptr ? uid : "";
    s_OpenAPIAnswers.dUid = dUid != nullptr ? dUid : "";
    s_OpenAPIAnswers.serverType = serverType;
}
