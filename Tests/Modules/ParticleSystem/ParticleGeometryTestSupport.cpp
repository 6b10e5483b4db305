#include "Tests/Modules/ParticleSystem/ParticleGeometryTestSupport.h"

#include "Runtime/Camera/Scene/BatchInstanceData.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

#include <cstring>

void ParticleJobDevice::ScheduleDynamicVBOGeometryJobsInternal(void (*function)(GeometryJobData*),
    GeometryJobInstruction* instructions, unsigned count, GfxPrimitiveType topology, DynamicVBOChunkHandle* handle)
{
    batches.push_back(Batch { topology, std::vector<GeometryJobInstruction>(instructions, instructions + count) });
    if (!holdJobs)
    {
        RecordingGfxDevice::ScheduleDynamicVBOGeometryJobsInternal(function, instructions, count, topology, handle);
        return;
    }
    for (unsigned i = 0; i < count; ++i)
    {
        const GeometryJobInstruction& instruction = instructions[i];
        m_HeldMemory.emplace_back(instruction.vertexStride * instruction.vertexCount + 2 * instruction.indexCount);
        uint8_t* memory = m_HeldMemory.back().data();
        GeometryJobData& data = *instruction.data;
        data.vertexData = instruction.vertexCount != 0 ? memory : nullptr;
        data.indexData
            = instruction.indexCount != 0 ? memory + instruction.vertexStride * instruction.vertexCount : nullptr;
        data.vertexQuantity = instruction.vertexCount;
        data.indexQuantity = instruction.indexCount;
        m_Held.push_back(HeldJob { function, instruction.data });
    }
}

void ParticleJobDevice::RunHeldJobs()
{
    for (const HeldJob& job : m_Held)
        job.function(job.data);
    m_Held.clear();
}

void ParticleGeometryTest::SetUp()
{
    ParticleSystemTest::SetUp();
    m_Cameras.reset(new CameraTestScene(false));
    m_PreviousDevice = GetUncheckedGfxDevice();
    m_Device.reset(new ParticleJobDevice());
    SetGfxDevice(m_Device.get());
    m_HadNativeQuads = GetGraphicsCaps().hasNativeQuads;
    GetGraphicsCaps().hasNativeQuads = false;
}

void ParticleGeometryTest::TearDown()
{
    m_Device->RunHeldJobs();
    GetGraphicsCaps().hasNativeQuads = m_HadNativeQuads;
    SetGfxDevice(m_PreviousDevice);
    m_Device.reset();
    m_Cameras.reset();
    ParticleSystemTest::TearDown();
}

ParticleSystemRenderer& ParticleGeometryTest::MakeRenderedSystem(ParticleSystem*& system)
{
    system = &MakeSystem();
    ParticleSystemRenderer& renderer = Attach<ParticleSystemRenderer>(NodeOf(*system));
    MakeQuiet(*system);
    system->SetSimulationSpace(1);
    return renderer;
}

void ParticleGeometryTest::AddParticle(
    ParticleSystem& system, const Vector3f& position, float size, ColorRGBA32 color, float age)
{
    ParticleSystemParticle record = {};
    record.position = position;
    record.size = size;
    record.color = color;
    record.startLifetime = 100.0f;
    record.lifetime = 100.0f - age;
    system.GetParticles().AddParticles(&record, 1, Vector3f(0, 0, 0));
}

void ParticleGeometryTest::AddParticles(ParticleSystem& system, unsigned count)
{
    ParticleSystemParticle record = {};
    record.position = Vector3f(0, 0, 5);
    record.size = 0.1f;
    record.color = ColorRGBA32(255, 255, 255, 255);
    record.startLifetime = record.lifetime = 10.0f;
    std::vector<ParticleSystemParticle> records(count, record);
    system.GetParticles().AddParticles(records.data(), count, Vector3f(0, 0, 0));
}

Camera& ParticleGeometryTest::MakeOrthographicCamera(float viewWidth)
{
    Camera& camera = m_Cameras->MakeCamera("camera");
    m_Cameras->SetTargetSize(camera, 100, 100);
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(viewWidth * 0.5f);
    camera.SetAspect(1.0f);
    return camera;
}

Camera& ParticleGeometryTest::MakePerspectiveCamera(float farClip, float fieldOfView)
{
    Camera& camera = m_Cameras->MakeCamera("camera");
    m_Cameras->SetTargetSize(camera, 100, 100);
    camera.SetOrthographic(false);
    camera.SetFar(farClip);
    camera.SetFov(fieldOfView);
    camera.SetAspect(1.0f);
    return camera;
}

void ParticleGeometryTest::ScheduleAndDraw(const std::vector<ParticleSystemRenderer*>& renderers, Camera& camera)
{
    std::vector<BaseRenderer*> list(renderers.begin(), renderers.end());
    ParticleSystemGeometryJob::ScheduleJobs(list.data(), static_cast<unsigned>(list.size()), &camera);
    std::vector<BatchInstanceData> instances;
    for (ParticleSystemRenderer* renderer : renderers)
        instances.push_back(BatchInstanceData { Matrix4x4f::identity, renderer, -1, 0, 0 });
    const RenderMultipleMeshData batch = { instances.data(), static_cast<int32_t>(instances.size()), false };
    renderers.front()->RenderMultiple(batch, ChannelsOf(kParticleBillboardChannels));
}

ParticleBillboardVertex ParticleGeometryTest::DrawnVertex(unsigned v) const
{
    const RecordingGfxDevice::DrawCall& draw = m_Device->GetDraws().back();
    const RecordingGfxDevice::Buffer* buffer = static_cast<const RecordingGfxDevice::Buffer*>(draw.streams[0].buffer);
    const unsigned first = draw.ranges[0].baseVertex + draw.ranges[0].firstVertex;
    ParticleBillboardVertex vertex;
    std::memcpy(&vertex, buffer->bytes.data() + (first + v) * sizeof(vertex), sizeof(vertex));
    return vertex;
}

unsigned ParticleGeometryTest::ScheduledInstructionCount() const
{
    unsigned count = 0;
    for (const ParticleJobDevice::Batch& batch : m_Device->batches)
        count += static_cast<unsigned>(batch.instructions.size());
    return count;
}
