#pragma once

#include <string>

// The TV's host framework as the engine sees it: the platform version the engine asks for and
// announces, and the host event manager through which input devices are queried and switched.
// This machine has no such framework, so these stand in for it. Their defaults describe a healthy
// TV; DrevtalFrameworkTest scripts other answers.

// The version of the host platform. 1000 and below lack what the player needs.
int Get_Drevtal_Platform_Version();
// The version the engine declares it was built against.
void Set_USE_DR_Pfm_VER(int version);

struct DrevtalFrameworkTest;

namespace DrevtalEventManager
{
// The host's input-device hub. One instance per process, or none on a broken host.
class IDREventManager
{
public:
    // Null when the host has no event manager.
    static IDREventManager* DR_GetInstance();

    // 0 when no device of the kind is present; otherwise the host's answer for it (a remote's
    // type, for instance).
    int DR_QueryDevice(int deviceType) const;
    // Starts or stops the host's events of that device kind; false when the kind is unknown.
    bool DR_EnableDevice(int deviceType);
    bool DR_DisableDevice(int deviceType);
    bool IsDeviceEnabled(int deviceType) const;
    // The host's follow-up after enabling the pointer; the stand-in only counts it.
    void DR_Activate() { ++m_Activations; }
    // Hands a host event record back to the host once the engine has read it.
    void DR_ReleaseUserEvent(void* event);

    enum
    {
        kDeviceKindCount = 16
    };

private:
    friend struct ::DrevtalFrameworkTest;
    int m_QueryAnswer[kDeviceKindCount] = {};
    bool m_Enabled[kDeviceKindCount] = {};
    int m_ReleasedEvents = 0;
    int m_Activations = 0;
};
} // namespace DrevtalEventManager

namespace DrevtalGestureRecognition
{
// The host's gesture recogniser, taken for one question and handed back.
class IDRGestureRecognition
{
public:
    static IDRGestureRecognition* GetInstance();
    static void ReleaseInstance();
    // Writes the recogniser's state; 1 means it is not working.
    void GetState(int* state) const;
};
} // namespace DrevtalGestureRecognition

namespace DrevtalOpenAPI
{
// The host's open API: the TV's clock, the signed-in user, the device's identity and the server
// the TV is set to. Each answer is asked afresh; the stand-in's come from DrevtalFrameworkTest.
class IDROpenAPI
{
public:
    static IDROpenAPI* GetInstance();
    std::string GetTimeOnTV() const;
    std::string GetUID() const;
    std::string GetDUID() const;
    int GetServerType() const;
};
} // namespace DrevtalOpenAPI

// Scripts the stand-in's answers and reads back what the engine told it.
struct DrevtalFrameworkTest
{
    // Back to a healthy TV: version 1001, an event manager, no device present or enabled.
    static void Reset();
    static void SetPlatformVersion(int version);
    // The version last announced with Set_USE_DR_Pfm_VER; 0 when none was.
    static int GetAnnouncedVersion();
    static void SetEventManagerPresent(bool present);
    // What DR_QueryDevice answers for the kind; 0 (absent) by default.
    static void SetDeviceQueryAnswer(int deviceType, int answer);
    static int GetReleasedEventCount();
    static int GetActivationCount();
    // What the gesture recogniser reports; 0 by default.
    static void SetGestureState(int state);
    // Instances taken and not yet released.
    static int GetGestureInstancesHeld();
    // What the open API answers (main thread only); empty texts and server type 0 by default.
    static void SetOpenAPIAnswers(const char* timeOnTV, const char* uid, const char* dUid, int serverType);
};
