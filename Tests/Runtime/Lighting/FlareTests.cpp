#include "Runtime/Core/Interfaces/IRaycast.h"
#include "Runtime/Core/Interfaces/RaycastHit.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/FlareManager.h"
#include "Runtime/Lighting/LightingGeometry.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Records every ray; rays whose direction has a positive x hit something.
class FlareRecordingRaycast : public IRaycast
{
public:
    struct Cast
    {
        Vector3f origin;
        Vector3f direction;
        float distance;
        int layerMask;
    };

    int BatchIntersect(const dynamic_array<BatchedRaycast, 4>&, dynamic_array<BatchedRaycastResult, 4>&, unsigned, bool,
        int, QueryTriggerInteraction, bool) override
    {
        return 0;
    }
    bool Raycast(const Ray& ray, float distance, int layerMask, QueryTriggerInteraction, RaycastHit&) override
    {
        casts.push_back({ ray.GetOrigin(), ray.GetDirection(), distance, layerMask });
        return ray.GetDirection().x > 0.0f;
    }
    int RaycastAll(const Ray&, float, int, QueryTriggerInteraction, dynamic_array<RaycastHit, alignof(void*)>&) override
    {
        return 0;
    }
    Velto::GameObject* GetGameObjectForRaycastHit(const RaycastHit&) override { return nullptr; }

    std::vector<Cast> casts;
};

// A flare manager of the test's own, an orthographic camera at the origin looking down +z over
// x and y in [-5, 5] and depths 1 to 100 as the render manager's current camera, the world
// playing at 0.1 s a frame.
class FlareManagerTest : public ::testing::Test
{
protected:
    // The time manager below is made by its class id, which must be registered before the first
    // fixture, whichever tests ran before this suite.
    static void SetUpTestSuite() { RegisterClassTableForTests(); }

    void SetUp() override
    {
        m_WasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
        m_Time->SetDeltaTimeHack(0.1f);
        m_Camera = &m_Scene.MakeCamera("flare camera");
        m_Scene.SetTargetSize(*m_Camera, 100, 100);
        m_Camera->SetOrthographic(true);
        m_Camera->SetOrthographicSize(5.0f);
        m_Camera->SetNear(1.0f);
        m_Camera->SetFar(100.0f);
        m_PreviousCamera = GetRenderManager().GetCurrentCamera();
        GetRenderManager().SetCurrentCamera(m_Camera);
        m_PreviousRaycast = GetRaycastInterface();
        SetRaycastInterface(nullptr);
    }

    void TearDown() override
    {
        SetRaycastInterface(m_PreviousRaycast);
        GetRenderManager().SetCurrentCamera(m_PreviousCamera);
        SetIsWorldPlaying(m_WasPlaying);
    }

    int AddSource(const Vector3f& position, bool directional = false, float fadeSpeed = 3.0f)
    {
        const int handle = m_Manager.AddFlare();
        m_Manager.UpdateFlare(
            handle, nullptr, position, directional, 1.0f, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), fadeSpeed, 1u, 6u);
        return handle;
    }

    float Brightness(int handle) const { return m_Manager.GetBrightness(*m_Camera, handle); }

    ContextManagerForTest<TimeManager> m_Time { kTimeManager, kClassIDTimeManager };
    CameraTestScene m_Scene;
    FlareManager m_Manager;
    Camera* m_Camera = nullptr;
    Camera* m_PreviousCamera = nullptr;
    IRaycast* m_PreviousRaycast = nullptr;
    bool m_WasPlaying = false;
};
} // namespace

TEST(FlareImageRectTest, EachLayoutCutsItsCellsHalfATexelInsideAndUnknownLayoutsCutAsTheFirst)
{
    struct Case
    {
        int layout;
        uint32_t image;
        FlareImageRect expected;
    };
    const float h = 0.01f;
    const Case cases[] = {
        { 0, 0, { h, 1.0f - h, h, 0.5f - h } },
        { 0, 3, { h, 0.5f - h, 0.75f + h, 1.0f - h } },
        { 0, 4, { 0.5f + h, 1.0f - h, 0.75f + h, 1.0f - h } },
        // The large and medium images of layout 1 reach the left and upper edges.
        { 1, 0, { 0.0f, 1.0f - h, 0.0f, 0.5f - h } },
        { 1, 2, { 0.0f, 0.5f - h, 0.75f, 1.0f - h } },
        { 1, 6, { 0.75f + h, 1.0f - h, 0.625f + h, 0.75f - h } },
        { 2, 0, { h, 1.0f - h, h, 1.0f - h } },
        { 3, 3, { 0.5f + h, 1.0f - h, 0.5f + h, 1.0f - h } },
        { 5, 6, { 0.5f + h, 0.75f - h, 0.25f + h, 0.5f - h } },
        { 6, 3, { h, 0.5f - h, 0.75f + h, 1.0f - h } },
        { -1, 0, { h, 1.0f - h, h, 0.5f - h } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " image " << c.image);
        const FlareImageRect rect = GetFlareImageRect(c.layout, c.image, h, h);
        EXPECT_FLOAT_EQ(c.expected.u0, rect.u0);
        EXPECT_FLOAT_EQ(c.expected.u1, rect.u1);
        EXPECT_FLOAT_EQ(c.expected.t0, rect.t0);
        EXPECT_FLOAT_EQ(c.expected.t1, rect.t1);
    }
}

