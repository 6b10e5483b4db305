#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Animator/AnimatorController.h"
#include "Modules/Animation/Animator/AnimatorSkeletonQuery.h"
#include "Modules/Animation/Animator/AnimatorSkinMatrices.h"
#include "Modules/Animation/Animator/TransformHierarchyOptimization.h"
#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Avatar/AvatarBuilder.h"
#include "Modules/Animation/Avatar/AvatarEvaluation.h"
#include "Modules/Animation/Binding/AnimationSetBindings.h"
#include "Modules/Animation/Binding/AnimatorGenericBindings.h"
#include "Modules/Animation/Binding/AvatarBindingConstant.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Humanoid/HumanTables.h"
#include "Modules/Animation/KelvoraAnimation.h"
#include "Modules/Animation/Runtime/AnimationSet.h"
#include "Modules/Animation/Runtime/ClipValues.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Modules/Animation/Runtime/MuscleClipBuilder.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshSkinningData.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Meshes/Skinning/AnimatorSkinMatrices.h"
#include "Runtime/Meshes/Skinning/SkinMeshInfo.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/TransformPath.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Animation/Avatar/HumanoidRigSupport.h"
#include "Tests/Modules/Animation/Director/DirectorTestSupport.h"
#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"
#include "Tests/Runtime/Objects/ComponentTestSupport.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"
#include "Tools/DataWriter/AnimatorFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using Velto::Transform;

namespace
{
// The seams the Animator class installs when it starts, which the test program does not run.
void OptimizedTestSkeletonQuery(Velto::Component& component, Avatar*& avatar, bool& hasTransformHierarchy)
{
    Animator* animator = dynamic_cast<Animator*>(&component);
    avatar = animator != nullptr ? animator->GetAvatar() : nullptr;
    hasTransformHierarchy = animator == nullptr || animator->GetHasTransformHierarchy();
}

const math::affineX* OptimizedTestGlobalPose(Velto::Component& component, uint32_t& count, void*& toFree)
{
    kelvora::skeleton::SkeletonPoseAffine* made = nullptr;
    const kelvora::skeleton::SkeletonPoseAffine* pose
        = static_cast<Animator&>(component).GetGlobalSpaceSkeletonPose(&made);
    toFree = made;
    count = pose != nullptr ? pose->m_Count : 0;
    return pose != nullptr ? pose->m_X.Get() : nullptr;
}

void OptimizedTestReleasePose(void* toFree)
{
    Animator::FreeGlobalSpaceSkeletonPose(static_cast<kelvora::skeleton::SkeletonPoseAffine*>(toFree));
}

::testing::AssertionResult MatricesNear(const Matrix4x4f& expected, const Matrix4x4f& actual, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(expected.m_Data[i] - actual.m_Data[i]) > tolerance)
            return ::testing::AssertionFailure()
                << "element " << i << ": expected " << expected.m_Data[i] << ", got " << actual.m_Data[i];
    return ::testing::AssertionSuccess();
}
} // namespace

// Characters "Root" (the Animator, placed and turned in the world) / "Hips" / "Spine", and
// "Root" / "Body" carrying a mesh skinned to Hips and Spine with Hips as its root bone, under a
// generic avatar of the hierarchy as built; its controller loops a clip moving and turning Hips and
// Spine (and scaling Hips when asked), in a playing world driven through the director's stages.
class AnimatorOptimizedHierarchyTest : public DirectorTest
{
protected:
    struct Character
    {
        TestSceneNode root, hips, spine, body;
        Animator* animator;
        SkinnedMeshRenderer* renderer;
    };

    void SetUp() override
    {
        DirectorTest::SetUp();
        InitializeSceneTestEnvironment();
        PrepareSerialTestObjects();
        m_WasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
        m_Nodes.reset(new SceneNodeFactory());
        m_PreviousAnimation = GetIAnimation();
        m_PreviousSkinFunc = gCalculateAnimatorSkinMatricesFunc;
        SetIAnimation(&m_Animation);
        gCalculateAnimatorSkinMatricesFunc = &DoCalculateAnimatorSkinMatrices;
        SetAnimatorSkeletonQuery(&OptimizedTestSkeletonQuery);
        SetAnimatorGlobalPoseSource(&OptimizedTestGlobalPose, &OptimizedTestReleasePose);
    }
    void TearDown() override
    {
        for (Velto::Component* component : m_Components)
        {
            Velto::RemoveComponentFromGameObjectInternal(*component);
            DestroySingleObject(component);
        }
        m_Nodes.reset();
        for (Object* asset : m_Assets)
            DestroySingleObject(asset);
        SetAnimatorGlobalPoseSource(nullptr, nullptr);
        SetAnimatorSkeletonQuery(nullptr);
        gCalculateAnimatorSkinMatricesFunc = m_PreviousSkinFunc;
        SetIAnimation(m_PreviousAnimation);
        SetIsWorldPlaying(m_WasPlaying);
        DirectorTest::TearDown();
    }

