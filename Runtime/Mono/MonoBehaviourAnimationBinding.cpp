#include "Runtime/Mono/MonoBehaviourAnimationBinding.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Interfaces/IAnimation.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <cstring>

namespace
{
const int kBoolValueType = 100001;
const int kMonoBehaviourEnabledBinding = 24;
MonoBehaviourPropertyBinding* s_Binding = nullptr;
} // namespace

float MonoBehaviourPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    return static_cast<MonoBehaviour*>(bound.targetObject)->GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    static_cast<MonoBehaviour*>(bound.targetObject)->SetEnabled(value > 0.001f || value < -0.001f);
}

bool MonoBehaviourPropertyBinding::GenerateBinding(const char* attribute, bool pptrCurve, GenericBinding&) const
{
    return strcmp(attribute, "m_Enabled") == 0 && !pptrCurve;
}

ClassIDType MonoBehaviourPropertyBinding::BindValue(Object&, const GenericBinding&, BoundCurve&) const
{
    return kBoolValueType;
}

void InitializeMonoBehaviourAnimationBindingInterface()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || s_Binding != nullptr)
        return;
    s_Binding = VELTO_NEW(MonoBehaviourPropertyBinding, kMemScriptManager)();
    animation->RegisterIAnimationBinding(kClassIDMonoBehaviour, kMonoBehaviourEnabledBinding, s_Binding);
}

void CleanupMonoBehaviourAnimationBindingInterface()
{
    VELTO_DELETE(s_Binding, kMemScriptManager);
}
