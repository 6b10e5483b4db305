#include "Platform/TV/Input/ZRKSensors.h"

#include "Platform/TV/Host/DrevtalFramework.h"
#include "Platform/TV/Host/HostSDL.h"
#include "Platform/TV/Input/HostEventRecords.h"
#include "Platform/TV/Input/TVInputState.h"
#include "Platform/TV/Input/ZRKInput.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <cmath>

namespace
{
const float kStandardGravity = 9.8f;
const float kGravityNewWeight = 0.19999999f;
const float kGravityOldWeight = 0.8f;
const float kUnnormalisedRateLimit = 0.01f;
const float kSampleGapBeforeRest = 0.1f;

struct SensorState
{
    Quaternionf attitude;
    Vector3f gravity;
    bool enabled;
    Vector3f rotationRate;
    float lastGyroscopeTime;
    Vector3f userAcceleration;
    // Set at load and by every reset: the next gyroscope sample has no previous one to measure
    // its time step from.
    bool firstGyroscopeSample;
};

SensorState MakeLoadState()
{
    SensorState state {};
    state.firstGyroscopeSample = true;
    return state;
}

SensorState s_Sensors = MakeLoadState();

// The host's sensor axes to the engine's.
Vector3f EngineAxes(const float* values)
{
    return Vector3f(-values[0], values[2], -values[1]);
}

Quaternionf HamiltonProduct(const Quaternionf& a, const Quaternionf& step)
{
    return Quaternionf(a.x * step.w + a.w * step.x + a.y * step.z - a.z * step.y,
        a.y * step.w + a.w * step.y + a.z * step.x - a.x * step.z,
        a.z * step.w + a.w * step.z + a.x * step.y - a.y * step.x,
        a.w * step.w - a.x * step.x - a.y * step.y - a.z * step.z);
}

void ApplyAccelerometer(const float* values)
{
    const Vector3f a = EngineAxes(values) / kStandardGravity;
    printf_console("DR_EVENT_SENSOR_ACCELEROMETER: %2.2f %2.2f %2.2f\n", a.x, a.y, a.z);
    s_Sensors.gravity = kGravityNewWeight * a + kGravityOldWeight * s_Sensors.gravity;
    s_Sensors.userAcceleration = a - s_Sensors.gravity;
}

void ApplyGyroscope(const float* values)
{
    const Vector3f rate = EngineAxes(values);
    s_Sensors.rotationRate = rate;
    printf_console("DR_EVENT_SENSOR_GYROSCOPE: %2.2f %2.2f %2.2f\n", rate.x, rate.y, rate.z);
    const float dt = s_Sensors.firstGyroscopeSample
        ? 0.0f
        : static_cast<float>(TVInputNow() - static_cast<double>(s_Sensors.lastGyroscopeTime));
    s_Sensors.firstGyroscopeSample = false;
    const float w = Magnitude(rate);
    const Vector3f axis = w > kUnnormalisedRateLimit ? rate / w : rate;
    const float halfAngle = w * dt * 0.5f;
    const float s = std::sin(halfAngle);
    const Quaternionf step(axis.x * s, axis.y * s, axis.z * s, std::cos(halfAngle));
    s_Sensors.lastGyroscopeTime = static_cast<float>(TVInputNow());
    s_Sensors.attitude = HamiltonProduct(s_Sensors.attitude, step);
}

void Release(const HostSDL::Event& event, int offset)
{
    void* payload = HostEventRecords::Read<void*>(event, offset);
    if (DrevtalEventManager::IDREventManager* manager = DrevtalEventManager::IDREventManager::DR_GetInstance())
        manager->DR_ReleaseUserEvent(payload);
}
} // namespace