    template<class T>
    T& Asset()
    {
        T* asset = MakeSerialTestObject<T>();
        m_Assets.push_back(asset);
        return *asset;
    }
    template<class T>
    T& Attach(Velto::GameObject& gameObject)
    {
        T* component = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(component);
        m_Components.push_back(component);
        gameObject.AddComponentInternal(component);
        return *component;
    }
    // The avatar and controller are set before the Animator joins its object, as a loaded scene has them.
    Animator& AttachAnimator(Velto::GameObject& gameObject, Avatar& avatar, AnimatorController& controller)
    {
        Animator* animator = VELTO_NEW(Animator, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(animator);
        m_Components.push_back(animator);
        animator->SetAvatar(&avatar);
        animator->SetRuntimeAnimatorController(&controller);
        gameObject.AddComponentInternal(animator);
        return *animator;
    }
    TestSceneNode Node(const char* name, Transform* parent, const Vector3f& localPosition)
    {
        TestSceneNode node = m_Nodes->Make(name, parent);
        node.transform->SetLocalPosition(localPosition);
        node.gameObject->Activate();
        return node;
    }
    // Three rings of vertices at heights 0, 1 and 2: the bottom one on Hips, the top one on Spine.
    Mesh& SkinnedMesh()
    {
        Mesh& mesh = Asset<Mesh>();
        std::vector<Vector3f> positions;
        std::vector<BoneInfluence> weights;
        for (int ring = 0; ring < 3; ++ring)
            for (int corner = 0; corner < 4; ++corner)
            {
                positions.push_back(Vector3f(float(corner % 2), float(ring), float(corner / 2)));
                BoneInfluence influence;
                influence.boneIndex[0] = 0;
                influence.boneIndex[1] = 1;
                influence.weight[0] = ring == 0 ? 1.0f : ring == 1 ? 0.5f : 0.0f;
                influence.weight[1] = 1.0f - influence.weight[0];
                weights.push_back(influence);
            }
        mesh.SetVertices(positions.data(), unsigned(positions.size()));
        TestMeshes::SetIndices(mesh, { 0, 1, 4, 4, 1, 5, 4, 5, 8, 8, 5, 9 });
        TestMeshes::AddSubMesh(mesh, 0, 0, 12);
        EXPECT_TRUE(mesh.SetBoneWeights(weights.data(), unsigned(weights.size())));
        Matrix4x4f bindposes[2];
        bindposes[0].SetTranslate(Vector3f(0.0f, -1.0f, 0.0f));
        bindposes[1].SetTranslate(Vector3f(0.0f, -1.5f, 0.0f));
        mesh.SetBindposes(bindposes, 2);
        mesh.GetBoneNameHashes().push_back(kelvora::ProcessString("Hips"));
        mesh.GetBoneNameHashes().push_back(kelvora::ProcessString("Hips/Spine"));
        mesh.SetRootBoneNameHash(kelvora::ProcessString("Hips"));
        return mesh;
    }
    Character MakeCharacter(bool scaleHips = false)
    {
        Character c {};
        c.root = Node("Root", nullptr, Vector3f(2.0f, 0.0f, 1.0f));
        c.root.transform->SetLocalRotation(AxisAngleToQuaternionSafe(Vector3f(0.0f, 1.0f, 0.0f), 0.5f));
        c.hips = Node("Hips", c.root.transform, Vector3f(0.0f, 1.0f, 0.0f));
        c.spine = Node("Spine", c.hips.transform, Vector3f(0.0f, 0.5f, 0.0f));
        c.body = Node("Body", c.root.transform, Vector3f(0.0f, 0.0f, 0.0f));
        c.renderer = &Attach<SkinnedMeshRenderer>(*c.body.gameObject);
        c.renderer->SetMesh(&SkinnedMesh());
        c.renderer->SetBones({ PPtr<Transform>(c.hips.transform), PPtr<Transform>(c.spine.transform) });
        c.renderer->SetRootBone(PPtr<Transform>(c.hips.transform));
        c.renderer->SetQuality(2);

        Avatar& avatar = Asset<Avatar>();
        const VeltoStr built = AvatarBuilder::BuildAvatar(
            avatar, *c.root.gameObject, HumanDescription(), { kAvatarGeneric, true, false });
        EXPECT_TRUE(built.empty()) << built.c_str();
        AnimationClip& clip = Asset<AnimationClip>();
        const char* const paths[] = { "Hips", "Hips/Spine" };
        AnimatorFixtures::FillPathsClip(clip, paths, 2, scaleHips);
        AnimatorController& controller = Asset<AnimatorController>();
        AnimatorFixtures::FillOneStateController(controller, &clip);

        c.animator = &AttachAnimator(*c.root.gameObject, avatar, controller);
        return c;
    }
    // Optimises the character, keeping the transforms at the given paths.
    void Optimize(Character& c, std::vector<const char*> exposed)
    {
        std::vector<VeltoStr> paths(exposed.begin(), exposed.end());
        OptimizeTransformHierarchy(*c.root.gameObject, paths.empty() ? nullptr : paths.data(), unsigned(paths.size()));
        ASSERT_FALSE(c.animator->GetHasTransformHierarchy());
        // Bound again before the next frame, so its clip starts with that frame like a twin's.
        ASSERT_TRUE(c.animator->Prepare());
        c.hips = TestSceneNode {};
        c.spine = TestSceneNode {};
    }
    Transform* Child(const Character& c, const char* name)
    {
        return FindRelativeTransformWithPath(*c.root.transform, name, false);
    }
    // The renderer's skinning matrices as its skinning record holds them, empty without a record.
    static std::vector<Matrix4x4f> SkinMatrices(SkinnedMeshRenderer& renderer)
    {
        std::vector<Matrix4x4f> matrices;
        SkinMeshInfo* info = renderer.PrepareSkin(SkinnedMeshRenderer::kPrepareKeepVertexBuffer);
        if (info == nullptr)
            return matrices;
        if (info->cachedPose != nullptr)
            matrices.assign(info->cachedPose, info->cachedPose + info->boneCount);
        SkinMeshInfo::Deallocate(info);
        return matrices;
    }
    const VeltoEngine::Animation::AvatarBindingConstant& AvatarBinding(Animator& animator)
    {
        EXPECT_TRUE(animator.Prepare());
        return *animator.GetAvatarDataSet().m_AvatarBindingConstant;
    }
    const VeltoEngine::Animation::AnimatorGenericBindingConstant& GenericBinding(Animator& animator)
    {
        EXPECT_TRUE(animator.Prepare());
        return *animator.GetBindingsDataSet().m_GenericBindingConstant;
    }
    static int NodeOf(const Animator& animator, const char* path)
    {
        const kelvora::animation::AvatarConstant* avatar = animator.GetAvatar()->GetAsset();
        return kelvora::skeleton::SkeletonFindNode(avatar->m_AvatarSkeleton.Get(), kelvora::ProcessString(path));
    }

    ScopedComponentFactories m_Factories;
    KelvoraAnimation m_Animation;
    IAnimation* m_PreviousAnimation = nullptr;
    CalculateAnimatorSkinMatricesFunc* m_PreviousSkinFunc = nullptr;
    std::unique_ptr<SceneNodeFactory> m_Nodes;
    std::vector<Velto::Component*> m_Components;
    std::vector<Object*> m_Assets;
    bool m_WasPlaying = false;
};

TEST_F(AnimatorOptimizedHierarchyTest, TheOptimisedBindingsBindNoBonesAndExposeTheFlattenedChildren)
{
    Character c = MakeCharacter();
    Optimize(c, { "Hips/Spine" });
    Transform* spine = Child(c, "Spine");
    ASSERT_NE(nullptr, spine) << "the exposed bone stays, straight below the root";
    EXPECT_EQ(nullptr, Child(c, "Hips")) << "the bone nobody needs goes";

    const VeltoEngine::Animation::AvatarBindingConstant& avatar = AvatarBinding(*c.animator);
    EXPECT_EQ(0u, avatar.skeletonBonesCount);
    EXPECT_EQ(nullptr, avatar.skeletonBones);
    EXPECT_EQ(nullptr, avatar.skeletonPose);
    EXPECT_EQ(0, avatar.transformChangedMask);
    EXPECT_EQ(0, avatar.rootGameObjectInstanceID);
    const int spineNode = NodeOf(*c.animator, "Hips/Spine");
    const int hipsNode = NodeOf(*c.animator, "Hips");
    ASSERT_EQ(2u, avatar.exposedTransformCount) << "Spine by its name, Body by its mesh's root bone";
    std::vector<std::string> names;
    for (uint32_t i = 0; i < avatar.exposedTransformCount; ++i)
    {
        const VeltoEngine::Animation::ExposedTransform& exposed = avatar.exposedTransforms[i];
        const std::string name = exposed.transform->GetGameObject().GetName();
        names.push_back(name);
        if (name == "Spine")
        {
            EXPECT_EQ(spineNode, exposed.skeletonIndex);
            EXPECT_EQ(spineNode, exposed.skeletonIndexForUpdateTransform);
        }
        else
        {
            EXPECT_EQ(NodeOf(*c.animator, "Body"), exposed.skeletonIndex);
            EXPECT_EQ(hipsNode, exposed.skeletonIndexForUpdateTransform) << "it follows its former root bone";
        }
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string> { "Body", "Spine" }), names);

