// An animation clip or an avatar read from outside bytes. The first byte picks the reader: 0 and 1
// the streamed readers in either byte order, 2 the safe reader over the object's own type tree; the
// second the object (even a clip, odd an avatar). The clip is then awakened and sampled at a few
// times with its human pose, its statistics taken, its constant copied as a blob and its start and
// stop values computed again; the avatar answers its queries for every human bone and muscle and
// copies its own constant back in. With bit 1 of the second byte a legacy Animation plays two clips
// read from the rest (split at a 16-bit length) on a fixed hierarchy whose child carries a mesh
// renderer with one material (for material curves to write): its states are built, played,
// blended, queued and synced, and five updates sample them through their bound curves. A bad input
// must end in a refusal or a valid object, never a read outside the data, and curves that do not
// bind are never written.
#include "Fuzz/FuzzSupport.h"

#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Avatar/HumanTrait.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/Animation/Legacy/AnimationState.h"
#include "Modules/Animation/Runtime/MuscleClip.h"
#include "Modules/Animation/Runtime/RuntimeTransfer.h"
#include "Runtime/Core/Allocator/Kelvora/ChainedAllocator.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Serialization/BlobWrite.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"

namespace
{
enum Form
{
    kFormStreamed,
    kFormStreamedSwapped,
    kFormSafe,
    kFormCount
};

void ReadAnimationObject(Object& object, int form, const uint8_t* data, size_t size)
{
    FuzzReadObjectInForm(object, form, data, size);
}

void PlayClip(AnimationClip& clip)
{
    clip.AwakeFromLoad(kDidLoadFromDisk);
    clip.GetRange();
    clip.GetLength();
    clip.IsHumanMotion();
    AnimationClipStats stats;
    clip.GetStats(stats);
    kelvora::animation::ClipMuscleConstant* constant = clip.GetRuntimeAsset();
    if (constant == nullptr || constant->m_Clip.IsNull())
        return;
    kelvora::memory::KelvoraAllocator allocator(kMemTempAlloc);
    {
        // The read constant copied as one blob, and its start and stop values taken again.
        kelvora::memory::ChainedAllocator arena(4096, kMemTempAlloc);
        size_t blobSize = 0;
        CopyBlob(*constant, arena, blobSize);
        arena.Reset();
        kelvora::animation::InitClipMuscleDeltaValues(*constant);
        kelvora::animation::InitClipMuscleDeltaPose(*constant);
        kelvora::human::HumanPose startPose;
        if (!constant->m_ValueArrayDelta.IsNull())
            kelvora::animation::GetHumanPose(*constant, constant->m_ValueArrayDelta.Get(), startPose);
    }
    const kelvora::animation::Clip& runtimeClip = *constant->m_Clip;
    kelvora::animation::ClipMemory* memory = kelvora::animation::CreateClipMemory(&runtimeClip, allocator);
    kelvora::animation::ClipOutput* output = kelvora::animation::CreateClipOutput(&runtimeClip, allocator);
    if (memory != nullptr && output != nullptr)
    {
        kelvora::human::HumanPose pose;
        for (float time : { -1.0f, 0.0f, 0.5f, 0.25f, 3.0f })
        {
            kelvora::animation::EvaluateClip(runtimeClip, kelvora::animation::ClipInput { time }, *memory, *output);
            kelvora::animation::GetHumanPose(*constant, output->m_Values.Get(), pose);
        }
    }
    kelvora::animation::DestroyClipOutput(output, allocator);
    kelvora::animation::DestroyClipMemory(memory, allocator);
}

void QueryAvatar(Avatar& avatar)
{
    avatar.AwakeFromLoad(kDidLoadFromDisk);
    avatar.CheckConsistency();
    avatar.IsHuman();
    avatar.HasRootMotion();
    avatar.GetHumanScale();
    for (int bone = -1; bone <= HumanTrait::kBoneCount; ++bone)
    {
        HumanTrait::GetBoneId(avatar, bone);
        HumanTrait::GetColliderId(avatar, bone);
        avatar.GetAxisLength(bone);
        avatar.GetLimitSign(bone);
        avatar.GetPreRotation(bone);
        avatar.GetPostRotation(bone);
        avatar.GetZYRoll(bone, Vector3f(0.5f, -0.25f, 1.0f));
        avatar.GetZYPostQ(bone, Quaternionf(0.0f, 0.6f, 0.0f, 0.8f), Quaternionf(0.6f, 0.0f, 0.0f, 0.8f));
    }
    avatar.GetLeftFeetBottomHeight();
    avatar.GetRightFeetBottomHeight();
    // Its own constant copied back in as one blob.
    avatar.SetAsset(avatar.GetAsset(), avatar.GetTOS());
    avatar.IsHuman();
    for (int muscle = 0; muscle < HumanTrait::kMuscleCount; ++muscle)
        avatar.SetMuscleMinMax(muscle, -10.0f, 10.0f);
}
// Two read clips on a root with a child "child" and a grandchild "child/hand".
void PlayLegacyAnimation(int form, FuzzInput& input)
{
    const size_t firstSize = input.TakeLength16();
    const uint8_t* first = input.Rest();
    const uint8_t* second = first + firstSize;
    const size_t secondSize = input.RestSize() - firstSize;
    AnimationClip* clips[2];
    for (int i = 0; i < 2; ++i)
    {
        clips[i] = VELTO_NEW(AnimationClip, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(clips[i]);
        ReadAnimationObject(*clips[i], form, i == 0 ? first : second, i == 0 ? firstSize : secondSize);
        clips[i]->AwakeFromLoad(kDidLoadFromDisk);
        clips[i]->SetLegacy(true);
        clips[i]->SetName(i == 0 ? "first" : "second");
    }
    Velto::GameObject& root = MakeActiveGameObject(Vector3f(0.0f, 0.0f, 0.0f));
    Velto::GameObject& child = MakeActiveGameObject(Vector3f(0.0f, 1.0f, 0.0f));
    Velto::GameObject& hand = MakeActiveGameObject(Vector3f(0.0f, 2.0f, 0.0f));
    child.SetName("child");
    hand.SetName("hand");
    child.QueryComponentTransform()->SetParent(root.QueryComponentTransform());
    hand.QueryComponentTransform()->SetParent(child.QueryComponentTransform());
    Velto::Material* material
        = static_cast<Velto::Material*>(Object::Produce(kClassIDMaterial, 0, kMemBaseObject, kCreateObjectDefault));
    MeshRenderer* renderer
        = static_cast<MeshRenderer*>(Object::Produce(kClassIDMeshRenderer, 0, kMemBaseObject, kCreateObjectDefault));
    child.AddComponentInternal(renderer);
    renderer->SetMaterial(PPtr<Velto::Material>(material), 0);
    Animation* animation
        = static_cast<Animation*>(Object::Produce(kClassIDAnimation, 0, kMemBaseObject, kCreateObjectDefault));
    root.AddComponentInternal(animation);
    animation->SetClips({ PPtr<AnimationClip>(clips[0]), PPtr<AnimationClip>(clips[1]) });
    animation->SetClip(PPtr<AnimationClip>(clips[0]));
    animation->AwakeFromLoad(kDefaultAwakeFromLoad);
    animation->Play(VeltoStr("first"), 0);
    animation->Blend(VeltoStr("second"), 0.5f, 0.2f);
    if (AnimationState* state = animation->GetState(VeltoStr("second")))
    {
        state->SetLayer(1);
        state->SetBlendMode(input.TakeByte() & 1);
        state->SetWrapMode(input.TakeByte() % 9);
    }
    animation->QueueCrossFade(VeltoStr("first"), 0.1f, 0, 0);
    animation->SyncLayer(0);
    for (int step = 1; step <= 5; ++step)
        animation->UpdateAnimation(step * 0.3);
    animation->Sample();
    RemoveComponentFromGameObjectInternal(*animation);
    DestroySingleObject(animation);
    // A material curve gave the renderer its own copy of the material.
    Velto::Material* used = renderer->GetMaterial(0);
    RemoveComponentFromGameObjectInternal(*renderer);
    DestroySingleObject(renderer);
    if (used != nullptr && used != material)
        DestroySingleObject(used);
    DestroySingleObject(material);
    for (Velto::GameObject* gameObject : { &hand, &child, &root })
    {
        Velto::Transform* transform = gameObject->QueryComponentTransform();
        transform->SetParent(nullptr);
        RemoveComponentFromGameObjectInternal(*transform);
        DestroySingleObject(transform);
        DestroySingleObject(gameObject);
    }
    for (AnimationClip* clip : clips)
        DestroySingleObject(clip);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    FuzzInput input(data, size);
    const int form = input.TakeByte() % kFormCount;
    const uint8_t kind = input.TakeByte();
    const bool avatar = (kind & 1) != 0;
    if ((kind & 2) != 0)
        PlayLegacyAnimation(form, input);
    else if (avatar)
    {
        Avatar* object = VELTO_NEW(Avatar, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(object);
        ReadAnimationObject(*object, form, input.Rest(), input.RestSize());
        QueryAvatar(*object);
        DestroySingleObject(object);
    }
    else
    {
        AnimationClip* object = VELTO_NEW(AnimationClip, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(object);
        ReadAnimationObject(*object, form, input.Rest(), input.RestSize());
        PlayClip(*object);
        DestroySingleObject(object);
    }
    return 0;
}
