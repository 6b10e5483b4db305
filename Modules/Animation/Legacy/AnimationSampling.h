#pragma once

class AnimationClip;
class Object;
namespace Velto
{
class GameObject;
class Transform;
} // namespace Velto

// Poses a game object with one clip at one time, keeping nothing: every curve of the clip is bound
// under the game object's transform on the spot, evaluated at the wrapped time and written. Curves
// that do not bind are skipped without a message. Meant for occasional posing; playback goes through
// the component's cached binding.
void SampleAnimation(Velto::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode);
// Kept for the editor's Euler hints; the player has none to keep.
void SampleEulerHint(Velto::Transform& transform, AnimationClip& clip, float time);

// The Animator, when the game object has one, is asked to pose the object first (with the unwrapped
// time); true means it did and the curves are not written. The Animator installs it; without it the
// curves always are.
typedef bool (*AnimatorSampleFunction)(Object& animator, AnimationClip& clip, float time);
void SetAnimatorSampleFunction(AnimatorSampleFunction function);
AnimatorSampleFunction GetAnimatorSampleFunction();
