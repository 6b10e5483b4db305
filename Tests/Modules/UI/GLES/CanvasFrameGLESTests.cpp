// Canvases drawn on the system's driver: an overlay canvas of white quads in "UI/Default" over a
// cleared screen of 64 x 64 pixels, read back and compared, within 2 per channel, with the quads
// the test composites itself: white inside each quad, the clear colour around it, half and half
// under a group of alpha 0.5, and nothing past a clip rect.
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/RectTransform.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"
#include "Tools/DataWriter/UIShaders.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
const ColorRGBA32 kCanvasFrameClear(51, 102, 204, 255);

class CanvasFrameGLESTest : public ScreenGLESTest
{
protected:
    void SetUpScene() override
    {
        builtintex::GenerateBuiltinTextures();
        Velto::GameObject::InitializeMessageIdentifiers();
        UI::RectTransform::InitializeClass();
        UI::CanvasGroup::InitializeClass();
        UI::CanvasRenderer::InitializeClass();
        UI::Canvas::InitializeClass();
        Velto::GameObject::InitializeMessageHandlers();
        m_Material = MakeStoredShaderMaterial(UIShaders::MakeUIDefaultShader(), objects);
        m_Quad = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Quad);
        objects.push_back(m_Quad->GetInstanceID());
        // 20 by 20 units from the element's origin.
        const Vector3f corners[] = { Vector3f(0, 0, 0), Vector3f(0, 20, 0), Vector3f(20, 20, 0), Vector3f(20, 0, 0) };
        const Vector2f uvs[] = { Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0) };
        const ColorRGBA32 white[] = { ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
            ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255) };
        const uint16_t indices[] = { 0, 1, 2, 2, 3, 0 };
        m_Quad->SetVertices(corners, 4);
        m_Quad->SetUv(0, uvs, 4);
        m_Quad->SetColors(white, 4);
        m_Quad->SetSubMeshCount(1);
        m_Quad->SetIndices(indices, 6, 0, kPrimitiveTriangles);
        m_Quad->RecalculateBounds();
    }
    void TearDownScene() override
    {
        for (auto it = m_Components.rbegin(); it != m_Components.rend(); ++it)
        {
            (*it)->MainThreadCleanup();
            Velto::RemoveComponentFromGameObjectInternal(**it);
            Object::EraseObjectFromMap((*it)->GetInstanceID());
            Velto::Component* component = *it;
            VELTO_DELETE(component, kMemBaseObject);
        }
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            (*it)->QueryComponentTransform()->SetParent(nullptr, Velto::Transform::kDisableNotifications);
        for (Velto::GameObject* gameObject : m_GameObjects)
        {
            while (gameObject->GetComponentCount() > 0)
            {
                Velto::Component* component = gameObject->GetComponentPtrAtIndex(0);
                gameObject->RemoveComponentAtIndex(0);
                DestroySingleObject(component);
            }
            DestroySingleObject(gameObject);
        }
        UI::Canvas::CleanupClass();
        UI::CanvasRenderer::CleanupClass();
        UI::RectTransform::CleanupClass();
        builtintex::DestroyBuiltinTexturesForTests();
        Velto::GameObject::InitializeMessageIdentifiers();
        Velto::GameObject::InitializeMessageHandlers();
    }

    UI::RectTransform& MakeNode(const char* name, UI::RectTransform* parent = nullptr)
    {
        Velto::GameObject* gameObject
            = VELTO_NEW(Velto::GameObject, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(gameObject);
        gameObject->Reset();
        gameObject->SetName(name);
        UI::RectTransform* rect = VELTO_NEW(UI::RectTransform, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(rect);
        gameObject->AddComponentInternal(rect);
        rect->Reset();
        if (parent != nullptr)
            rect->SetParent(parent, Velto::Transform::kLocalPositionStays);
        m_GameObjects.push_back(gameObject);
        gameObject->Activate();
        return *rect;
    }
    template<class T>
    T& Attach(UI::RectTransform& node)
    {
        T* component = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(component);
        m_Components.push_back(component);
        node.GetGameObject().AddComponentInternal(component);
        component->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return *component;
    }

    UI::Canvas& MakeOverlayCanvas()
    {
        UI::Canvas& canvas = Attach<UI::Canvas>(MakeNode("Canvas"));
        canvas.SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
        return canvas;
    }
    // A white quad whose lower left corner sits at the canvas point (x, y).
    UI::CanvasRenderer& AddQuad(UI::RectTransform& parent, float x, float y)
    {
        UI::RectTransform& node = MakeNode("Quad", &parent);
        node.SetLocalPosition(Vector3f(x, y, 0.0f));
        UI::CanvasRenderer& renderer = Attach<UI::CanvasRenderer>(node);
        renderer.SetMesh(m_Quad);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(m_Material, 0);
        renderer.SetTexture(builtintex::GetWhiteTexture());
        return renderer;
    }

    // Clears the screen, builds the canvas and draws it as the overlay pass does.
    std::vector<ColorRGBA32> Frame(UI::Canvas& canvas)
    {
        GfxDevice& gfx = GetGfxDevice();
        gfx.SetViewport(RectT<int>(0, 0, kScreenSize, kScreenSize));
        gfx.Clear(kGfxClearAll, ColorRGBAf(kCanvasFrameClear), 1.0f, 0);
        canvas.UpdateBatches(true);
        canvas.RenderOverlays();
        std::vector<ColorRGBA32> pixels(static_cast<size_t>(kScreenSize) * kScreenSize);
        EXPECT_TRUE(gfx.CaptureScreenshot(0, 0, kScreenSize, kScreenSize, reinterpret_cast<uint8_t*>(pixels.data())));
        return pixels;
    }

    // Every pixel within 2 per channel of the expected one, which the test gives per pixel.
    template<class Expected>
    static void ExpectPixels(const std::vector<ColorRGBA32>& pixels, Expected expected)
    {
        int mismatches = 0;
        std::string first;
        for (int y = 0; y < kScreenSize; ++y)
            for (int x = 0; x < kScreenSize; ++x)
            {
                const ColorRGBA32 want = expected(x, y);
                const ColorRGBA32 got = pixels[static_cast<size_t>(y * kScreenSize + x)];
                if (std::abs(want.r - got.r) > 2 || std::abs(want.g - got.g) > 2 || std::abs(want.b - got.b) > 2)
                    if (mismatches++ == 0)
                        first = std::to_string(x) + ", " + std::to_string(y) + ": expected " + std::to_string(want.r)
                            + " " + std::to_string(want.g) + " " + std::to_string(want.b) + ", read "
                            + std::to_string(got.r) + " " + std::to_string(got.g) + " " + std::to_string(got.b);
            }
        EXPECT_EQ(0, mismatches) << "first at " << first;
    }

    // The quad the test draws itself: screen pixels whose centres lie inside [x0, x1) x [y0, y1)
    // take the colour, the others the clear colour.
    static ColorRGBA32 QuadPixel(int x, int y, int x0, int y0, int x1, int y1, ColorRGBA32 inside)
    {
        return x >= x0 && x < x1 && y >= y0 && y < y1 ? inside : kCanvasFrameClear;
    }

    static ColorRGBA32 Blend(ColorRGBA32 over, float alpha)
    {
        const auto mix = [&](uint8_t a, uint8_t b) { return uint8_t(std::lround(a * alpha + b * (1.0f - alpha))); };
        return ColorRGBA32(
            mix(over.r, kCanvasFrameClear.r), mix(over.g, kCanvasFrameClear.g), mix(over.b, kCanvasFrameClear.b), 255);
    }

    Velto::Material* m_Material = nullptr;
    Mesh* m_Quad = nullptr;
    std::vector<Velto::GameObject*> m_GameObjects;
    std::vector<Velto::Component*> m_Components;
};
} // namespace