    const VeltoEngine::Animation::AnimatorGenericBindingConstant& generic = GenericBinding(*c.animator);
    EXPECT_EQ(0u, generic.transformBindingsSize) << "transform curves drive the pose, not transforms";
    EXPECT_EQ(0, generic.transformChangedMask);
    EXPECT_EQ(0, generic.hasRectTransform);
    EXPECT_EQ(-1, generic.rootPositionValueIndex);
    EXPECT_EQ(-1, generic.rootRotationValueIndex);
    EXPECT_EQ(-1, generic.rootScaleValueIndex);
    const kelvora::animation::ControllerBindingConstant& binding = *generic.controllerBindingConstant;
    ASSERT_NE(nullptr, binding.m_SkeletonValueIndexMap);
    for (int node : { hipsNode, spineNode })
    {
        EXPECT_NE(-1, binding.m_SkeletonValueIndexMap[node].m_TIndex) << "node " << node;
        EXPECT_NE(-1, binding.m_SkeletonValueIndexMap[node].m_QIndex) << "node " << node;
        EXPECT_EQ(-1, binding.m_SkeletonValueIndexMap[node].m_SIndex) << "node " << node;
    }
    // The defaults are the avatar's pose, as no transform holds them any more.
    const kelvora::ValueArray& defaults = *binding.m_DynamicValuesDefault;
    EXPECT_FLOAT_EQ(1.0f, defaults.m_PositionValues[binding.m_SkeletonValueIndexMap[hipsNode].m_TIndex].y);
    EXPECT_FLOAT_EQ(0.5f, defaults.m_PositionValues[binding.m_SkeletonValueIndexMap[spineNode].m_TIndex].y);
}

