#include "Platform/TV/Input/ZRKSensors.h"

#include "Platform/TV/Host/DrevtalFramework.h"
#include "Platform/TV/Input/HostEventRecords.h"
#include "Platform/TV/Input/TVInput.h"
#include "Platform/TV/Input/ZRKInput.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Platform/TV/Input/TVInputFixture.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace HostEventRecords;

namespace
{
class ZRKSensorsTest : public TVInputFixture
{
protected:
    void SetUp() override
    {
        TVInputFixture::SetUp();
        ZRKSensors::Init();
    }
    // One sample in the host's axes, straight into the sensors.
    void Sample(uint8_t kind, float p0, float p1, float p2)
    {
        const float values[3] = { p0, p1, p2 };
        ConsoleCapture console;
        ZRKSensors::ProcessSensors(MakeSensor(kind, values, &m_Extra));
    }
    // A gyroscope sample whose engine rate is (x, y, z).
    void Gyro(float x, float y, float z) { Sample(ZRKSensors::kGyroscope, -x, -z, y); }

    int m_Extra = 0;
};

void ExpectVector(const Vector3f& expected, const Vector3f& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}

void ExpectQuaternion(const Quaternionf& expected, const Quaternionf& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
    EXPECT_NEAR(expected.w, actual.w, 1e-5f) << what;
}
} // namespace

TEST_F(ZRKSensorsTest, TheAccelerometerSplitsIntoGravityAndUserAcceleration)
{
    const float values[3] = { 0.0f, -9.8f, 0.0f }; // engine (0, 0, 1) g
    ConsoleCapture console;
    ZRKSensors::ProcessSensors(MakeSensor(ZRKSensors::kAccelerometer, values, &m_Extra));
    EXPECT_TRUE(console.Contains("DR_EVENT_SENSOR_ACCELEROMETER: -0.00 0.00 1.00\n")) << console.Get();
    ExpectVector(Vector3f(0.0f, 0.0f, 0.2f), ZRKSensors::GetGravity(0), "gravity");
    ExpectVector(Vector3f(0.0f, 0.0f, 0.8f), ZRKSensors::GetUserAcceleration(0), "user acceleration");
    ExpectVector(ZRKSensors::GetUserAcceleration(0), ZRKSensors::GetAcceleration(), "input acceleration");

    for (int i = 0; i < 100; ++i)
        Sample(ZRKSensors::kAccelerometer, 0.0f, -9.8f, 0.0f);
    EXPECT_NEAR(1.0f, ZRKSensors::GetGravity(0).z, 1e-4f);
    EXPECT_NEAR(0.0f, ZRKSensors::GetUserAcceleration(0).z, 1e-4f);

    Sample(ZRKSensors::kAccelerometer, 9.8f, 0.0f, 19.6f); // axes: (-p0, p2, -p1)
    EXPECT_NEAR(-0.2f, ZRKSensors::GetGravity(0).x, 1e-4f);
    EXPECT_NEAR(0.4f, ZRKSensors::GetGravity(0).y, 1e-4f);
}

TEST_F(ZRKSensorsTest, TheFirstGyroscopeSampleAfterAResetHasNoTimeStep)
{
    // Long after start-up (and after a reset), a fast rotation arrives: nothing to integrate yet.
    struct Case
    {
        const char* what;
        double firstSampleAt;
    };
    const Case cases[] = { { "first sample 5 s after start-up", 5.0 }, { "first sample after a pause", 60.0 } };
    for (const Case& c : cases)
    {
        s_Now = c.firstSampleAt - 1.0;
        ZRKSensors::Update(); // a pass without samples: back to rest
        ExpectQuaternion(Quaternionf::identity(), ZRKSensors::GetAttitude(0), c.what);
        s_Now = c.firstSampleAt;
        Gyro(0.0f, 3.0f, 0.0f);
        ExpectQuaternion(Quaternionf::identity(), ZRKSensors::GetAttitude(0), c.what);
        ExpectVector(Vector3f(0.0f, 3.0f, 0.0f), ZRKSensors::GetGyroRotationRate(0), c.what);

        // The next sample integrates from the first: 3 rad/s for 0.05 s about y.
        s_Now = c.firstSampleAt + 0.05;
        Gyro(0.0f, 3.0f, 0.0f);
        const float half = 3.0f * 0.05f * 0.5f;
        ExpectQuaternion(Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half)), ZRKSensors::GetAttitude(0), c.what);
    }
}

