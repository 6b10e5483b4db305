#include "Tests/Modules/Physics/PhysicsTestSupport.h"

#include "Modules/Physics/MeshCooking.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Platform/PhysicsKit/PxMeshes.h"
#include "Platform/PhysicsKit/PxShape.h"
#include "Runtime/Core/Interfaces/IPhysics.h"
#include "Runtime/Core/Interfaces/RaycastHit.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"

#include <limits>
#include <vector>

namespace
{
const Ray kDownAt22(Vector3f(2.0f, 5.0f, 2.0f), Vector3f(0.0f, -1.0f, 0.0f));
} // namespace

// Mesh colliders on the simulating kit, with the physics module published so meshes cook their
// shared kit meshes through it.
class MeshColliderTest : public PhysicsSceneTest
{
protected:
    MeshColliderTest()
        : PhysicsSceneTest(physx::PxKitBackend::kBullet)
    {
    }
    void SetUp() override
    {
        PhysicsSceneTest::SetUp();
        m_SavedPhysics = GetIPhysics();
        InstallPhysicsModule();
    }
    void TearDown() override
    {
        PhysicsSceneTest::TearDown();
        m_Meshes.DestroyAll();
        UninstallPhysicsModule();
        SetIPhysics(m_SavedPhysics);
    }

    // A 10 x 10 floor at y = 0 facing up; first a triangle without area, so the floor's
    // triangles are 1 and 2 in the mesh and 0 and 1 in the kit. A fifth vertex below, in no
    // triangle, gives the convex hull a volume.
    Mesh& MakeFloor(int topology = 0)
    {
        Mesh& mesh = m_Meshes.Make();
        const Vector3f points[]
            = { Vector3f(-5, 0, -5), Vector3f(-5, 0, 5), Vector3f(5, 0, -5), Vector3f(5, 0, 5), Vector3f(0, -1, 0) };
        mesh.SetVertices(points, 5);
        const std::vector<uint16_t> indices = topology == 2 ? std::vector<uint16_t> { 0, 1, 3, 2 }
                                                            : std::vector<uint16_t> { 0, 0, 1, 0, 1, 2, 2, 1, 3 };
        TestMeshes::SetIndices(mesh, indices);
        TestMeshes::AddSubMesh(mesh, topology, 0, static_cast<uint32_t>(indices.size()));
        return mesh;
    }

    physx::PxGeometryType::Enum ShapeType(const MeshCollider& collider) const
    {
        return collider.GetShape() != nullptr ? collider.GetShape()->getGeometryType()
                                              : physx::PxGeometryType::eINVALID;
    }

    TestMeshes m_Meshes;
    IPhysics* m_SavedPhysics = nullptr;
};

TEST_F(MeshColliderTest, AConcaveMeshOnADynamicBodyHasNoShapeUntilTheBodyIsKinematic)
{
    Mesh& floor = MakeFloor();
    TestSceneNode node = MakeNode("floor");
    Rigidbody& body = AddBody(node);
    MeshCollider& collider = AddMeshCollider(node, &floor);
    EXPECT_EQ(nullptr, collider.GetShape());
    m_Console.Clear();
    Step();
    EXPECT_TRUE(m_Console.Contains(
        "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Velto 5.\nIf you want to use a "
        "non-convex mesh either make the Rigidbody kinematic or remove the Rigidbody component."));
    m_Console.Clear();
    Step();
    EXPECT_FALSE(m_Console.Contains("Non-convex")) << "the error is logged once";

    body.SetIsKinematic(true);
    collider.Create(nullptr);
    EXPECT_EQ(physx::PxGeometryType::eTRIANGLEMESH, ShapeType(collider));
    Step();
    EXPECT_FALSE(m_Console.Contains("Non-convex"));

    // A convex hull is fine on a moving body.
    collider.SetConvex(true);
    body.SetIsKinematic(false);
    EXPECT_EQ(physx::PxGeometryType::eCONVEXMESH, ShapeType(collider));
}