// The overlay canvas spans the screen with its origin at the centre: canvas point (0, 0) is the
// corner between pixels 31 and 32.
TEST_F(CanvasFrameGLESTest, AnOverlayCanvasShowsItsQuadOverTheClearColour)
{
    UI::Canvas& canvas = MakeOverlayCanvas();
    AddQuad(*canvas.GetRectTransformPtr(), -10.0f, -10.0f);
    const std::vector<ColorRGBA32> pixels = Frame(canvas);
    ExpectPixels(pixels, [](int x, int y) { return QuadPixel(x, y, 22, 22, 42, 42, ColorRGBA32(255, 255, 255, 255)); });
}

TEST_F(CanvasFrameGLESTest, UnderAGroupOfHalfAlphaTheQuadBlendsHalf)
{
    UI::Canvas& canvas = MakeOverlayCanvas();
    UI::RectTransform& panel = MakeNode("Panel", canvas.GetRectTransformPtr());
    UI::CanvasGroup& group = Attach<UI::CanvasGroup>(panel);
    group.SetAlpha(0.5f);
    AddQuad(panel, -10.0f, -10.0f);
    const std::vector<ColorRGBA32> pixels = Frame(canvas);
    // The vertex alpha is the byte 128.
    const ColorRGBA32 half = Blend(ColorRGBA32(255, 255, 255, 255), 128.0f / 255.0f);
    ExpectPixels(pixels, [&](int x, int y) { return QuadPixel(x, y, 22, 22, 42, 42, half); });
}

