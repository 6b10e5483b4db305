// The internal calls of Mesh, MeshFilter, CombineInstance and StaticBatchingUtility, called from C#.
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshSkinningData.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/RenderingBindingTestSupport.h"

#include <gtest/gtest.h>

namespace
{
std::string CallMesh(const char* method, void** arguments = nullptr)
{
    return CallTestScriptForString("MeshBindings", method, arguments);
}
} // namespace

TEST(MeshBinding, EveryMeshCallIsBoundAndEachClassHasItsCount)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[] = { { "VeltoEngine", "Mesh", 63 }, { "VeltoEngine", "MeshFilter", 4 },
        { "VeltoEngine", "CombineInstance", 1 }, { "VeltoEngine", "StaticBatchingUtility", 2 } };
    ExpectClassesBound(classes);
    // The managed skin record is the engine's, byte for byte.
    EXPECT_EQ(static_cast<int>(sizeof(BoneInfluence)), ManagedValueSize("VeltoEngine", "BoneWeight"));
}

TEST(MeshBinding, AMeshScriptsMayNotReadGivesEmptyAttributesButItsBindPoses)
{
    ASSERT_TRUE(MonoStarted());
    Mesh* mesh = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(mesh);
    mesh->Reset();
    mesh->AwakeFromLoad(kDefaultAwakeFromLoad);
    mesh->SetName("Rock");
    const Vector3f positions[] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) };
    mesh->SetVertices(positions, 3);
    const Matrix4x4f poses[] = { Matrix4x4f::identity, Matrix4x4f::identity };
    mesh->SetBindposes(poses, 2);
    mesh->SetIsReadable(false);
    void* arguments[] = { Scripting::ScriptingWrapperFor(mesh) };
    ConsoleCapture console;
    EXPECT_EQ("False,0,2,0,3", CallMesh("Unreadable", arguments));
    EXPECT_EQ(1, console.Count("Not allowed to access vertices on mesh 'Rock'"));
    EXPECT_EQ(1, console.Count("Not allowed to access triangles on mesh 'Rock'"));
    DestroySingleObject(mesh);
}

TEST(MeshBinding, AttributesListsAndTextureCoordinatesRoundTrip)
{
    ASSERT_TRUE(MonoStarted());
    // A null uv2 removes the channel; the list setters read only the list's size.
    EXPECT_EQ("3,1,3,3,0,Triangles,1,7,1,3,6", CallMesh("BuildAndRead"));
}

TEST(MeshBinding, ANegativeSubMeshCountAndAnOutOfRangeTopologyAreLoggedAndChangeNothing)
{
    ASSERT_TRUE(MonoStarted());
    ConsoleCapture console;
    EXPECT_EQ("1,Triangles", CallMesh("BadCounts"));
    EXPECT_EQ(1, console.Count("subMeshCount can't be set to negative value"));
    EXPECT_EQ(1, console.Count("Failed getting topology. Submesh index is out of bounds."));
}

TEST(MeshBinding, BlendShapeFramesGrowOnlyTheLastChannelInIncreasingWeight)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("ok|ok|ok|ArgumentException:Blend shape frame weight must be greather than previous frame weight"
              "|ArgumentException:Blend shape name already exists"
              "|ArgumentException:AddBlendShape() input arrays size must match mesh vertex count"
              "|2,2,100,frown,1,100|ArgumentException:Blend shape frame index out of range."
              "|ArgumentException:Blend shape index out of range.",
        CallMesh("BlendShapes"));
}

TEST(MeshBinding, ListHelpersNeverWritePastTheManagedArray)
{
    ASSERT_TRUE(MonoStarted());
    // A uv array shorter than the vertex count is left as it was; a size beyond the list's array,
    // or no list, is refused.
    EXPECT_EQ("9|ArgumentException|NullReferenceException", CallMesh("ListChecks"));
}

TEST(MeshBinding, CombineMeshesMakesOneSubMeshPerInput)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("6,2,True", CallMesh("Combine"));
}
