#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"

#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshSkinningData.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Runtime/Meshes/Mesh/RecordingPhysics.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
class SkinnedMeshRendererTest : public ::testing::Test
{
protected:
    SkinnedMeshRenderer& MakeRenderer() { return m_Scene.Attach<SkinnedMeshRenderer>(m_Scene.MakeGameObject("Body")); }

    RendererTestScene m_Scene;
};

// Skinned renderers on the recording device, with the class's handlers and device hooks installed.
class SkinnedMeshSkinningTest : public ::testing::Test
{
protected:
    SkinnedMeshSkinningTest()
    {
        SkinnedMeshRenderer::InitializeClass();
        Velto::GameObject::InitializeMessageHandlers();
    }
    ~SkinnedMeshSkinningTest() override { SkinnedMeshRenderer::CleanupClass(); }

    // A cylinder of three rings of four vertices at heights 0, 1 and 2 around two bones: the bottom
    // ring follows the hip, the top one the knee at height 1, the middle one both by halves.
    Mesh& MakeCylinder()
    {
        Mesh& mesh = m_Scene.MakeMesh();
        std::vector<Vector3f> positions;
        std::vector<BoneInfluence> weights;
        for (int ring = 0; ring < 3; ++ring)
            for (int corner = 0; corner < 4; ++corner)
            {
                const float angle = 1.5707963f * float(corner);
                positions.push_back(Vector3f(0.5f * std::cos(angle), float(ring), 0.5f * std::sin(angle)));
                BoneInfluence influence;
                influence.boneIndex[0] = 0;
                influence.boneIndex[1] = 1;
                influence.weight[0] = ring == 0 ? 1.0f : ring == 1 ? 0.5f : 0.0f;
                influence.weight[1] = 1.0f - influence.weight[0];
                weights.push_back(influence);
            }
        mesh.SetVertices(positions.data(), static_cast<unsigned>(positions.size()));
        TestMeshes::SetIndices(mesh, { 0, 1, 4, 4, 1, 5, 4, 5, 8, 8, 5, 9 });
        TestMeshes::AddSubMesh(mesh, 0, 0, 12);
        EXPECT_TRUE(mesh.SetBoneWeights(weights.data(), static_cast<unsigned>(weights.size())));
        Matrix4x4f bindposes[2];
        bindposes[0].SetIdentity();
        bindposes[1].SetTranslate(Vector3f(0.0f, -1.0f, 0.0f));
        mesh.SetBindposes(bindposes, 2);
        return mesh;
    }

    // A visible renderer at (3, 0, 0) whose hip sits at its origin and whose knee is turned 90
    // degrees about z.
    SkinnedMeshRenderer& MakeBentLeg(Mesh& mesh)
    {
        Velto::GameObject& body = m_Scene.MakeGameObject("Leg");
        body.QueryComponentTransform()->SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
        Velto::Transform& hip = *m_Scene.MakeGameObject("Hip").QueryComponentTransform();
        Velto::Transform& knee = *m_Scene.MakeGameObject("Knee").QueryComponentTransform();
        hip.SetParent(body.QueryComponentTransform());
        hip.SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
        knee.SetParent(&hip);
        knee.SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
        knee.SetLocalRotation(EulerToQuaternion(Vector3f(0.0f, 0.0f, 1.5707963f)));
        SkinnedMeshRenderer& renderer = m_Scene.Attach<SkinnedMeshRenderer>(body);
        renderer.SetMesh(&mesh);
        renderer.SetBones({ PPtr<Velto::Transform>(&hip), PPtr<Velto::Transform>(&knee) });
        renderer.SetQuality(4);
        renderer.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        renderer.BecameVisible();
        return renderer;
    }

