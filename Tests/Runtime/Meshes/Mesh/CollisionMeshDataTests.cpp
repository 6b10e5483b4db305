#include "Runtime/Meshes/Mesh/Mesh.h"

#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Meshes/Mesh/RecordingPhysics.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The two baked arrays as a file stores them after the usage flags.
struct StoredCollisionArrays
{
    dynamic_array<uint8_t> convex { kMemTempAlloc };
    dynamic_array<uint8_t> triangles { kMemTempAlloc };

    static const char* GetTypeString() { return "CollisionMeshData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(convex, "m_BakedConvexCollisionMesh");
        transfer.Align();
        transfer.Transfer(triangles, "m_BakedTriangleCollisionMesh");
        transfer.Align();
    }
};

struct CollisionDataHolder
{
    CollisionMeshData data;
    static const char* GetTypeString() { return "CollisionMeshData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};
} // namespace

TEST(CollisionMeshDataTest, UsageFlagsDecideWhatIsBuiltAtLoad)
{
    RecordingPhysics physics;
    TestMeshes meshes;
    Mesh& both = meshes.Make();
    TestMeshes::FillRich(both);
    both.SetMeshUsageFlags(6);
    both.AwakeFromLoadThreaded();
    EXPECT_EQ((std::vector<std::string> { "mesh triangles", "mesh convex" }), physics.calls);
    EXPECT_TRUE(both.GetCollisionMeshData().HasConvexMesh());

    physics.calls.clear();
    Mesh& none = meshes.Make();
    TestMeshes::FillRich(none);
    none.AwakeFromLoadThreaded();
    EXPECT_TRUE(physics.calls.empty());
    ASSERT_NE(nullptr, none.GetSharedPxMesh());
    EXPECT_EQ(none.GetSharedPxMesh(), none.GetSharedPxMesh());
    EXPECT_EQ((std::vector<std::string> { "mesh triangles" }), physics.calls);

    physics.calls.clear();
    meshes.DestroyAll();
    EXPECT_EQ(3, static_cast<int>(physics.calls.size()));
}

TEST(CollisionMeshDataTest, BakedBytesGoToThePhysicsModuleAsTheyAre)
{
    RecordingPhysics physics;
    StoredCollisionArrays stored;
    const char bytes[] = "cooked";
    stored.triangles.assign(reinterpret_cast<const uint8_t*>(bytes), reinterpret_cast<const uint8_t*>(bytes) + 6);
    const dynamic_array<uint8_t> stream = MeshTestSupport::WriteStream<false>(stored);
    CollisionDataHolder holder;
    ASSERT_TRUE(MeshTestSupport::ReadStream<false>(holder, stream));
    EXPECT_EQ((std::vector<std::string> { "stream triangles cooked" }), physics.calls);
    EXPECT_TRUE(holder.data.HasTriangleMesh());
    EXPECT_FALSE(holder.data.HasConvexMesh());

    holder.data.VertexDataHasChanged();
    EXPECT_TRUE(holder.data.IsStale());
    holder.data.Cleanup();
    EXPECT_FALSE(holder.data.HasTriangleMesh());
    EXPECT_EQ("release triangles", physics.calls.back());
}

TEST(CollisionMeshDataTest, BytesThePhysicsModuleCannotReadAreCookedAgainFromTheMeshAtAwake)
{
    RecordingPhysics physics;
    physics.refuseStreams = true;
    StoredCollisionArrays stored;
    const char bytes[] = "NXS";
    stored.convex.assign(reinterpret_cast<const uint8_t*>(bytes), reinterpret_cast<const uint8_t*>(bytes) + 3);
    stored.triangles.assign(reinterpret_cast<const uint8_t*>(bytes), reinterpret_cast<const uint8_t*>(bytes) + 3);
    const dynamic_array<uint8_t> stream = MeshTestSupport::WriteStream<false>(stored);
    CollisionDataHolder holder;
    ASSERT_TRUE(MeshTestSupport::ReadStream<false>(holder, stream));
    EXPECT_FALSE(holder.data.HasTriangleMesh());
    TestMeshes meshes;
    Mesh& mesh = meshes.Make();
    TestMeshes::FillRich(mesh);
    physics.calls.clear();
    holder.data.AwakeFromLoad(mesh, 0);
    EXPECT_EQ((std::vector<std::string> { "mesh triangles", "mesh convex" }), physics.calls);
    EXPECT_TRUE(holder.data.HasTriangleMesh());
    EXPECT_TRUE(holder.data.HasConvexMesh());
    physics.calls.clear();
    holder.data.AwakeFromLoad(mesh, 0);
    EXPECT_TRUE(physics.calls.empty()) << "only once";
    holder.data.Cleanup();
}

TEST(CollisionMeshDataTest, WithoutAPhysicsModuleNothingIsMade)
{
    struct NoPhysicsScope
    {
        IPhysics* previous = GetIPhysics();
        NoPhysicsScope() { SetIPhysics(nullptr); }
        ~NoPhysicsScope() { SetIPhysics(previous); }
    } noPhysics;
    TestMeshes meshes;
    Mesh& mesh = meshes.Make();
    TestMeshes::FillRich(mesh);
    mesh.SetMeshUsageFlags(6);
    mesh.AwakeFromLoadThreaded();
    EXPECT_EQ(nullptr, mesh.GetSharedPxConvexMesh());
}
