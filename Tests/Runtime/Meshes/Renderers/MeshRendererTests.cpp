#include "Runtime/Meshes/Renderers/MeshRenderer.h"

#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderingNodeData.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class MeshRendererTest : public ::testing::Test
{
protected:
    // A mesh of six sub-meshes, sub-mesh i bounding a unit box centred at (10 i, 0, 0).
    Mesh& MakeSixPartMesh()
    {
        Mesh& mesh = m_Scene.MakeMesh();
        TestMeshes::FillPositions(mesh, 3);
        TestMeshes::SetIndices(mesh, { 0, 1, 2 });
        for (int part = 0; part < 6; ++part)
        {
            TestMeshes::AddSubMesh(mesh, kPrimitiveTriangles, 0, 3);
            mesh.GetGeometry().subMeshes[part].localAABB
                = AABB(Vector3f(10.0f * part, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
        }
        mesh.SetBounds(AABB(Vector3f(25.0f, 0.0f, 0.0f), Vector3f(25.5f, 0.5f, 0.5f)));
        return mesh;
    }

    static AABB LocalBoundsOf(MeshRenderer& renderer)
    {
        AABB bounds;
        renderer.GetLocalAABB(bounds);
        return bounds;
    }

    RendererTestScene m_Scene { true };
};

void ExpectBox(const Vector3f& center, const Vector3f& extent, const AABB& box)
{
    EXPECT_FLOAT_EQ(center.x, box.GetCenter().x);
    EXPECT_FLOAT_EQ(center.y, box.GetCenter().y);
    EXPECT_FLOAT_EQ(center.z, box.GetCenter().z);
    EXPECT_FLOAT_EQ(extent.x, box.GetExtent().x);
    EXPECT_FLOAT_EQ(extent.y, box.GetExtent().y);
    EXPECT_FLOAT_EQ(extent.z, box.GetExtent().z);
}
} // namespace

TEST_F(MeshRendererTest, AStaticBatchBoundsExactlyTheSubMeshesItUses)
{
    Mesh& mesh = MakeSixPartMesh();
    MeshRenderer& renderer = m_Scene.MakeMeshRenderer("Batched", &mesh);
    ExpectBox(Vector3f(25.0f, 0.0f, 0.0f), Vector3f(25.5f, 0.5f, 0.5f), LocalBoundsOf(renderer));

    renderer.SetMaterialCount(2);
    renderer.SetSubsetIndex(0, 3);
    renderer.SetSubsetIndex(1, 5);
    ExpectBox(Vector3f(40.0f, 0.0f, 0.0f), Vector3f(10.5f, 0.5f, 0.5f), LocalBoundsOf(renderer));

    renderer.SetMaterialCount(1);
    ExpectBox(Vector3f(30.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), LocalBoundsOf(renderer));
}

TEST_F(MeshRendererTest, SubsetIndicesPastTheMeshAreClampedToItsLastSubMesh)
{
    Mesh& mesh = MakeSixPartMesh();
    MeshRenderer& renderer = m_Scene.MakeMeshRenderer("FromFile", &mesh);
    renderer.SetMaterialCount(2);
    renderer.SetSubsetIndex(0, 1);
    renderer.SetSubsetIndex(1, 4000000);
    ExpectBox(Vector3f(30.0f, 0.0f, 0.0f), Vector3f(20.5f, 0.5f, 0.5f), LocalBoundsOf(renderer));
}

TEST_F(MeshRendererTest, WithoutAMeshThereIsNoNodeAndBoundsOfZeroSizeAtTheOrigin)
{
    MeshRenderer& renderer = m_Scene.MakeMeshRenderer("Empty");
    RenderNodeQueue queue;
    EXPECT_EQ(-1, renderer.AddAsRenderNode(queue, -1, -1, -1));
    EXPECT_EQ(0, queue.GetNodeCount());
    ExpectBox(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), LocalBoundsOf(renderer));
}