TEST_F(AnimatorOptimizedHierarchyTest, AnExposedTransformTakesScaleWhenItsNodeOrAnAncestorIsScaled)
{
    const struct
    {
        const char* what;
        bool scaleHips;
        uint8_t flag;
    } cases[] = { { "no scale curve", false, 0 }, { "Hips scaled: Spine below it and Body on it", true, 1 } };
    for (const auto& one : cases)
    {
        Character c = MakeCharacter(one.scaleHips);
        Optimize(c, { "Hips/Spine" });
        const VeltoEngine::Animation::AvatarBindingConstant& avatar = AvatarBinding(*c.animator);
        const VeltoEngine::Animation::AnimatorGenericBindingConstant& generic = GenericBinding(*c.animator);
        ASSERT_EQ(2u, avatar.exposedTransformCount) << one.what;
        ASSERT_NE(nullptr, generic.exposedTransformScaleFlags) << one.what;
        for (uint32_t i = 0; i < avatar.exposedTransformCount; ++i)
            EXPECT_EQ(one.flag, generic.exposedTransformScaleFlags[i])
                << one.what << ": " << avatar.exposedTransforms[i].transform->GetGameObject().GetName();
        for (int frame = 0; frame < 4; ++frame)
            Frame(0.1);
        Transform* spine = Child(c, "Spine");
        ASSERT_NE(nullptr, spine);
        EXPECT_EQ(one.scaleHips, std::fabs(spine->GetLocalScale().x - 1.0f) > 1e-3f) << one.what;
    }
}