    // The positions the renderer's vertex buffer holds once its deformation has ended.
    static std::vector<Vector3f> SkinnedPositions(SkinnedMeshRenderer& renderer, unsigned vertexCount)
    {
        renderer.EndSkinningInstance();
        std::vector<Vector3f> positions;
        const RecordingGfxDevice::Buffer* buffer = static_cast<RecordingGfxDevice::Buffer*>(renderer.GetVertexBuffer());
        if (buffer == nullptr || vertexCount == 0 || buffer->bytes.size() % vertexCount != 0)
            return positions;
        const size_t stride = buffer->bytes.size() / vertexCount;
        for (unsigned vertex = 0; vertex < vertexCount; ++vertex)
        {
            Vector3f position;
            memcpy(&position, buffer->bytes.data() + stride * vertex, sizeof(position));
            positions.push_back(position);
        }
        return positions;
    }

    RendererTestScene m_Scene { true };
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

TEST_F(SkinnedMeshSkinningTest, TheFramesPassWritesRootInverseTimesPoseTimesBindposeIntoTheVertexBuffer)
{
    Mesh& mesh = MakeCylinder();
    SkinnedMeshRenderer& renderer = MakeBentLeg(mesh);
    ASSERT_TRUE(renderer.IsVisibleSkinned());
    dynamic_array<SkinnedMeshRenderer*> processed(kMemTempAlloc);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateSkinning, &processed);
    ASSERT_EQ(1u, processed.size());
    EXPECT_FALSE(renderer.NeedsSkinning());

    const std::vector<Vector3f> skinned = SkinnedPositions(renderer, 12);
    ASSERT_EQ(12u, skinned.size());
    const Matrix4x4f rootInverse = renderer.GetGameObject().QueryComponentTransform()->GetWorldToLocalMatrixNoScale();
    const std::vector<PPtr<Velto::Transform>>& bones = renderer.GetBones();
    std::vector<Vector3f> sources(12);
    mesh.ExtractVertexArray(sources.data());
    for (unsigned vertex = 0; vertex < 12; ++vertex)
    {
        SCOPED_TRACE(vertex);
        const Vector3f& source = sources[vertex];
        const BoneInfluence& influence = mesh.GetBoneWeights()[vertex];
        Vector3f expected(0.0f, 0.0f, 0.0f);
        for (int bone = 0; bone < 2; ++bone)
        {
            Matrix4x4f matrix = rootInverse;
            matrix *= bones[size_t(bone)].Resolve()->GetLocalToWorldMatrix();
            matrix *= mesh.GetBindposes()[bone];
            expected += matrix.MultiplyPoint3(source) * influence.weight[bone];
        }
        EXPECT_NEAR(expected.x, skinned[vertex].x, 1e-5f);
        EXPECT_NEAR(expected.y, skinned[vertex].y, 1e-5f);
        EXPECT_NEAR(expected.z, skinned[vertex].z, 1e-5f);
    }
    // The top ring's first corner, (0.5, 2, 0), folds over the knee at (0, 1, 0) in the leg's space.
    EXPECT_NEAR(-1.0f, skinned[8].x, 1e-5f);
    EXPECT_NEAR(1.5f, skinned[8].y, 1e-5f);
}

TEST_F(SkinnedMeshSkinningTest, OnlyVisibleEnabledRenderersAreSkinnedAndANewlyVisibleOneIsSkinnedForItsNode)
{
    Mesh& mesh = MakeCylinder();
    SkinnedMeshRenderer& renderer = MakeBentLeg(mesh);
    renderer.BecameInvisible();
    EXPECT_FALSE(renderer.IsVisibleSkinned());
    dynamic_array<SkinnedMeshRenderer*> processed(kMemTempAlloc);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateSkinning, &processed);
    EXPECT_TRUE(processed.empty());
    EXPECT_EQ(nullptr, renderer.GetVertexBuffer());

    renderer.BecameVisible();
    renderer.SetEnabled(false);
    renderer.UpdateRenderer();
    EXPECT_FALSE(renderer.IsVisibleSkinned());
    renderer.SetEnabled(true);
    renderer.UpdateRenderer();
    EXPECT_TRUE(renderer.IsVisibleSkinned());

    // Visible since the frame's pass: the node skins it on the spot and draws its buffer.
    RenderNodeQueue queue;
    ASSERT_NE(-1, renderer.AddAsRenderNode(queue, -1, -1, -1));
    EXPECT_FALSE(renderer.NeedsSkinning());
    EXPECT_NEAR(-1.0f, SkinnedPositions(renderer, 12)[8].x, 1e-5f);
    queue.Cleanup();
}

