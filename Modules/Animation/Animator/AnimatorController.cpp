#include "Modules/Animation/Animator/AnimatorController.h"

#include "Modules/Animation/Binding/AnimationSetBindings.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Runtime/ControllerConstant.h"
#include "Modules/Animation/Runtime/ControllerTransfer.h"
#include "Modules/Animation/Runtime/ControllerValidation.h"
#include "Modules/Animation/Runtime/RuntimeTransfer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

IMPLEMENT_OBJECT_CLASS(AnimatorController)
IMPLEMENT_OBJECT_SERIALIZE(AnimatorController)

namespace
{
const size_t kControllerBlockSize = 4096;
const int kAnimatorControllerVersion = 5;

void OnDidModifyMotion(void* receiver, int, MessageData&)
{
    static_cast<AnimatorController*>(receiver)->OnInvalidateAnimatorControllerAndRebuildDependencies();
}

void OnDidDeleteMotion(void* receiver, int, MessageData&)
{
    static_cast<AnimatorController*>(receiver)->OnInvalidateAnimatorController();
}
} // namespace

void RegisterClass_AnimatorController()
{
    Object::RegisterInitializeClassCallback(kClassIDAnimatorController, &AnimatorController::RegisterClass,
        &AnimatorController::InitializeClass, nullptr, nullptr);
}

void AnimatorController::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDAnimatorController, kDidModifyMotion, &OnDidModifyMotion, MessageIdentifier::kNoParameter);
    Velto::GameObject::RegisterMessageHandler(
        kClassIDAnimatorController, kDidDeleteMotion, &OnDidDeleteMotion, MessageIdentifier::kNoParameter);
}

AnimatorController::AnimatorController(MemLabelIdentifier label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode)
    , m_Allocator(kControllerBlockSize, kMemAnimation)
{
}

AnimatorController::~AnimatorController()
{
    m_Allocator.Reset();
}

template<class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kAnimatorControllerVersion);
    transfer.Align();
    void* previousUserData = transfer.GetUserData();
    transfer.SetUserData(static_cast<kelvora::memory::Allocator*>(&m_Allocator));
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    if (m_Controller == nullptr)
    {
        // A stored size is only a hint: never reserve more than the object's data still holds.
        const size_t left = AnimationBytesLeftToRead(transfer);
        m_Allocator.Reserve(m_ControllerSize < left ? m_ControllerSize : left);
        m_Controller = m_Allocator.Construct<kelvora::animation::ControllerConstant>(8);
    }
    if (m_Controller != nullptr)
        transfer.Transfer(*m_Controller, "m_Controller");
    else
    {
        // Out of memory: the constant's fields are passed over into a record nothing keeps.
        transfer.SetUserData(nullptr);
        kelvora::animation::ControllerConstant scratch;
        transfer.Transfer(scratch, "m_Controller");
    }
    transfer.SetUserData(previousUserData);
    if (TransferFunction::IsReading())
        m_TOS.clear();
    transfer.Transfer(m_TOS, "m_TOS");
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.Transfer(m_StateMachineBehaviourVectorDescription, "m_StateMachineBehaviourVectorDescription");
    transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
    transfer.Align();
}

VeltoStr AnimatorController::StringFromID(uint32_t id) const
{
    const TOSMap::const_iterator found = m_TOS.find(id);
    return found != m_TOS.end() ? found->second : VeltoStr();
}

void AnimatorController::SetController(kelvora::animation::ControllerConstant* constant, uint32_t size)
{
    m_Controller = constant;
    m_ControllerSize = size;
}

void AnimatorController::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_AnimationSetBindings != nullptr || m_Controller == nullptr)
        return;
    // Evaluation follows the constant's indices unchecked: data that breaks one is not played.
    if (!kelvora::animation::IsControllerConstantValid(*m_Controller, uint32_t(m_AnimationClips.size())))
    {
        DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, GetInstanceID(),
            "The animator controller '%s' holds an index outside its data and cannot be played", GetName());
        m_Controller = nullptr;
        return;
    }
    RegisterAnimationClips();
    dynamic_array<AnimationClip*> clips(kMemTempAlloc);
    clips.reserve(m_AnimationClips.size());
    for (const PPtr<AnimationClip>& clip : m_AnimationClips)
        clips.push_back(clip);
    m_AnimationSetBindings = VeltoEngine::Animation::CreateAnimationSetBindings(*m_Controller, clips, m_Allocator);
}

void AnimatorController::ClearAsset()
{
    m_AnimationSetBindings = nullptr;
    m_Controller = nullptr;
    m_TOS.clear();
    m_Allocator.Reset();
    m_AnimationClips.clear();
    m_StateMachineBehaviourVectorDescription.Clear();
    m_StateMachineBehaviours.clear();
}

void AnimatorController::MainThreadCleanup()
{
    ClearAsset();
    Super::MainThreadCleanup();
}

void AnimatorController::OnInvalidateAnimatorController()
{
    NotifyObjectUsers(kDidModifyAnimatorController);
}

void AnimatorController::OnInvalidateAnimatorControllerAndRebuildDependencies()
{
    NotifyObjectUsers(kDidModifyAnimatorController);
}
