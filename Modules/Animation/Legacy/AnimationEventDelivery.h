#pragma once

struct AnimationEvent;
struct AnimatorStateInfo;
struct AnimatorClipInfo;
class AnimationState;
namespace Velto
{
class Component;
}

// Delivers one clip event to every script behaviour on the component's game object that has a method
// of the event's name; false (nothing delivered) when that game object is not active.
bool FireEvent(AnimationEvent& event, Velto::Component& component, AnimationState* state, AnimatorStateInfo* stateInfo,
    AnimatorClipInfo* clipInfo);

// Replaces the delivery to scripts, for hosts without a managed runtime (tools, tests); null puts the
// script delivery back.
typedef bool AnimationEventDelivery(AnimationEvent& event, Velto::Component& component, AnimationState* state,
    AnimatorStateInfo* stateInfo, AnimatorClipInfo* clipInfo);
void SetAnimationEventDelivery(AnimationEventDelivery* delivery);