TEST_F(SkinnedMeshSkinningTest, BoneIndicesPastTheBindposesSkinNothing)
{
    Mesh& mesh = MakeCylinder();
    Matrix4x4f single = Matrix4x4f::identity;
    mesh.SetBindposes(&single, 1);
    SkinnedMeshRenderer& renderer = MakeBentLeg(mesh);
    ConsoleCapture console;
    RenderNodeQueue queue;
    EXPECT_EQ(-1, renderer.AddAsRenderNode(queue, -1, -1, -1));
    EXPECT_TRUE(console.Contains("Bone influences do not match bones."));
}

// The skinning pass meets the renderer every frame: the mismatch is reported once per renderer, and
// again only once the mesh's data has changed.
TEST_F(SkinnedMeshSkinningTest, ABoneMismatchIsReportedOncePerRendererUntilTheMeshChanges)
{
    Mesh& mesh = MakeCylinder();
    Matrix4x4f single = Matrix4x4f::identity;
    mesh.SetBindposes(&single, 1);
    SkinnedMeshRenderer& renderer = MakeBentLeg(mesh);
    const auto drawFrames = [](SkinnedMeshRenderer& drawn, int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            RenderNodeQueue queue;
            drawn.BecameVisible();
            EXPECT_EQ(-1, drawn.AddAsRenderNode(queue, -1, -1, -1));
            queue.Cleanup();
        }
    };
    const char kMismatch[] = "Bone influences do not match bones.";
    ConsoleCapture console;
    drawFrames(renderer, 5);
    EXPECT_EQ(1, console.Count(kMismatch));

    SkinnedMeshRenderer& second = MakeBentLeg(mesh);
    drawFrames(second, 3);
    drawFrames(renderer, 3);
    EXPECT_EQ(2, console.Count(kMismatch)) << "the second renderer reports for itself";

    // New bone weights that still name a bone past the bind poses: reported afresh, once each.
    console.Clear();
    std::vector<BoneInfluence> weights(mesh.GetVertexCount());
    for (BoneInfluence& influence : weights)
    {
        influence.boneIndex[0] = 1;
        influence.weight[0] = 1.0f;
    }
    ASSERT_TRUE(mesh.SetBoneWeights(weights.data(), static_cast<unsigned>(weights.size())));
    drawFrames(renderer, 3);
    drawFrames(second, 3);
    EXPECT_EQ(2, console.Count(kMismatch));

    // Mended bind poses draw; broken again, the mismatch is news.
    console.Clear();
    Matrix4x4f two[2] = { Matrix4x4f::identity, Matrix4x4f::identity };
    mesh.SetBindposes(two, 2);
    RenderNodeQueue queue;
    EXPECT_NE(-1, renderer.AddAsRenderNode(queue, -1, -1, -1));
    queue.Cleanup();
    mesh.SetBindposes(&single, 1);
    drawFrames(renderer, 3);
    EXPECT_EQ(1, console.Count(kMismatch));
}