TEST(FlareElementQuadTest, PositionPlacesTheQuadOnTheLineThroughTheCentreAndSizeFollowsDepthAndBrightness)
{
    FlareGeometryElement item = {};
    item.element.m_Size = 10.0f;
    item.element.m_Zoom = true;
    item.brightness = 0.5f;
    item.sourceColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    item.viewPosition = Vector3f(2.0f, 1.0f, -10.0f);
    struct Case
    {
        float position;
        float centreX, centreY;
    };
    const Case cases[] = { { 0.0f, 2.0f, 1.0f }, { 1.0f, 0.0f, 0.0f }, { 2.0f, -2.0f, -1.0f } };
    for (const Case& c : cases)
    {
        item.element.m_Position = c.position;
        LightingEffectVertex quad[4];
        WriteFlareElementQuad(item, quad);
        // Half size = depth × size × 0.01 × brightness = -0.5 (the depth is negative in view space).
        EXPECT_FLOAT_EQ(c.centreX + 0.5f, quad[0].position.x);
        EXPECT_FLOAT_EQ(c.centreY + 0.5f, quad[0].position.y);
        EXPECT_FLOAT_EQ(c.centreX - 0.5f, quad[2].position.x);
        EXPECT_FLOAT_EQ(-10.0f, quad[3].position.z);
    }
}

TEST(FlareElementQuadTest, WithoutTheLightColourTheColourFollowsTheBrightnessWhateverTheFadeFlag)
{
    const int previousColorSpace = GetCachedActiveColorSpace();
    SetActiveColorSpaceForTests(kGammaColorSpace);
    FlareGeometryElement item = {};
    item.element.m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    item.sourceColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    item.brightness = 0.25f;
    item.viewPosition = Vector3f(0.0f, 0.0f, -5.0f);
    const uint8_t faded = static_cast<uint8_t>(NormalizedToByte(LinearToGammaSpace(0.25f)));
    struct Case
    {
        bool useLightColor;
        bool fade;
        uint8_t expected;
    };
    const Case cases[] = { { false, true, faded }, { false, false, faded }, { true, false, 128 },
        { true, true, static_cast<uint8_t>(NormalizedToByte(0.5f * LinearToGammaSpace(0.25f))) } };
    for (const Case& c : cases)
    {
        item.element.m_UseLightColor = c.useLightColor;
        item.element.m_Fade = c.fade;
        LightingEffectVertex quad[4];
        WriteFlareElementQuad(item, quad);
        EXPECT_EQ(c.expected, quad[1].color.r) << c.useLightColor << c.fade;
        EXPECT_EQ(c.expected, quad[1].color.a) << c.useLightColor << c.fade;
    }
    SetActiveColorSpaceForTests(previousColorSpace);
}

TEST_F(FlareManagerTest, ADeletedSlotIsTakenAgainLowestFirstAtBrightnessZeroForEveryCamera)
{
    m_Manager.AddCamera(*m_Camera);
    EXPECT_EQ(0, AddSource(Vector3f(0.0f, 0.0f, 10.0f)));
    EXPECT_EQ(1, AddSource(Vector3f(0.0f, 0.0f, 10.0f)));
    m_Manager.Update();
    ASSERT_GT(Brightness(0), 0.0f);
    m_Manager.DeleteFlare(0);
    EXPECT_EQ(0, m_Manager.AddFlare());
    EXPECT_EQ(0.0f, Brightness(0));
    EXPECT_GT(Brightness(1), 0.0f);
    EXPECT_EQ(2u, m_Manager.GetEntries().size());
    m_Manager.RemoveCamera(*m_Camera);
    EXPECT_FALSE(m_Manager.HasCamera(*m_Camera));
    EXPECT_EQ(-1.0f, Brightness(0));
}