namespace ZRKSensors
{
void Init()
{
    s_Sensors.enabled = false;
    Reset();
}

void Reset()
{
    s_Sensors.userAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
    s_Sensors.gravity = Vector3f(0.0f, 0.0f, 0.0f);
    s_Sensors.rotationRate = Vector3f(0.0f, 0.0f, 0.0f);
    s_Sensors.attitude = Quaternionf::identity();
    s_Sensors.firstGyroscopeSample = true;
}

void Disable()
{
    SetGyroEnabled(0, false);
}

void ProcessSensors(const HostSDL::Event& event)
{
    using namespace HostEventRecords;
    const int kind = event.bytes[kSensorKind];
    const float* values = Read<const float*>(event, kSensorValues);
    if (kind == kAccelerometer && values != nullptr)
        ApplyAccelerometer(values);
    else if (kind == kGyroscope && values != nullptr)
        ApplyGyroscope(values);
    else
        printf_console("ZRKSensors: Unhandled Event %d\n", kind);
    Release(event, kSensorValues);
    Release(event, kSensorExtra);
}

void Update()
{
    const float deadline = s_Sensors.lastGyroscopeTime + kSampleGapBeforeRest;
    if (static_cast<double>(deadline) < TVInputNow())
        Reset();
}

void SetGyroEnabled(int, bool enabled)
{
    if (enabled == s_Sensors.enabled)
        return;
    using DrevtalEventManager::IDREventManager;
    IDREventManager* manager = IDREventManager::DR_GetInstance();
    if (!enabled)
    {
        printf_console("Disabling Accel / Gyro..\n");
        s_Sensors.enabled = false;
        if (manager != nullptr)
        {
            manager->DR_DisableDevice(ZRKInput::kDeviceAccelerometer);
            manager->DR_DisableDevice(ZRKInput::kDeviceGyroscope);
        }
        return;
    }
    s_Sensors.enabled = false;
    ZRKInput::SetTouchPadMode(ZRKInput::kTouchPadPointerKeys);
    ZRKInput::SetGestureMode(ZRKInput::kGesturesOff);
    // The mode switches above may disable the sensors again; ask for the manager afresh.
    manager = IDREventManager::DR_GetInstance();
    printf_console("Checking Accel..\n");
    if (manager != nullptr && manager->DR_QueryDevice(ZRKInput::kDeviceAccelerometer) != 0)
    {
        printf_console("Enabling Accel..\n");
        manager->DR_EnableDevice(ZRKInput::kDeviceAccelerometer);
        s_Sensors.enabled = true;
    }
    printf_console("Checking Gyro..\n");
    if (manager != nullptr && manager->DR_QueryDevice(ZRKInput::kDeviceGyroscope) != 0)
    {
        printf_console("Enabling Gyro..\n");
        manager->DR_EnableDevice(ZRKInput::kDeviceGyroscope);
        s_Sensors.enabled = true;
    }
}

bool IsGyroEnabled(int)
{
    return s_Sensors.enabled;
}

bool IsGyroAvailable()
{
    return ZRKInput::GetAirMouseConnected();
}

Vector3f GetGyroRotationRate(int)
{
    return s_Sensors.rotationRate;
}

Vector3f GetGyroRotationRateUnbiased(int gyroIndex)
{
    return GetGyroRotationRate(gyroIndex);
}

Vector3f GetGravity(int)
{
    return s_Sensors.gravity;
}

Vector3f GetUserAcceleration(int)
{
    return s_Sensors.userAcceleration;
}

Quaternionf GetAttitude(int)
{
    return s_Sensors.attitude;
}

float GetGyroUpdateInterval(int)
{
    return 0.0f;
}

void SetGyroUpdateInterval(int, float) { }

int GetGyro()
{
    return 0;
}

Vector3f GetAcceleration()
{
    return s_Sensors.userAcceleration;
}

void ResetStateForTests()
{
    s_Sensors = MakeLoadState();
}
} // namespace ZRKSensors

int GetOrientation()
{
    return 0;
}

int GetAccelerationCount()
{
    return 0;
}

void GetAcceleration(int, Acceleration&) { }

bool IsCompensatingSensors()
{
    return false;
}

void SetCompensatingSensors(bool) { }

bool GetBackButtonLeavesApp()
{
    return false;
}

void SetBackButtonLeavesApp(bool) { }

namespace LocationService
{
int GetLocationStatus()
{
    return 0;
}

bool IsServiceEnabledByUser()
{
    return true;
}

LocationInfo GetLastLocation()
{
    return LocationInfo {};
}

void StartUpdatingLocation() { }

void StopUpdatingLocation() { }

void SetDesiredAccuracy(float) { }

void SetDistanceFilter(float) { }

void SetHeadingUpdatesEnabled(bool) { }

bool IsHeadingUpdatesEnabled()
{
    return false;
}

bool IsHeadingAvailable()
{
    return false;
}

int GetHeadingStatus()
{
    return 0;
}

HeadingInfo GetLastHeading()
{
    return HeadingInfo {};
}
} // namespace LocationService