TEST_F(SkinnedMeshSkinningTest, DeviceLossUnloadsAndReloadsEverySkinnedRendererOnce)
{
    Mesh& mesh = MakeCylinder();
    SkinnedMeshRenderer& first = MakeBentLeg(mesh);
    SkinnedMeshRenderer& second = MakeBentLeg(mesh);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateSkinning, nullptr);
    ASSERT_NE(nullptr, first.GetVertexBuffer());
    ASSERT_NE(nullptr, second.GetVertexBuffer());
    RecordingGfxDevice& device = m_Scene.Device();
    const int buffersBefore = device.GetLiveBufferCount();
    device.ClearCalls();

    RecreateSkinnedMeshResources();
    EXPECT_EQ(2, device.CountCalls("DeleteBuffer"));
    EXPECT_EQ(buffersBefore - 2, device.GetLiveBufferCount());
    EXPECT_EQ(nullptr, first.GetVertexBuffer());
    EXPECT_EQ(nullptr, second.GetVertexBuffer());

    // The next frame's pass makes the buffers again.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateSkinning, nullptr);
    EXPECT_NEAR(-1.0f, SkinnedPositions(first, 12)[8].x, 1e-5f);
    EXPECT_NEAR(-1.0f, SkinnedPositions(second, 12)[8].x, 1e-5f);

    SkinnedMeshRenderer::CleanupClass();
    EXPECT_EQ(nullptr, GetGfxDeviceSetupHooks().unloadSkinnedMesh);
    EXPECT_EQ(nullptr, GetGfxDeviceSetupHooks().reloadSkinnedMesh);
}

TEST_F(SkinnedMeshSkinningTest, DirtyBoundsAreBuiltFromTheBonesInTheRootsSpace)
{
    Mesh& mesh = MakeCylinder();
    SkinnedMeshRenderer& renderer = MakeBentLeg(mesh);
    AABB world;
    renderer.GetWorldAABB(world);
    AABB local;
    renderer.GetSkinnedMeshLocalAABB(local);
    // The hip's half spans x -0.5..0.5, y 0..1; the knee's half, folded, x -1..0, y 0.5..1.5.
    const float expectedCenter[3] = { -0.25f, 0.75f, 0.0f };
    const float expectedExtent[3] = { 0.75f, 0.75f, 0.5f };
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(expectedCenter[axis], local.GetCenter()[axis], 1e-4f) << axis;
        EXPECT_NEAR(expectedExtent[axis], local.GetExtent()[axis], 1e-4f) << axis;
    }
    EXPECT_NEAR(2.75f, world.GetCenter().x, 1e-4f);
}

TEST_F(SkinnedMeshSkinningTest, BakingWritesThePoseRelativeToTheRendererWhateverItsRootBoneIntoAnotherMesh)
{
    Mesh& mesh = MakeCylinder();
    SkinnedMeshRenderer& renderer = MakeBentLeg(mesh);
    Velto::Transform* knee = renderer.GetBones()[1].Resolve();
    renderer.SetRootBone(PPtr<Velto::Transform>(knee));
    Mesh& baked = MakeCylinder();

    renderer.BakeMesh(baked);
    EXPECT_EQ(knee, renderer.GetActualRootBone()) << "the root bone is put back";
    ASSERT_EQ(12u, baked.GetVertexCount());
    EXPECT_TRUE(baked.GetBoneWeights().empty());
    EXPECT_EQ(mesh.GetAvailableChannels(), baked.GetAvailableChannels());
    EXPECT_EQ(mesh.GetTotalIndexCount(), baked.GetTotalIndexCount());
    ASSERT_EQ(1, baked.GetSubMeshCount());
    std::vector<Vector3f> positions(12);
    baked.ExtractVertexArray(positions.data());
    // Relative to the leg, not the knee: the bottom ring stays, the top ring's first corner folds
    // over the knee to (-1, 1.5, 0).
    EXPECT_NEAR(0.5f, positions[0].x, 1e-5f);
    EXPECT_NEAR(0.0f, positions[0].y, 1e-5f);
    EXPECT_NEAR(-1.0f, positions[8].x, 1e-5f);
    EXPECT_NEAR(1.5f, positions[8].y, 1e-5f);
    const float expectedCenter[3] = { -0.25f, 0.75f, 0.0f };
    const float expectedExtent[3] = { 0.75f, 0.75f, 0.5f };
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(expectedCenter[axis], baked.GetBounds().GetCenter()[axis], 1e-4f) << axis;
        EXPECT_NEAR(expectedExtent[axis], baked.GetBounds().GetExtent()[axis], 1e-4f) << axis;
    }

    // The renderer's own mesh would be read while it is written: refused, the mesh left alone.
    ConsoleCapture console;
    renderer.BakeMesh(mesh);
    EXPECT_TRUE(console.Contains("BakeMesh: the target mesh is the renderer's own mesh"));
    EXPECT_EQ(12u, mesh.GetBoneWeights().size());
}

