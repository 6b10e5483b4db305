#pragma once

#include "Modules/Animation/Animator/AnimationClipOverride.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/ObjectModel/UserList.h"

#include <cstdint>

class AnimationClip;
struct MessageIdentifier;
namespace kelvora
{
namespace animation
{
struct ControllerConstant;
}
namespace memory
{
class Allocator;
}
} // namespace kelvora
namespace VeltoEngine
{
namespace Animation
{
struct AnimationSetBindings;
}
} // namespace VeltoEngine

typedef dynamic_array<PPtr<AnimationClip>> AnimationClipVector;

// What every controller offers the Animator and the controller playable: its compiled constant,
// the bindings of its clips, its clip list (a leaf's clip index addresses it) and the names of its
// ids. Animators listen on its object-user list; its dependency list links it to its clips.
class RuntimeAnimatorController : public NamedObject
{
    DECLARE_OBJECT_CLASS(RuntimeAnimatorController, NamedObject)

    RuntimeAnimatorController(MemLabelIdentifier label, ObjectCreationMode mode);
    ~RuntimeAnimatorController() override;

    virtual kelvora::animation::ControllerConstant* GetAsset() = 0;
    virtual VeltoEngine::Animation::AnimationSetBindings* GetAnimationSetBindings() = 0;
    virtual AnimationClipVector GetAnimationClips() const = 0;
    // The text an id stands for, or the empty string.
    virtual VeltoStr StringFromID(uint32_t id) const = 0;
    // The replacements of an override controller; null for every other controller.
    virtual const dynamic_array<AnimationClipOverride>* GetAnimationClipOverrideVector() const { return nullptr; }
    // Links the controller to each clip it plays (a clip listed twice twice), so their changes reach it.
    virtual void RegisterAnimationClips();
    virtual AnimationClipVector GetAnimationClipsToRegister() const = 0;

    void NotifyObjectUsers(const MessageIdentifier& message) { m_ObjectUsers.SendMessage(message); }
    UserList& GetObjectUsers() { return m_ObjectUsers; }
    UserList& GetDependencies() { return m_Dependencies; }

    // Users hear of the change, then both lists are emptied on both sides.
    void MainThreadCleanup() override;

    // A controller of one state playing clip index 0 (ids the CRC-32 of the clip's name), with the
    // parameters of constant; null when memory runs out.
    static kelvora::animation::ControllerConstant* BuildCustomController(AnimationClip& clip,
        const kelvora::animation::ControllerConstant& constant, kelvora::memory::Allocator& allocator);
    static void DestroyCustomController(
        kelvora::animation::ControllerConstant* constant, kelvora::memory::Allocator& allocator);

private:
    UserList m_ObjectUsers;
    UserList m_Dependencies;
};

void RegisterClass_RuntimeAnimatorController();
