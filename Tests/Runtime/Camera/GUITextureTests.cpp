#include "Runtime/Camera/GUITexture.h"

#include "Runtime/Camera/DrawGUITexture.h"
#include "Runtime/Camera/GUILayer.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The element set is process-wide: each test starts and ends with it empty.
struct GUIElementSetScope
{
    GUIElementSetScope() { GUILayer::CleanupClass(); }
    ~GUIElementSetScope() { GUILayer::CleanupClass(); }
};

// A camera with a GUI layer on a 100 x 100 target.
struct CameraWithLayer
{
    CameraWithLayer()
        : camera(scene.MakeCamera("Main"))
        , layer(scene.Attach<GUILayer>(camera.GetGameObject()))
    {
        scene.SetTargetSize(camera, 100, 100);
    }

    GUIElementSetScope elements;
    CameraTestScene scene { false };
    Camera& camera;
    GUILayer& layer;
};

GUITexture& MakeElement(CameraTestScene& scene, const char* name, const Vector3f& position, const Vector3f& scale)
{
    Velto::GameObject& gameObject = scene.MakeGameObject(name);
    Velto::Transform& transform = *gameObject.QueryComponentTransform();
    transform.SetLocalPosition(position);
    transform.SetLocalScale(scale);
    GUITexture& texture = scene.Attach<GUITexture>(gameObject);
    texture.SetEnabled(true);
    return texture;
}

// A GUI texture that notes its name where the layer draws it, in place of drawing.
class NotingGUITexture : public GUITexture
{
public:
    NotingGUITexture(MemLabelIdentifier label, ObjectCreationMode mode)
        : GUITexture(label, mode)
    {
    }
    void RenderGUIElement(const Rectf&) override { s_Drawn.push_back(GetGameObject().GetName()); }

    static std::vector<std::string> s_Drawn;
};
std::vector<std::string> NotingGUITexture::s_Drawn;

// The layer draws on the main device.
class GUILayerDrawTest : public GfxDeviceTest
{
};
} // namespace

TEST(GUITextureTest, APositionWithZeroScaleAndAnInsetGivesAPixelBoxAroundThatPoint)
{
    CameraTestScene scene(false);
    GUITexture& texture = MakeElement(scene, "Logo", Vector3f(0.5f, 0.5f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f));
    texture.SetPixelInset(Rectf(-32.0f, -32.0f, 64.0f, 64.0f));
    EXPECT_EQ(Rectf(288.0f, 208.0f, 64.0f, 64.0f), texture.CalculateDrawBox(Rectf(0.0f, 0.0f, 640.0f, 480.0f)));
    // A scale of (0.5, 1) spans half the width and the whole height, offsets added.
    Velto::GameObject& wide = texture.GetGameObject();
    wide.QueryComponentTransform()->SetLocalScale(Vector3f(0.5f, 1.0f, 1.0f));
    texture.SetPixelInset(Rectf(10.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Rectf(170.0f, 0.0f, 320.0f, 480.0f), texture.CalculateDrawBox(Rectf(0.0f, 0.0f, 640.0f, 480.0f)));
}

TEST(GUITextureTest, BordersKeepTheirTexelsAtTheEdgesOfTheGrid)
{
    CameraTestScene scene(false);
    GUITexture& texture = MakeElement(scene, "Panel", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f));
    texture.SetBorders(8, 8, 8, 8);
    const GUITexture::Grid grid = texture.CalculateGrid(Rectf(10.2f, 20.6f, 100.0f, 50.0f), 64, 64);
    const float columns[4] = { 10.0f, 18.0f, 102.0f, 110.0f };
    const float us[4] = { 0.0f, 0.125f, 0.875f, 1.0f };
    const float rows[4] = { 21.0f, 29.0f, 63.0f, 71.0f };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(columns[i], grid.columns[i]) << i;
        EXPECT_FLOAT_EQ(us[i], grid.us[i]) << i;
        EXPECT_FLOAT_EQ(rows[i], grid.rows[i]) << i;
        EXPECT_FLOAT_EQ(us[i], grid.vs[i]) << i;
    }
}

TEST(GUITextureTest, DrawingANullTextureIsAnErrorThatDrawsNothing)
{
    CameraTestScene scene;
    ConsoleCapture console;
    scene.Device().ClearCalls();
    DrawGUITexture(Rectf(0.0f, 0.0f, 10.0f, 10.0f), nullptr, ColorRGBA32(255, 255, 255, 255));
    EXPECT_TRUE(console.Contains("DrawGUITexture: texture is null"));
    EXPECT_EQ(0, scene.Device().CountCalls("DrawBuffers"));
}

