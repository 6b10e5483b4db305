#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"

#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class SkinnedMeshRendererTest : public ::testing::Test
{
protected:
    SkinnedMeshRenderer& MakeRenderer() { return m_Scene.Attach<SkinnedMeshRenderer>(m_Scene.MakeGameObject("Body")); }

    RendererTestScene m_Scene;
};
} // namespace

TEST_F(SkinnedMeshRendererTest, BlendShapeWeightsGrowToTheChannelsAndRefuseIndicesPastThem)
{
    Mesh& mesh = m_Scene.MakeMesh();
    TestMeshes::FillPositions(mesh, 4);
    mesh.GetWriteBlendShapeDataInternal().channels.resize(5);
    SkinnedMeshRenderer& renderer = MakeRenderer();
    renderer.SetMesh(&mesh);
    renderer.SetBlendShapeWeight(3, 20.0f);
    const dynamic_array<float>& weights = renderer.GetBlendShapeWeights();
    EXPECT_EQ(
        (std::vector<float> { 0.0f, 0.0f, 0.0f, 20.0f, 0.0f }), std::vector<float>(weights.begin(), weights.end()));
    EXPECT_EQ(20.0f, renderer.GetBlendShapeWeight(3));

    ConsoleCapture console;
    renderer.SetBlendShapeWeight(5, 1.0f);
    EXPECT_TRUE(console.Contains("Array index (5) is out of bounds (size=5)"));
    EXPECT_EQ(5u, renderer.GetBlendShapeWeights().size());
    EXPECT_EQ(0.0f, renderer.GetBlendShapeWeight(5));
}

TEST_F(SkinnedMeshRendererTest, SkinningMatricesAreRootInverseTimesPoseTimesBindpose)
{
    Mesh& mesh = m_Scene.MakeMesh();
    TestMeshes::FillPositions(mesh, 4);
    Matrix4x4f bindposes[2];
    bindposes[0].SetIdentity();
    bindposes[1].SetTranslate(Vector3f(0.0f, -1.0f, 0.0f));
    mesh.SetBindposes(bindposes, 2);
    Velto::GameObject& rootObject = m_Scene.MakeGameObject("Root");
    Velto::GameObject& childObject = m_Scene.MakeGameObject("Child");
    Velto::Transform& root = *rootObject.QueryComponentTransform();
    Velto::Transform& child = *childObject.QueryComponentTransform();
    child.SetParent(&root);
    child.SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
    child.SetLocalRotation(EulerToQuaternion(Vector3f(0.0f, 0.0f, 1.5707963f)));
    SkinnedMeshRenderer& renderer = MakeRenderer();
    renderer.SetMesh(&mesh);
    renderer.SetBones({ PPtr<Velto::Transform>(&root), PPtr<Velto::Transform>(&child) });
    Matrix4x4f matrices[2];
    ASSERT_TRUE(renderer.CalculateSkinningMatrices(Matrix4x4f::identity, matrices, 2));
    // A vertex at the tip of the child bone, (0, 2, 0), turns 90 degrees about the joint at (0, 1, 0).
    const Vector3f tip = matrices[1].MultiplyPoint3(Vector3f(0.0f, 2.0f, 0.0f));
    EXPECT_NEAR(-1.0f, tip.x, 1e-5f);
    EXPECT_NEAR(1.0f, tip.y, 1e-5f);
    const Vector3f base = matrices[0].MultiplyPoint3(Vector3f(0.0f, 0.5f, 0.0f));
    EXPECT_NEAR(0.5f, base.y, 1e-6f);
    EXPECT_FALSE(renderer.CalculateSkinningMatrices(Matrix4x4f::identity, matrices, 3));
}

TEST_F(SkinnedMeshRendererTest, WithoutAMeshThereIsNoNode)
{
    SkinnedMeshRenderer& renderer = MakeRenderer();
    RenderNodeQueue queue;
    EXPECT_EQ(-1, renderer.AddAsRenderNode(queue, -1, -1, -1));
}
