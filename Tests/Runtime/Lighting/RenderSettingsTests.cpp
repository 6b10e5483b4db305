#include "Runtime/Lighting/RenderSettings.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/ScopedColorSpace.h"
#include "Tests/Runtime/Lighting/LightingTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Render settings as older files stored them: only the fields the upgrades read.
struct StoredOldRenderSettings
{
    int version;
    int ambientMode;
    float ambientIntensity;
    float reflectionIntensity;
    ColorRGBAf ambientLight;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(ambientMode, "m_AmbientMode");
        transfer.Transfer(ambientIntensity, "m_AmbientIntensity");
        transfer.Transfer(reflectionIntensity, "m_ReflectionIntensity");
        transfer.Transfer(ambientLight, "m_AmbientLight");
    }
};

const char* const kFogKeywords[] = { "FOG_LINEAR", "FOG_EXP", "FOG_EXP2" };

class RenderSettingsTest : public ::testing::Test
{
protected:
    RenderSettingsTest()
        : m_Settings(*VELTO_NEW(RenderSettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault))
    {
        Object::AllocateAndAssignInstanceID(&m_Settings);
        m_Settings.Reset();
    }

    ~RenderSettingsTest() override
    {
        DestroySingleObject(&m_Settings);
        for (const char* name : kFogKeywords)
            GetSharedPassContext().keywords.Disable(keywords::Create(name));
    }

    Vector4f BuiltinVector(const char* name)
    {
        int slot = -1;
        EXPECT_TRUE(IsVectorBuiltinParam(name, &slot)) << name;
        return m_Objects.Device().GetBuiltinParamValues().GetVectorParam(slot);
    }

    static bool FogKeywordEnabled(const char* name)
    {
        return GetSharedPassContext().keywords.IsEnabled(keywords::Create(name));
    }

    CameraTestScene m_Objects;
    RenderSettings& m_Settings;
};
} // namespace

TEST_F(RenderSettingsTest, FogModesSetTheirKeywordAndValues)
{
    const struct
    {
        const char* what;
        bool fog;
        int mode;
        float density, start, end;
        const char* keyword;
        Vector4f params, fogStart, fogEnd;
    } cases[] = {
        { "exponential squared", true, RenderSettings::kFogModeExp2, 0.01f, 0.0f, 300.0f, "FOG_EXP2",
            Vector4f(0.012011224f, 0.01442695f, 0.0f, 0.0f), Vector4f(0, 0, 0, 0),
            Vector4f(300.0f, 300.0f, 300.0f, 300.0f) },
        { "exponential", true, RenderSettings::kFogModeExp, 0.5f, 0.0f, 300.0f, "FOG_EXP",
            Vector4f(0.6005612f, 0.7213475f, 0.0f, 0.0f), Vector4f(0, 0, 0, 0),
            Vector4f(300.0f, 300.0f, 300.0f, 300.0f) },
        { "linear", true, RenderSettings::kFogModeLinear, 0.0f, 0.0f, 300.0f, "FOG_LINEAR",
            Vector4f(0.0f, 0.0f, -1.0f / 300.0f, 1.0f), Vector4f(0, 0, 0, 0),
            Vector4f(300.0f, 300.0f, 300.0f, 300.0f) },
        { "linear over no distance", true, RenderSettings::kFogModeLinear, 0.25f, 5.0f, 5.00005f, "FOG_LINEAR",
            Vector4f(0.3002806f, 0.3606738f, 0.0f, 0.0f), Vector4f(5.0f, 5.0f, 5.0f, 5.0f),
            Vector4f(5.00005f, 5.00005f, 5.00005f, 5.00005f) },
        { "off", false, RenderSettings::kFogModeExp2, 0.01f, 0.0f, 300.0f, nullptr, Vector4f(0, 0, 0, 0),
            Vector4f(10000.0f, 10000.0f, 10000.0f, 10000.0f), Vector4f(20000.0f, 20000.0f, 20000.0f, 20000.0f) },
    };
    for (const auto& c : cases)
    {
        m_Settings.SetFogMode(c.mode);
        m_Settings.SetFogDensity(c.density);
        m_Settings.SetLinearFogStart(c.start);
        m_Settings.SetLinearFogEnd(c.end);
        m_Settings.SetFogColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
        m_Settings.SetUseFog(c.fog);
        for (const char* keyword : kFogKeywords)
            EXPECT_EQ(c.keyword != nullptr && std::string(c.keyword) == keyword, FogKeywordEnabled(keyword))
                << c.what << " " << keyword;
        const Vector4f params = BuiltinVector("velto_FogParams");
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(c.params[i], params[i], 1e-6f) << c.what << " lane " << i;
        EXPECT_EQ(c.fogStart, BuiltinVector("velto_FogStart")) << c.what;
        EXPECT_EQ(c.fogEnd, BuiltinVector("velto_FogEnd")) << c.what;
        const float density = c.fog ? c.density : 0.0f;
        EXPECT_EQ(Vector4f(density, density, density, density), BuiltinVector("velto_FogDensity")) << c.what;
        // The colour is set whether or not there is fog.
        EXPECT_EQ(Vector4f(0.25f, 0.5f, 0.75f, 1.0f), BuiltinVector("velto_FogColor")) << c.what;
    }
}

