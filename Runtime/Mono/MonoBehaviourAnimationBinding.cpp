#include "Runtime/Mono/MonoBehaviourAnimationBinding.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Interfaces/IAnimation.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <cstring>

namespace
{
const int kBoolValueType = 100001;
const int kMonoBehaviourEnabledBinding = 24;
MonoBehaviourPropertyBinding* s_Binding = nullptr;
} // namespace

using VeltoEngine::Animation::BoundCurve;
using VeltoEngine::Animation::GenericBinding;

float MonoBehaviourPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    return static_cast<MonoBehaviour*>(bound.targetObject)->GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    static_cast<MonoBehaviour*>(bound.targetObject)->SetEnabled(value > 0.001f || value < -0.001f);
}

int MonoBehaviourPropertyBinding::GenerateBinding(
    const VeltoStr& attribute, bool pptrCurve, GenericBinding& outputBinding) const
{
    static const char kEnabled[] = "m_Enabled";
    if (pptrCurve || strcmp(attribute.c_str(), kEnabled) != 0)
        return 0;
    outputBinding.attribute = CRCDone(CRCFeed(CRCBegin(), kEnabled, sizeof(kEnabled) - 1));
    return 1;
}

int MonoBehaviourPropertyBinding::BindValue(Object&, const GenericBinding&, BoundCurve&) const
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
