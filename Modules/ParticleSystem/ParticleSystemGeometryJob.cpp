#include "Modules/ParticleSystem/ParticleSystemGeometryJob.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemRenderer.h"
#include "Modules/ParticleSystem/ParticleSystemVertexGeneration.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshGeometryData.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const float kDegreesToRadians = 0.017453292f;
const float kCornerNormalScale = 0.70710677f;
const float kDistanceKeyLimit = -1.1920929e-7f;

ParticleSystem* ParticleSystemOfRenderer(const ParticleSystemRenderer& renderer)
{
    if (renderer.GetGameObjectPtr() == nullptr)
        return nullptr;
    return static_cast<ParticleSystem*>(
        renderer.GetGameObject().QueryComponentExactTypeImplementation(kClassIDParticleSystem));
}

// The last holder of the particles, the system or a job, deletes them.
void ReleaseJobParticles(ParticleSystemParticles* particles)
{
    if (__atomic_sub_fetch(&particles->shareCount, 1, __ATOMIC_ACQ_REL) == 0)
        VELTO_DELETE(particles, kMemParticles);
}

bool IsConstantCurve(const MinMaxCurve& curve)
{
    return curve.GetMode() == kMMCScalar;
}

// Whether the modules could leave every particle with the rotation it started with.
bool ModulesKeepRotation(ParticleSystem& system)
{
    const InitialModule& initial = system.GetInitialModule();
    bool keep = !initial.GetEnabled()
        || (IsConstantCurve(initial.startRotation)
            && (!initial.rotation3D
                || (IsConstantCurve(initial.startRotationX) && IsConstantCurve(initial.startRotationY))));
    if (system.GetRotationModule().GetEnabled() || system.GetRotationBySpeedModule().GetEnabled())
        keep = false;
    return keep;
}

bool AllRotationsEqual(const ParticleSystemParticles& particles, std::size_t count)
{
    for (std::size_t i = 1; i < count; ++i)
    {
        if (particles.rotation[i] != particles.rotation[0])
            return false;
        if (particles.uses3DRotation
            && (particles.rotationX[i] != particles.rotationX[0] || particles.rotationY[i] != particles.rotationY[0]))
            return false;
    }
    return true;
}

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > Vector3f::epsilon ? v / length : Vector3f(0, 0, 0);
}

// The main-thread part of a job's parameters: matrices, the camera's size limits and the sheet.
void PrepareForRender(ParticleSystem& system, const ParticleSystemRenderer& renderer, const Camera& camera,
    float farPlaneWorldLength, ParticleSystemTempData& temp)
{
    if (renderer.IsMeshMode())
    {
        for (ParticleSystemParticles* particles : { &system.GetParticles(), &system.GetStagingParticles() })
            if (!particles->usesAxisOfRotation)
                particles->SetUsesAxisOfRotation();
    }
    temp.localToWorld = Matrix4x4f::identity;
    temp.emitterRotation = Matrix4x4f::identity;
    if (Velto::Transform* transform = system.GetGameObject().QueryComponentTransform())
    {
        Matrix4x4f matrix;
        system.UpdateLocalToWorldMatrixAndScales(*transform, matrix);
        if (system.GetSimulationSpace() == 0)
            temp.localToWorld = matrix;
        QuaternionToMatrix(transform->GetRotation(), temp.emitterRotation);
        temp.emitterRotation.SetPosition(Vector3f(0, 0, 0));
    }
    temp.worldToCamera = camera.GetWorldToCameraMatrix();
    temp.perspectiveSizeFactor[0] = temp.perspectiveSizeFactor[1] = 0.0f;
    temp.orthographicSizeFactor[0] = temp.orthographicSizeFactor[1] = 0.0f;
    const float minimum = renderer.GetMinParticleSize();
    const float maximum = renderer.GetMaxParticleSize();
    if (camera.GetOrthographic())
    {
        temp.orthographicSizeFactor[0] = farPlaneWorldLength * minimum;
        temp.orthographicSizeFactor[1] = farPlaneWorldLength * maximum;
    }
    else if (camera.GetFar() != 0.0f)
    {
        temp.perspectiveSizeFactor[0] = -farPlaneWorldLength * minimum / camera.GetFar();
        temp.perspectiveSizeFactor[1] = -farPlaneWorldLength * maximum / camera.GetFar();
    }
    temp.cameraVelocity = camera.GetVelocity();
    temp.emitterScale = system.GetState().emitterScale;
    int tilesX = 1;
    int tilesY = 1;
    system.GetNumTiles(tilesX, tilesY);
    temp.tilesX = static_cast<std::uint16_t>(std::min(tilesX, 0xFFFF));
    temp.tilesY = static_cast<std::uint16_t>(std::min(tilesY, 0x7FFF));
    temp.hasSheetIndex = 0;
    temp.sameRotation = false;
}