TEST_F(FlareManagerTest, FadesInByTheSpeedTimesTheFrameAndOutAtHalfThatOutsideTheViewport)
{
    m_Manager.AddCamera(*m_Camera);
    const int visible = AddSource(Vector3f(0.0f, 0.0f, 10.0f));
    m_Manager.Update();
    EXPECT_FLOAT_EQ(0.3f, Brightness(visible));
    m_Manager.Update();
    EXPECT_FLOAT_EQ(0.6f, Brightness(visible));
    // Exactly on the viewport's left border (x = 0) counts as off screen.
    m_Manager.UpdateFlare(
        visible, nullptr, Vector3f(-5.0f, 0.0f, 10.0f), false, 1.0f, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 3.0f, 1u, 6u);
    m_Manager.Update();
    EXPECT_FLOAT_EQ(0.45f, Brightness(visible));
    // Outside play the whole speed moves each frame: clamped at 0 and 1.
    SetIsWorldPlaying(false);
    m_Manager.Update();
    EXPECT_FLOAT_EQ(0.0f, Brightness(visible));
}

TEST_F(FlareManagerTest, PositionalSourcesAtTheFarPlaneFadeOutWhileDirectionalOnesIgnoreIt)
{
    m_Manager.AddCamera(*m_Camera);
    const int far = AddSource(Vector3f(0.0f, 0.0f, 100.0f));
    const int near = AddSource(Vector3f(0.0f, 0.0f, 99.0f));
    // A directional source travelling towards the camera is seen straight ahead.
    const int directional = AddSource(Vector3f(0.0f, 0.0f, -1.0f), true);
    m_Manager.Update();
    EXPECT_EQ(0.0f, Brightness(far));
    EXPECT_FLOAT_EQ(0.3f, Brightness(near));
    EXPECT_FLOAT_EQ(0.3f, Brightness(directional));
}

TEST_F(FlareManagerTest, SceneGeometryFoundByTheRaycastHidesASourceAndTheIgnoredLayersAreLeftOut)
{
    FlareRecordingRaycast raycast;
    SetRaycastInterface(&raycast);
    m_Manager.AddCamera(*m_Camera);
    const int hidden = AddSource(Vector3f(2.0f, 0.0f, 10.0f));
    const int clear = AddSource(Vector3f(-2.0f, 0.0f, 10.0f));
    const int directional = AddSource(Vector3f(0.0f, 0.0f, -1.0f), true);
    m_Manager.Update();
    EXPECT_EQ(0.0f, Brightness(hidden));
    EXPECT_FLOAT_EQ(0.3f, Brightness(clear));
    ASSERT_EQ(3u, raycast.casts.size());
    EXPECT_FLOAT_EQ(Magnitude(Vector3f(2.0f, 0.0f, 10.0f)), raycast.casts[0].distance);
    EXPECT_FLOAT_EQ(1.0f, Magnitude(raycast.casts[0].direction));
    EXPECT_EQ(~6, raycast.casts[0].layerMask);
    EXPECT_FLOAT_EQ(10000.0f, raycast.casts[2].distance);
    EXPECT_FLOAT_EQ(1.0f, raycast.casts[2].direction.z);
    EXPECT_FLOAT_EQ(0.3f, Brightness(directional));
}

TEST_F(FlareManagerTest, GeometryBlocksKeepFittingFlaresWholeCarryLongOnesOverAndDropNothing)
{
    Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(texture);
    std::vector<Flare*> flares;
    // 70 elements fill a block and go on into the next; 10 fit beside the remaining 6; 60 do not.
    for (int count : { 70, 10, 60, 0 })
    {
        Flare* flare = VELTO_NEW(Flare, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(flare);
        flare->Reset();
        flare->SetTexture(texture);
        flare->GetElements().assign(size_t(count), FlareElement());
        flares.push_back(flare);
        const int handle = m_Manager.AddFlare();
        m_Manager.UpdateFlare(
            handle, flare, Vector3f(0.0f, 0.0f, 10.0f), false, 1.0f, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 3.0f, 1u, 6u);
    }
    const float brightness[] = { 1.0f, 1.0f, 1.0f, 1.0f };
    dynamic_array<FlareGeometryBlock*> blocks(kMemTempAlloc);
    dynamic_array<int> drawn(kMemTempAlloc);
    m_Manager.BuildGeometryBlocks(*m_Camera, brightness, blocks, drawn);
    std::vector<int> counts;
    for (FlareGeometryBlock* block : blocks)
    {
        counts.push_back(block->count);
        GeometryJobData& data = block->data;
        data.vertexData = nullptr;
        FlareManager::RenderGeometryJob(&data);
    }
    EXPECT_EQ((std::vector<int> { 64, 16, 60 }), counts);
    EXPECT_EQ(4u, drawn.size());
    for (Flare* flare : flares)
    {
        Object::EraseObjectFromMap(flare->GetInstanceID());
        VELTO_DELETE(flare, kMemBaseObject);
    }
    Object::EraseObjectFromMap(texture->GetInstanceID());
    VELTO_DELETE(texture, kMemBaseObject);
}