TEST_F(MeshColliderTest, TriangleHitsNameTheTriangleOfTheSourceMesh)
{
    Mesh& floor = MakeFloor();
    TestSceneNode node = MakeNode("floor");
    MeshCollider& collider = AddMeshCollider(node, &floor);
    ASSERT_EQ(physx::PxGeometryType::eTRIANGLEMESH, ShapeType(collider));
    EXPECT_TRUE(collider.UsesSharedMesh());
    RaycastHit hit;
    ASSERT_TRUE(m_PhysicsManager->Raycast(kDownAt22, 100.0f, hit, 0xFFFFFFFFu, kQueryTriggerInteractionUseGlobal));
    EXPECT_EQ(&collider, hit.m_HitCollider);
    EXPECT_FLOAT_EQ(5.0f, hit.m_HitDistance);
    EXPECT_EQ(2, hit.m_TriangleIndex);
    ASSERT_TRUE(m_PhysicsManager->Raycast(Ray(Vector3f(-2.0f, 5.0f, -2.0f), Vector3f(0.0f, -1.0f, 0.0f)), 100.0f, hit,
        0xFFFFFFFFu, kQueryTriggerInteractionUseGlobal));
    EXPECT_EQ(1, hit.m_TriangleIndex);

    // Convex hits name no triangle.
    collider.SetConvex(true);
    ASSERT_TRUE(m_PhysicsManager->Raycast(kDownAt22, 100.0f, hit, 0xFFFFFFFFu, kQueryTriggerInteractionUseGlobal));
    EXPECT_EQ(-1, hit.m_TriangleIndex);
}

TEST_F(MeshColliderTest, SimpleScalesShareTheMeshsKitMeshAndSkewedOrMirroredOnesBakeTheirOwn)
{
    Mesh& floor = MakeFloor();
    struct Case
    {
        const char* what;
        Vector3f parentScale;
        Quaternionf childRotation;
        Vector3f childScale;
        bool shared;
    };
    const Case cases[] = {
        { "unscaled", Vector3f(1, 1, 1), Quaternionf::identity(), Vector3f(1, 1, 1), true },
        { "uniform", Vector3f(2, 2, 2), Quaternionf::identity(), Vector3f(1, 1, 1), true },
        { "axis-aligned", Vector3f(1, 1, 1), Quaternionf::identity(), Vector3f(2, 1, 3), true },
        { "skewed", Vector3f(1, 3, 1), Quaternionf(0.0f, 0.0f, 0.38268343f, 0.92387953f), Vector3f(1, 1, 1), false },
        { "mirrored", Vector3f(1, 1, 1), Quaternionf::identity(), Vector3f(-1, 1, 1), false },
    };
    for (const Case& c : cases)
    {
        TestSceneNode parent = MakeNode("parent");
        parent.transform->SetLocalScale(c.parentScale);
        parent.transform->SetPosition(Vector3f(0.0f, 0.0f, 100.0f));
        TestSceneNode child = MakeNode("child", parent.transform);
        child.transform->SetLocalRotation(c.childRotation);
        child.transform->SetLocalScale(c.childScale);
        MeshCollider& collider = AddMeshCollider(child, &floor);
        ASSERT_NE(nullptr, collider.GetShape()) << c.what;
        EXPECT_EQ(c.shared, collider.UsesSharedMesh()) << c.what;
        // Wherever the kit mesh came from, the floor stays under the ray at the child's height.
        RaycastHit hit;
        EXPECT_TRUE(m_PhysicsManager->Raycast(Ray(Vector3f(0.3f, 50.0f, 100.2f), Vector3f(0.0f, -1.0f, 0.0f)), 100.0f,
            hit, 0xFFFFFFFFu, kQueryTriggerInteractionUseGlobal))
            << c.what;
        collider.Cleanup();
    }
}