ParticleSystemNonIncrementalModules* CopyRenderModules(ParticleSystem& system)
{
    ParticleSystemNonIncrementalModules* modules = VELTO_NEW(ParticleSystemNonIncrementalModules, kMemTempJobAlloc)();
    modules->color = system.GetColorModule();
    modules->colorBySpeed = system.GetColorBySpeedModule();
    modules->size = system.GetSizeModule();
    modules->sizeBySpeed = system.GetSizeBySpeedModule();
    modules->uv = system.GetUVModule();
    return modules;
}

ParticleSystemGeometryJob* CreateJob(unsigned count, bool withSheetIndex)
{
    void* memory = VELTO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ParticleSystemGeometryJob), 16);
    return new (memory) ParticleSystemGeometryJob(count, withSheetIndex);
}

void DestroyJob(ParticleSystemGeometryJob* job)
{
    job->~ParticleSystemGeometryJob();
    VELTO_FREE(kMemTempJobAlloc, job);
}

// Lets go of what a job shares with its system and its meshes, then of the job.
void FinishJob(ParticleSystemGeometryJob* job)
{
    for (unsigned m = 0; m < job->meshData.meshCount; ++m)
        if (MeshGeometryData* data = job->meshData.meshes[m].data)
            data->Release();
    job->meshData.meshCount = 0;
    if (job->particles != nullptr)
        ReleaseJobParticles(job->particles);
    VELTO_DELETE(job->modules, kMemTempJobAlloc);
    DestroyJob(job);
}

void WriteQuadIndices(std::uint16_t* out, unsigned indexCount)
{
    for (unsigned q = 0; q < indexCount / 6; ++q)
    {
        const std::uint16_t v = static_cast<std::uint16_t>(4 * q);
        std::uint16_t* o = out + 6 * q;
        o[0] = v;
        o[1] = static_cast<std::uint16_t>(v + 1);
        o[2] = static_cast<std::uint16_t>(v + 2);
        o[3] = v;
        o[4] = static_cast<std::uint16_t>(v + 2);
        o[5] = static_cast<std::uint16_t>(v + 3);
    }
}

// One camera's jobs of one kind: their instructions and the renderers that draw from their chunk.
struct JobList
{
    dynamic_array<GeometryJobInstruction> instructions { kMemTempAlloc };
    dynamic_array<ParticleSystemRenderer*> renderers { kMemTempAlloc };
    UniqueSmallID fence = 0;
    unsigned vertexBytes = 0;
    unsigned indexBytes = 0;

    void Add(GfxDevice& device, ParticleSystemGeometryJob* job, unsigned stride, unsigned vertices, unsigned indices,
        ParticleSystemRenderer* renderer)
    {
        if (instructions.empty())
            fence = device.GetGeometryJobFences().CreateID();
        GeometryJobInstruction instruction = GeometryJobInstruction {};
        instruction.fence = fence;
        instruction.data = job;
        instruction.vertexStride = stride;
        instruction.vertexCount = vertices;
        instruction.indexCount = indices;
        instructions.push_back(instruction);
        if (renderer != nullptr)
            renderers.push_back(renderer);
    }

