// The internal calls of the particle system's module types: each reads or writes one module field.
#include "ParticleSystemBindings.gen.h"

#include "Modules/ParticleSystem/ParticleSystemBindingSupport.h"
#include "Modules/ParticleSystem/ParticleSystemScriptingTypes.h"

#include <algorithm>

// Getters read without waiting for the update and give a zero value for a missing system; setters
// skip a missing system, wait for the update, write, and take the system off the procedural path.
#define PARTICLE_MODULE_VALUE(Type, Member, ValueType, Read, Write)                                                    \
    ValueType ParticleSystem_##Type##_CUSTOM_Get##Member(ScriptParticleSystem self)                                    \
    {                                                                                                                  \
        ParticleSystem* system = self.GetPtr();                                                                        \
        return system != nullptr ? static_cast<ValueType>(Read) : ValueType();                                         \
    }                                                                                                                  \
    void ParticleSystem_##Type##_CUSTOM_Set##Member(ScriptParticleSystem self, ValueType value)                        \
    {                                                                                                                  \
        if (ParticleSystem* system = BeginModuleWrite(self))                                                           \
        {                                                                                                              \
            Write;                                                                                                     \
            EndModuleWrite(*system);                                                                                   \
        }                                                                                                              \
    }
#define PARTICLE_MODULE_FIELD(Type, Member, ValueType, Module, Field)                                                  \
    PARTICLE_MODULE_VALUE(Type, Member, ValueType, system->Module().Field, system->Module().Field = value)
#define PARTICLE_MODULE_ENABLED(Type, Module)                                                                          \
    PARTICLE_MODULE_VALUE(Type, Enabled, bool, system->Module().GetEnabled(), system->Module().SetEnabled(value))

// A curve or gradient that names a managed curve or gradient it does not give raises and changes nothing.
#define PARTICLE_MODULE_CONVERTED(Type, Member, MonoType, Module, Field, Read, Write, Missing)                         \
    void ParticleSystem_##Type##_CUSTOM_Get##Member(ScriptParticleSystem self, MonoType& value)                        \
    {                                                                                                                  \
        if (ParticleSystem* system = self.GetPtr())                                                                    \
            Read(system->Module().Field, value);                                                                       \
    }                                                                                                                  \
    void ParticleSystem_##Type##_CUSTOM_Set##Member(ScriptParticleSystem self, const MonoType& value)                  \
    {                                                                                                                  \
        ParticleSystem* system = BeginModuleWrite(self);                                                               \
        if (system == nullptr)                                                                                         \
            return;                                                                                                    \
        if (Write(value, system->Module().Field))                                                                      \
            EndModuleWrite(*system);                                                                                   \
        else                                                                                                           \
            Scripting::RaiseNullException(Missing);                                                                    \
    }
#define PARTICLE_MODULE_CURVE(Type, Member, Module, Field)                                                             \
    PARTICLE_MODULE_CONVERTED(Type, Member, MonoMinMaxCurve, Module, Field, ReadCurveForScript, WriteCurveFromScript,  \
        "The curve's mode needs an AnimationCurve")
#define PARTICLE_MODULE_GRADIENT(Type, Member, Module, Field)                                                          \
    PARTICLE_MODULE_CONVERTED(Type, Member, MonoMinMaxGradient, Module, Field, ReadGradientForScript,                  \
        WriteGradientFromScript, "The gradient's mode needs a Gradient")

// Vector members travel by reference; a missing system reads as the zero vector.
#define PARTICLE_MODULE_VECTOR(Type, Member, VectorType, Read, Write)                                                  \
    void ParticleSystem_##Type##_CUSTOM_INTERNAL_CALL_Get##Member(ScriptParticleSystem self, VectorType& value)        \
    {                                                                                                                  \
        ParticleSystem* system = self.GetPtr();                                                                        \
        value = VectorType();                                                                                          \
        if (system != nullptr)                                                                                         \
            Read;                                                                                                      \
    }                                                                                                                  \
    void ParticleSystem_##Type##_CUSTOM_INTERNAL_CALL_Set##Member(ScriptParticleSystem self, const VectorType& value)  \
    {                                                                                                                  \
        if (ParticleSystem* system = BeginModuleWrite(self))                                                           \
        {                                                                                                              \
            Write;                                                                                                     \
            EndModuleWrite(*system);                                                                                   \
        }                                                                                                              \
    }
