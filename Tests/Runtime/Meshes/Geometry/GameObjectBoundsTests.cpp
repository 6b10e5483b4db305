#include "Runtime/Meshes/Geometry/GameObjectBounds.h"

#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const Vector3f kUntouched(-7.0f, -7.0f, -7.0f);

class GameObjectBoundsTest : public ::testing::Test
{
protected:
    // A mesh renderer whose mesh bounds (1, 0, 0) +- 1 on an object at (10, 0, 0) scaled by 2.
    MeshRenderer& MakePlacedRenderer(const char* name, bool withMesh = true)
    {
        Mesh* mesh = nullptr;
        if (withMesh)
        {
            mesh = &m_Scene.MakeMesh();
            mesh->SetBounds(AABB(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)));
        }
        MeshRenderer& renderer = m_Scene.MakeMeshRenderer(name, mesh);
        Place(renderer.GetGameObject(), Vector3f(10.0f, 0.0f, 0.0f), Vector3f(2.0f, 2.0f, 2.0f));
        renderer.SetTransformDirty();
        return renderer;
    }

    static void Place(Velto::GameObject& gameObject, const Vector3f& position, const Vector3f& scale)
    {
        Velto::Transform& transform = *gameObject.QueryComponentTransform();
        transform.SetLocalPosition(position);
        transform.SetLocalScale(scale);
    }

    static void ExpectBox(const Vector3f& center, const Vector3f& extent, const AABB& box)
    {
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(center[i], box.GetCenter()[i], 1e-5f) << "centre " << i;
            EXPECT_NEAR(extent[i], box.GetExtent()[i], 1e-5f) << "extent " << i;
        }
    }

    // The world box is the expected one and the corners are that box's.
    static void ExpectWorldBoxAndItsCorners(
        Velto::GameObject& gameObject, const Vector3f& center, const Vector3f& extent)
    {
        AABB world;
        EXPECT_TRUE(CalculateWorldAABB(gameObject, &world));
        ExpectBox(center, extent, world);
        ExpectBox(center, extent, CalculateWorldAABB(gameObject));
        Vector3f corners[8], expected[8];
        EXPECT_TRUE(CalculateAABBCornerVertices(gameObject, corners));
        world.CalculateVertices(expected);
        for (int corner = 0; corner < 8; ++corner)
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(expected[corner][i], corners[corner][i], 1e-5f) << "corner " << corner;
    }

    RendererTestScene m_Scene;
};
} // namespace

TEST_F(GameObjectBoundsTest, ARendererGivesItsWorldBoxItsLocalBoxAndTheCornersThroughTheTransform)
{
    MeshRenderer& renderer = MakePlacedRenderer("Placed");
    Velto::GameObject& gameObject = renderer.GetGameObject();

    ExpectWorldBoxAndItsCorners(gameObject, Vector3f(12.0f, 0.0f, 0.0f), Vector3f(2.0f, 2.0f, 2.0f));
    AABB local;
    EXPECT_TRUE(CalculateLocalAABB(gameObject, &local));
    ExpectBox(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), local);
}

TEST_F(GameObjectBoundsTest, BoxesOfZeroExtentAndObjectsWithoutRenderersCountAsNoBounds)
{
    MeshRenderer& empty = MakePlacedRenderer("No mesh", false);
    Velto::GameObject& bare = m_Scene.MakeGameObject("No renderer");
    Place(bare, Vector3f(3.0f, 4.0f, 5.0f), Vector3f(1.0f, 1.0f, 1.0f));

    for (Velto::GameObject* gameObject : { &empty.GetGameObject(), &bare })
    {
        SCOPED_TRACE(gameObject->GetName());
        AABB world(Vector3f(1.0f, 1.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
        EXPECT_FALSE(CalculateWorldAABB(*gameObject, &world));
        ExpectBox(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), world);
        AABB local(Vector3f(1.0f, 1.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
        EXPECT_FALSE(CalculateLocalAABB(*gameObject, &local));
        ExpectBox(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), local);
    }

    // Without a renderer the corners are left as they were; a renderer writes them even when its
    // box is empty.
    Vector3f corners[8];
    std::fill(corners, corners + 8, kUntouched);
    EXPECT_FALSE(CalculateAABBCornerVertices(bare, corners));
    for (const Vector3f& corner : corners)
        EXPECT_EQ(kUntouched, corner);
    EXPECT_FALSE(CalculateAABBCornerVertices(empty.GetGameObject(), corners));
    EXPECT_EQ(Vector3f(10.0f, 0.0f, 0.0f), corners[0]);
}

// A skinned renderer's local box follows its bones, so the corners come from its world box, which
// carries the scaled root's scale.
TEST_F(GameObjectBoundsTest, ASkinnedRendererGivesTheCornersOfItsWorldBox)
{
    Velto::GameObject& gameObject = m_Scene.MakeGameObject("Skinned");
    Place(gameObject, Vector3f(10.0f, 0.0f, 0.0f), Vector3f(2.0f, 2.0f, 2.0f));
    SkinnedMeshRenderer& skinned = m_Scene.Attach<SkinnedMeshRenderer>(gameObject);
    skinned.SetLocalAABB(AABB(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)));
    skinned.SetTransformDirty();

    ExpectWorldBoxAndItsCorners(gameObject, Vector3f(12.0f, 0.0f, 0.0f), Vector3f(2.0f, 2.0f, 2.0f));
}
