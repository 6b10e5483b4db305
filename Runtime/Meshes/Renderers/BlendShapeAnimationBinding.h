#pragma once

#include "Runtime/Core/Interfaces/IAnimationBinding.h"

// Lets clips drive a skinned mesh renderer's blend-shape weights: float curves on
// "blendShape.<channel name>" bind to the channel of that name in the renderer's mesh, found by the
// name's hash when the clip is bound.
class BlendshapePropertyBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const VeltoEngine::Animation::BoundCurve& bound) const override;
    void SetFloatValue(const VeltoEngine::Animation::BoundCurve& bound, float value) const override;
    void SetPPtrValue(const VeltoEngine::Animation::BoundCurve&, int) const override { }
    int GetPPtrValue(const VeltoEngine::Animation::BoundCurve&) const override { return 0; }
    int GenerateBinding(
        const VeltoStr& attribute, bool isPPtrCurve, VeltoEngine::Animation::GenericBinding& binding) const override;
    int BindValue(Object& target, const VeltoEngine::Animation::GenericBinding& binding,
        VeltoEngine::Animation::BoundCurve& bound) const override;
    VeltoStr SerializedPropertyPathToCurveAttribute(Object& target, const char* path) const override;
    VeltoStr CurveAttributeToSerializedPath(const VeltoEngine::Animation::BoundCurve& bound) const override;
};

// Registers the binding with the animation module for skinned mesh renderers when the module
// exists; without it nothing happens. The clean-up takes it back from the module and frees it.
void InitializeBlendShapeAnimationBindingInterface();
void CleanupBlendShapeAnimationBindingInterface();
