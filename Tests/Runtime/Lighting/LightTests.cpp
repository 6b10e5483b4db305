#include "Runtime/Lighting/Light.h"

#include "Runtime/Core/Interfaces/IAnimation.h"
#include "Runtime/Core/Interfaces/IAnimationBinding.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/FlareManager.h"
#include "Runtime/Lighting/HaloManager.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/Records/ActiveLights.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/ScopedColorSpace.h"
#include "Tests/Runtime/Lighting/LightingTestSupport.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"
#include "Tests/Runtime/Textures/TextureClassForTests.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace
{
// Light data as older files stored it: only the fields the upgrades read.
struct StoredOldLight
{
    int version;
    float intensity;
    float spotAngle;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(intensity, "m_Intensity");
        transfer.Transfer(spotAngle, "m_SpotAngle");
    }
};

// A light's colour, intensity and range as data holds them.
struct StoredLightValues
{
    ColorRGBAf color;
    float intensity;
    float range;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(6);
        transfer.Transfer(color, "m_Color");
        transfer.Transfer(intensity, "m_Intensity");
        transfer.Transfer(range, "m_Range");
    }
};

// Records the bindings the light class registers.
class RecordingAnimation : public IAnimation
{
public:
    bool PathHashesToIndices(Velto::Component&, const unsigned*, unsigned, unsigned short*) override { return false; }
    void RegisterIAnimationBinding(ClassIDType classID, int customType, IAnimationBinding* binding) override
    {
        registrations.push_back({ classID, customType, binding });
    }
    void UnregisterIAnimationBinding(IAnimationBinding* binding) override { unregistered.push_back(binding); }
    JobFence& GetReadWriteGlobalSpaceSkeletonPoseFence(Velto::Component*) override { return m_Fence; }

    struct Registration
    {
        ClassIDType classID;
        int customType;
        IAnimationBinding* binding;
    };
    std::vector<Registration> registrations;
    std::vector<IAnimationBinding*> unregistered;

private:
    JobFence m_Fence;
};

class LightComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Lighting.reset(new LightingTestScope());
        m_Nodes.reset(new SceneNodeFactory());
        Velto::GameObject::InitializeMessageIdentifiers();
        // Without the animation module, so no binding is left registered with one after the test.
        IAnimation* animation = GetIAnimation();
        SetIAnimation(nullptr);
        Light::InitializeClass();
        SetIAnimation(animation);
        Velto::GameObject::InitializeMessageHandlers();
    }

    void TearDown() override
    {
        for (auto it = m_Lights.rbegin(); it != m_Lights.rend(); ++it)
        {
            Light* light = *it;
            light->MainThreadCleanup();
            RemoveComponentFromGameObjectInternal(*light);
            Object::EraseObjectFromMap(light->GetInstanceID());
            VELTO_DELETE(light, kMemBaseObject);
        }
        m_Lights.clear();
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        m_Nodes.reset();
        Light::CleanupClass();
        Velto::GameObject::InitializeMessageIdentifiers();
        Velto::GameObject::InitializeMessageHandlers();
        m_Lighting.reset();
    }

    // A light on an active game object at the position, awoken (so listed while enabled).
    Light& MakeLight(int type, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        TestSceneNode node = m_Nodes->Make("light");
        node.gameObject->Activate();
        node.transform->SetPosition(position);
        Light* light = VELTO_NEW(Light, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(light);
        m_Lights.push_back(light);
        node.gameObject->AddComponentInternal(light);
        light->Reset();
        light->SetType(type);
        light->AwakeFromLoad(kDefaultAwakeFromLoad);
        return *light;
    }

    Texture2D& MakeTexture(int width, int height)
    {
        Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(texture);
        m_Objects.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0));
        return *texture;
    }

    std::vector<const LightListElement*> Listed() const
    {
        const dynamic_array<LightListElement*>& lights = GetLightManagerPtr()->GetLights();
        return std::vector<const LightListElement*>(lights.begin(), lights.end());
    }

    TextureClassForTests m_TextureClass;
    std::unique_ptr<LightingTestScope> m_Lighting;
    std::unique_ptr<SceneNodeFactory> m_Nodes;
    std::vector<Light*> m_Lights;
    std::vector<Object*> m_Objects;
};
} // namespace