TEST_F(ZRKSensorsTest, SlowRatesAreUsedAsTheAxisUnnormalised)
{
    s_Now = 1.0;
    Gyro(0.0f, 0.0f, 0.005f); // first sample: no step
    s_Now = 1.08;
    Gyro(0.0f, 0.0f, 0.005f);
    const float half = 0.005f * 0.08f * 0.5f;
    // The axis is (0, 0, 0.005), not (0, 0, 1).
    ExpectQuaternion(
        Quaternionf(0.0f, 0.0f, 0.005f * std::sin(half), std::cos(half)), ZRKSensors::GetAttitude(0), "slow rate");
    EXPECT_EQ(ZRKSensors::GetGyroRotationRate(0).z, ZRKSensors::GetGyroRotationRateUnbiased(0).z);
}

TEST_F(ZRKSensorsTest, AGapOfMoreThanATenthOfASecondResetsAtTheNextPass)
{
    s_Now = 2.0;
    Gyro(1.0f, 0.0f, 0.0f);
    s_Now = 2.05;
    Gyro(1.0f, 0.0f, 0.0f);
    s_Now = 2.14; // within 0.1 s of the last sample: kept
    ZRKSensors::Update();
    EXPECT_GT(std::fabs(ZRKSensors::GetAttitude(0).x), 0.0f);
    s_Now = 2.16;
    ZRKSensors::Update();
    ExpectQuaternion(Quaternionf::identity(), ZRKSensors::GetAttitude(0), "after the gap");
    ExpectVector(Vector3f(0.0f, 0.0f, 0.0f), ZRKSensors::GetGyroRotationRate(0), "after the gap");
}

TEST_F(ZRKSensorsTest, EverySensorEventReleasesBothPayloadsAndUnknownKindsAreReported)
{
    const float values[3] = { 1.0f, 2.0f, 3.0f };
    ConsoleCapture console;
    ZRKSensors::ProcessSensors(MakeSensor(ZRKSensors::kAccelerometer, values, &m_Extra));
    ZRKSensors::ProcessSensors(MakeSensor(ZRKSensors::kGyroscope, values, &m_Extra));
    ZRKSensors::ProcessSensors(MakeSensor(7, values, &m_Extra));
    EXPECT_EQ(6, DrevtalFrameworkTest::GetReleasedEventCount());
    EXPECT_EQ(1, console.Count("ZRKSensors: Unhandled Event 7\n")) << console.Get();
}

TEST_F(ZRKSensorsTest, SensorEventsArriveThroughTheInputPass)
{
    const float values[3] = { 0.0f, -9.8f, 0.0f };
    ConsoleCapture console;
    Push(MakeSensor(ZRKSensors::kAccelerometer, values, &m_Extra));
    InputProcess();
    EXPECT_NEAR(0.2f, ZRKSensors::GetGravity(0).z, 1e-5f);
    EXPECT_EQ(2, DrevtalFrameworkTest::GetReleasedEventCount());
}

TEST_F(ZRKSensorsTest, EnablingTheSensorsSwitchesTheRemoteModesOff)
{
    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceTouchPad, 1);
    ASSERT_TRUE(ZRKInput::SetTouchPadMode(1));
    ConsoleCapture console;
    ZRKSensors::SetGyroEnabled(0, true); // no sensors on this remote
    EXPECT_FALSE(ZRKSensors::IsGyroEnabled(0));
    EXPECT_EQ(0, ZRKInput::GetTouchPadMode());
    EXPECT_EQ("Checking Accel..\nChecking Gyro..\n", console.Take());

    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceGyroscope, 1);
    ZRKSensors::SetGyroEnabled(0, true);
    EXPECT_TRUE(ZRKSensors::IsGyroEnabled(0));
    EXPECT_EQ("Checking Accel..\nChecking Gyro..\nEnabling Gyro..\n", console.Take());
    ZRKSensors::SetGyroEnabled(0, true);
    EXPECT_EQ("", console.Take());
    ZRKSensors::Disable();
    EXPECT_FALSE(ZRKSensors::IsGyroEnabled(0));
    EXPECT_EQ("Disabling Accel / Gyro..\n", console.Take());
}
