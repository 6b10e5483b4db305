#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/GlobalShaderProperties.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"
#include "Tests/Runtime/GfxDevice/ScopedColorSpace.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Runtime/Player/ScriptedClock.h"

#include <gtest/gtest.h>

namespace
{
class GlobalShaderPropertiesTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        PrepareManagerContextForTests();
        g_ScriptedNow = 50.0;
        SetTimeManagerClock(&kScriptedClock);
        m_Time
            = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, m_Time);
        SetManagerPtrInContext(kTimeManager, m_Time);
        m_Time->ResetTime(true);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kTimeManager, nullptr);
        DestroySingleObject(m_Time);
        SetTimeManagerClock(nullptr);
        GfxDeviceTest::TearDown();
    }

    const Vector4f& Builtin(const char* name)
    {
        int slot = -1;
        EXPECT_TRUE(IsVectorBuiltinParam(name, &slot)) << name;
        return Device().GetBuiltinParamValues().GetVectorParam(slot);
    }

    TimeManager* m_Time = nullptr;
};
} // namespace

TEST_F(GlobalShaderPropertiesTest, DeltaTimesAreClampedBeforeTheirInverse)
{
    m_Time->SetDeltaTimeHack(0.0f);
    RavidoDev::UpdateGlobalShaderProperties(-1);
    EXPECT_FLOAT_EQ(0.005f, Builtin("velto_DeltaTime").x);
    EXPECT_FLOAT_EQ(200.0f, Builtin("velto_DeltaTime").y);

    m_Time->SetDeltaTimeHack(1.0f);
    RavidoDev::UpdateGlobalShaderProperties(-1);
    EXPECT_FLOAT_EQ(0.2f, Builtin("velto_DeltaTime").x);
    EXPECT_FLOAT_EQ(5.0f, Builtin("velto_DeltaTime").y);
}

TEST_F(GlobalShaderPropertiesTest, TimeValuesFollowTheTimeSinceLevelLoadOrTheGivenTime)
{
    m_Time->SetTime(4.0);
    const float t = static_cast<float>(m_Time->GetTimeSinceSceneLoad());
    RavidoDev::UpdateGlobalShaderProperties(-1);
    const Vector4f& time = Builtin("_Time");
    EXPECT_FLOAT_EQ(t / 20, time.x);
    EXPECT_FLOAT_EQ(t, time.y);
    EXPECT_FLOAT_EQ(2 * t, time.z);
    EXPECT_FLOAT_EQ(3 * t, time.w);
    EXPECT_FLOAT_EQ(std::sin(t), Builtin("_SinTime").w);
    EXPECT_FLOAT_EQ(std::fmod(4 * t, 3.1415927f), Builtin("_PiTime").w);

    RavidoDev::UpdateGlobalShaderProperties(2.0f);
    EXPECT_FLOAT_EQ(0.1f, Builtin("_Time").x);
    EXPECT_FLOAT_EQ(std::cos(0.25f), Builtin("_CosTime").x);
}

TEST_F(GlobalShaderPropertiesTest, ColorSpaceValuesFollowTheProjectsSpace)
{
    {
        ScopedColorSpace colorSpace(kGammaColorSpace);
        RavidoDev::UpdateGlobalShaderProperties(0);
        EXPECT_FLOAT_EQ(0.5f, Builtin("velto_ColorSpaceGrey").x);
        EXPECT_FLOAT_EQ(0.0f, Builtin("velto_ColorSpaceLuminance").w);
        EXPECT_FLOAT_EQ(1 - 0.2209163f, Builtin("velto_ColorSpaceDielectricSpec").w);
    }
    ScopedColorSpace colorSpace(kLinearColorSpace);
    RavidoDev::UpdateGlobalShaderProperties(0);
    EXPECT_FLOAT_EQ(GammaToLinearSpace(0.5f), Builtin("velto_ColorSpaceGrey").x);
    EXPECT_FLOAT_EQ(0.5f, Builtin("velto_ColorSpaceGrey").w);
    EXPECT_FLOAT_EQ(GammaToLinearSpace(2.0f), Builtin("velto_ColorSpaceDouble").x);
    EXPECT_FLOAT_EQ(GammaToLinearSpace(0.22f), Builtin("velto_ColorSpaceLuminance").x);
    EXPECT_FLOAT_EQ(1.0f, Builtin("velto_ColorSpaceLuminance").w);
}
