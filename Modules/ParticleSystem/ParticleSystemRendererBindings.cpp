// The internal calls of the particle renderer and of the collision events scripts read. None of them
// waits for the particle update.
#include "ParticleSystemBindings.gen.h"

#include "Modules/ParticleSystem/ParticleCollisionEvents.h"
#include "Modules/ParticleSystem/ParticleSystemBindingSupport.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"

// The modes are 16-bit fields: a script's value keeps its low 16 bits, and a mode the renderer has
// no generator, key or matrix for then acts as the first.
void ParticleSystemRenderer_Set_Custom_PropRenderMode(
    ReadOnlyScriptingObjectOfType<ParticleSystemRenderer> self, int value)
{
    if (ParticleSystemRenderer* renderer = self.GetReference())
        renderer->SetRenderMode(static_cast<std::uint16_t>(value));
}

void ParticleSystemRenderer_Set_Custom_PropSortMode(
    ReadOnlyScriptingObjectOfType<ParticleSystemRenderer> self, int value)
{
    if (ParticleSystemRenderer* renderer = self.GetReference())
        renderer->SetSortMode(static_cast<std::uint16_t>(value));
}

MonoObject* ParticleSystemRenderer_Get_Custom_PropMesh(ReadOnlyScriptingObjectOfType<ParticleSystemRenderer> self)
{
    ParticleSystemRenderer* renderer = self.GetReference();
    return renderer != nullptr ? ScriptingWrapperOf(renderer->GetMeshReference(0)) : nullptr;
}

void ParticleSystemRenderer_Set_Custom_PropMesh(
    ReadOnlyScriptingObjectOfType<ParticleSystemRenderer> self, ReadOnlyScriptingObjectOfType<Mesh> value)
{
    if (ParticleSystemRenderer* renderer = self.GetReference())
        renderer->SetMesh(PPtr<Mesh>(value));
}

// Collision events name colliders by instance id. Only colliders come back as colliders; the
// component form still wants a component, so a mesh's or material's id never reaches component calls.
namespace
{
MonoObject* WrapperIfDerivedFrom(int instanceID, ClassIDType classID)
{
    Object* object = PPtr<Object>(instanceID);
    if (object == nullptr || !object->IsDerivedFrom(classID))
        return nullptr;
    return Scripting::ScriptingWrapperFor(object);
}
} // namespace

MonoObject* ParticleCollisionEvent_CUSTOM_InstanceIDToCollider(int instanceID)
{
    return WrapperIfDerivedFrom(instanceID, kClassIDCollider);
}

MonoObject* ParticleCollisionEvent_CUSTOM_InstanceIDToColliderComponent(int instanceID)
{
    return WrapperIfDerivedFrom(instanceID, kClassIDComponent);
}

int ParticleSystemExtensionsImpl_CUSTOM_GetSafeCollisionEventSize(ScriptParticleSystem ps)
{
    ParticleSystem* system = ps.GetReference();
    return system != nullptr ? system->GetParticles().collisionEvents.GetCollisionEventCount() : 0;
}

// Copies only the asked game object's events, at most as many as the array holds.
int ParticleSystemExtensionsImpl_CUSTOM_GetCollisionEvents(
    ScriptParticleSystem ps, ReadOnlyScriptingObjectOfType<Velto::GameObject> go, MonoArray* collisionEvents)
{
    ParticleSystem* system = ps.GetReference();
    if (system == nullptr || go.GetReference() == nullptr)
        return 0;
    const int length = ScriptingArrayCount(collisionEvents);
    if (length == 0)
        return 0;
    return system->GetParticles().collisionEvents.GetCollisionEvents(
        go.GetInstanceID(), ScriptingArrayRecords<MonoParticleCollisionEvent>(collisionEvents), length);
}
