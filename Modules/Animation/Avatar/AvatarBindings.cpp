// The internal calls of Avatar, HumanTrait, AvatarBuilder and HumanPoseHandler.
#include "AvatarBindings.gen.h"
#include "AvatarBuilderBindings.gen.h"
#include "HumanPoseHandlerBindings.gen.h"

#include "Modules/Animation/Avatar/AvatarBuilder.h"
#include "Modules/Animation/Avatar/HumanTrait.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"

#include <vector>

namespace
{
// A new avatar built from the game object's hierarchy; a failed build is logged and still gives an
// avatar, one that is not valid.
MonoObject* BuildAvatarForScript(
    Velto::GameObject* gameObject, const HumanDescription& description, AvatarBuilder::Options options)
{
    if (gameObject == nullptr)
    {
        Scripting::RaiseNullException("go is null");
        return nullptr;
    }
    Avatar* avatar = VELTO_NEW_ALIGNED(Avatar, kMemBaseObject, 16)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(avatar);
    avatar->Reset();
    const VeltoStr error = AvatarBuilder::BuildAvatar(*avatar, *gameObject, description, options);
    if (!error.empty())
        DebugStringToFile(error.c_str(), 0, __FILE__, __LINE__, kLogModeError);
    avatar->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return Scripting::ScriptingWrapperFor(avatar);
}

template<class Name>
MonoArray* NameArray(int count, Name name)
{
    std::vector<VeltoStr> names;
    names.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        names.push_back(name(i));
    return StringVectorToScripting(names);
}

// The handler reads or writes a fixed number of muscles: a shorter array is refused whole.
float* MuscleArrayForHandler(MonoArray* muscles)
{
    if (muscles == nullptr || scripting_array_length(muscles) < uintptr_t(HumanPoseHandler::kMuscleArraySize))
    {
        Scripting::RaiseArgumentException(
            "muscles must be an array of at least %d floats", int(HumanPoseHandler::kMuscleArraySize));
        return nullptr;
    }
    return Scripting::GetScriptingArrayStart<float>(muscles);
}
} // namespace

// ---- Avatar ----

// ---- HumanTrait ----

MonoArray* HumanTrait_Get_Custom_PropMuscleName()
{
    return NameArray(HumanTrait::kMuscleCount, &HumanTrait::GetMuscleNameOf);
}

MonoArray* HumanTrait_Get_Custom_PropBoneName()
{
    return NameArray(HumanTrait::kBoneCount, &HumanTrait::GetBoneNameOf);
}

bool HumanTrait_CUSTOM_HasCollider(ReadOnlyScriptingObjectOfType<Avatar> avatar, int i)
{
    const Avatar* native = avatar.GetReference();
    return native != nullptr && HumanTrait::HasCollider(*native, i);
}

// ---- AvatarBuilder ----

MonoObject* AvatarBuilder_CUSTOM_INTERNAL_CALL_BuildHumanAvatarMono(
    ReadOnlyScriptingObjectOfType<Velto::GameObject> go, const MonoHumanDescription& monoHumanDescription)
{
    HumanDescription description;
    HumanDescriptionFromMono(monoHumanDescription, description);
    return BuildAvatarForScript(go.GetPtr(), description, { kAvatarHuman, false, true });
}

MonoObject* AvatarBuilder_CUSTOM_BuildGenericAvatar(
    ReadOnlyScriptingObjectOfType<Velto::GameObject> go, const ICallString& rootMotionTransformName)
{
    HumanDescription description;
    description.m_RootMotionBoneName = ICallStringToUTF8(rootMotionTransformName).c_str();
    return BuildAvatarForScript(go.GetPtr(), description, { kAvatarGeneric, false, false });
}

// ---- HumanPoseHandler ----

void HumanPoseHandler_CUSTOM_Dispose(ScriptingObjectWithIntPtrField<HumanPoseHandler> self)
{
    HumanPoseHandler* handler = self.GetPtr();
    if (handler == nullptr)
        return;
    self.SetPtr(nullptr);
    VELTO_DELETE(handler, kMemAnimation);
}

void HumanPoseHandler_CUSTOM_Internal_HumanPoseHandler(ScriptingObjectWithIntPtrField<HumanPoseHandler> self,
    ReadOnlyScriptingObjectOfType<Avatar> avatar, ReadOnlyScriptingObjectOfType<Velto::Transform> root)
{
    // The handler needs the human skeleton and the bones below the root: refused before it is made.
    Avatar* nativeAvatar = avatar.GetPtr();
    Velto::Transform* nativeRoot = root.GetPtr();
    if (nativeAvatar == nullptr || nativeRoot == nullptr)
    {
        Scripting::RaiseArgumentException(nativeAvatar == nullptr ? "avatar is null" : "root is null");
        return;
    }
    if (!HumanPoseHandler::CanHandle(*nativeAvatar))
    {
        Scripting::RaiseArgumentException("avatar is not a valid humanoid avatar");
        return;
    }
    self.SetPtr(VELTO_NEW_ALIGNED(HumanPoseHandler, kMemAnimation, 16)(*nativeAvatar, *nativeRoot));
}

void HumanPoseHandler_CUSTOM_INTERNAL_CALL_Internal_GetHumanPose(ScriptingObjectWithIntPtrField<HumanPoseHandler> self,
    Vector3f& bodyPosition, Quaternionf& bodyRotation, MonoArray* muscles)
{
    HumanPoseHandler* handler = self.GetPtr();
    if (handler == nullptr)
        return;
    if (float* values = MuscleArrayForHandler(muscles))
        handler->GetHumanPose(bodyPosition, bodyRotation, values);
}

void HumanPoseHandler_CUSTOM_INTERNAL_CALL_Internal_SetHumanPose(ScriptingObjectWithIntPtrField<HumanPoseHandler> self,
    const Vector3f& bodyPosition, const Quaternionf& bodyRotation, MonoArray* muscles)
{
    HumanPoseHandler* handler = self.GetPtr();
    if (handler == nullptr)
        return;
    if (const float* values = MuscleArrayForHandler(muscles))
        handler->SetHumanPose(bodyPosition, bodyRotation, values);
}