TEST_F(LightComponentTest, IntensityIsClampedToZeroToEight)
{
    Light& light = MakeLight(kLightPoint);
    const struct
    {
        float set, stored;
    } cases[] = { { 12.0f, 8.0f }, { -1.0f, 0.0f }, { 3.5f, 3.5f } };
    for (const auto& c : cases)
    {
        light.SetIntensity(c.set);
        EXPECT_FLOAT_EQ(c.stored, light.GetIntensity()) << c.set;
        EXPECT_FLOAT_EQ(GammaToLinearSpace(c.stored), light.GetLightData().m_FinalColor.r) << c.set;
    }
}

TEST_F(LightComponentTest, OlderDataIsUpgradedAsItIsRead)
{
    const struct
    {
        const char* what;
        int colorSpace;
        StoredOldLight stored;
        float intensity, cookieSize;
    } cases[] = {
        { "before version 3 the cookie spans twice the spot angle", kGammaColorSpace, { 2, 0.25f, 40.0f }, 0.5f,
            80.0f },
        { "before version 6 the intensity doubles", kGammaColorSpace, { 5, 0.25f, 40.0f }, 0.5f, 10.0f },
        { "and turns to gamma space in a linear project", kLinearColorSpace, { 5, 0.25f, 40.0f },
            LinearToGammaSpace(0.5f), 10.0f },
        { "version 6 reads as stored", kLinearColorSpace, { 6, 0.25f, 40.0f }, 0.25f, 10.0f },
    };
    for (const auto& c : cases)
    {
        ScopedColorSpace colorSpace(c.colorSpace);
        Light& light = MakeLight(kLightSpot);
        StoredOldLight stored = c.stored;
        ReadStoredObject(light, stored);
        EXPECT_FLOAT_EQ(c.intensity, light.GetIntensity()) << c.what;
        EXPECT_FLOAT_EQ(40.0f, light.GetSpotAngle()) << c.what;
        EXPECT_FLOAT_EQ(c.cookieSize, light.GetCookieSize()) << c.what;
    }
    EXPECT_NEAR(0.73536f, LinearToGammaSpace(0.5f), 1e-5f);
}

TEST_F(LightComponentTest, StoredLightReadsBackWithEveryField)
{
    Light& source = MakeLight(kLightSpot);
    source.SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    source.SetIntensity(2.0f);
    source.SetRange(7.0f);
    source.SetSpotAngle(50.0f);
    source.SetCookieSize(3.0f);
    source.SetShadowType(kShadowSoft);
    source.SetRenderMode(kLightRenderModeImportant);
    source.SetCullingMask(0x0000FF0Fu);
    source.SetLightmapping(2);
    source.SetBounceIntensity(0.75f);

    dynamic_array<uint8_t> bytes;
    {
        MemoryCacheWriter memory(bytes);
        StreamedBinaryWrite<false> writer;
        writer.Init(0, BuildTargetSelection::NoTarget());
        writer.GetCachedWriter().InitWrite(memory);
        source.VirtualRedirectTransfer(writer);
        writer.GetCachedWriter().CompleteWriting();
    }
    Light& copy = MakeLight(kLightPoint);
    MemoryCacheReader memory(bytes);
    StreamedBinaryRead<false> reader;
    reader.Init(0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    copy.VirtualRedirectTransfer(reader);
    EXPECT_EQ(bytes.size(), reader.GetCachedReader().End());

    const SharedLightData& data = copy.GetLightData();
    EXPECT_EQ(kLightSpot, data.m_Type);
    EXPECT_EQ(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), data.m_Color);
    EXPECT_FLOAT_EQ(2.0f, data.m_Intensity);
    EXPECT_FLOAT_EQ(7.0f, data.m_Range);
    EXPECT_FLOAT_EQ(50.0f, data.m_SpotAngle);
    EXPECT_FLOAT_EQ(3.0f, data.m_CookieSize);
    EXPECT_EQ(kShadowSoft, data.m_Shadows.m_Type);
    EXPECT_EQ(kLightRenderModeImportant, data.m_RenderMode);
    EXPECT_EQ(0x0000FF0Fu, data.m_CullingMask);
    EXPECT_EQ(2, data.m_Lightmapping);
    EXPECT_FLOAT_EQ(0.75f, copy.GetBounceIntensity());
}

