// AnimationCurve, RectOffset and Gradient: managed shells whose first field owns a native value.
#include "GradientBindings.gen.h"
#include "MathBindings.gen.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

namespace
{
template<class N>
void InitShell(const ScriptingObjectWithIntPtrField<N>& self)
{
    if (self.GetPtr() == nullptr)
        self.SetPtr(VELTO_NEW(N, kMemMono)());
}

template<class N>
void CleanupShell(const ScriptingObjectWithIntPtrField<N>& self)
{
    N* value = self.GetPtr();
    self.SetPtr(nullptr);
    VELTO_DELETE(value, kMemMono);
}
} // namespace

void AnimationCurve_CUSTOM_Init(ScriptingObjectWithIntPtrField<AnimationCurve> self)
{
    InitShell(self);
}
void AnimationCurve_CUSTOM_Cleanup(ScriptingObjectWithIntPtrField<AnimationCurve> self)
{
    CleanupShell(self);
}
void RectOffset_CUSTOM_Init(ScriptingObjectWithIntPtrField<RectOffset> self)
{
    InitShell(self);
}
void RectOffset_CUSTOM_Cleanup(ScriptingObjectWithIntPtrField<RectOffset> self)
{
    CleanupShell(self);
}
void Gradient_CUSTOM_Init(ScriptingObjectWithIntPtrField<GradientNEW> self)
{
    InitShell(self);
}
void Gradient_CUSTOM_Cleanup(ScriptingObjectWithIntPtrField<GradientNEW> self)
{
    CleanupShell(self);
}
