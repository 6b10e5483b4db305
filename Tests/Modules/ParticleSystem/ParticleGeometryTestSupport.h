#pragma once

#include "Modules/ParticleSystem/ParticleSystemGeometryJob.h"
#include "Modules/ParticleSystem/ParticleSystemRenderer.h"
#include "Modules/ParticleSystem/ParticleSystemVertexGeneration.h"
#include "Tests/Modules/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <memory>
#include <vector>

// A recording device that also keeps the geometry jobs it is handed: their instructions and
// topology, and, when asked, holds the jobs back (writing into memory of its own) until RunHeldJobs.
class ParticleJobDevice : public RecordingGfxDevice
{
public:
    struct Batch
    {
        GfxPrimitiveType topology;
        std::vector<GeometryJobInstruction> instructions;
    };

    void ScheduleDynamicVBOGeometryJobsInternal(void (*function)(GeometryJobData*),
        GeometryJobInstruction* instructions, unsigned count, GfxPrimitiveType topology,
        DynamicVBOChunkHandle* handle) override;
    // Runs the held jobs; their output stays readable while the device lives.
    void RunHeldJobs();

    std::vector<Batch> batches;
    bool holdJobs = false;

private:
    struct HeldJob
    {
        void (*function)(GeometryJobData*);
        GeometryJobData* data;
    };
    std::vector<HeldJob> m_Held;
    std::vector<std::vector<uint8_t>> m_HeldMemory;
};

// Particle systems with renderers beside a camera, drawn on the job-keeping device. Quads are not
// native unless a test says so.
class ParticleGeometryTest : public ParticleSystemTest
{
public:
    static void AddParticle(ParticleSystem& system, const Vector3f& position, float size,
        ColorRGBA32 color = ColorRGBA32(10, 20, 30, 40), float age = 0.0f);
    // count white particles 0.1 wide at (0, 0, 5).
    static void AddParticles(ParticleSystem& system, unsigned count);

protected:
    void SetUp() override;
    void TearDown() override;

    // A quiet system in world space with a renderer beside it.
    ParticleSystemRenderer& MakeRenderedSystem(ParticleSystem*& system);
    // At the origin, looking along world +z.
    Camera& MakeOrthographicCamera(float viewWidth);
    Camera& MakePerspectiveCamera(float farClip, float fieldOfView);

    // Schedules the renderers' jobs for the camera, then draws them as one batch.
    void ScheduleAndDraw(const std::vector<ParticleSystemRenderer*>& renderers, Camera& camera);
    // Vertex v of the last draw of billboard vertices.
    ParticleBillboardVertex DrawnVertex(unsigned v) const;
    unsigned ScheduledInstructionCount() const;

    std::unique_ptr<CameraTestScene> m_Cameras;
    std::unique_ptr<ParticleJobDevice> m_Device;

private:
    GfxDevice* m_PreviousDevice = nullptr;
    bool m_HadNativeQuads = false;
};