TEST_F(LightComponentTest, CookiesMustSuitTheLightType)
{
    Light& spot = MakeLight(kLightSpot);
    Light& point = MakeLight(kLightPoint);
    Texture2D& square = MakeTexture(32, 32);
    Texture2D& wide = MakeTexture(64, 32);
    {
        ConsoleCapture console;
        spot.SetCookie(&square);
        EXPECT_EQ(&square, spot.GetCookie());
        EXPECT_TRUE(spot.GetLightData().m_HasCookie);
        EXPECT_EQ("", console.Get());
    }
    {
        ConsoleCapture console;
        spot.SetCookie(&wide);
        EXPECT_EQ(nullptr, spot.GetCookie());
        EXPECT_FALSE(spot.GetLightData().m_HasCookie);
        EXPECT_TRUE(console.Contains("Spotlight cookies must be square (width and height must be equal)"));
    }
    {
        // A point light takes only cube maps; a flat image is dropped without a word.
        ConsoleCapture console;
        point.SetCookie(&square);
        EXPECT_EQ(nullptr, point.GetCookie());
        EXPECT_EQ("", console.Get());
    }
}

TEST_F(LightComponentTest, AChangeLeavesAHeldSnapshotAlone)
{
    Light& light = MakeLight(kLightDirectional);
    ActiveLights active;
    CullLights(m_Lighting->culling, m_Lighting->shadowCull, active);
    ASSERT_EQ(1u, active.lights.size());
    const SharedLightData* held = active.lights[0].light;
    EXPECT_EQ(&light.GetLightData(), held);

    light.SetColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_NE(&light.GetLightData(), held);
    EXPECT_EQ(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), held->m_Color);
    EXPECT_EQ(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), light.GetColor());
    // With no frame holding it any more, the next change writes in place.
    active.Release();
    const SharedLightData* own = &light.GetLightData();
    light.SetIntensity(2.0f);
    EXPECT_EQ(own, &light.GetLightData());
}

TEST_F(LightComponentTest, EnabledLightsAreListedAndReEnablingMovesALightLast)
{
    Light& first = MakeLight(kLightPoint);
    Light& second = MakeLight(kLightPoint);
    EXPECT_EQ((std::vector<const LightListElement*> { &first, &second }), Listed());
    first.SetEnabled(false);
    EXPECT_EQ((std::vector<const LightListElement*> { &second }), Listed());
    first.SetEnabled(true);
    EXPECT_EQ((std::vector<const LightListElement*> { &second, &first }), Listed());
    first.GetGameObjectPtr()->Deactivate(Velto::kNormalDeactivate);
    EXPECT_EQ((std::vector<const LightListElement*> { &second }), Listed());
}

TEST_F(LightComponentTest, AListedLightFollowsItsTransform)
{
    Light& light = MakeLight(kLightPoint, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), light.GetLightData().GetPosition());
    Velto::Transform* transform = light.GetGameObjectPtr()->QueryComponentTransform();
    transform->SetPosition(Vector3f(4.0f, 5.0f, 6.0f));
    light.TransformChanged();
    EXPECT_EQ(Vector3f(4.0f, 5.0f, 6.0f), light.GetLightData().GetPosition());
    EXPECT_EQ(Vector4f(4.0f, 5.0f, 6.0f, 1.0f), light.GetLightData().m_VertexLight.position);

    // A light out of the list keeps its last place until it is listed again.
    light.SetEnabled(false);
    transform->SetPosition(Vector3f(7.0f, 8.0f, 9.0f));
    light.TransformChanged();
    EXPECT_EQ(Vector3f(4.0f, 5.0f, 6.0f), light.GetLightData().GetPosition());
    light.SetEnabled(true);
    EXPECT_EQ(Vector3f(7.0f, 8.0f, 9.0f), light.GetLightData().GetPosition());
}

TEST_F(LightComponentTest, BrightestDirectionalLightSkipsNotImportantAndInactiveOnes)
{
    EXPECT_EQ(nullptr, FindBrightestDirectionalLight(true));
    Light& dim = MakeLight(kLightDirectional);
    Light& bright = MakeLight(kLightDirectional);
    bright.SetIntensity(4.0f);
    Light& point = MakeLight(kLightPoint);
    point.SetIntensity(8.0f);
    EXPECT_EQ(&bright, FindBrightestDirectionalLight(true));
    bright.SetRenderMode(kLightRenderModeNotImportant);
    EXPECT_EQ(&dim, FindBrightestDirectionalLight(true));
    // Culling masks take no part; an intensity below culling's threshold does, when asked.
    dim.SetIntensity(0.0f);
    EXPECT_EQ(nullptr, FindBrightestDirectionalLight(true));
    EXPECT_EQ(&dim, FindBrightestDirectionalLight(false));
}

