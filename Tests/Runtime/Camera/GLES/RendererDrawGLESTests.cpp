// Each kind of renderer drawing through its own Render on the system's driver: a shape over the
// middle of a small screen in the material's colour, the corners left at the clear colour.
#include "Runtime/Meshes/Billboards/BillboardAsset.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshSkinningData.h"
#include "Runtime/Meshes/Renderers/BillboardRenderer.h"
#include "Runtime/Meshes/Renderers/LineBuilder.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Meshes/Renderers/TrailRenderer.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/RendererPassGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"

#include <functional>
#include <memory>
#include <vector>

namespace
{
// The colour every renderer is drawn in.
const ColorRGBAf kRendererDrawColor(1.0f, 0.0f, 0.0f, 1.0f);

// Ribbons face a viewer ten units down -z from the origin, so they lie flat in the clip plane
// their points are given in.
bool RendererDrawFrontView(const Camera*, RendererCameraView& view)
{
    view.cameraToWorld.SetTranslate(Vector3f(0.0f, 0.0f, -10.0f));
    view.worldToCamera.SetTranslate(Vector3f(0.0f, 0.0f, 10.0f));
    return true;
}

// Trails are recorded at one moment, long before they would expire.
double RendererDrawTrailClock()
{
    return 0.0;
}

// Renderers on game objects of a camera scene over the real device, drawn with identity
// matrices, so their shapes are given in clip space.
class RendererDrawGLESTest : public ScreenGLESTest
{
protected:
    void SetUpScene() override
    {
        m_Scene.reset(new CameraTestScene(false));
        m_ColorMaterial = MakeColorMaterial(objects);
        m_ColorMaterial->SetColor(RavidoDev::FastPropertyName("_Color"), kRendererDrawColor);
        m_BillboardMaterial = MakeStoredShaderMaterial(MaterialFixtures::MakeBillboardColorShader(), objects);
        m_BillboardMaterial->SetColor(RavidoDev::FastPropertyName("_Color"), kRendererDrawColor);
        SetRendererCameraViewFunctions(&RendererDrawFrontView, nullptr);
        TrailRenderer::SetClock(&RendererDrawTrailClock);
    }
    void TearDownScene() override
    {
        TrailRenderer::SetClock(nullptr);
        SetRendererCameraViewFunctions(nullptr, nullptr);
        m_Scene.reset();
    }

    // An object of a class the scene does not own, destroyed with the test's other objects.
    template<class T>
    T& MakeAsset()
    {
        T* asset = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(asset);
        objects.push_back(asset->GetInstanceID());
        return *asset;
    }

public:
    // The kinds' makers, each returning its renderer ready to draw.

    // A mesh of two triangles over the middle half of the screen.
    Mesh& MakeQuadMesh(float left = -0.5f)
    {
        Mesh& mesh = MakeAsset<Mesh>();
        const float right = left + 1.0f;
        const Vector3f corners[4] = { Vector3f(left, -0.5f, 0.0f), Vector3f(left, 0.5f, 0.0f),
            Vector3f(right, 0.5f, 0.0f), Vector3f(right, -0.5f, 0.0f) };
        static const uint16_t kIndices[] = { 0, 1, 2, 0, 2, 3 };
        EXPECT_TRUE(mesh.SetVertices(corners, 4));
        EXPECT_TRUE(mesh.SetIndices(kIndices, 6, 0, kPrimitiveTriangles));
        return mesh;
    }

    BaseRenderer* MakeMeshRenderer()
    {
        MeshRenderer& renderer = m_Scene->Attach<MeshRenderer>(m_Scene->MakeGameObject("Mesh"));
        renderer.SetSharedMesh(PPtr<Mesh>(&MakeQuadMesh()));
        renderer.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return &renderer;
    }

    // A ribbon half the screen high across its middle, built for the identity view.
    BaseRenderer* MakeLineRenderer()
    {
        LineRenderer& line = m_Scene->Attach<LineRenderer>(m_Scene->MakeGameObject("Line"));
        const Vector3f points[2] = { Vector3f(-0.5f, 0.0f, 0.0f), Vector3f(0.5f, 0.0f, 0.0f) };
        line.SetUseWorldSpace(true);
        line.SetVertexCount(2);
        line.SetPositions(points, 2);
        line.SetWidth(1.0f, 1.0f);
        BaseRenderer* self = &line;
        LineRenderer::RendererCullingOutputReady(&self, 1, nullptr);
        return self;
    }

    // The quad mesh laid a unit to the right, following one bone a unit to the left of the
    // renderer: only the skinned vertices land in the middle.
    BaseRenderer* MakeSkinnedMeshRenderer()
    {
        Mesh& mesh = MakeQuadMesh(0.5f);
        BoneInfluence influences[4];
        for (BoneInfluence& influence : influences)
        {
            influence = BoneInfluence {};
            influence.weight[0] = 1.0f;
        }
        EXPECT_TRUE(mesh.SetBoneWeights(influences, 4));
        const Matrix4x4f bindpose = Matrix4x4f::identity;
        mesh.SetBindposes(&bindpose, 1);
        Velto::GameObject& body = m_Scene->MakeGameObject("Skinned");
        Velto::Transform& bone = *m_Scene->MakeGameObject("Bone").QueryComponentTransform();
        bone.SetParent(body.QueryComponentTransform());
        bone.SetLocalPosition(Vector3f(-1.0f, 0.0f, 0.0f));
        SkinnedMeshRenderer& renderer = m_Scene->Attach<SkinnedMeshRenderer>(body);
        renderer.SetMesh(&mesh);
        renderer.SetBones({ PPtr<Velto::Transform>(&bone) });
        renderer.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return &renderer;
    }