    void Schedule(GfxDevice& device, GfxPrimitiveType topology)
    {
        if (instructions.empty())
            return;
        DynamicVBOChunkHandle handle;
        device.ScheduleDynamicVBOGeometryJobsInternal(&ParticleSystemGeometryJob::RenderJob, instructions.data(),
            static_cast<unsigned>(instructions.size()), topology, &handle);
        for (ParticleSystemRenderer* renderer : renderers)
            renderer->GetGeometry().chunkHandle = handle;
        device.PutGeometryJobFence(fence);
    }
};
} // namespace

ParticleSystemParticlesTempData::ParticleSystemParticlesTempData(unsigned count, bool withSheetIndex)
    : color(kMemParticles)
    , size(kMemParticles)
    , sheetIndex(kMemParticles)
{
    color.resize_uninitialized(count);
    size.resize_uninitialized(count);
    if (withSheetIndex)
        sheetIndex.resize_uninitialized(count);
}

ParticleSystemGeometryJob::ParticleSystemGeometryJob(unsigned count, bool withSheetIndex)
    : GeometryJobData { nullptr, nullptr, 0, 0 }
    , tempData()
    , meshData()
    , particlesTempData(count, withSheetIndex)
    , rendererData()
    , particles(nullptr)
    , modules(nullptr)
    , modulesKeepRotation(false)
{
}

bool ParticleSort::CompareValue(const ParticleSort& a, const ParticleSort& b)
{
    return a.target > b.target;
}

void Sort(
    const Matrix4x4f& localToCamera, const Matrix4x4f& cameraToWorld, ParticleSystemParticles& particles, int sortMode)
{
    const std::size_t count = particles.array_size();
    if (count < 2)
        return;
    const Vector3f normal
        = NormalizeOrZero(Vector3f(localToCamera.Get(2, 0), localToCamera.Get(2, 1), localToCamera.Get(2, 2)));
    const float d = -Dot(normal, cameraToWorld.GetPosition());
    dynamic_array<ParticleSort> entries(kMemTempAlloc);
    entries.resize_uninitialized(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        ParticleSort& entry = entries[i];
        entry.index = static_cast<std::uint32_t>(i);
        switch (sortMode)
        {
        case kSSMByDistance:
            entry.key = std::min(Dot(normal, particles.position[i]) + d, kDistanceKeyLimit);
            break;
        case kSSMOldestInFront:
            entry.key = 100.0f - particles.agePercent[i];
            break;
        default:
            entry.key = particles.agePercent[i];
            break;
        }
    }
    std::sort(entries.begin(), entries.end(), &ParticleSort::CompareValue);
    for (std::size_t i = 0; i < count; ++i)
        entries[entries[i].index].target = static_cast<std::uint32_t>(i);
    for (std::size_t i = 0; i < count; ++i)
    {
        while (entries[i].target != i)
        {
            const std::size_t t = entries[i].target;
            std::swap(entries[i], entries[t]);
            particles.element_swap(i, t);
        }
    }
}

