#pragma once

#include "Runtime/Core/Interfaces/IAnimationBinding.h"

// Lets clips swap a renderer's material references: object-reference curves on
// "m_Materials.Array.data[i]".
class RendererAnimationBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const VeltoEngine::Animation::BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const VeltoEngine::Animation::BoundCurve&, float) const override { }
    void SetPPtrValue(const VeltoEngine::Animation::BoundCurve& bound, int instanceID) const override;
    int GetPPtrValue(const VeltoEngine::Animation::BoundCurve& bound) const override;
    int GenerateBinding(
        const VeltoStr& attribute, bool isPPtrCurve, VeltoEngine::Animation::GenericBinding& binding) const override;
    int BindValue(Object& target, const VeltoEngine::Animation::GenericBinding& binding,
        VeltoEngine::Animation::BoundCurve& bound) const override;
};

// Lets clips drive material properties of one renderer through its own property overrides:
// float curves on "material.<name>" or "material.<name>.<r|g|b|a|x|y|z|w>".
class RendererMaterialAnimationBinding final : public IAnimationBinding
{
public:
    enum Kind
    {
        kVectorComponent = 0,
        kColorComponent = 1,
        kFloatProperty = 2,
        kUnusedKind = 3
    };

    float GetFloatValue(const VeltoEngine::Animation::BoundCurve& bound) const override;
    void SetFloatValue(const VeltoEngine::Animation::BoundCurve& bound, float value) const override;
    void SetPPtrValue(const VeltoEngine::Animation::BoundCurve&, int) const override { }
    int GetPPtrValue(const VeltoEngine::Animation::BoundCurve&) const override { return 0; }
    int GenerateBinding(
        const VeltoStr& attribute, bool isPPtrCurve, VeltoEngine::Animation::GenericBinding& binding) const override;
    int BindValue(Object& target, const VeltoEngine::Animation::GenericBinding& binding,
        VeltoEngine::Animation::BoundCurve& bound) const override;

    // The parts of a bound curve's data word.
    static int KindOf(uint32_t word) { return static_cast<int>(word >> 30); }
    static int ComponentOf(uint32_t word) { return static_cast<int>((word >> 28) & 3); }
};

// The data word a bound curve keeps (in its target pointer's room).
uint32_t GetRendererBindingWord(const VeltoEngine::Animation::BoundCurve& bound);

// Registers both bindings with the animation module when it exists; without it nothing happens.
void InitializeRendererAnimationBindingInterface();
void CleanupRendererAnimationBindingInterface();