#define PARTICLE_MODULE_RANGE(Type, Module)                                                                            \
    PARTICLE_MODULE_VECTOR(Type, Range, Vector2fIcall,                                                                 \
        (value.x = system->Module().range.x, value.y = system->Module().range.y),                                      \
        system->Module().range = Vector2f(value.x, value.y))

// The modules with a curve per axis; the z curve of the rotation modules is their one curve.
#define PARTICLE_MODULE_AXES(Type, Module, ZField)                                                                     \
    PARTICLE_MODULE_ENABLED(Type, Module)                                                                              \
    PARTICLE_MODULE_CURVE(Type, X, Module, x)                                                                          \
    PARTICLE_MODULE_CURVE(Type, Y, Module, y)                                                                          \
    PARTICLE_MODULE_CURVE(Type, Z, Module, ZField)

// References are stored as the wrapper's instance id, unverified; reading resolves the id again.
#define PARTICLE_MODULE_OBJECT(Type, Member, NativeClass, Module, Field)                                               \
    MonoObject* ParticleSystem_##Type##_CUSTOM_Get##Member(ScriptParticleSystem self)                                  \
    {                                                                                                                  \
        ParticleSystem* system = self.GetPtr();                                                                        \
        return system != nullptr ? ScriptingWrapperOf(system->Module().Field) : nullptr;                               \
    }                                                                                                                  \
    void ParticleSystem_##Type##_CUSTOM_Set##Member(                                                                   \
        ScriptParticleSystem self, ReadOnlyScriptingObjectOfType<NativeClass> value)                                   \
    {                                                                                                                  \
        if (ParticleSystem* system = BeginModuleWrite(self))                                                           \
        {                                                                                                              \
            system->Module().Field = PPtr<NativeClass>(value);                                                         \
            EndModuleWrite(*system);                                                                                   \
        }                                                                                                              \
    }

// Emission.
PARTICLE_MODULE_ENABLED(EmissionModule, GetEmissionModule)
PARTICLE_MODULE_FIELD(EmissionModule, Type, int, GetEmissionModule, GetEmissionData().type)
PARTICLE_MODULE_CURVE(EmissionModule, Rate, GetEmissionModule, GetEmissionData().rate)

int ParticleSystem_EmissionModule_CUSTOM_GetBurstCount(ScriptParticleSystem self)
{
    ParticleSystem* system = self.GetPtr();
    return system != nullptr ? system->GetEmissionModule().GetEmissionDataRef().burstCount : 0;
}

int ParticleSystem_EmissionModule_CUSTOM_GetBursts(ScriptParticleSystem self, MonoArray* bursts)
{
    ParticleSystem* system = self.GetPtr();
    if (system == nullptr)
        return 0;
    const ParticleSystemEmissionData& data = system->GetEmissionModule().GetEmissionDataRef();
    const int count = std::min<int>(ScriptingArrayCount(bursts), data.burstCount);
    MonoBurst* out = ScriptingArrayRecords<MonoBurst>(bursts);
    for (int i = 0; i < count; ++i)
        out[i] = MonoBurst { data.burstTime[i], data.burstParticleCount[i], data.burstParticleMaxCount[i] };
    return count;
}

void ParticleSystem_EmissionModule_CUSTOM_SetBursts(ScriptParticleSystem self, MonoArray* bursts, int size)
{
    if (self.GetPtr() == nullptr)
        return;
    const int count
        = std::min<int>(ClampToArray(size, ScriptingArrayCount(bursts)), ParticleSystemEmissionData::kMaxNumBursts);
    ParticleSystem* system = SyncedSystem(self);
    if (system == nullptr)
        return;
    ParticleSystemEmissionData& data = system->GetEmissionModule().GetEmissionData();
    const MonoBurst* in = ScriptingArrayRecords<MonoBurst>(bursts);
    for (int i = 0; i < count; ++i)
    {
        data.burstTime[i] = in[i].time;
        data.burstParticleCount[i] = in[i].minCount;
        data.burstParticleMaxCount[i] = in[i].maxCount;
    }
    data.burstCount = static_cast<std::uint8_t>(count);
    EndModuleWrite(*system);
}

