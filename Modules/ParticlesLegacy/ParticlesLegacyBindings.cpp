// The internal calls of the legacy particle emitter, animator and renderer. Setters that the
// managed API documents as clamped lower negative values to 0 silently.
#include "ParticlesLegacyBindings.gen.h"

#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"

#include <algorithm>

namespace
{
typedef ReadOnlyScriptingObjectOfType<ParticleEmitter> EmitterArg;
typedef ReadOnlyScriptingObjectOfType<ParticleAnimator> AnimatorArg;
typedef ReadOnlyScriptingObjectOfType<ParticleRenderer> RendererArg;

// The managed classes the calls make arrays of, looked up on first use.
struct ParticlesLegacyScriptingClasses
{
    MonoClass* particle = nullptr;
};
ParticlesLegacyScriptingClasses* s_ParticlesLegacyClasses = nullptr;

void ClearParticlesLegacyScriptingClasses()
{
    VELTO_DELETE(s_ParticlesLegacyClasses, kMemScriptManager);
    s_ParticlesLegacyClasses = nullptr;
}

const ParticlesLegacyScriptingClasses& GetParticlesLegacyScriptingClasses()
{
    if (s_ParticlesLegacyClasses == nullptr)
    {
        s_ParticlesLegacyClasses = VELTO_NEW(ParticlesLegacyScriptingClasses, kMemScriptManager)();
        s_ParticlesLegacyClasses->particle = OptionalType("VeltoEngine.dll", "VeltoEngine", "Particle");
        SetupModuleScriptingClasses(nullptr, &ClearParticlesLegacyScriptingClasses);
    }
    return *s_ParticlesLegacyClasses;
}

// The elements and length of an array argument; false, with the null-reference exception raised,
// for a null array.
template<class T>
bool ArrayArgument(MonoArray* array, const T*& elements, unsigned& length)
{
    if (array == nullptr)
    {
        Scripting::RaiseNullException("value");
        return false;
    }
    length
        = static_cast<unsigned>(std::min<uintptr_t>(scripting_array_length(array), static_cast<uintptr_t>(0x7FFFFFFF)));
    elements = length != 0 ? Scripting::GetScriptingArrayStart<T>(array) : nullptr;
    return true;
}

float AtLeastZero(float value)
{
    return value < 0.0f ? 0.0f : value;
}
} // namespace

// ---- ParticleEmitter ----

#define VELTO_EMITTER_FIELD(Name, field, Convert)                                                                      \
    float ParticleEmitter_Get_Custom_Prop##Name(EmitterArg self)                                                       \
    {                                                                                                                  \
        ParticleEmitter* emitter = self.GetReference();                                                                \
        return emitter != nullptr ? emitter->field : 0.0f;                                                             \
    }                                                                                                                  \
    void ParticleEmitter_Set_Custom_Prop##Name(EmitterArg self, float value)                                           \
    {                                                                                                                  \
        if (ParticleEmitter* emitter = self.GetReference())                                                            \
            emitter->field = Convert(value);                                                                           \
    }
VELTO_EMITTER_FIELD(MinSize, minSize, AtLeastZero)
VELTO_EMITTER_FIELD(MaxSize, maxSize, AtLeastZero)
VELTO_EMITTER_FIELD(MinEnergy, minEnergy, AtLeastZero)
VELTO_EMITTER_FIELD(MaxEnergy, maxEnergy, AtLeastZero)
VELTO_EMITTER_FIELD(MinEmission, minEmission, AtLeastZero)
VELTO_EMITTER_FIELD(MaxEmission, maxEmission, AtLeastZero)
VELTO_EMITTER_FIELD(RndAngularVelocity, rndAngularVelocity, AtLeastZero)

MonoArray* ParticleEmitter_Get_Custom_PropParticles(EmitterArg self)
{
    ParticleEmitter* emitter = self.GetReference();
    MonoClass* klass = emitter != nullptr ? GetParticlesLegacyScriptingClasses().particle : nullptr;
    if (klass == nullptr)
        return nullptr;
    const int count = static_cast<int>(emitter->GetParticleCount());
    MonoArray* array = scripting_array_new(klass, sizeof(SimpleParticle), count);
    if (array != nullptr && count != 0)
        emitter->ReadParticles(Scripting::GetScriptingArrayStart<SimpleParticle>(array), 0, count);
    return array;
}
void ParticleEmitter_Set_Custom_PropParticles(EmitterArg self, MonoArray* value)
{
    ParticleEmitter* emitter = self.GetReference();
    const SimpleParticle* particles;
    unsigned length;
    if (emitter != nullptr && ArrayArgument(value, particles, length))
        emitter->WriteParticles(particles, length);
}

void ParticleEmitter_CUSTOM_Emit2(EmitterArg self, int count)
{
    ParticleEmitter* emitter = self.GetReference();
    if (emitter == nullptr || count <= 0)
        return;
    emitter->ResetEmitterPos();
    emitter->Emit(static_cast<unsigned>(count), 0.0f);
}

void ParticleEmitter_CUSTOM_Emit3(EmitterArg self, const MonoInternalEmitParticleArguments& args)
{
    if (ParticleEmitter* emitter = self.GetReference())
        emitter->Emit(args.position, args.velocity, args.size, args.energy, ColorRGBA32(args.color), args.rotation,
            args.angularVelocity);
}

// ---- ParticleAnimator ----

MonoArray* ParticleAnimator_Get_Custom_PropColorAnimation(AnimatorArg self)
{
    ParticleAnimator* animator = self.GetReference();
    if (animator == nullptr)
        return nullptr;
    ColorRGBAf colors[ParticleAnimator::kColorKeys];
    animator->GetColorAnimation(colors);
    return CreateScriptingArray(colors, ParticleAnimator::kColorKeys, GetCoreScriptingClasses().color);
}
void ParticleAnimator_Set_Custom_PropColorAnimation(AnimatorArg self, MonoArray* value)
{
    ParticleAnimator* animator = self.GetReference();
    const ColorRGBAf* colors;
    unsigned length;
    if (animator == nullptr || !ArrayArgument(value, colors, length))
        return;
    if (length != ParticleAnimator::kColorKeys)
    {
        Scripting::RaiseMonoException(" Array needs to contain exactly 5 Colors for colorAnimation.");
        return;
    }
    animator->SetColorAnimation(colors);
}

// ---- ParticleRenderer ----

MonoArray* ParticleRenderer_Get_Custom_PropUvTiles(RendererArg self)
{
    ParticleRenderer* renderer = self.GetReference();
    if (renderer == nullptr)
        return nullptr;
    const dynamic_array<Rectf>& frames = renderer->GetUVFrames();
    return CreateScriptingArray(frames.data(), static_cast<int>(frames.size()), GetCoreScriptingClasses().rect);
}
void ParticleRenderer_Set_Custom_PropUvTiles(RendererArg self, MonoArray* value)
{
    ParticleRenderer* renderer = self.GetReference();
    const Rectf* frames;
    unsigned length;
    if (renderer != nullptr && ArrayArgument(value, frames, length))
        renderer->SetUVFrames(frames, length);
}
