#include "Runtime/Camera/Culling/MeshIntermediateRenderer.h"

#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/GfxDevice/DrawUtil.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Mesh/MeshGeometryData.h"
#include "Runtime/Meshes/Renderers/MeshRenderingNodeData.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/Scene/SceneTestRenderers.h"
#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"

#include <gtest/gtest.h>

namespace
{
class IntermediateRendererTest : public ::testing::Test
{
protected:
    // Four vertices and two sub-meshes of one triangle each.
    Mesh& MakeTwoSubMeshMesh()
    {
        Mesh& mesh = m_Meshes.Make();
        TestMeshes::FillPositions(mesh, 4);
        TestMeshes::SetIndices(mesh, { 0, 1, 2, 1, 2, 3 });
        TestMeshes::AddSubMesh(mesh, 0, 0, 3);
        TestMeshes::AddSubMesh(mesh, 0, 3, 3);
        return mesh;
    }

    Velto::RendererScene& Scene() { return m_SceneScope.Scene(); }

    RendererSceneTestScope m_SceneScope;
    RealMeshFactoryScope m_RealMeshes;
    TestMeshes m_Meshes;
};
} // namespace

TEST_F(IntermediateRendererTest, ASubMeshIndexPastTheMeshDrawsSubMeshZero)
{
    Mesh& mesh = MakeTwoSubMeshMesh();
    ASSERT_EQ(2, mesh.GetSubMeshCount());
    struct Row
    {
        int given;
        int drawn;
    };
    const Row rows[] = { { 5, 0 }, { 1, 1 }, { -1, 0 }, { 2, 0 } };
    for (const Row& row : rows)
    {
        MeshIntermediateRenderer* renderer = AddMeshIntermediateRenderer(
            Matrix4x4f::identity, &mesh, PPtr<Velto::Material>(), 3, kShadowCastingOff, false, row.given, nullptr);
        ASSERT_NE(nullptr, renderer);
        EXPECT_EQ(row.drawn, renderer->GetSubsetIndex(0)) << "given " << row.given;
    }
    EXPECT_EQ(4, Scene().GetIntermediateObjectCount());
    Scene().ClearIntermediateRenderers();
    EXPECT_EQ(0, Scene().GetIntermediateObjectCount());
    EXPECT_EQ(0, mesh.GetIntermediateUsers().GetSize()) << "disposed renderers leave the mesh's users";
}