    // A square shape of the test's billboard shader over the middle half, standing at the origin.
    BaseRenderer* MakeBillboardRenderer()
    {
        BillboardAsset& asset = MakeAsset<BillboardAsset>();
        asset.Reset();
        asset.SetWidth(1.0f);
        asset.SetHeight(1.0f);
        asset.SetBottom(-0.5f);
        const Vector2f corners[4]
            = { Vector2f(-0.5f, 0.0f), Vector2f(-0.5f, 1.0f), Vector2f(0.5f, 1.0f), Vector2f(0.5f, 0.0f) };
        static const uint16_t kIndices[] = { 0, 1, 2, 0, 2, 3 };
        asset.SetVertices(corners, 4);
        asset.SetIndices(kIndices, 6);
        BillboardRenderer& renderer = m_Scene->Attach<BillboardRenderer>(m_Scene->MakeGameObject("Billboard"));
        renderer.SetBillboard(PPtr<BillboardAsset>(&asset));
        renderer.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Material = m_BillboardMaterial;
        return &renderer;
    }

    // A 32-pixel square sprite at 32 pixels a unit, pivoted on its centre.
    BaseRenderer* MakeSpriteRenderer()
    {
        Texture2D& texture = MakeAsset<Texture2D>();
        texture.Reset();
        EXPECT_TRUE(texture.InitTexture(32, 32, kTexFormatRGBA32, 0));
        Sprite& sprite = MakeAsset<Sprite>();
        sprite.Initialize(&texture, Rectf(0, 0, 32, 32), Vector2f(0.5f, 0.5f), 32.0f, 0, kSpriteMeshTypeFullRect,
            Vector4f(0, 0, 0, 0), false, nullptr);
        SpriteRenderer& renderer = m_Scene->Attach<SpriteRenderer>(m_Scene->MakeGameObject("Sprite"));
        renderer.SetSprite(PPtr<Sprite>(&sprite));
        renderer.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return &renderer;
    }

    // A trail left by an object moved from the left of the middle to its right, a unit wide.
    BaseRenderer* MakeTrailRenderer()
    {
        Velto::GameObject& gameObject = m_Scene->MakeGameObject("Trail");
        Velto::Transform& transform = *gameObject.QueryComponentTransform();
        transform.SetPosition(Vector3f(-0.5f, 0.0f, 0.0f));
        TrailRenderer& trail = m_Scene->Attach<TrailRenderer>(gameObject);
        trail.SetWidths(1.0f, 1.0f);
        trail.UpdateRenderer();
        transform.SetPosition(Vector3f(0.5f, 0.0f, 0.0f));
        trail.TransformChanged(0);
        trail.UpdateRenderer();
        EXPECT_EQ(2, trail.GetPointCount());
        BaseRenderer* self = &trail;
        TrailRenderer::RendererCullingOutputReady(&self, 1, nullptr);
        return self;
    }

protected:
    // Clears the screen, sets the material's first pass and lets the renderer draw its first
    // subset with the channels the pass reads.
    void Draw(BaseRenderer& renderer)
    {
        GfxDevice& gles = GetGfxDevice();
        gles.SetViewport(RectT<int>(0, 0, kScreenSize, kScreenSize));
        gles.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        gles.SetWorldMatrix(Matrix4x4f::identity);
        gles.SetViewMatrix(Matrix4x4f::identity);
        gles.SetProjectionMatrix(Matrix4x4f::identity);
        ShaderPassContext context;
        RenderFirstSubsetWithFirstPass(renderer, *m_Material, context);
    }

    std::unique_ptr<CameraTestScene> m_Scene;
    Velto::Material* m_ColorMaterial = nullptr;
    Velto::Material* m_BillboardMaterial = nullptr;
    // What the kind being drawn is drawn with: the colour material unless its maker says otherwise.
    Velto::Material* m_Material = nullptr;
};

struct RendererKind
{
    const char* name;
    BaseRenderer* (RendererDrawGLESTest::*make)();
};
} // namespace

TEST_F(RendererDrawGLESTest, EachKindDrawsItsShapeInTheMaterialsColour)
{
    const RendererKind kinds[] = {
        { "mesh", &RendererDrawGLESTest::MakeMeshRenderer },
        { "line", &RendererDrawGLESTest::MakeLineRenderer },
        { "skinned mesh", &RendererDrawGLESTest::MakeSkinnedMeshRenderer },
        { "billboard", &RendererDrawGLESTest::MakeBillboardRenderer },
        { "sprite", &RendererDrawGLESTest::MakeSpriteRenderer },
        { "trail", &RendererDrawGLESTest::MakeTrailRenderer },
    };
    const std::vector<uint8_t> drawn = { 255, 0, 0, 255 };
    const std::vector<uint8_t> cleared = { 0, 0, 0, 255 };
    for (const RendererKind& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        m_Material = m_ColorMaterial;
        BaseRenderer* renderer = (this->*kind.make)();
        ASSERT_NE(nullptr, renderer);
        Draw(*renderer);
        const int middle = kScreenSize / 2;
        EXPECT_TRUE(NearPixel(drawn, ReadMaterialPixel(GetGfxDevice(), middle, middle), 2));
        EXPECT_TRUE(NearPixel(cleared, ReadMaterialPixel(GetGfxDevice(), 1, 1), 2));
        EXPECT_TRUE(NearPixel(cleared, ReadMaterialPixel(GetGfxDevice(), kScreenSize - 2, kScreenSize - 2), 2));
        // Where the skinned mesh's vertices lie before skinning.
        EXPECT_TRUE(NearPixel(cleared, ReadMaterialPixel(GetGfxDevice(), kScreenSize * 7 / 8, middle), 2));
    }
}
