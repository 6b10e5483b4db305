#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

namespace HostSDL
{
struct Event;
}

// The motion remote's accelerometer and gyroscope as the engine's acceleration, gravity, rotation
// rate and attitude. Samples arrive as host sensor events; when they stop for more than 0.1 s
// everything goes back to rest.
namespace ZRKSensors
{
enum SensorKind
{
    kAccelerometer = 2,
    kGyroscope = 3
};

void Init();
// Rest: no acceleration, gravity or rotation, identity attitude. The next gyroscope sample then
// starts the attitude afresh instead of integrating over the time without samples.
void Reset();
void Disable();
// One host sensor event; its two host payloads are released whatever its kind.
void ProcessSensors(const HostSDL::Event& event);
// Once per input pass.
void Update();

void SetGyroEnabled(int gyroIndex, bool enabled);
bool IsGyroEnabled(int gyroIndex);
bool IsGyroAvailable();
Vector3f GetGyroRotationRate(int gyroIndex);
Vector3f GetGyroRotationRateUnbiased(int gyroIndex);
Vector3f GetGravity(int gyroIndex);
Vector3f GetUserAcceleration(int gyroIndex);
Quaternionf GetAttitude(int gyroIndex);
float GetGyroUpdateInterval(int gyroIndex);
void SetGyroUpdateInterval(int gyroIndex, float seconds);
int GetGyro();
// The input's acceleration: the user acceleration.
Vector3f GetAcceleration();

// Back to the zero state of load time.
void ResetStateForTests();
} // namespace ZRKSensors

// One acceleration event as scripts read it.
struct Acceleration
{
    Vector3f acceleration;
    float deltaTime;
};

// Device services this platform has no hardware for; fixed answers.
int GetOrientation();
int GetAccelerationCount();
void GetAcceleration(int index, Acceleration& acceleration);
bool IsCompensatingSensors();
void SetCompensatingSensors(bool on);
bool GetBackButtonLeavesApp();
void SetBackButtonLeavesApp(bool on);

struct LocationInfo
{
    double timestamp;
    float latitude;
    float longitude;
    float altitude;
    float horizontalAccuracy;
    float verticalAccuracy;
};

struct HeadingInfo
{
    float magneticHeading;
    float trueHeading;
    float headingAccuracy;
    Vector3f raw;
    double timestamp;
};

namespace LocationService
{
int GetLocationStatus();
bool IsServiceEnabledByUser();
LocationInfo GetLastLocation();
void StartUpdatingLocation();
void StopUpdatingLocation();
void SetDesiredAccuracy(float metres);
void SetDistanceFilter(float metres);
void SetHeadingUpdatesEnabled(bool on);
bool IsHeadingUpdatesEnabled();
bool IsHeadingAvailable();
int GetHeadingStatus();
HeadingInfo GetLastHeading();
} // namespace LocationService