void PrepareForRenderThreaded(const ParticleSystemNonIncrementalModules& modules,
    ParticleSystemParticlesTempData& particlesTemp, ParticleSystemParticles& particles, ParticleSystemTempData& temp,
    const ParticleSystemRendererData& renderer, bool modulesKeepRotation)
{
    MultiplyMatrices3x4(temp.worldToCamera, temp.localToWorld, temp.localToCamera);
    Matrix4x4f::Invert_General3D(temp.worldToCamera, temp.cameraToWorld);
    temp.cameraVelocity = temp.worldToCamera.MultiplyVector3(temp.cameraVelocity);

    const int sortMode = ClampedParticleEnum(renderer.sortMode, kSSMCount);
    if (sortMode != kSSMNone)
        Sort(temp.localToCamera, temp.cameraToWorld, particles, sortMode);

    const std::size_t count = std::min<std::size_t>(particles.array_size(), particlesTemp.color.size());
    ParticleSystem::UpdateModulesNonIncremental(modules, particles, particlesTemp.color.data(),
        particlesTemp.size.data(), particlesTemp.HasSheetIndex() ? particlesTemp.sheetIndex.data() : nullptr, 0, count);

    const unsigned tilesX = std::max<unsigned>(temp.tilesX, 1u);
    const unsigned tilesY = std::max<unsigned>(temp.tilesY, 1u);
    temp.numTiles = static_cast<float>(tilesX * tilesY);
    temp.invTilesX = 1.0f / static_cast<float>(tilesX);
    temp.invTilesY = 1.0f / static_cast<float>(tilesY);

    const int mode = ClampedParticleEnum(renderer.renderMode, kSRMCount);
    temp.xSpan = Vector3f(-1, 0, 0);
    temp.ySpan = Vector3f(0, 0, 1);
    if (mode == kSRMBillboardFixedVertical)
    {
        temp.ySpan = Vector3f(0, 1, 0);
        temp.xSpan = NormalizeOrZero(Cross(temp.ySpan, temp.worldToCamera.MultiplyVector3(Vector3f(0, 0, 1))));
    }
    temp.xSpan = temp.worldToCamera.MultiplyVector3(temp.xSpan);
    temp.ySpan = temp.worldToCamera.MultiplyVector3(temp.ySpan);
    temp.hasSheetIndex = particlesTemp.HasSheetIndex() ? 1 : 0;

    const float angle = renderer.normalDirection * 90.0f * kDegreesToRadians;
    Vector3f normal(0, 0, 1);
    if (mode == kSRMBillboardFixedHorizontal || mode == kSRMBillboardFixedVertical)
        normal = temp.worldToCamera.MultiplyVector3(NormalizeOrZero(Cross(temp.xSpan, temp.ySpan)));
    temp.baseNormal = temp.cameraToWorld.MultiplyVector3(normal * std::sin(angle));
    temp.cornerNormalWeight = std::cos(angle) * (mode == kSRMBillboard ? kCornerNormalScale : 1.0f);

    temp.sameRotation = modulesKeepRotation && AllRotationsEqual(particles, count);
}

void ParticleSystemGeometryJob::RenderJob(GeometryJobData* data)
{
    ParticleSystemGeometryJob* job = static_cast<ParticleSystemGeometryJob*>(data);
    if (job->particles == nullptr)
    {
        if (job->indexData != nullptr)
            WriteQuadIndices(static_cast<std::uint16_t*>(job->indexData), job->indexQuantity);
        FinishJob(job);
        return;
    }
    if (job->vertexData != nullptr)
    {
        ParticleSystemParticles& particles = *job->particles;
        PrepareForRenderThreaded(*job->modules, job->particlesTempData, particles, job->tempData, job->rendererData,
            job->modulesKeepRotation);
        const unsigned count
            = static_cast<unsigned>(std::min<std::size_t>(particles.array_size(), job->particlesTempData.color.size()));
        if (job->meshData.meshCount == 0)
            GenerateBillboardParticles(job->tempData, job->rendererData, particles, job->particlesTempData,
                std::min(count, job->vertexQuantity / 4), static_cast<ParticleBillboardVertex*>(job->vertexData));
        else
            GenerateMeshParticles(job->tempData, job->meshData, job->rendererData, particles, job->particlesTempData,
                count, static_cast<std::uint8_t*>(job->vertexData), job->vertexQuantity,
                static_cast<std::uint16_t*>(job->indexData), job->indexData != nullptr ? job->indexQuantity : 0u);
    }
    FinishJob(job);
}

