// The internal calls of Light, called from C# on lights of the test's own.
#include "VeltoEngineLightBindings.gen.h"

#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/Records/SharedLightData.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/RenderingBindingTestSupport.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Lights on game objects of the test's own, listed in a light manager while they are enabled.
class LightBindingTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        m_HadManager = GetLightManagerPtr() != nullptr;
        if (!m_HadManager)
            LightManager::InitializeClass();
    }
    void TearDown() override
    {
        ScriptComponentTest::TearDown();
        if (!m_HadManager)
            LightManager::CleanupClass();
    }
    Light& MakeLight(const char* name)
    {
        Velto::GameObject* gameObject = MakeGameObject(name);
        AddTransform(*gameObject);
        Light* light = VELTO_NEW(Light, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(light);
        light->Reset();
        gameObject->AddComponentInternal(light);
        light->AwakeFromLoad(kDefaultAwakeFromLoad);
        return *light;
    }
    static Texture2D* MakeTexture()
    {
        Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(texture);
        texture->Reset();
        texture->InitTexture(4, 4, kTexFormatRGBA32, 0);
        texture->AwakeFromLoad(kDefaultAwakeFromLoad);
        return texture;
    }
    static std::string CallLight(const char* method, Light& light, void* extra = nullptr)
    {
        void* arguments[] = { Scripting::ScriptingWrapperFor(&light), extra };
        return CallTestScriptForString("LightBindings", method, arguments);
    }

    bool m_HadManager = false;
};
} // namespace

TEST(LightBinding, EveryLightCallIsBound)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[] = { { "VeltoEngine", "Light", 47 } };
    ExpectClassesBound(classes);
}

TEST_F(LightBindingTest, ShadowAndRenderModeValuesAreCheckedAndRangesBelowZeroAreStoredAsZero)
{
    ASSERT_TRUE(MonoStarted());
    Light& light = MakeLight("light");
    EXPECT_EQ("ArgumentException:Invalid value for shadows|ArgumentException:Invalid value for shadows|ok"
              "|ArgumentException:Invalid value for renderMode|Soft,Auto|0,4,1",
        CallLight("Checks", light));
    EXPECT_EQ(0.0f, light.GetRange());
}

// Calls whose bodies are written from the light's description: they reach the light, and a
// destroyed light raises NullReferenceException for each, reads leaving the script's value alone.
TEST_F(LightBindingTest, ForwardedCallsReachTheLightAndRaiseForADestroyedOne)
{
    ASSERT_TRUE(MonoStarted());
    Light& light = MakeLight("light");
    EXPECT_EQ("Spot|2.5|0.5|0.75", CallLight("Forwards", light));
    EXPECT_EQ(2.5f, light.GetIntensity());
    EXPECT_EQ(0.5f, light.GetColor().g);
    MonoObject* wrapper = Scripting::ScriptingWrapperFor(&light);
    Velto::DestroyObjectHighLevel(light.GetGameObjectPtr());
    void* arguments[] = { wrapper };
    EXPECT_EQ("NullReferenceException:|NullReferenceException:|NullReferenceException:|NullReferenceException:"
              "|NullReferenceException:|9,1",
        CallTestScriptForString("LightBindings", "ForwardsOfAGoneLight", arguments));
}

// The cookie's calls are written from the description: the texture reaches the light as its native
// object, null for a null or destroyed one, and comes back as its wrapper; a destroyed light raises.
TEST_F(LightBindingTest, ForwardedObjectCallsTakeAndGiveTheCookieAndRaiseForADestroyedLight)
{
    ASSERT_TRUE(MonoStarted());
    Light& light = MakeLight("cookied");
    Texture2D* kept = MakeTexture();
    Texture2D* gone = MakeTexture();
    EXPECT_EQ("True,True,True", CallLight("Cookie", light, Scripting::ScriptingWrapperFor(kept)));
    EXPECT_EQ(kept, light.GetCookie());
    MonoObject* goneWrapper = Scripting::ScriptingWrapperFor(gone);
    DestroySingleObject(gone);
    EXPECT_EQ("True", CallLight("CookieOfAGoneTexture", light, goneWrapper));
    EXPECT_EQ(nullptr, light.GetCookie());
    MonoObject* wrapper = Scripting::ScriptingWrapperFor(&light);
    Velto::DestroyObjectHighLevel(light.GetGameObjectPtr());
    void* arguments[] = { wrapper, Scripting::ScriptingWrapperFor(kept) };
    EXPECT_EQ("NullReferenceException:|NullReferenceException:|True",
        CallTestScriptForString("LightBindings", "CookieOfAGoneLight", arguments));
    DestroySingleObject(kept);
}

