// The legacy particle components read from outside bytes and run. Input: one control byte (its
// low two bits modulo 3 the reader: the streamed readers in either byte order or the safe reader over the
// class's own type tree; bits 2 and 3 the mesh the mesh emitter is given: none, a square of two
// triangles, a triangle strip of degenerate triangles only, a strip whose first triangles are
// degenerate), then five pieces, each behind a 16-bit big-endian length, read as an ellipsoid
// emitter, a mesh emitter (both with the emitter base's fields), an animator, a world collider and
// a renderer. They are awakened on one active game object, updated three times (the second time
// through a script's step of its own), and the renderer draws in each of its modes and the stored
// one on the recording device, each a frame of its own. No input may crash, hang or read outside its data.
#include "Fuzz/FuzzSupport.h"

#include "Modules/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Modules/ParticlesLegacy/MeshParticleEmitter.h"
#include "Modules/ParticlesLegacy/ParticleAnimator.h"
#include "Modules/ParticlesLegacy/ParticleRenderer.h"
#include "Modules/ParticlesLegacy/WorldParticleCollider.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <vector>

namespace
{
RecordingGfxDevice& LegacyFuzzDevice()
{
    static RecordingGfxDevice* s_Device = []
    {
        RecordingGfxDevice* device = new RecordingGfxDevice();
        SetGfxDevice(device);
        return device;
    }();
    return *s_Device;
}

TimeManager& LegacyFuzzTime()
{
    if (GetManagerPtrFromContext(kTimeManager) == nullptr)
        SetManagerPtrInContext(
            kTimeManager, Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    return *static_cast<TimeManager*>(GetManagerPtrFromContext(kTimeManager));
}

// The mesh emitter's mesh: none, a square of two triangles with normals, a strip of degenerate
// triangles only, or a strip whose first triangles are degenerate.
Mesh* MakeFuzzMesh(int kind, std::vector<Object*>& made)
{
    if (kind == 0)
        return nullptr;
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(kClassIDMesh, 0, kMemBaseObject, kCreateObjectDefault));
    made.push_back(mesh);
    const Vector3f positions[4] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0) };
    const Vector3f normals[4] = { Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1) };
    mesh->SetVertices(positions, 4);
    mesh->SetNormals(normals, 4);
    static const uint16_t kSquare[] = { 0, 1, 2, 0, 2, 3 };
    static const uint16_t kDegenerate[] = { 0, 0, 1, 1, 2, 2 };
    static const uint16_t kLateTriangle[] = { 0, 0, 0, 1, 1, 2, 3 };
    if (kind == 1)
        mesh->SetIndices(kSquare, 6, 0, kPrimitiveTriangles);
    else if (kind == 2)
        mesh->SetIndices(kDegenerate, 6, 0, kPrimitiveTriangleStrip);
    else
        mesh->SetIndices(kLateTriangle, 7, 0, kPrimitiveTriangleStrip);
    return mesh;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    RecordingGfxDevice& device = LegacyFuzzDevice();
    TimeManager& time = LegacyFuzzTime();
    time.SetDeltaTimeHack(0.1f);
    FuzzInput input(data, size);
    const uint8_t control = input.TakeByte();
    const int form = (control & 3) % kFuzzFormCount;

    std::vector<Object*> made;
    Velto::GameObject& gameObject = MakeActiveGameObject(Vector3f(0, 0, 0));
    std::vector<std::vector<uint8_t>> bytes(5);
    for (std::vector<uint8_t>& piece : bytes)
    {
        const size_t length = input.TakeLength16();
        piece.assign(input.Rest(), input.Rest() + length);
        for (size_t i = 0; i < length; ++i)
            input.TakeByte();
    }
    auto read = [&](Object& object, const std::vector<uint8_t>& piece)
    {
        FuzzReadObjectInForm(object, form, piece.data(), piece.size());
        object.CheckConsistency();
    };
    auto make = [&](auto* component, const std::vector<uint8_t>& piece)
    {
        Object::AllocateAndAssignInstanceID(component);
        read(*component, piece);
        gameObject.AddComponentInternal(component);
        made.push_back(component);
        return component;
    };
    EllipsoidParticleEmitter* ellipsoid
        = make(VELTO_NEW(EllipsoidParticleEmitter, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault), bytes[0]);
    MeshParticleEmitter* meshEmitter
        = make(VELTO_NEW(MeshParticleEmitter, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault), bytes[1]);
    make(VELTO_NEW(ParticleAnimator, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault), bytes[2]);
    make(VELTO_NEW(WorldParticleCollider, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault), bytes[3]);
    ParticleRenderer* renderer
        = make(VELTO_NEW(ParticleRenderer, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault), bytes[4]);
    meshEmitter->SetMesh(MakeFuzzMesh((control >> 2) & 3, made));
    for (size_t i = made.size(); i-- > 0;)
        if (made[i]->IsDerivedFrom(kClassIDComponent))
            made[i]->AwakeFromLoad(kDidLoadFromDisk);

    ParticleEmitter::UpdateAllParticleSystems();
    ellipsoid->UpdateParticleSystem(0.05f);
    meshEmitter->UpdateParticleSystem(0.05f);
    ParticleEmitter::UpdateAllParticleSystems();
    renderer->UpdateRenderer();
    const int storedMode = renderer->GetRenderMode();
    const ChannelAssigns channels;
    for (int mode : { 0, 1, 2, 3, 4, 5, storedMode })
    {
        renderer->SetRenderMode(mode);
        renderer->Render(0, channels);
        // Each mode's geometry is a frame of its own: without a frame's end the dynamic buffer
        // keeps every buffer it grew through, input after input.
        device.SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
    }
    device.ClearCalls();

    for (size_t i = made.size(); i-- > 0;)
    {
        if (made[i]->IsDerivedFrom(kClassIDComponent))
            RemoveComponentFromGameObjectInternal(*static_cast<Velto::Component*>(made[i]));
        DestroySingleObject(made[i]);
    }
    Velto::Transform* transform = gameObject.QueryComponentTransform();
    RemoveComponentFromGameObjectInternal(*transform);
    DestroySingleObject(transform);
    DestroySingleObject(&gameObject);
    return 0;
}