namespace
{
// The physics module's side of the cloth pass: each hand-over of skinned vertices, recorded.
class ClothRecordingPhysics : public RecordingPhysics
{
public:
    struct HandOver
    {
        void* vertices;
        void* normals;
        unsigned stride;
        bool readBack;
    };
    void SetUpSkinnedBuffersOnSkinnedCloth(
        Velto::Cloth&, void* vertices, void* normals, void*, unsigned stride, bool readBack) override
    {
        handOvers.push_back(HandOver { vertices, normals, stride, readBack });
    }
    std::vector<HandOver> handOvers;
};
} // namespace

TEST_F(SkinnedMeshSkinningTest, ClothRenderersAreSkinnedOnlyByTheClothPassIntoMemoryAndUploadedAfterTheSimulation)
{
    ClothRecordingPhysics physics;
    Mesh& mesh = MakeCylinder();
    SkinnedMeshRenderer& renderer = MakeBentLeg(mesh);
    // The cloth itself is the physics module's; the renderer only hands it to the module.
    alignas(16) static unsigned char s_ClothStandIn[16];
    renderer.SetCloth(reinterpret_cast<Velto::Cloth*>(s_ClothStandIn));

    dynamic_array<SkinnedMeshRenderer*> processed(kMemTempAlloc);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateSkinning, &processed);
    EXPECT_TRUE(processed.empty()) << "the frame's pass leaves cloth renderers to the cloth pass";
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateCloth, &processed);
    ASSERT_EQ(1u, processed.size());
    ASSERT_EQ(1u, physics.handOvers.size());
    EXPECT_EQ(renderer.GetCPUOutput().data(), physics.handOvers[0].vertices);
    EXPECT_EQ(nullptr, physics.handOvers[0].normals) << "the cylinder has positions only";
    EXPECT_EQ(12u, physics.handOvers[0].stride);
    EXPECT_FALSE(physics.handOvers[0].readBack);
    ASSERT_EQ(12u * 12u, renderer.GetCPUOutput().size());
    Vector3f folded;
    memcpy(&folded, renderer.GetCPUOutput().data() + 8 * 12, sizeof(folded));
    EXPECT_NEAR(-1.0f, folded.x, 1e-5f);
    EXPECT_NEAR(1.5f, folded.y, 1e-5f);

    renderer.UpdateClothData();
    ASSERT_EQ(2u, physics.handOvers.size());
    EXPECT_TRUE(physics.handOvers[1].readBack);

    // The simulated vertices reach the vertex buffer; the bounds are the cloth's, seen from the leg.
    SkinnedMeshRenderer* renderers[] = { &renderer };
    const AABB clothBounds(Vector3f(3.0f, 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    SkinnedMeshRenderer::UploadCloths(renderers, &clothBounds, 1);
    const std::vector<Vector3f> uploaded = SkinnedPositions(renderer, 12);
    ASSERT_EQ(12u, uploaded.size());
    EXPECT_EQ(folded, uploaded[8]);
    AABB local;
    renderer.GetSkinnedMeshLocalAABB(local);
    EXPECT_NEAR(0.0f, local.GetCenter().x, 1e-5f);
    EXPECT_NEAR(1.0f, local.GetCenter().y, 1e-5f);
    renderer.SetCloth(nullptr);
}
