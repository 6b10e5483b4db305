#pragma once

class Avatar;
namespace Velto
{
class Component;
}

// What the module interface asks of an Animator about its skeleton: its avatar (null for none) and
// whether it still has its transform hierarchy. The Animator installs the query; without it every
// component counts as an Animator with its hierarchy.
typedef void (*AnimatorSkeletonQuery)(Velto::Component& animator, Avatar*& avatar, bool& hasTransformHierarchy);
void SetAnimatorSkeletonQuery(AnimatorSkeletonQuery query);

// The avatar skeleton node of each path hash, as 16 bits; false when the renderer should skin from
// its own bones: a full hierarchy or no avatar skeleton (silently), or a hash the skeleton lacks
// (logged, with the nodes before it already written).
bool AvatarPathHashesToIndices(const Avatar* avatar, bool hasTransformHierarchy, const unsigned* pathHashes,
    unsigned count, unsigned short* indices);
bool AnimatorPathHashesToIndices(
    Velto::Component& animator, const unsigned* pathHashes, unsigned count, unsigned short* indices);