TEST_F(LightComponentTest, AnimationBindingWritesThroughTheLight)
{
    // The fixture's class initialisation ran without the animation module: nothing was made. The
    // player starts the module first, so the class initialisation finds it and registers the binding.
    IAnimation* previous = GetIAnimation();
    RecordingAnimation animation;
    SetIAnimation(&animation);
    EXPECT_TRUE(animation.registrations.empty());
    Light::CleanupClass();
    Light::InitializeClass();
    ASSERT_EQ(1u, animation.registrations.size());
    EXPECT_EQ(kClassIDLight, animation.registrations[0].classID);
    EXPECT_EQ(25, animation.registrations[0].customType);
    const IAnimationBinding& binding = *animation.registrations[0].binding;

    VeltoEngine::Animation::GenericBinding generic;
    EXPECT_FALSE(binding.GenerateBinding(VeltoStr("m_Flare"), false, generic));
    EXPECT_TRUE(binding.GenerateBinding(VeltoStr("m_Range"), false, generic));
    EXPECT_EQ(0x1EB1CA29u, generic.attribute);

    Light& light = MakeLight(kLightSpot);
    light.SetColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    const struct
    {
        const char* path;
        float value;
        int valueType;
        float stored;
    } cases[] = {
        { "m_Range", -3.0f, 100002, 0.0f },
        { "m_Color.g", 0.5f, 100002, 0.5f },
        { "m_SpotAngle", 200.0f, 100002, 179.0f },
        { "m_Intensity", 12.0f, 100002, 8.0f },
        { "m_DrawHalo", 0.2f, 100001, 1.0f },
        { "m_Shadows.m_Strength", 0.25f, 100002, 0.25f },
        { "m_CookieSize", -1.0f, 100002, 0.0f },
    };
    for (const auto& c : cases)
    {
        VeltoEngine::Animation::GenericBinding curve;
        ASSERT_TRUE(binding.GenerateBinding(VeltoStr(c.path), false, curve)) << c.path;
        VeltoEngine::Animation::BoundCurve bound;
        bound.targetObject = &light;
        EXPECT_EQ(c.valueType, binding.BindValue(light, curve, bound)) << c.path;
        binding.SetFloatValue(bound, c.value);
        EXPECT_FLOAT_EQ(c.stored, binding.GetFloatValue(bound)) << c.path;
    }
    // The colour's other channels stay, and the derived colour follows.
    EXPECT_EQ(ColorRGBAf(0.1f, 0.5f, 0.3f, 0.4f), light.GetColor());
    EXPECT_FLOAT_EQ(0.4f * 8.0f, light.GetLightData().m_FinalColor.a);
    EXPECT_TRUE(light.GetDrawHalo());

    VeltoEngine::Animation::GenericBinding reference;
    reference.attribute = generic.attribute;
    reference.isPPtrCurve = 1;
    VeltoEngine::Animation::BoundCurve bound;
    EXPECT_EQ(-1, binding.BindValue(light, reference, bound));

    // The class clean-up takes the binding back from the module before freeing it.
    Light::CleanupClass();
    EXPECT_EQ(std::vector<IAnimationBinding*> { animation.registrations[0].binding }, animation.unregistered);
    SetIAnimation(previous);
}

TEST_F(LightComponentTest, ALightDrawingAHaloKeepsAnEntryOfItsRangeAndColourUntilItStops)
{
    const bool ownsHalos = GetHaloManager() == nullptr;
    if (ownsHalos)
        InitializeHaloManager();
    Light& light = MakeLight(kLightPoint, Vector3f(1.0f, 2.0f, 3.0f));
    light.AddToManager();
    light.SetColor(ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
    light.SetRange(4.0f);
    EXPECT_EQ(0, light.GetHaloHandle());
    light.SetDrawHalo(true);
    ASSERT_NE(0, light.GetHaloHandle());
    const HaloManager::Halo& halo = GetHaloManager()->GetHalos().back();
    EXPECT_EQ(light.GetHaloHandle(), halo.handle);
    // Without render settings the halo strength is its default 0.5.
    EXPECT_FLOAT_EQ(2.0f, halo.size);
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), halo.position);
    const float scale = LinearToGammaSpace(0.5f);
    EXPECT_EQ(NormalizedToByte(scale), halo.color.r);
    EXPECT_EQ(NormalizedToByte(0.5f * scale), halo.color.g);
    EXPECT_EQ(0u, halo.color.b);
    const size_t count = GetHaloManager()->GetHalos().size();
    light.RemoveFromManager();
    EXPECT_EQ(0, light.GetHaloHandle());
    EXPECT_EQ(count - 1, GetHaloManager()->GetHalos().size());
    if (ownsHalos)
        CleanupHaloManager();
}