TEST_F(AnimatorOptimizedHierarchyTest, AnExposedTransformMovesAsTheBoneItStandsFor)
{
    Character full = MakeCharacter();
    Character optimized = MakeCharacter();
    Optimize(optimized, { "Hips/Spine" });
    Transform* spine = Child(optimized, "Spine");
    ASSERT_NE(nullptr, spine);
    Transform* body = Child(optimized, "Body");
    ASSERT_NE(nullptr, body);

    Vector3f first = Vector3f::zero;
    for (int frame = 0; frame < 12; ++frame)
    {
        Frame(0.07);
        ASSERT_TRUE(optimized.animator->IsInitialized());
        const Vector3f expected = full.spine.transform->GetPosition();
        const Vector3f actual = spine->GetPosition();
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(expected[axis], actual[axis], 1e-4f) << "frame " << frame << " axis " << axis;
        const Quaternionf expectedRotation = full.spine.transform->GetRotation();
        EXPECT_NEAR(1.0f, std::fabs(Dot(expectedRotation, spine->GetRotation())), 1e-5f) << "frame " << frame;
        const Vector3f hips = full.hips.transform->GetPosition();
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(hips[axis], body->GetPosition()[axis], 1e-4f) << "the skinned mesh follows Hips";
        if (frame == 0)
            first = actual;
    }
    EXPECT_GT(Magnitude(spine->GetPosition() - first), 0.1f) << "the clip moved it";
}

TEST_F(AnimatorOptimizedHierarchyTest, ASkinnedMeshWithoutBonesGetsTheSkinMatricesOfItsFullHierarchyTwin)
{
    Character full = MakeCharacter(true);
    Character optimized = MakeCharacter(true);
    Optimize(optimized, {});
    EXPECT_TRUE(optimized.renderer->GetBones().empty());
    EXPECT_TRUE(optimized.renderer->IsOptimized());

    std::vector<Matrix4x4f> previous;
    for (int frame = 0; frame < 10; ++frame)
    {
        Frame(0.09);
        const std::vector<Matrix4x4f> expected = SkinMatrices(*full.renderer);
        const std::vector<Matrix4x4f> actual = SkinMatrices(*optimized.renderer);
        ASSERT_EQ(2u, expected.size());
        ASSERT_EQ(2u, actual.size()) << "the renderer skins from the Animator's pose";
        for (size_t bone = 0; bone < 2; ++bone)
            EXPECT_TRUE(MatricesNear(expected[bone], actual[bone], 1e-4f)) << "frame " << frame << " bone " << bone;
        if (!previous.empty())
        {
            EXPECT_FALSE(MatricesNear(previous[1], actual[1], 1e-3f)) << "the animation deforms it, frame " << frame;
        }
        previous = actual;
    }
    EXPECT_EQ(optimized.animator, optimized.renderer->GetAnimator());
    // A rebind of the Animator drops the renderer's binding; it binds again on next need.
    optimized.animator->ClearObject();
    EXPECT_EQ(2u, SkinMatrices(*optimized.renderer).size());
}

TEST_F(AnimatorOptimizedHierarchyTest, TheGlobalPoseIsTheDefaultPoseBeforeTheFirstWriteAndTheWrittenOneAfter)
{
    Character c = MakeCharacter();
    kelvora::skeleton::SkeletonPoseAffine* toFree = nullptr;
    EXPECT_EQ(nullptr, c.animator->GetGlobalSpaceSkeletonPose(&toFree)) << "a full hierarchy keeps no pose";
    EXPECT_EQ(nullptr, toFree);

    Optimize(c, {});
    ASSERT_TRUE(c.animator->Prepare());
    const kelvora::skeleton::SkeletonPoseAffine* before = c.animator->GetGlobalSpaceSkeletonPose(&toFree);
    ASSERT_NE(nullptr, before);
    EXPECT_EQ(before, toFree) << "a temporary pose for the caller to free";
    // Spine's default place: the root's turn and place applied to (0, 1.5, 0).
    const Vector3f expected = c.root.transform->TransformPoint(Vector3f(0.0f, 1.5f, 0.0f));
    const math::_float4& t = before->m_X[uint32_t(NodeOf(*c.animator, "Hips/Spine"))].t;
    EXPECT_NEAR(expected.x, t.x, 1e-5f);
    EXPECT_NEAR(expected.y, t.y, 1e-5f);
    EXPECT_NEAR(expected.z, t.z, 1e-5f);
    Animator::FreeGlobalSpaceSkeletonPose(toFree);

    Frame(0.1);
    const kelvora::skeleton::SkeletonPoseAffine* after = c.animator->GetGlobalSpaceSkeletonPose(&toFree);
    EXPECT_EQ(nullptr, toFree);
    EXPECT_EQ(c.animator->GetAvatarDataSet().m_AvatarOutput->m_SkeletonPoseAffineOutput, after);
}