// Shape.
PARTICLE_MODULE_ENABLED(ShapeModule, GetShapeModule)
PARTICLE_MODULE_FIELD(ShapeModule, ShapeType, int, GetShapeModule, type)
PARTICLE_MODULE_FIELD(ShapeModule, RandomDirection, bool, GetShapeModule, randomDirection)
PARTICLE_MODULE_FIELD(ShapeModule, Radius, float, GetShapeModule, radius)
PARTICLE_MODULE_FIELD(ShapeModule, Angle, float, GetShapeModule, angle)
PARTICLE_MODULE_FIELD(ShapeModule, Length, float, GetShapeModule, length)
PARTICLE_MODULE_VECTOR(ShapeModule, Box, Vector3f,
    value = Vector3f(system->GetShapeModule().boxX, system->GetShapeModule().boxY, system->GetShapeModule().boxZ),
    (system->GetShapeModule().boxX = value.x, system->GetShapeModule().boxY = value.y,
        system->GetShapeModule().boxZ = value.z))
PARTICLE_MODULE_FIELD(ShapeModule, MeshShapeType, int, GetShapeModule, placementMode)
PARTICLE_MODULE_OBJECT(ShapeModule, Mesh, Mesh, GetShapeModule, mesh)
PARTICLE_MODULE_OBJECT(ShapeModule, MeshRenderer, MeshRenderer, GetShapeModule, meshRenderer)
PARTICLE_MODULE_OBJECT(ShapeModule, SkinnedMeshRenderer, SkinnedMeshRenderer, GetShapeModule, skinnedMeshRenderer)
PARTICLE_MODULE_FIELD(ShapeModule, UseMeshMaterialIndex, bool, GetShapeModule, useMeshMaterialIndex)
PARTICLE_MODULE_FIELD(ShapeModule, MeshMaterialIndex, int, GetShapeModule, meshMaterialIndex)
PARTICLE_MODULE_FIELD(ShapeModule, UseMeshColors, bool, GetShapeModule, useMeshColors)
PARTICLE_MODULE_FIELD(ShapeModule, NormalOffset, float, GetShapeModule, meshNormalOffset)
PARTICLE_MODULE_FIELD(ShapeModule, Arc, float, GetShapeModule, arc)

// Velocity over lifetime.
PARTICLE_MODULE_AXES(VelocityOverLifetimeModule, GetVelocityModule, z)
PARTICLE_MODULE_FIELD(VelocityOverLifetimeModule, WorldSpace, bool, GetVelocityModule, inWorldSpace)

// Limit velocity over lifetime.
PARTICLE_MODULE_AXES(LimitVelocityOverLifetimeModule, GetClampVelocityModule, z)
PARTICLE_MODULE_CURVE(LimitVelocityOverLifetimeModule, Magnitude, GetClampVelocityModule, magnitude)
PARTICLE_MODULE_FIELD(LimitVelocityOverLifetimeModule, Dampen, float, GetClampVelocityModule, dampen)
PARTICLE_MODULE_FIELD(LimitVelocityOverLifetimeModule, SeparateAxes, bool, GetClampVelocityModule, separateAxis)
PARTICLE_MODULE_FIELD(LimitVelocityOverLifetimeModule, WorldSpace, bool, GetClampVelocityModule, inWorldSpace)

// Inherit velocity.
PARTICLE_MODULE_ENABLED(InheritVelocityModule, GetInheritVelocityModule)
PARTICLE_MODULE_FIELD(InheritVelocityModule, Mode, int, GetInheritVelocityModule, mode)
PARTICLE_MODULE_CURVE(InheritVelocityModule, Curve, GetInheritVelocityModule, curve)

// Force over lifetime.
PARTICLE_MODULE_AXES(ForceOverLifetimeModule, GetForceModule, z)
PARTICLE_MODULE_FIELD(ForceOverLifetimeModule, WorldSpace, bool, GetForceModule, inWorldSpace)
PARTICLE_MODULE_FIELD(ForceOverLifetimeModule, Randomized, bool, GetForceModule, randomizePerFrame)