// The colour, intensity and range become byte colours and sizes: a NaN or infinite one, read or set
// by a script, is an error and takes its default, so the halo's colour stays defined.
TEST_F(LightComponentTest, NonFiniteColoursIntensitiesAndRangesTakeTheirDefaults)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const ColorRGBAf tint(0.25f, 0.5f, 0.75f, 1.0f);
    const struct
    {
        const char* what;
        StoredLightValues stored;
        StoredLightValues read;
        const char* error;
    } cases[] = {
        { "finite", { tint, 2.0f, 7.0f }, { tint, 2.0f, 7.0f }, kNothingLogged },
        { "NaN red", { ColorRGBAf(nan, 0.5f, 0.75f, 1.0f), 2.0f, 7.0f },
            { ColorRGBAf(1.0f, 0.5f, 0.75f, 1.0f), 2.0f, 7.0f }, "Light colour is not a finite number" },
        { "infinite alpha", { ColorRGBAf(0.25f, 0.5f, 0.75f, -infinity), 2.0f, 7.0f }, { tint, 2.0f, 7.0f },
            "Light colour is not a finite number" },
        { "NaN intensity", { tint, nan, 7.0f }, { tint, 1.0f, 7.0f }, "Light intensity is not a finite number" },
        { "infinite range", { tint, 2.0f, infinity }, { tint, 2.0f, 10.0f }, "Light range is not a finite number" },
    };
    for (const auto& c : cases)
    {
        Light& light = MakeLight(kLightPoint);
        StoredLightValues stored = c.stored;
        ConsoleCapture console;
        ReadStoredObject(light, stored);
        light.CheckConsistency();
        const SharedLightData& data = light.GetLightData();
        EXPECT_EQ(c.read.color, data.m_Color) << c.what;
        EXPECT_EQ(c.read.intensity, data.m_Intensity) << c.what;
        EXPECT_EQ(c.read.range, data.m_Range) << c.what;
        EXPECT_TRUE(console.Logged(c.error)) << c.what;
    }

    const bool ownsHalos = GetHaloManager() == nullptr;
    if (ownsHalos)
        InitializeHaloManager();
    Light& light = MakeLight(kLightPoint);
    light.AddToManager();
    light.SetDrawHalo(true);
    ASSERT_NE(0, light.GetHaloHandle());
    ConsoleCapture console;
    light.SetColor(ColorRGBAf(nan, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(console.Logged("Light colour is not a finite number"));
    const HaloManager::Halo& halo = GetHaloManager()->GetHalos().back();
    EXPECT_EQ(NormalizedToByte(LinearToGammaSpace(0.5f)), halo.color.r);
    light.RemoveFromManager();
    if (ownsHalos)
        CleanupHaloManager();
}

TEST_F(LightComponentTest, ALightWithAFlareRegistersItDirectionalAlongItsForwardAxisAndFreesTheSlot)
{
    Flare* flare = VELTO_NEW(Flare, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(flare);
    m_Objects.push_back(flare);
    Light& light = MakeLight(kLightDirectional);
    light.AddToManager();
    light.SetIntensity(2.0f);
    light.SetFlare(flare->GetInstanceID());
    ASSERT_NE(-1, light.GetFlareHandle());
    const FlareEntry& entry = GetFlareManager().GetEntries()[light.GetFlareHandle()];
    EXPECT_TRUE(entry.used);
    EXPECT_TRUE(entry.directional);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), entry.position);
    EXPECT_EQ(flare->GetInstanceID(), entry.flare.GetInstanceID());
    EXPECT_FLOAT_EQ(2.0f, entry.color.r);
    EXPECT_EQ(6u, entry.ignoreLayers);
    const int handle = light.GetFlareHandle();
    light.RemoveFromManager();
    EXPECT_EQ(-1, light.GetFlareHandle());
    EXPECT_FALSE(GetFlareManager().GetEntries()[handle].used);
}