TEST_F(MeshColliderTest, MeshesThatCannotBeCookedSayWhy)
{
    TestSceneNode node = MakeNode("quads");
    m_Console.Clear();
    MeshCollider& quads = AddMeshCollider(node, &MakeFloor(2));
    EXPECT_EQ(nullptr, quads.GetShape());
    EXPECT_TRUE(m_Console.Contains("Failed to extract collision data: Submesh 0 uses unsupported primitive type "
                                   "\"Quads\". Please use either \"TriangleStrip\" or \"Triangles\". Please make sure "
                                   "you have unchecked \"Keep Quads\" on your model's Import Settings."));
    EXPECT_TRUE(m_Console.Contains("Mesh name \""));

    // A strip cooks as a list; a NaN vertex still cooks and warns once.
    Mesh& strip = m_Meshes.Make();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3f points[]
        = { Vector3f(-5, 0, -5), Vector3f(-5, 0, 5), Vector3f(5, 0, -5), Vector3f(5, 0, 5), Vector3f(nan, 0, 0) };
    strip.SetVertices(points, 5);
    TestMeshes::SetIndices(strip, { 0, 1, 2, 3 });
    TestMeshes::AddSubMesh(strip, 1, 0, 4);
    m_Console.Clear();
    TestSceneNode stripNode = MakeNode("strip");
    MeshCollider& collider = AddMeshCollider(stripNode, &strip);
    EXPECT_EQ(physx::PxGeometryType::eTRIANGLEMESH, ShapeType(collider));
    EXPECT_EQ(1,
        m_Console.Count("Collision mesh vertex at index 4 contains a non-finite value (nan, 0.000000, "
                        "0.000000). This might cause a crash."));
    RaycastHit hit;
    EXPECT_TRUE(m_PhysicsManager->Raycast(kDownAt22, 100.0f, hit, 0xFFFFFFFFu, kQueryTriggerInteractionUseGlobal));
}

TEST_F(MeshColliderTest, ConcaveTriggersAreRefusedBothWays)
{
    Mesh& floor = MakeFloor();
    TestSceneNode node = MakeNode("floor");
    MeshCollider& collider = AddMeshCollider(node, &floor);
    m_Console.Clear();
    collider.SetIsTrigger(true);
    EXPECT_FALSE(collider.GetIsTrigger());
    EXPECT_EQ(1, m_Console.Count("Triggers on concave MeshColliders are not supported"));

    collider.SetConvex(true);
    collider.SetIsTrigger(true);
    ASSERT_TRUE(collider.GetIsTrigger());
    collider.SetConvex(false);
    EXPECT_TRUE(collider.GetConvex());
    EXPECT_EQ(2, m_Console.Count("Triggers on concave MeshColliders are not supported"));
}

TEST_F(MeshColliderTest, TheSameMeshAgainChangesNothingUntilTheMeshWasModified)
{
    Mesh& floor = MakeFloor();
    TestSceneNode node = MakeNode("floor");
    MeshCollider& collider = AddMeshCollider(node, &floor);
    physx::PxShape* shape = collider.GetShape();
    ASSERT_NE(nullptr, shape);
    collider.SetSharedMesh(PPtr<Mesh>(&floor));
    EXPECT_EQ(shape, collider.GetShape());
    collider.DidModifyMesh();
    collider.SetSharedMesh(PPtr<Mesh>(&floor));
    EXPECT_NE(nullptr, collider.GetShape());
    collider.DidDeleteMesh();
    EXPECT_EQ(nullptr, collider.GetShape());
}

TEST_F(MeshColliderTest, BakedStreamsAreTheCookedBytesUpToTheCapacityAndReadBack)
{
    Mesh& floor = MakeFloor();
    dynamic_array<uint8_t> bytes;
    const physx::PxPlatform::Enum platform = GetCooking()->getParams().targetPlatform;
    ASSERT_TRUE(BakePxMeshStreamFromVeltoMesh(&floor, false, true, bytes));
    EXPECT_EQ(4096u, bytes.size()) << "one growth step";
    EXPECT_EQ(platform, GetCooking()->getParams().targetPlatform) << "the parameters are restored";
    EXPECT_EQ(0u, bytes[bytes.size() - 1]) << "the unwritten rest is zeros";
    physx::PxKitCountedObject* mesh = CreatePxMeshFromStream(false, bytes.data(), static_cast<unsigned>(bytes.size()));
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(2u, static_cast<physx::PxTriangleMesh*>(mesh)->getNbTriangles());
    ReleaseKitMeshObject(mesh);
    EXPECT_EQ(nullptr, CreatePxMeshFromStream(true, bytes.data(), static_cast<unsigned>(bytes.size())))
        << "triangle bytes are no convex mesh";

    Mesh& quads = MakeFloor(2);
    bytes.push_back(1);
    EXPECT_FALSE(BakePxMeshStreamFromVeltoMesh(&quads, true, false, bytes));
    EXPECT_TRUE(bytes.empty());
}