void ParticleSystemGeometryJob::ScheduleJobs(BaseRenderer** renderers, unsigned count, const Camera* camera)
{
    if (camera == nullptr || count == 0 || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const float farPlaneWorldLength = camera->CalculateFarPlaneWorldSpaceLength();
    JobList billboards;
    JobList meshes;
    billboards.instructions.reserve(count + 1);
    meshes.instructions.reserve(count);
    unsigned largestBillboardCount = 0;

    for (unsigned r = 0; r < count; ++r)
    {
        ParticleSystemRenderer* renderer = dynamic_cast<ParticleSystemRenderer*>(renderers[r]);
        if (renderer == nullptr)
            continue;
        ParticleSystemRendererGeometry& geometry = renderer->GetGeometry();
        if (vbo.IsHandleValid(geometry.chunkHandle)
            && std::memcmp(geometry.cachedWorldToCamera.GetPtr(), worldToCamera.GetPtr(), sizeof(Matrix4x4f)) == 0)
            continue;
        ParticleSystem* system = ParticleSystemOfRenderer(*renderer);
        geometry.particleCount = system != nullptr ? static_cast<int>(system->GetParticleCount()) : 0;
        geometry.cachedWorldToCamera = worldToCamera;
        geometry.chunkHandle.Reset();
        const bool mesh = renderer->IsMeshMode();
        if (mesh)
        {
            geometry.meshData.meshCount = 0;
            const Mesh* first = renderer->GetCachedMesh(0);
            if (first == nullptr || first->GetVertexCount() == 0)
                continue;
        }
        if (geometry.particleCount == 0)
            continue;

        const unsigned particleCount = static_cast<unsigned>(geometry.particleCount);
        ParticleSystemGeometryJob* job = CreateJob(particleCount, system->GetUVModule().GetEnabled());
        job->particles = &system->GetParticles();
        __atomic_add_fetch(&job->particles->shareCount, 1, __ATOMIC_ACQ_REL);
        job->modules = CopyRenderModules(*system);
        job->modulesKeepRotation = ModulesKeepRotation(*system);
        PrepareForRender(*system, *renderer, *camera, farPlaneWorldLength, job->tempData);
        job->rendererData = renderer->GetRendererData();
        job->meshData.meshCount = 0;
        geometry.drawMatrix = job->tempData.localToWorld;

        if (mesh)
        {
            renderer->PrepareForMeshRender(job->meshData, *system, &geometry.meshVertexFormat);
            const ParticleSystemTempMeshData& meshData = job->meshData;
            const unsigned stride = meshData.vertexStride;
            const unsigned vertices = meshData.segmentCount != 0
                ? static_cast<unsigned>(meshData.segmentVertexEnd[meshData.segmentCount - 1])
                : 0u;
            const unsigned indices = meshData.segmentCount != 0
                ? static_cast<unsigned>(meshData.segmentIndexEnd[meshData.segmentCount - 1])
                : 0u;
            if (meshData.meshCount == 0 || stride == 0 || vertices == 0)
            {
                geometry.meshData.meshCount = 0;
                FinishJob(job);
                continue;
            }
            const unsigned start = (meshes.vertexBytes + stride - 1) / stride * stride;
            geometry.vertexByteOffset = static_cast<int>(start);
            geometry.indexByteOffset = static_cast<int>(meshes.indexBytes);
            geometry.meshData = meshData;
            meshes.Add(device, job, stride, vertices, indices, renderer);
            meshes.vertexBytes = start + stride * vertices;
            meshes.indexBytes += 2 * indices;
        }
        else
        {
            geometry.vertexByteOffset = static_cast<int>(billboards.vertexBytes);
            geometry.indexByteOffset = 0;
            billboards.Add(device, job, sizeof(ParticleBillboardVertex), 4 * particleCount, 0, renderer);
            billboards.vertexBytes += kParticleBillboardBytes * particleCount;
            largestBillboardCount = std::max(largestBillboardCount, particleCount);
        }
    }

    const bool nativeQuads = GetGraphicsCaps().hasNativeQuads;
    if (!billboards.instructions.empty() && !nativeQuads)
    {
        // The quad pattern all billboard draws index: six indices per quad, up to one draw record.
        const unsigned quads = std::min<unsigned>(largestBillboardCount, kMaxParticleQuadsPerDraw);
        billboards.Add(device, CreateJob(0, false), 1, 0, 6 * quads, nullptr);
    }
    const bool scheduled = !billboards.instructions.empty() || !meshes.instructions.empty();
    meshes.Schedule(device, kPrimitiveTriangles);
    billboards.Schedule(device, nativeQuads ? kPrimitiveQuads : kPrimitiveTriangles);
    if (scheduled)
        ParticleSystem::OnGeometryJobsScheduled(device.InsertCPUFence());
}