TEST_F(LightBindingTest, AMaskSetOnALightWhoseDataAFrameHoldsChangesOnlyThatLight)
{
    ASSERT_TRUE(MonoStarted());
    Light& first = MakeLight("first");
    Light& second = MakeLight("second");
    // A frame in flight holds the first light's settings: changing them copies them first.
    const SharedLightData& held = first.GetLightData();
    const_cast<SharedLightData&>(held).AddRef();
    int mask = 0x5;
    EXPECT_EQ("5", CallLight("Mask", first, &mask));
    EXPECT_EQ(0xFFFFFFFFu, held.m_CullingMask);
    EXPECT_EQ(0x5u, first.GetLightData().m_CullingMask);
    EXPECT_EQ(0xFFFFFFFFu, second.GetLightData().m_CullingMask);
    const_cast<SharedLightData&>(held).Release();
}

// The shadow settings are fields of the light's shared data, written from the description: a
// write reaches only the light's own copy while a frame holds the shared one, and a destroyed
// light raises for each, a read leaving the script's value alone.
TEST_F(LightBindingTest, ShadowFieldsAreWrittenToTheLightsOwnDataAndRaiseForADestroyedLight)
{
    ASSERT_TRUE(MonoStarted());
    Light& light = MakeLight("shadowed");
    const SharedLightData& held = light.GetLightData();
    const_cast<SharedLightData&>(held).AddRef();
    const float heldBias = held.m_Shadows.m_Bias;
    EXPECT_EQ("0.25,0.5,None", CallLight("ShadowFields", light));
    EXPECT_EQ(heldBias, held.m_Shadows.m_Bias);
    EXPECT_EQ(0.25f, light.GetLightData().m_Shadows.m_Bias);
    EXPECT_EQ(0.5f, light.GetLightData().m_Shadows.m_Strength);
    const_cast<SharedLightData&>(held).Release();
    MonoObject* wrapper = Scripting::ScriptingWrapperFor(&light);
    Velto::DestroyObjectHighLevel(light.GetGameObjectPtr());
    void* arguments[] = { wrapper };
    EXPECT_EQ("NullReferenceException:|NullReferenceException:|NullReferenceException:|9",
        CallTestScriptForString("LightBindings", "ShadowFieldsOfAGoneLight", arguments));
}

TEST_F(LightBindingTest, LightsOfATypeOnALayerAndNoneOnLayerThirtyTwo)
{
    ASSERT_TRUE(MonoStarted());
    Light& light = MakeLight("light");
    EXPECT_EQ("1,True,0,0", CallLight("Queries", light));
}

TEST_F(LightBindingTest, CommandBufferEventsOutsideTheLightsAreRefusedAndAReleasedBufferIsNone)
{
    ASSERT_TRUE(MonoStarted());
    Light& light = MakeLight("light");
    ConsoleCapture console;
    EXPECT_EQ("ArgumentException:Invalid light event 4: the events are 0 to 3"
              "|ArgumentException:Invalid light event -1: the events are 0 to 3|0,0",
        CallLight("CommandBuffers", light));
    EXPECT_EQ(1, console.Count("A null command buffer was passed to Camera.AddCommandBuffer"));
}

// The flare is read from data, which may name an object of another class: scripts get no object
// then, never a wrapper that managed code would take for a flare.
TEST_F(LightBindingTest, TheFlareIsAnObjectOfItsClassOrNone)
{
    Light& light = MakeLight("flared");
    // Disabled, so the flare is only stored, not handed to a flare manager.
    light.SetEnabled(false);
    const ReadOnlyScriptingObjectOfType<Light> self(Scripting::ScriptingWrapperFor(&light));
    Flare* flare = VELTO_NEW(Flare, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(flare);
    light.SetFlare(flare->GetInstanceID());
    EXPECT_EQ(Scripting::ScriptingWrapperFor(flare), Light_Get_Custom_PropFlare(self));

    ConsoleCapture console;
    light.SetFlare(light.GetGameObject().GetInstanceID());
    EXPECT_EQ(nullptr, Light_Get_Custom_PropFlare(self));
    EXPECT_TRUE(console.Contains("A reference to a Flare names an object of class GameObject")) << console.Get();
    light.SetFlare(0);
    DestroySingleObject(flare);
}