TEST_F(IntermediateRendererTest, PlacementIsFixedAtCreationAndTheLayerWraps)
{
    Mesh& mesh = MakeTwoSubMeshMesh();
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.SetTranslate(Vector3f(10.0f, 0.0f, 0.0f));
    const AABB local(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    MeshIntermediateRenderer* renderer = AddMeshIntermediateRenderer(
        matrix, &mesh, local, PPtr<Velto::Material>(), 40, kShadowCastingOn, true, 0, nullptr);
    EXPECT_EQ(0, renderer->GetLayer());
    EXPECT_EQ(1u, renderer->GetLayerMask());
    EXPECT_TRUE(renderer->IsVisibleInScene());
    EXPECT_EQ(kRendererIntermediate, renderer->GetRendererType());
    AABB world;
    renderer->GetWorldAABB(world);
    EXPECT_FLOAT_EQ(10.0f, world.m_Center.x);
    EXPECT_FLOAT_EQ(10.0f, Scene().GetIntermediateRenderers().GetBoundingBoxes()[0].m_Center.x);
    EXPECT_EQ(renderer, Scene().GetIntermediateRenderers().GetSceneNodes()[0].renderer);
    EXPECT_EQ(-1, Scene().GetIntermediateRenderers().GetSceneNodes()[0].occlusionObjectIndex);
}

TEST_F(IntermediateRendererTest, AMeshDestroyedAfterTheDrawLeavesARendererThatDrawsNothing)
{
    Mesh& mesh = MakeTwoSubMeshMesh();
    MeshIntermediateRenderer* renderer = AddMeshIntermediateRenderer(
        Matrix4x4f::identity, &mesh, PPtr<Velto::Material>(), 0, kShadowCastingOn, true, 1, nullptr);
    EXPECT_TRUE(renderer->AllowsBatching());
    m_Meshes.DestroyAll();
    EXPECT_EQ(nullptr, renderer->GetMesh());
    EXPECT_FALSE(renderer->AllowsBatching());
    EXPECT_EQ(1, Scene().GetIntermediateObjectCount());
    RenderNodeQueue queue;
    EXPECT_EQ(-1, renderer->AddAsRenderNode(queue, 2, 0, -1));
    EXPECT_EQ(0, queue.GetNodeCount());
}

TEST_F(IntermediateRendererTest, AMeshNodeHoldsTheMeshDataAndTheMeshCallbacksUntilCleanedUp)
{
    Mesh& mesh = MakeTwoSubMeshMesh();
    MeshIntermediateRenderer* renderer = AddMeshIntermediateRenderer(
        Matrix4x4f::identity, &mesh, PPtr<Velto::Material>(), 0, kShadowCastingOn, true, 1, nullptr);
    MeshGeometryData& geometry = mesh.GetGeometry();
    const int referencesBefore = geometry.GetRefCount();
    RenderNodeQueue queue;
    const int index = renderer->AddAsRenderNode(queue, 2, 0, -1);
    ASSERT_EQ(0, index);
    const RenderNodeQueue::Node& node = queue.GetNode(index);
    EXPECT_EQ(kRendererMesh, node.rendererType);
    EXPECT_EQ(&DrawUtil::DrawMeshRawFromNodeQueue, node.drawCallback);
    EXPECT_EQ(&DrawUtil::CleanupDrawMeshRawFromNodeQueue, node.cleanupCallback);
    EXPECT_NE(nullptr, node.renderMultipleCallback);
    ASSERT_GE(node.rendererDataOffset, 0);
    const MeshRenderingNodeData& data
        = *reinterpret_cast<const MeshRenderingNodeData*>(queue.GetExtraData(node.rendererDataOffset));
    EXPECT_EQ(&geometry, data.meshData);
    EXPECT_EQ(referencesBefore + 1, geometry.GetRefCount());
    queue.Cleanup();
    EXPECT_EQ(referencesBefore, geometry.GetRefCount());
}

TEST_F(IntermediateRendererTest, ACamerasListKeepsItsFirstEntriesWhenClearedFromAnIndex)
{
    CameraTestScene objects(false);
    Camera& camera = objects.MakeCamera("Own");
    Mesh& mesh = MakeTwoSubMeshMesh();
    for (int index = 0; index < 5; ++index)
        AddMeshIntermediateRenderer(
            Matrix4x4f::identity, &mesh, PPtr<Velto::Material>(), index, kShadowCastingOn, true, 0, &camera);
    EXPECT_EQ(0, Scene().GetIntermediateObjectCount());
    ASSERT_EQ(5u, camera.GetIntermediateRenderers().GetRendererCount());
    camera.ClearIntermediateRenderers(3);
    ASSERT_EQ(3u, camera.GetIntermediateRenderers().GetRendererCount());
    EXPECT_EQ(2, camera.GetIntermediateRenderers().GetSceneNodes()[2].layer);
    camera.ClearIntermediateRenderers();
}

TEST_F(IntermediateRendererTest, EqualPropertyBlocksShareTheSheetAndAnotherBlockCopiesIt)
{
    Mesh& mesh = MakeTwoSubMeshMesh();
    MeshIntermediateRenderer* renderer = AddMeshIntermediateRenderer(
        Matrix4x4f::identity, &mesh, PPtr<Velto::Material>(), 0, kShadowCastingOn, true, 0, nullptr);
    ShaderPropertySheet* shared = renderer->GetSharedProperties();
    ShaderPropertySheet block(kMemShader);
    block.ComputeHash();
    renderer->CopyCustomPropertiesFrom(block);
    EXPECT_EQ(shared, renderer->GetCustomProperties()) << "equal hashes: nothing copied";
    {
        RenderNodeQueue queue;
        renderer->AddAsRenderNode(queue, 2, 0, -1);
        ASSERT_EQ(1, queue.GetNodeCount());
        EXPECT_EQ(kRendererMesh, queue.GetNode(0).rendererType);
        EXPECT_EQ(shared, queue.GetNode(0).customProperties);
        // A node still holds the sheet: writing makes a private copy.
        ShaderPropertySheet& writable = renderer->GetWritableSharedProperties();
        EXPECT_NE(shared, &writable);
        EXPECT_EQ(1, writable.GetRefCount());
        queue.Cleanup();
    }
}