TEST_F(MeshRendererTest, ANodeHoldsTheMeshDataUntilTheQueueIsCleanedUp)
{
    Mesh& mesh = MakeSixPartMesh();
    MeshRenderer& renderer = m_Scene.MakeMeshRenderer("Drawn", &mesh);
    renderer.SetMaterial(m_Scene.TestMaterial(), 0);
    const int geometryReferences = mesh.GetGeometry().GetRefCount();
    RenderNodeQueue queue;
    const int index = renderer.AddAsRenderNode(queue, 2, 3, -1);
    ASSERT_EQ(0, index);
    const RenderNodeQueue::Node& node = queue.GetNode(index);
    EXPECT_EQ(kRendererMesh, node.rendererType);
    EXPECT_EQ(2, node.sourceList);
    EXPECT_EQ(3, node.sourceIndex);
    EXPECT_EQ(static_cast<int>(mesh.GetMeshID()), node.meshID);
    EXPECT_EQ(0, node.staticBatchIndex);
    EXPECT_EQ(&DrawUtil::DrawMeshRawFromNodeQueue, node.drawCallback);
    EXPECT_EQ(&DrawUtil::CleanupDrawMeshRawFromNodeQueue, node.cleanupCallback);
    EXPECT_NE(nullptr, node.renderMultipleCallback);
    const MeshRenderingNodeData& data
        = *reinterpret_cast<const MeshRenderingNodeData*>(queue.GetExtraData(node.rendererDataOffset));
    EXPECT_EQ(&mesh.GetGeometry(), data.meshData);
    EXPECT_EQ(renderer.GetInstanceID(), data.rendererID);
    EXPECT_EQ(geometryReferences + 1, mesh.GetGeometry().GetRefCount());
    queue.Cleanup();
    EXPECT_EQ(geometryReferences, mesh.GetGeometry().GetRefCount());
}

TEST_F(MeshRendererTest, ANewMeshEndsStaticBatchingAndADeletedOneIsForgotten)
{
    Mesh& first = MakeSixPartMesh();
    Mesh& second = MakeSixPartMesh();
    MeshRenderer& renderer = m_Scene.MakeMeshRenderer("Swapped", &first);
    renderer.SetMaterialCount(1);
    renderer.SetSubsetIndex(0, 2);
    EXPECT_EQ(first.GetInstanceID(), renderer.GetStaticBatchIndex());
    renderer.SetSharedMesh(PPtr<Mesh>(&second));
    EXPECT_FALSE(renderer.IsPartOfStaticBatch());
    EXPECT_EQ(0, renderer.GetStaticBatchIndex());
    EXPECT_EQ(&second, renderer.GetCachedMesh());

    renderer.DidDeleteMesh();
    EXPECT_EQ(nullptr, renderer.GetCachedMesh());
    RenderNodeQueue queue;
    EXPECT_EQ(-1, renderer.AddAsRenderNode(queue, -1, -1, -1));
}

TEST_F(MeshRendererTest, TheFilterHandsItsMeshToTheMeshRenderer)
{
    Mesh& mesh = MakeSixPartMesh();
    MeshRenderer& renderer = m_Scene.MakeMeshRenderer("Filtered");
    MeshFilter& filter = m_Scene.Attach<MeshFilter>(renderer.GetGameObject());
    filter.SetSharedMesh(PPtr<Mesh>(&mesh));
    EXPECT_EQ(&mesh, renderer.GetCachedMesh());
    filter.SetSharedMesh(PPtr<Mesh>());
    EXPECT_EQ(nullptr, renderer.GetCachedMesh());

    // A renderer with another mesh is brought in step; the same mesh is left as it is.
    renderer.SetSharedMesh(PPtr<Mesh>(&mesh));
    filter.AssignMeshToRenderer();
    EXPECT_EQ(nullptr, renderer.GetCachedMesh());
}

TEST_F(MeshRendererTest, MeshChangesMarkTheBoundsDirty)
{
    Mesh& mesh = MakeSixPartMesh();
    MeshRenderer& renderer = m_Scene.MakeMeshRenderer("Changing", &mesh);
    LocalBoundsOf(renderer);
    ASSERT_FALSE(renderer.AreBoundsDirty());
    mesh.SetBounds(AABB(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(1.0f, 1.0f, 1.0f)));
    mesh.NotifyObjectUsers(kDidModifyBounds);
    EXPECT_TRUE(renderer.AreBoundsDirty());
    ExpectBox(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(1.0f, 1.0f, 1.0f), LocalBoundsOf(renderer));
}