TEST_F(RenderSettingsTest, FinalAmbientProbeFollowsTheAmbientMode)
{
    // The defaults: no skybox, so the flat sky colour in linear space.
    const SphericalHarmonicsL2& probe = m_Settings.GetFinalAmbientProbe();
    for (int i = 0; i < SphericalHarmonicsL2::kCoeffCount * 3; ++i)
    {
        const float expected = i == 0 ? 0.036968f : i == 9 ? 0.042149f : i == 18 ? 0.054554f : 0.0f;
        EXPECT_NEAR(expected, probe.sh[i], 2e-6f) << "coefficient " << i;
    }

    // A white sky over a black horizon and ground is one light from above.
    m_Settings.SetAmbientMode(RenderSettings::kAmbientModeTrilight);
    m_Settings.SetAmbientSkyColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    m_Settings.SetAmbientEquatorColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    m_Settings.SetAmbientGroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    SphericalHarmonicsL2 fromAbove;
    fromAbove.SetZero();
    fromAbove.AddDirectionalLight(Vector3f(0.0f, 1.0f, 0.0f), ColorRGBAf(1.0f, 1.0f, 1.0f, 0.0f));
    for (int i = 0; i < SphericalHarmonicsL2::kCoeffCount * 3; ++i)
        EXPECT_NEAR(fromAbove.sh[i], probe.sh[i], 1e-6f) << "coefficient " << i;

    // The custom mode takes the stored probe, which moves only by more than 1e-5.
    SphericalHarmonicsL2 custom;
    custom.SetZero();
    custom.sh[4] = 0.5f;
    m_Settings.SetAmbientMode(RenderSettings::kAmbientModeCustom);
    m_Settings.SetAmbientProbe(custom);
    EXPECT_FLOAT_EQ(0.5f, probe.sh[4]);
    custom.sh[4] = 0.500005f;
    m_Settings.SetAmbientProbe(custom);
    EXPECT_FLOAT_EQ(0.5f, m_Settings.GetAmbientProbe().sh[4]);
}

TEST_F(RenderSettingsTest, ConsistencyClampsTheRanges)
{
    m_Settings.SetReflectionBounces(9);
    EXPECT_EQ(5, m_Settings.GetReflectionBounces());
    m_Settings.SetReflectionBounces(0);
    EXPECT_EQ(1, m_Settings.GetReflectionBounces());
    m_Settings.SetDefaultReflectionResolution(1);
    EXPECT_EQ(2, m_Settings.GetDefaultReflectionResolution());
    m_Settings.SetLinearFogStart(50.0f);
    m_Settings.SetLinearFogEnd(20.0f);
    m_Settings.SetFogDensity(3.0f);
    m_Settings.SetHaloStrength(-1.0f);
    m_Settings.CheckConsistency();
    EXPECT_FLOAT_EQ(50.01f, m_Settings.GetLinearFogEnd());
    EXPECT_FLOAT_EQ(1.0f, m_Settings.GetFogDensity());
    EXPECT_FLOAT_EQ(0.0f, m_Settings.GetHaloStrength());
}

TEST_F(RenderSettingsTest, OlderDataIsUpgradedAsItIsRead)
{
    const ColorRGBAf grey(0.3f, 0.4f, 0.5f, 1.0f);
    const struct
    {
        const char* what;
        int colorSpace;
        StoredOldRenderSettings stored;
        int mode;
        float intensity, reflectionIntensity;
        bool oneColor;
    } cases[] = {
        { "version 1 had one ambient colour", kGammaColorSpace,
            { 1, RenderSettings::kAmbientModeSkybox, 1.0f, 1.0f, grey }, RenderSettings::kAmbientModeFlat, 1.0f, 1.0f,
            true },
        { "version 5 in linear space", kLinearColorSpace, { 5, RenderSettings::kAmbientModeSkybox, 0.5f, 0.5f, grey },
            RenderSettings::kAmbientModeSkybox, LinearToGammaSpace(0.5f), LinearToGammaSpace(0.5f), false },
        { "the gradient keeps its intensity", kLinearColorSpace,
            { 5, RenderSettings::kAmbientModeTrilight, 0.5f, 0.5f, grey }, RenderSettings::kAmbientModeTrilight, 0.5f,
            LinearToGammaSpace(0.5f), false },
        { "version 6 reads as stored", kLinearColorSpace, { 6, RenderSettings::kAmbientModeSkybox, 0.5f, 0.5f, grey },
            RenderSettings::kAmbientModeSkybox, 0.5f, 0.5f, false },
    };
    for (const auto& c : cases)
    {
        ScopedColorSpace colorSpace(c.colorSpace);
        m_Settings.Reset();
        StoredOldRenderSettings stored = c.stored;
        ReadStoredObject(m_Settings, stored);
        EXPECT_EQ(c.mode, m_Settings.GetAmbientMode()) << c.what;
        EXPECT_FLOAT_EQ(c.intensity, m_Settings.GetAmbientIntensity()) << c.what;
        EXPECT_FLOAT_EQ(c.reflectionIntensity, m_Settings.GetReflectionIntensity()) << c.what;
        if (c.oneColor)
        {
            EXPECT_EQ(grey, m_Settings.GetAmbientSkyColor()) << c.what;
            EXPECT_EQ(grey, m_Settings.GetAmbientEquatorColor()) << c.what;
            EXPECT_EQ(grey, m_Settings.GetAmbientGroundColor()) << c.what;
        }
        else
            EXPECT_EQ(ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f), m_Settings.GetAmbientSkyColor()) << c.what;
    }
}

