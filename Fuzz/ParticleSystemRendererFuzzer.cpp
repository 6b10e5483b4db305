// A particle system renderer read from outside bytes, awakened beside meshes like the game-data
// builder's, and a camera's geometry scheduled and drawn for particles the input gives. Input: one
// control byte (its low two bits modulo 3 the reader: the streamed readers in either byte order or
// the safe reader over the class's own type tree; bit 2 whether quads are native; bit 3 an
// orthographic camera; bits 4 and 5 the meshes put in the first two slots: none, a square, a
// square and a strip, a mesh of 40,000 vertices), then the renderer behind a 16-bit big-endian
// length, then up to 256 particles of 40 bytes each (position, velocity, size, rotation, colour,
// seed, age). No input may crash, hang or write outside the chunk the device gives its jobs.
#include "Fuzz/FuzzSupport.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemGeometryJob.h"
#include "Modules/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Scene/BatchInstanceData.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <cstring>
#include <vector>

namespace
{
const size_t kFuzzParticleBytes = 40;
const size_t kMaxFuzzRendererParticles = 256;

RecordingGfxDevice& ParticleRendererFuzzDevice()
{
    static RecordingGfxDevice* s_Device = []
    {
        RecordingGfxDevice* device = new RecordingGfxDevice();
        SetGfxDevice(device);
        return device;
    }();
    return *s_Device;
}

Mesh* MakeRendererFuzzMesh(int kind, std::vector<Object*>& made)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(kClassIDMesh, 0, kMemBaseObject, kCreateObjectDefault));
    made.push_back(mesh);
    const unsigned count = kind == 2 ? 40000u : 4u;
    std::vector<Vector3f> positions(count);
    for (unsigned v = 0; v < count; ++v)
        positions[v] = Vector3f(float(v & 1), float((v >> 1) & 1), 0.0f);
    mesh->SetVertices(positions.data(), count);
    const Vector2f uv[4] = { Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1), Vector2f(1, 1) };
    if (count == 4)
        mesh->SetUv(0, uv, 4);
    static const uint16_t kSquare[] = { 0, 1, 2, 2, 1, 3 };
    static const uint16_t kStrip[] = { 0, 1, 2, 3 };
    if (kind == 1)
        mesh->SetIndices(kStrip, 4, 0, kPrimitiveTriangleStrip);
    else
        mesh->SetIndices(kSquare, 6, 0, kPrimitiveTriangles);
    return mesh;
}

template<class T>
T TakeValue(FuzzInput& input)
{
    uint8_t bytes[sizeof(T)];
    for (uint8_t& byte : bytes)
        byte = input.TakeByte();
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

void SetFuzzParticles(ParticleSystem& system, FuzzInput& input)
{
    std::vector<ParticleSystemParticle> records;
    while (input.RestSize() >= kFuzzParticleBytes && records.size() < kMaxFuzzRendererParticles)
    {
        ParticleSystemParticle record = {};
        record.position = TakeValue<Vector3f>(input);
        record.velocity = TakeValue<Vector3f>(input);
        record.size = TakeValue<float>(input);
        record.rotation.z = TakeValue<float>(input);
        record.color = TakeValue<ColorRGBA32>(input);
        record.randomSeed = TakeValue<uint32_t>(input);
        record.startLifetime = 10.0f;
        record.lifetime = 10.0f - float(input.TakeByte() % 10);
        record.axisOfRotation = Vector3f(float(input.TakeByte()), float(input.TakeByte()), float(input.TakeByte()));
        records.push_back(record);
    }
    system.SetParticlesExternal(records.data(), static_cast<int>(records.size()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    RecordingGfxDevice& device = ParticleRendererFuzzDevice();
    FuzzInput input(data, size);
    const uint8_t control = input.TakeByte();
    const int form = (control & 3) % kFuzzFormCount;
    GetGraphicsCaps().hasNativeQuads = (control & 4) != 0;

    std::vector<Object*> made;
    Velto::GameObject& gameObject = MakeActiveGameObject(Vector3f(0, 0, 5));
    ParticleSystem* system = static_cast<ParticleSystem*>(
        Object::Produce(kClassIDParticleSystem, 0, kMemBaseObject, kCreateObjectDefault));
    system->Reset();
    gameObject.AddComponentInternal(system);
    made.push_back(system);
    ParticleSystemRenderer* renderer
        = VELTO_NEW(ParticleSystemRenderer, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(renderer);
    const size_t length = input.TakeLength16();
    FuzzReadObjectInForm(*renderer, form, input.Rest(), length);
    for (size_t i = 0; i < length; ++i)
        input.TakeByte();
    renderer->CheckConsistency();
    gameObject.AddComponentInternal(renderer);
    made.push_back(renderer);
    const int meshes = (control >> 4) & 3;
    if (meshes != 0)
    {
        renderer->SetMeshReference(0, PPtr<Mesh>(MakeRendererFuzzMesh(meshes == 3 ? 2 : 0, made)));
        if (meshes == 2)
            renderer->SetMeshReference(1, PPtr<Mesh>(MakeRendererFuzzMesh(1, made)));
    }
    renderer->AwakeFromLoad(kDidLoadFromDisk);
    SetFuzzParticles(*system, input);

    Velto::GameObject& cameraObject = MakeActiveGameObject(Vector3f(0, 0, -10));
    Camera* camera = static_cast<Camera*>(Object::Produce(kClassIDCamera, 0, kMemBaseObject, kCreateObjectDefault));
    camera->Reset();
    cameraObject.AddComponentInternal(camera);
    camera->SetOrthographic((control & 8) != 0);

    const ChannelAssigns channels;
    const int storedMode = renderer->GetRenderMode();
    for (int mode : { storedMode, 0, 1, 2, 3, 4 })
    {
        renderer->SetRenderMode(mode);
        BaseRenderer* list = renderer;
        ParticleSystemGeometryJob::ScheduleJobs(&list, 1, camera);
        BatchInstanceData instance = { Matrix4x4f::identity, renderer, -1, 0, 0 };
        const RenderMultipleMeshData batch = { &instance, 1, false };
        renderer->RenderMultiple(batch, channels);
        // The next mode is geometry of a new frame.
        device.SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
    }
    device.ClearCalls();

    RemoveComponentFromGameObjectInternal(*camera);
    DestroySingleObject(camera);
    for (size_t i = made.size(); i-- > 0;)
    {
        if (made[i]->IsDerivedFrom(kClassIDComponent))
            RemoveComponentFromGameObjectInternal(*static_cast<Velto::Component*>(made[i]));
        DestroySingleObject(made[i]);
    }
    for (Velto::GameObject* holder : { &gameObject, &cameraObject })
    {
        Velto::Transform* transform = holder->QueryComponentTransform();
        RemoveComponentFromGameObjectInternal(*transform);
        DestroySingleObject(transform);
        DestroySingleObject(holder);
    }
    return 0;
}
