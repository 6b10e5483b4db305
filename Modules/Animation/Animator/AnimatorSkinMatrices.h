#pragma once

#include "Modules/Animation/Humanoid/TransformX.h"

#include <cstdint>

class Matrix4x4f;
namespace Velto
{
class Component;
}
struct CalculateSkinMatricesTask;

// Skinning matrices of a mesh whose bones were optimised away, from the Animator's global-space
// skeleton pose: each bone relative to the renderer's root bone (its rotation and translation
// only), times the mesh's bind pose.

// The root bone's inverse with its scale and shear removed; a 3x3 part of |determinant| < 1e-6
// counts as the identity rotation.
math::affineX AnimatorSkinRootInverse(const math::affineX& root);
// Out of range bone or root indices give identity matrices. bindPoses may be null.
void CalculateAnimatorSkinMatrices(const math::affineX* globalPose, uint32_t poseCount,
    const CalculateSkinMatricesTask& task, const Matrix4x4f* bindPoses, Matrix4x4f* out);

// The Animator's side: its global-space pose (count nodes), and the release of a temporary pose the
// getter handed back in toFree. Null until the Animator installs them; without them, or for a
// component that is no Animator, the matrices stay the identity.
typedef const math::affineX* (*AnimatorGlobalPoseGetter)(Velto::Component& animator, uint32_t& count, void*& toFree);
typedef void (*AnimatorGlobalPoseRelease)(void* toFree);
void SetAnimatorGlobalPoseSource(AnimatorGlobalPoseGetter getter, AnimatorGlobalPoseRelease release);

// The function the skinned-mesh renderer calls through gCalculateAnimatorSkinMatricesFunc: fills the
// task's matrices, releases its mesh data and frees it.
void DoCalculateAnimatorSkinMatrices(CalculateSkinMatricesTask* task);
