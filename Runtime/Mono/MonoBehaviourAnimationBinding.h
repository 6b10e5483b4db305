#pragma once

#include "Runtime/Core/Interfaces/IAnimationBinding.h"

// Lets animation clips drive the enabled flag of script components.
class MonoBehaviourPropertyBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int) const override { }
    int GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const char* attribute, bool pptrCurve, GenericBinding& outputBinding) const override;
    ClassIDType BindValue(Object& target, const GenericBinding& inputBinding, BoundCurve& bound) const override;
};

// Registers the binding with the animation module when it exists; without it nothing happens.
void InitializeMonoBehaviourAnimationBindingInterface();
void CleanupMonoBehaviourAnimationBindingInterface();
