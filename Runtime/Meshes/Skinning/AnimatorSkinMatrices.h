#pragma once

// Skinning of a mesh whose bones an Animator keeps in its own skeleton pose (an optimised
// hierarchy): the renderer hands its task to this function, which the animation module sets while
// it is initialised and clears at its clean-up. Null means no Animator can drive a skin.
struct CalculateSkinMatricesTask;
typedef void CalculateAnimatorSkinMatricesFunc(CalculateSkinMatricesTask* task);

inline CalculateAnimatorSkinMatricesFunc* gCalculateAnimatorSkinMatricesFunc = nullptr;