TEST(GUILayerTest, TheHitTestReturnsTheNearestElementUnderThePointAndNeverOneOnLayerTwo)
{
    CameraWithLayer main;
    CameraTestScene& scene = main.scene;
    GUITexture& low = MakeElement(scene, "Low", Vector3f(0.5f, 0.5f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
    GUITexture& high = MakeElement(scene, "High", Vector3f(0.5f, 0.5f, 2.0f), Vector3f(0.5f, 0.5f, 1.0f));
    GUITexture& hidden = MakeElement(scene, "Hidden", Vector3f(0.5f, 0.5f, 3.0f), Vector3f(1.0f, 1.0f, 1.0f));
    hidden.GetGameObject().SetLayer(2);
    GUILayer::ApplyPendingElementChanges();
    EXPECT_EQ(3, GUILayer::GetElementCount());
    EXPECT_EQ(&high, main.layer.HitTest(Vector2f(50.0f, 50.0f)));
    EXPECT_EQ(&low, main.layer.HitTest(Vector2f(10.0f, 10.0f)));
    EXPECT_EQ(nullptr, main.layer.HitTest(Vector2f(150.0f, 10.0f)));
    high.GetGameObject().SetLayer(2);
    EXPECT_EQ(&low, main.layer.HitTest(Vector2f(50.0f, 50.0f)));
    high.GetGameObject().SetLayer(0);
    high.SetEnabled(false);
    EXPECT_EQ(3, GUILayer::GetElementCount());
    GUILayer::ApplyPendingElementChanges();
    EXPECT_EQ(2, GUILayer::GetElementCount());
}

TEST_F(GUILayerDrawTest, ACameraDrawsTheElementsOnItsLayersFromTheFarthestToTheNearest)
{
    CameraWithLayer main;
    CameraTestScene& scene = main.scene;
    struct Element
    {
        const char* name;
        float z;
        int layer;
    };
    const Element placed[]
        = { { "NearA", 3.0f, 8 }, { "FarB", 1.0f, 9 }, { "MiddleA", 2.0f, 8 }, { "FarthestA", 0.5f, 8 } };
    for (const Element& element : placed)
    {
        Velto::GameObject& gameObject = scene.MakeGameObject(element.name);
        gameObject.QueryComponentTransform()->SetLocalPosition(Vector3f(0.5f, 0.5f, element.z));
        gameObject.SetLayer(element.layer);
        scene.Attach<NotingGUITexture>(gameObject).SetEnabled(true);
    }
    GUILayer::ApplyPendingElementChanges();
    struct Row
    {
        unsigned mask;
        std::vector<std::string> drawn;
    };
    const Row rows[] = {
        { 1u << 8, { "FarthestA", "MiddleA", "NearA" } },
        { 1u << 9, { "FarB" } },
        { (1u << 8) | (1u << 9), { "FarthestA", "FarB", "MiddleA", "NearA" } },
        { 1u << 10, {} },
    };
    for (const Row& row : rows)
    {
        main.camera.SetCullingMask(row.mask);
        NotingGUITexture::s_Drawn.clear();
        main.layer.RenderGUILayer();
        EXPECT_EQ(row.drawn, NotingGUITexture::s_Drawn) << "mask " << row.mask;
    }
}

TEST_F(GUILayerDrawTest, AnElementWhoseObjectIsGoneIsPassedOverUntilItsIDNamesItAgain)
{
    CameraWithLayer main;
    CameraTestScene& scene = main.scene;
    const char* const names[] = { "Kept", "Gone" };
    std::vector<NotingGUITexture*> textures;
    for (const char* name : names)
    {
        Velto::GameObject& gameObject = scene.MakeGameObject(name);
        gameObject.QueryComponentTransform()->SetLocalPosition(Vector3f(0.5f, 0.5f, textures.empty() ? 1.0f : 2.0f));
        textures.push_back(&scene.Attach<NotingGUITexture>(gameObject));
        textures.back()->SetEnabled(true);
    }
    GUILayer::ApplyPendingElementChanges();
    NotingGUITexture& gone = *textures[1];
    struct Row
    {
        bool inMap;
        std::vector<std::string> drawn;
        GUIElement* hit;
    };
    // Each draw and hit test after the first finds the elements it resolved before.
    const Row rows[] = {
        { true, { "Kept", "Gone" }, &gone },
        { false, { "Kept" }, textures[0] },
        { true, { "Kept", "Gone" }, &gone },
    };
    bool inMap = true;
    for (const Row& row : rows)
    {
        if (row.inMap && !inMap)
            Object::RegisterInstanceID(&gone);
        else if (!row.inMap && inMap)
            Object::EraseObjectFromMap(gone.GetInstanceID());
        inMap = row.inMap;
        NotingGUITexture::s_Drawn.clear();
        main.layer.RenderGUILayer();
        EXPECT_EQ(row.drawn, NotingGUITexture::s_Drawn) << "in the object map: " << row.inMap;
        EXPECT_EQ(row.hit, main.layer.HitTest(Vector2f(50.0f, 50.0f))) << "in the object map: " << row.inMap;
    }
}