TEST_F(AnimatorOptimizedHierarchyTest, DeoptimisingAfterOptimisingAnimatesTheRecreatedBonesAgain)
{
    Character full = MakeCharacter();
    Character c = MakeCharacter();
    Optimize(c, {});
    Frame(0.1);
    DeoptimizeTransformHierarchy(*c.root.gameObject);
    EXPECT_TRUE(c.animator->GetHasTransformHierarchy());
    Transform* hips = Child(c, "Hips");
    Transform* spine = Child(c, "Hips/Spine");
    ASSERT_NE(nullptr, hips);
    ASSERT_NE(nullptr, spine);
    EXPECT_EQ(2u, c.renderer->GetBones().size());
    EXPECT_EQ(hips, static_cast<Transform*>(c.renderer->GetRootBone()));

    const VeltoEngine::Animation::AvatarBindingConstant& avatar = AvatarBinding(*c.animator);
    EXPECT_EQ(0u, avatar.exposedTransformCount) << "the full form binds no exposed transforms";
    EXPECT_EQ(c.root.gameObject->GetInstanceID(), avatar.rootGameObjectInstanceID);
    const VeltoEngine::Animation::AnimatorGenericBindingConstant& generic = GenericBinding(*c.animator);
    EXPECT_EQ(4u, generic.transformBindingsSize) << "position and rotation of Hips and Spine";
    EXPECT_EQ(nullptr, generic.exposedTransformScaleFlags);

    // Rebinding restarted the clip: the twin starts again with it.
    full.animator->ClearObject();
    ASSERT_TRUE(full.animator->Prepare());
    for (int frame = 0; frame < 5; ++frame)
    {
        Frame(0.1);
        const Vector3f expected = full.spine.transform->GetPosition();
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(expected[axis], spine->GetPosition()[axis], 1e-4f) << "frame " << frame;
    }
    // The recreated bones belong to the registry's hierarchy under the root, freed with it.
    DestroyObjectHighLevel(&hips->GetGameObject());
}

TEST_F(AnimatorOptimizedHierarchyTest, ADestroyedExposedTransformIsForgottenAndTheOthersStillFollow)
{
    Character c = MakeCharacter();
    Optimize(c, { "Hips/Spine" });
    Frame(0.1);
    Transform* spine = Child(c, "Spine");
    Transform* body = Child(c, "Body");
    ASSERT_NE(nullptr, spine);
    ASSERT_NE(nullptr, body);
    DestroyObjectHighLevel(&spine->GetGameObject());

    const VeltoEngine::Animation::AvatarBindingConstant& avatar = AvatarBinding(*c.animator);
    int cleared = 0;
    for (uint32_t i = 0; i < avatar.exposedTransformCount; ++i)
        cleared += avatar.exposedTransforms[i].transform == nullptr ? 1 : 0;
    EXPECT_EQ(1, cleared);
    const Vector3f before = body->GetLocalPosition();
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.1);
    EXPECT_TRUE(c.animator->IsInitialized());
    EXPECT_GT(Magnitude(body->GetLocalPosition() - before), 1e-3f) << "Body still follows Hips";
}

