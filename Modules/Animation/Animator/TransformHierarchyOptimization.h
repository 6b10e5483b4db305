#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

struct HumanDescription;
namespace Velto
{
class GameObject;
}

// Switches an Animator's game object between its full bone hierarchy and the optimised one, in
// which the Animator keeps the skeleton pose itself: only the root, the exposed transforms and the
// objects carrying components of their own (with their ancestors) stay; skinned meshes lose their
// bones and skin from the Animator. Both do nothing unless the game object has an Animator with a
// valid avatar, in the other mode.
void OptimizeTransformHierarchy(Velto::GameObject& gameObject, const VeltoStr* exposedTransforms, unsigned count);
// Recreates the bones missing below the avatar root at the avatar's skeleton pose and gives the
// skinned meshes their bones back.
void DeoptimizeTransformHierarchy(Velto::GameObject& gameObject);
// Destroys every object of the hierarchy that nothing keeps: components besides the transform, a
// description's human and root-motion bones, the paths (from the root), the skinned meshes' bones
// when asked; every ancestor of a kept transform is kept, and so is the root.
void RemoveUnnecessaryTransforms(Velto::GameObject& gameObject, const HumanDescription* description,
    const VeltoStr* paths, unsigned count, bool keepSkinnedMeshBones);