TEST_F(RenderSettingsTest, FogFactorUsesTheSquaredFadeInEveryMode)
{
    EXPECT_FLOAT_EQ(0.0f, m_Settings.CalcFogFactor(100.0f));
    m_Settings.SetUseFog(true);
    for (int mode : { RenderSettings::kFogModeLinear, RenderSettings::kFogModeExp, RenderSettings::kFogModeExp2 })
    {
        m_Settings.SetFogMode(mode);
        EXPECT_NEAR(1.0f - std::exp(-1.0f), m_Settings.CalcFogFactor(100.0f), 1e-6f) << mode;
    }
}

TEST_F(RenderSettingsTest, MakingASceneActiveAppliesItsRenderSettingsAgain)
{
    Object* previous = GetManagerPtrFromContext(kRenderSettings);
    const bool hadLightManager = GetLightManagerPtr() != nullptr;
    const uint32_t callbacksBefore = GlobalCallbacks::Get().activeSceneChanged.GetCount();
    SetManagerPtrInContext(kRenderSettings, &m_Settings);
    RenderSettings::InitializeClass();
    // Once only, however often the class initialises.
    const uint32_t callbacksRegistered = GlobalCallbacks::Get().activeSceneChanged.GetCount();
    RenderSettings::InitializeClass();
    EXPECT_EQ(callbacksRegistered, GlobalCallbacks::Get().activeSceneChanged.GetCount());
    m_Settings.SetFogMode(RenderSettings::kFogModeExp2);
    m_Settings.SetUseFog(true);
    GetSharedPassContext().keywords.Disable(keywords::Create("FOG_EXP2"));
    GlobalCallbacks::Get().activeSceneChanged.Invoke(nullptr, nullptr);
    EXPECT_TRUE(FogKeywordEnabled("FOG_EXP2"));
    RenderSettings::CleanupClass();
    // Once the class is cleaned up a scene change leaves the global state alone.
    GetSharedPassContext().keywords.Disable(keywords::Create("FOG_EXP2"));
    GlobalCallbacks::Get().activeSceneChanged.Invoke(nullptr, nullptr);
    EXPECT_FALSE(FogKeywordEnabled("FOG_EXP2"));
    // A program whose classes registered it keeps it.
    if (callbacksBefore == callbacksRegistered)
        RenderSettings::InitializeClass();
    SetManagerPtrInContext(kRenderSettings, previous);
    if (!hadLightManager)
        LightManager::CleanupClass();
}

// The built-in lit shaders read the flat ambient as half its colour: a scene's settings put it
// there when they become the scene's, and a change of the ambient from a script at once.
TEST_F(RenderSettingsTest, TheAmbientReachesTheBuiltinAmbientValueOnLoadAndWhenChanged)
{
    Object* previous = GetManagerPtrFromContext(kRenderSettings);
    SetManagerPtrInContext(kRenderSettings, &m_Settings);
    m_Settings.SetAmbientMode(RenderSettings::kAmbientModeFlat);
    m_Settings.SetAmbientSkyColor(ColorRGBAf(0.4f, 0.2f, 0.6f, 1.0f));
    EXPECT_NEAR(0.2f, BuiltinVector("glstate_lightmodel_ambient").x, 1e-6f);
    EXPECT_NEAR(0.3f, BuiltinVector("glstate_lightmodel_ambient").z, 1e-6f);
    m_Settings.SetAmbientIntensity(0.5f);
    EXPECT_NEAR(0.1f, BuiltinVector("glstate_lightmodel_ambient").x, 1e-6f);
    // Another value set behind the settings' back is put right when they are loaded.
    int slot = -1;
    ASSERT_TRUE(IsVectorBuiltinParam("glstate_lightmodel_ambient", &slot));
    m_Objects.Device().GetBuiltinParamValues().SetVectorParam(slot, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    m_Settings.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_NEAR(0.1f, BuiltinVector("glstate_lightmodel_ambient").x, 1e-6f);
    m_Settings.SetAmbientSkyColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    SetManagerPtrInContext(kRenderSettings, previous);
}