TEST_F(AnimatorOptimizedHierarchyTest, AHumanoidsExposedHandStandsWhereTheFullRigsHandIs)
{
    kelvora::memory::KelvoraAllocator allocator(kMemAnimation);
    HumanoidTPose pose(allocator);
    HumanoidRig fullRig(*m_Nodes, pose);
    HumanoidRig optimizedRig(*m_Nodes, pose);
    auto attach = [&](HumanoidRig& rig) -> Animator&
    {
        for (int node = 0; node < rig.NodeCount(); ++node)
            rig.Node(node).GetGameObject().Activate();
        Avatar& avatar = Asset<Avatar>();
        const VeltoStr built
            = AvatarBuilder::BuildAvatar(avatar, rig.Top(), rig.Description(), { kAvatarHuman, true, false });
        EXPECT_TRUE(built.empty()) << built.c_str();
        AnimationClip& clip = Asset<AnimationClip>();
        AnimatorFixtures::FillMoveClip(clip, "Prop", 1.0f);
        AnimatorController& controller = Asset<AnimatorController>();
        AnimatorFixtures::FillOneStateController(controller, &clip);
        return AttachAnimator(rig.Top(), avatar, controller);
    };
    Animator& full = attach(fullRig);
    Animator& optimized = attach(optimizedRig);
    ASSERT_TRUE(full.IsHuman());
    Transform& fullHand = fullRig.Bone(kelvora::human::kLeftHand);
    const VeltoStr handPath = CalculateTransformPath(
        optimizedRig.Bone(kelvora::human::kLeftHand), optimizedRig.Top().QueryComponentTransform());
    OptimizeTransformHierarchy(optimizedRig.Top(), &handPath, 1);
    ASSERT_FALSE(optimized.GetHasTransformHierarchy());
    ASSERT_TRUE(optimized.Prepare());
    Transform* hand = FindRelativeTransformWithPath(
        *optimizedRig.Top().QueryComponentTransform(), fullHand.GetGameObject().GetName(), false);
    ASSERT_NE(nullptr, hand) << "the exposed hand stays below the top";

    for (int frame = 0; frame < 4; ++frame)
    {
        Frame(0.1);
        ASSERT_TRUE(optimized.IsInitialized());
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(fullHand.GetPosition()[axis], hand->GetPosition()[axis], 1e-3f)
                << "frame " << frame << " axis " << axis;
    }
}

TEST_F(AnimatorOptimizedHierarchyTest, AConstantCurveHoldingTheAvatarsPoseIsNotBound)
{
    const struct
    {
        const char* what;
        float hipsY;
        bool bound;
    } cases[] = { { "Hips held at its pose", 1.0f, false }, { "Hips held elsewhere", 3.0f, true } };
    for (const auto& one : cases)
    {
        Character c = MakeCharacter();
        AnimationClip& clip = Asset<AnimationClip>();
        AnimationCurveVec3 moving;
        moving.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.5f, 0.0f)));
        moving.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(1.0f, 0.5f, 0.0f)));
        AnimationCurveVec3 held;
        held.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, one.hipsY, 0.0f)));
        held.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(0.0f, one.hipsY, 0.0f)));
        clip.AddPositionCurve(moving, "Hips/Spine");
        clip.AddPositionCurve(held, "Hips");
        KelvoraClipBuilder builder;
        for (AnimationClip::Vector3Curve& curve : clip.GetPositionCurves())
            AddPositionCurveToClipBuilder(curve.curve, curve.path, builder, true);
        PrepareClipBuilder(builder);
        kelvora::animation::ClipMuscleConstant* constant
            = BuildMuscleClip(builder, clip.GetBindingConstant(), clip.GetClipAllocator());
        constant->m_StartTime = 0.0f;
        constant->m_StopTime = 1.0f;
        clip.SetRuntimeAsset(constant, sizeof(kelvora::animation::ClipMuscleConstant));
        AnimatorController& controller = Asset<AnimatorController>();
        AnimatorFixtures::FillOneStateController(controller, &clip);
        c.animator->SetRuntimeAnimatorController(&controller);
        Optimize(c, {});

        const VeltoEngine::Animation::AnimatorGenericBindingConstant& generic = GenericBinding(*c.animator);
        const kelvora::animation::ControllerBindingConstant& binding = *generic.controllerBindingConstant;
        const uint32_t layout
            = c.animator->GetBindingsDataSet().m_AnimationSetBindings->animationSet->m_SetValuesConstant->m_Count;
        EXPECT_EQ(one.bound ? layout : layout - 1, binding.m_DynamicValuesConstant->m_Count) << one.what;
        EXPECT_EQ(one.bound ? 0 : 1, generic.constantTransformsMatchDefaults) << one.what;
        EXPECT_EQ(one.bound, binding.m_SkeletonValueIndexMap[NodeOf(*c.animator, "Hips")].m_TIndex != -1) << one.what;
        EXPECT_NE(-1, binding.m_SkeletonValueIndexMap[NodeOf(*c.animator, "Hips/Spine")].m_TIndex) << one.what;
    }
}

