#pragma once

#include "Runtime/Core/Interfaces/IAnimationBinding.h"

// Lets animation clips drive the enabled flag of script components.
class MonoBehaviourPropertyBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const VeltoEngine::Animation::BoundCurve& bound) const override;
    void SetFloatValue(const VeltoEngine::Animation::BoundCurve& bound, float value) const override;
    void SetPPtrValue(const VeltoEngine::Animation::BoundCurve&, int) const override { }
    int GetPPtrValue(const VeltoEngine::Animation::BoundCurve&) const override { return 0; }
    // Claims the float curve "m_Enabled", whose attribute is the CRC-32 of that name.
    int GenerateBinding(const VeltoStr& attribute, bool pptrCurve,
        VeltoEngine::Animation::GenericBinding& outputBinding) const override;
    int BindValue(Object& target, const VeltoEngine::Animation::GenericBinding& inputBinding,
        VeltoEngine::Animation::BoundCurve& bound) const override;
};

// Registers the binding with the animation module when it exists; without it nothing happens.
void InitializeMonoBehaviourAnimationBindingInterface();
void CleanupMonoBehaviourAnimationBindingInterface();