// Colour.
PARTICLE_MODULE_ENABLED(ColorOverLifetimeModule, GetColorModule)
PARTICLE_MODULE_GRADIENT(ColorOverLifetimeModule, Color, GetColorModule, gradient)
PARTICLE_MODULE_ENABLED(ColorBySpeedModule, GetColorBySpeedModule)
PARTICLE_MODULE_GRADIENT(ColorBySpeedModule, Color, GetColorBySpeedModule, gradient)
PARTICLE_MODULE_RANGE(ColorBySpeedModule, GetColorBySpeedModule)

// Size.
PARTICLE_MODULE_ENABLED(SizeOverLifetimeModule, GetSizeModule)
PARTICLE_MODULE_CURVE(SizeOverLifetimeModule, Size, GetSizeModule, curve)
PARTICLE_MODULE_ENABLED(SizeBySpeedModule, GetSizeBySpeedModule)
PARTICLE_MODULE_CURVE(SizeBySpeedModule, Size, GetSizeBySpeedModule, curve)
PARTICLE_MODULE_RANGE(SizeBySpeedModule, GetSizeBySpeedModule)

// Rotation.
PARTICLE_MODULE_AXES(RotationOverLifetimeModule, GetRotationModule, curve)
PARTICLE_MODULE_FIELD(RotationOverLifetimeModule, SeparateAxes, bool, GetRotationModule, separateAxes)
PARTICLE_MODULE_AXES(RotationBySpeedModule, GetRotationBySpeedModule, curve)
PARTICLE_MODULE_FIELD(RotationBySpeedModule, SeparateAxes, bool, GetRotationBySpeedModule, separateAxes)
PARTICLE_MODULE_RANGE(RotationBySpeedModule, GetRotationBySpeedModule)

// External forces.
PARTICLE_MODULE_ENABLED(ExternalForcesModule, GetExternalForcesModule)
PARTICLE_MODULE_FIELD(ExternalForcesModule, Multiplier, float, GetExternalForcesModule, multiplier)

// Collision.
PARTICLE_MODULE_ENABLED(CollisionModule, GetCollisionModule)
PARTICLE_MODULE_FIELD(CollisionModule, Type, int, GetCollisionModule, type)
PARTICLE_MODULE_FIELD(CollisionModule, Mode, int, GetCollisionModule, collisionMode)
PARTICLE_MODULE_CURVE(CollisionModule, Dampen, GetCollisionModule, dampen)
PARTICLE_MODULE_CURVE(CollisionModule, Bounce, GetCollisionModule, bounce)
PARTICLE_MODULE_CURVE(CollisionModule, EnergyLoss, GetCollisionModule, energyLossOnCollision)
PARTICLE_MODULE_FIELD(CollisionModule, MinKillSpeed, float, GetCollisionModule, minKillSpeed)
PARTICLE_MODULE_VALUE(CollisionModule, CollidesWith, int, system->GetCollisionModule().collidesWith.m_Bits,
    system->GetCollisionModule().collidesWith.m_Bits = static_cast<std::uint32_t>(value))
PARTICLE_MODULE_FIELD(CollisionModule, EnableDynamicColliders, bool, GetCollisionModule, collidesWithDynamic)
PARTICLE_MODULE_FIELD(CollisionModule, EnableInteriorCollisions, bool, GetCollisionModule, interiorCollisions)
PARTICLE_MODULE_FIELD(CollisionModule, MaxCollisionShapes, int, GetCollisionModule, maxCollisionShapes)
PARTICLE_MODULE_FIELD(CollisionModule, Quality, int, GetCollisionModule, quality)
PARTICLE_MODULE_FIELD(CollisionModule, VoxelSize, float, GetCollisionModule, voxelSize)
PARTICLE_MODULE_FIELD(CollisionModule, RadiusScale, float, GetCollisionModule, radiusScale)
PARTICLE_MODULE_FIELD(CollisionModule, UsesCollisionMessages, bool, GetCollisionModule, collisionMessages)

namespace
{
int ClampPlaneIndex(int index)
{
    return std::min<int>(std::max(index, 0), CollisionModule::kMaxNumPrimitives - 1);
}
} // namespace