TEST_F(AnimatorOptimizedHierarchyTest, DeoptimisingNeverTakesTheRootForABoneOfItsName)
{
    TestSceneNode root = Node("Root", nullptr, Vector3f(2.0f, 0.0f, 1.0f));
    TestSceneNode hips = Node("Hips", root.transform, Vector3f(0.0f, 1.0f, 0.0f));
    Node("Root", hips.transform, Vector3f(0.0f, 0.5f, 0.0f));
    Avatar& avatar = Asset<Avatar>();
    ASSERT_TRUE(
        AvatarBuilder::BuildAvatar(avatar, *root.gameObject, HumanDescription(), { kAvatarGeneric, true, false })
            .empty());
    Animator& animator = Attach<Animator>(*root.gameObject);
    animator.SetAvatar(&avatar);
    OptimizeTransformHierarchy(*root.gameObject, nullptr, 0);
    ASSERT_FALSE(animator.GetHasTransformHierarchy());
    ASSERT_EQ(0, root.transform->GetChildrenCount());

    DeoptimizeTransformHierarchy(*root.gameObject);
    EXPECT_EQ(Vector3f(2.0f, 0.0f, 1.0f), root.transform->GetPosition()) << "the root stays where it was";
    Transform* inner = FindRelativeTransformWithPath(*root.transform, "Hips/Root", false);
    ASSERT_NE(nullptr, inner);
    EXPECT_NE(root.transform, inner);
    EXPECT_NEAR(0.5f, inner->GetLocalPosition().y, 1e-5f);
    DestroyObjectHighLevel(&inner->GetParent()->GetGameObject());
}

TEST_F(AnimatorOptimizedHierarchyTest, AMeshWhoseBoneNamesDoNotMatchItsBindPosesIsNotSkinnedFromTheAnimator)
{
    Character c = MakeCharacter();
    Optimize(c, {});
    Frame(0.1);
    Mesh& mesh = *c.renderer->GetMesh();
    mesh.GetBoneNameHashes().resize_uninitialized(1);
    c.renderer->SetMesh(&mesh); // a changed mesh drops the renderer's binding

    ConsoleCapture console;
    EXPECT_TRUE(SkinMatrices(*c.renderer).empty());
    EXPECT_TRUE(SkinMatrices(*c.renderer).empty());
    EXPECT_EQ(1, console.Count("Bones do not match bindpose.")) << "told once, until the binding is dropped";
    EXPECT_EQ(nullptr, c.renderer->GetAnimator());
}

TEST_F(AnimatorOptimizedHierarchyTest, AnAvatarRootedBelowTheAnimatorIsAnimatedFromItsOwnRootInBothForms)
{
    // A model whose avatar was made on its own, then placed below the object carrying the Animator.
    TestSceneNode character = Node("Character", nullptr, Vector3f(1.0f, 0.0f, 0.0f));
    TestSceneNode hips = Node("Hips", character.transform, Vector3f(0.0f, 1.0f, 0.0f));
    TestSceneNode spine = Node("Spine", hips.transform, Vector3f(0.0f, 0.5f, 0.0f));
    Avatar& avatar = Asset<Avatar>();
    ASSERT_TRUE(
        AvatarBuilder::BuildAvatar(avatar, *character.gameObject, HumanDescription(), { kAvatarGeneric, true, false })
            .empty());
    TestSceneNode stage = Node("Stage", nullptr, Vector3f(0.0f, 0.0f, 0.0f));
    character.transform->SetParent(stage.transform);
    AnimationClip& clip = Asset<AnimationClip>();
    AnimatorFixtures::FillMoveClip(clip, "Hips/Spine", 1.0f, 1.0f, true);
    AnimatorController& controller = Asset<AnimatorController>();
    AnimatorFixtures::FillOneStateController(controller, &clip);
    Animator* animator = &AttachAnimator(*stage.gameObject, avatar, controller);
    EXPECT_EQ(character.transform, &animator->GetAvatarRoot());

    for (int frame = 0; frame < 3; ++frame)
        Frame(0.1);
    EXPECT_GT(spine.transform->GetLocalPosition().x, 0.1f) << "the clip's paths start at the avatar's root";

    const VeltoStr exposed[] = { VeltoStr("Hips/Spine") };
    OptimizeTransformHierarchy(*stage.gameObject, exposed, 1);
    ASSERT_FALSE(animator->GetHasTransformHierarchy());
    ASSERT_EQ(spine.transform, FindRelativeTransformWithPath(*character.transform, "Spine", false));
    EXPECT_EQ(character.transform, &animator->GetAvatarRoot()) << "found again by its children's names";
    ASSERT_TRUE(animator->Prepare());
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.1);
    EXPECT_GT(spine.transform->GetLocalPosition().x, 0.1f);
    EXPECT_NEAR(1.0f, spine.transform->GetLocalPosition().y, 1e-4f) << "Hips' place below the avatar's root";
}
