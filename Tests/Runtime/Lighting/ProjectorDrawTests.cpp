#include "Runtime/Camera/CullResults.h"
#include "Runtime/Lighting/Projector.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Camera/Batching/BatchTestRenderer.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tools/DataWriter/BuiltinShaders.h"
#include "Tools/DataWriter/MaterialFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A renderer on a layer of its choice with two material slots.
class ProjectedTestRenderer : public BatchTestRenderer
{
public:
    ProjectedTestRenderer(std::vector<std::string>& log, const char* name, int layer, Velto::Material* second)
        : BatchTestRenderer(log, name)
        , m_Layer(layer)
        , m_Second(second)
    {
    }
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 2; }
    PPtr<Velto::Material> GetMaterial(int index) const override
    {
        return index == 1 ? PPtr<Velto::Material>(m_Second) : PPtr<Velto::Material>();
    }
    int GetSubsetIndex(int materialIndex) const override { return materialIndex + 10; }

private:
    int m_Layer;
    Velto::Material* m_Second;
};

// An orthographic projector at the origin down +z over x in [-2, 2], y in [-2, 2] and depths 1 to
// 11 with the builder's colour material, and a camera of the recording scene.
class ProjectorDrawTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        m_Scene.reset(new CameraTestScene(false));
        m_Camera = &m_Scene->MakeCamera("projector camera");
        m_Projector = VELTO_NEW(Projector, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Projector);
        m_Projector->Reset();
        m_Projector->SetOrthographic(true);
        m_Projector->SetOrthographicSize(2.0f);
        m_Projector->SetNearClipPlane(1.0f);
        m_Projector->SetFarClipPlane(11.0f);
        m_Projector->SetMaterial(&MakeMaterial(MaterialFixtures::MakeColorShader()));
    }
    void TearDown() override
    {
        Object::EraseObjectFromMap(m_Projector->GetInstanceID());
        VELTO_DELETE(m_Projector, kMemBaseObject);
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        m_Scene.reset();
        ShaderAssetTest::TearDown();
    }

    Velto::Material& MakeMaterial(ShaderDataWriter::StoredShader stored)
    {
        Shader& shader = Read(stored);
        shader.AwakeFromLoad(kDefaultAwakeFromLoad);
        Velto::Material* material = Velto::Material::CreateMaterial(&shader, 0);
        m_Objects.push_back(material);
        return *material;
    }

    void AddNode(BaseRenderer& renderer, const Vector3f& centre)
    {
        VisibleNode node = {};
        node.renderer = &renderer;
        node.transform.worldMatrix.SetTranslate(centre);
        node.transform.worldAABB = AABB(centre, Vector3f(0.25f, 0.25f, 0.25f));
        m_Cull.nodes.push_back(node);
    }

    std::unique_ptr<CameraTestScene> m_Scene;
    Camera* m_Camera = nullptr;
    Projector* m_Projector = nullptr;
    std::vector<Object*> m_Objects;
    CullResults m_Cull;
    ShaderPassContext m_Context;
};
} // namespace

TEST_F(ProjectorDrawTest, RedrawsOnlyVisibleRenderersInsideItsFrustumOffTheIgnoredLayers)
{
    std::vector<std::string> log;
    Velto::Material& plain = MakeMaterial(MaterialFixtures::MakeColorShader());
    const std::string ignoringText = "Shader \"Test/IgnoresProjectors\" { SubShader { Tags { "
                                     "\"IgnoreProjector\"=\"True\" } "
        + BuiltinShaders::BuiltinPassText("") + " } Fallback Off }";
    Velto::Material& ignoring = MakeMaterial(BuiltinShaders::MakeBuiltinShader(
        "Test-IgnoresProjectors", ignoringText, BuiltinShaders::MakeGlslEntry("gl_FragColor = vec4(1.0);", false)));
    ProjectedTestRenderer inside(log, "inside", 0, &plain);
    ProjectedTestRenderer insideIgnoring(log, "insideIgnoring", 0, &ignoring);
    ProjectedTestRenderer outside(log, "outside", 0, &plain);
    ProjectedTestRenderer ignored(log, "ignored", 3, &plain);
    AddNode(inside, Vector3f(1.0f, 1.0f, 5.0f));
    AddNode(insideIgnoring, Vector3f(-1.0f, 0.0f, 5.0f));
    AddNode(outside, Vector3f(4.0f, 0.0f, 5.0f));
    AddNode(ignored, Vector3f(0.0f, 0.0f, 5.0f));
    m_Projector->SetIgnoreLayers(1u << 3);
    const Matrix4x4f view = Device().GetViewMatrix();

    static_cast<Renderable*>(m_Projector)->RenderRenderable(*m_Camera, &m_Cull, m_Context);
    // Both slots of the renderer inside, in order; of the other only the slot whose shader does
    // not ignore projectors.
    EXPECT_EQ(
        (std::vector<std::string> { "inside:Render(10)", "inside:Render(11)", "insideIgnoring:Render(10)" }), log);
    // The per-object matrix carries the last drawn node's placement: its centre lands at the
    // projector's (0.25, 0.5) texture point.
    int slot = -1;
    ASSERT_TRUE(IsMatrixBuiltinParam("_Projector", &slot));
    const Vector3f uv
        = Device().GetBuiltinParamValues().GetMatrixParam(slot).MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(0.25f, uv.x, 1e-5f);
    EXPECT_NEAR(0.5f, uv.y, 1e-5f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(view.m_Data[i], Device().GetViewMatrix().m_Data[i]);

    // Replacement rendering draws no projector.
    log.clear();
    m_Cull.replacementShader = plain.GetShader();
    static_cast<Renderable*>(m_Projector)->RenderRenderable(*m_Camera, &m_Cull, m_Context);
    m_Cull.replacementShader = nullptr;
    EXPECT_TRUE(log.empty());
}