TEST_F(CanvasFrameGLESTest, AClipRectCutsTheQuad)
{
    UI::Canvas& canvas = MakeOverlayCanvas();
    UI::CanvasRenderer& renderer = AddQuad(*canvas.GetRectTransformPtr(), -10.0f, -10.0f);
    // The clip rect is in canvas space: the quad's left half stays.
    renderer.EnableRectClipping(RectT<float>(-20.0f, -20.0f, 20.0f, 40.0f));
    const std::vector<ColorRGBA32> pixels = Frame(canvas);
    ExpectPixels(pixels, [](int x, int y) { return QuadPixel(x, y, 22, 22, 32, 42, ColorRGBA32(255, 255, 255, 255)); });
}

TEST_F(CanvasFrameGLESTest, AWorldCanvasDrawnThroughACameraShowsItsQuad)
{
    std::unique_ptr<CameraTestScene> scene(new CameraTestScene(false));
    Camera& camera = scene->MakeCamera("Main");
    camera.SetClearFlags(2);
    camera.SetBackgroundColor(ColorRGBAf(kCanvasFrameClear));
    // Half the screen's height in world units: one unit is one pixel, the origin a pixel corner.
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(kScreenSize / 2.0f);
    camera.SetNear(0.3f);
    camera.SetFar(100.0f);
    UI::Canvas& canvas = Attach<UI::Canvas>(MakeNode("World"));
    canvas.SetRenderMode(UI::Canvas::kWorldSpace);
    canvas.GetRectTransformPtr()->SetLocalPosition(Vector3f(0.0f, 0.0f, 10.0f));
    canvas.GetRectTransformPtr()->SetSizeDelta(Vector2f(64.0f, 64.0f));
    AddQuad(*canvas.GetRectTransformPtr(), -10.0f, -10.0f);
    canvas.UpdateBatches(true);
    camera.StandaloneRender(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
    std::vector<ColorRGBA32> pixels(static_cast<size_t>(kScreenSize) * kScreenSize);
    EXPECT_TRUE(
        GetGfxDevice().CaptureScreenshot(0, 0, kScreenSize, kScreenSize, reinterpret_cast<uint8_t*>(pixels.data())));
    ExpectPixels(pixels, [](int x, int y) { return QuadPixel(x, y, 22, 22, 42, 42, ColorRGBA32(255, 255, 255, 255)); });
    camera.GetIntermediateRenderers().Clear(0);
    scene.reset();
}
