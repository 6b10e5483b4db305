// An Animator with its avatar, controller and clip read from outside bytes, played on a fixed
// humanoid-named hierarchy. The first byte picks the reader of every object (0 and 1 the streamed
// readers in either byte order, 2 the safe reader over the object's own type tree); then the
// Animator's, the avatar's and the controller's bytes follow, each after a 16-bit big-endian length,
// and the clip takes the rest. The controller plays the clip, the Animator is bound to the avatar
// and the controller and runs both passes for five frames, then a few more with its hierarchy
// optimised and restored: a bad input ends unbound or played, never a read or a write outside the
// data or the bound transforms.
#include "Fuzz/FuzzSupport.h"

#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Animator/AnimatorController.h"
#include "Modules/Animation/Animator/TransformHierarchyOptimization.h"
#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Director/DirectorManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

namespace
{
// Parent index and name of each node below the root (-1: the root).
struct FuzzBone
{
    int parent;
    const char* name;
};
const FuzzBone kFuzzBones[] = { { -1, "Hips" }, { 0, "Spine" }, { 1, "Chest" }, { 2, "Neck" }, { 3, "Head" },
    { 0, "LeftUpperLeg" }, { 5, "LeftLowerLeg" }, { 6, "LeftFoot" }, { 0, "RightUpperLeg" }, { 8, "RightLowerLeg" },
    { 9, "RightFoot" }, { 2, "LeftUpperArm" }, { 11, "LeftLowerArm" }, { 12, "LeftHand" }, { 2, "RightUpperArm" },
    { 14, "RightLowerArm" }, { 15, "RightHand" } };

Velto::GameObject& MakeHierarchy()
{
    Velto::GameObject& root = Velto::CreateGameObject("Character", "Transform", nullptr);
    std::vector<Velto::Transform*> nodes;
    for (const FuzzBone& bone : kFuzzBones)
    {
        Velto::GameObject& node = Velto::CreateGameObject(bone.name, "Transform", nullptr);
        Velto::Transform* parent = bone.parent < 0 ? root.QueryComponentTransform() : nodes[size_t(bone.parent)];
        node.QueryComponentTransform()->SetParent(parent, Velto::Transform::kLocalPositionStays);
        node.QueryComponentTransform()->SetLocalPosition(Vector3f(0.0f, 0.1f, 0.0f));
        nodes.push_back(node.QueryComponentTransform());
    }
    return root;
}

template<class T>
T& MakeFuzzObject()
{
    T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(object);
    return *object;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    GetDirectorManager();
    FuzzInput input(data, size);
    const int form = input.TakeByte() % kFuzzFormCount;
    const uint8_t* pieces[3];
    size_t lengths[3];
    for (int i = 0; i < 3; ++i)
    {
        lengths[i] = input.TakeLength16();
        pieces[i] = input.Rest();
        for (size_t skip = 0; skip < lengths[i]; ++skip)
            input.TakeByte();
    }

    AnimationClip& clip = MakeFuzzObject<AnimationClip>();
    FuzzReadObjectInForm(clip, form, input.Rest(), input.RestSize());
    clip.AwakeFromLoad(kDidLoadFromDisk);
    Avatar& avatar = MakeFuzzObject<Avatar>();
    FuzzReadObjectInForm(avatar, form, pieces[1], lengths[1]);
    avatar.AwakeFromLoad(kDidLoadFromDisk);
    AnimatorController& controller = MakeFuzzObject<AnimatorController>();
    FuzzReadObjectInForm(controller, form, pieces[2], lengths[2]);
    // Whatever clips the stored list named, the controller plays the read clip.
    AnimationClipVector clips(kMemAnimation);
    clips.push_back(PPtr<AnimationClip>(&clip));
    controller.SetAnimationClips(clips);
    controller.AwakeFromLoad(kDidLoadFromDisk);

    Velto::GameObject& root = MakeHierarchy();
    Animator& animator = MakeFuzzObject<Animator>();
    FuzzReadComponentFields(animator, pieces[0], lengths[0]);
    animator.SetAvatar(&avatar);
    animator.SetRuntimeAnimatorController(&controller);
    root.AddComponentInternal(&animator);
    root.Activate();
    for (int frame = 0; frame < 5; ++frame)
        animator.UpdateWithDelta(1.0f / 30.0f);
    animator.GetStats();
    // The same avatar on the flattened hierarchy, one transform exposed, and back.
    const VeltoStr exposed[] = { VeltoStr("Hips/Spine/Chest/Neck/Head") };
    OptimizeTransformHierarchy(root, exposed, 1);
    for (int frame = 0; frame < 2; ++frame)
        animator.UpdateWithDelta(1.0f / 30.0f);
    DeoptimizeTransformHierarchy(root);
    animator.UpdateWithDelta(1.0f / 30.0f);

    Velto::DestroyObjectHighLevel(&root);
    DestroySingleObject(&controller);
    DestroySingleObject(&avatar);
    DestroySingleObject(&clip);
    return 0;
}