// The plane calls raise for a missing system, unlike the other module calls.
void ParticleSystem_CollisionModule_CUSTOM_SetPlane(
    ScriptParticleSystem self, int index, ReadOnlyScriptingObjectOfType<Velto::Transform> transform)
{
    if (ParticleSystem* system = SyncedSystem(self))
    {
        system->GetCollisionModule().planes[ClampPlaneIndex(index)] = PPtr<Velto::Transform>(transform);
        EndModuleWrite(*system);
    }
}

MonoObject* ParticleSystem_CollisionModule_CUSTOM_GetPlane(ScriptParticleSystem self, int index)
{
    ParticleSystem* system = self.GetReference();
    return system != nullptr ? ScriptingWrapperOf(system->GetCollisionModule().planes[ClampPlaneIndex(index)])
                             : nullptr;
}

int ParticleSystem_CollisionModule_CUSTOM_GetMaxPlaneCount(ScriptParticleSystem)
{
    return CollisionModule::kMaxNumPrimitives;
}

// Sub-emitters: two slots per list. An index other than 0 or 1 names no slot: it writes nothing
// and reads null. Setting a sub-emitter leaves the procedural path alone.
namespace
{
PPtr<ParticleSystem>* SubEmitterSlot(PPtr<ParticleSystem>& first, PPtr<ParticleSystem>& second, int index)
{
    return index == 0 ? &first : index == 1 ? &second : nullptr;
}
} // namespace

#define PARTICLE_SUB_EMITTER_CALLS(Member, First, Second)                                                              \
    void ParticleSystem_SubEmittersModule_CUSTOM_Set##Member(                                                          \
        ScriptParticleSystem self, int index, ScriptParticleSystem subEmitter)                                         \
    {                                                                                                                  \
        if (ParticleSystem* system = SyncedSystem(self))                                                               \
        {                                                                                                              \
            SubModule& module = system->GetSubModule();                                                                \
            if (PPtr<ParticleSystem>* slot = SubEmitterSlot(module.First, module.Second, index))                       \
                *slot = PPtr<ParticleSystem>(subEmitter);                                                              \
        }                                                                                                              \
    }                                                                                                                  \
    MonoObject* ParticleSystem_SubEmittersModule_CUSTOM_Get##Member(ScriptParticleSystem self, int index)              \
    {                                                                                                                  \
        ParticleSystem* system = self.GetReference();                                                                  \
        if (system == nullptr)                                                                                         \
            return nullptr;                                                                                            \
        SubModule& module = system->GetSubModule();                                                                    \
        PPtr<ParticleSystem>* slot = SubEmitterSlot(module.First, module.Second, index);                               \
        return slot != nullptr ? ScriptingWrapperOf(*slot) : nullptr;                                                  \
    }

PARTICLE_MODULE_ENABLED(SubEmittersModule, GetSubModule)
PARTICLE_SUB_EMITTER_CALLS(Birth, subEmitterBirth, subEmitterBirth1)
PARTICLE_SUB_EMITTER_CALLS(Collision, subEmitterCollision, subEmitterCollision1)
PARTICLE_SUB_EMITTER_CALLS(Death, subEmitterDeath, subEmitterDeath1)

// Texture sheet animation. Tile counts are stored as given; the sheet's users read them as at least 1.
PARTICLE_MODULE_ENABLED(TextureSheetAnimationModule, GetUVModule)
PARTICLE_MODULE_FIELD(TextureSheetAnimationModule, NumTilesX, int, GetUVModule, tilesX)
PARTICLE_MODULE_FIELD(TextureSheetAnimationModule, NumTilesY, int, GetUVModule, tilesY)
PARTICLE_MODULE_FIELD(TextureSheetAnimationModule, AnimationType, int, GetUVModule, animationType)
PARTICLE_MODULE_FIELD(TextureSheetAnimationModule, UseRandomRow, bool, GetUVModule, randomRow)
PARTICLE_MODULE_CURVE(TextureSheetAnimationModule, FrameOverTime, GetUVModule, frameOverTime)
PARTICLE_MODULE_VALUE(TextureSheetAnimationModule, CycleCount, int, system->GetUVModule().cycles,
    system->GetUVModule().cycles = static_cast<float>(value))
PARTICLE_MODULE_FIELD(TextureSheetAnimationModule, RowIndex, int, GetUVModule, rowIndex)
