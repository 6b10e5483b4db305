#pragma once

#include "Modules/ParticleSystem/Modules/ColorSizeModules.h"
#include "Modules/ParticleSystem/Modules/UVModule.h"
#include "Modules/ParticleSystem/ParticleSystemRendererData.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GeometryJobs.h"

class BaseRenderer;
class Camera;
class ParticleSystem;
class ParticleSystemParticles;

// The per-camera parameters of one job: written on the main thread when it is scheduled, finished
// inside the job.
struct ParticleSystemTempData
{
    Matrix4x4f worldToCamera;
    Matrix4x4f cameraToWorld;
    Matrix4x4f localToWorld;
    Matrix4x4f localToCamera;
    Matrix4x4f emitterRotation;
    Vector3f cameraVelocity;
    std::uint16_t tilesX;
    std::uint16_t tilesY : 15;
    std::uint16_t hasSheetIndex : 1;
    float perspectiveSizeFactor[2];
    float orthographicSizeFactor[2];
    float numTiles;
    float invTilesX;
    float invTilesY;
    Vector3f xSpan;
    Vector3f ySpan;
    float cornerNormalWeight;
    Vector3f baseNormal;
    Vector3f emitterScale;
    bool sameRotation;
};

// What the renderer draws of each particle: colour and size after the render-time modules, and the
// position along the texture sheet when the sheet module is on.
struct ParticleSystemParticlesTempData
{
    ParticleSystemParticlesTempData(unsigned count, bool withSheetIndex);

    dynamic_array<ColorRGBA32> color;
    dynamic_array<float> size;
    dynamic_array<float> sheetIndex;

    bool HasSheetIndex() const { return !sheetIndex.empty(); }
};

// The modules evaluated at render time. A job keeps its own copies, so a system destroyed before
// its job runs leaves nothing the job reads.
struct ParticleSystemNonIncrementalModules
{
    ColorModule color;
    ColorBySpeedModule colorBySpeed;
    SizeModule size;
    SizeBySpeedModule sizeBySpeed;
    UVModule uv;
};

struct ParticleSort
{
    std::uint32_t index;
    // The sort key, then the entry's target position once sorted.
    union
    {
        float key;
        std::uint32_t target;
    };

    // Descending key bit patterns: ages from high to low, negative distances from far to near.
    static bool CompareValue(const ParticleSort& a, const ParticleSort& b);
};

void Sort(
    const Matrix4x4f& localToCamera, const Matrix4x4f& cameraToWorld, ParticleSystemParticles& particles, int sortMode);

// One renderer's geometry for one camera. The output header the device fills comes first.
struct ParticleSystemGeometryJob : GeometryJobData
{
    ParticleSystemGeometryJob(unsigned count, bool withSheetIndex);

    ParticleSystemTempData tempData;
    ParticleSystemTempMeshData meshData;
    ParticleSystemParticlesTempData particlesTempData;
    ParticleSystemRendererData rendererData;
    // Shared with the system through its share count; null in the index job.
    ParticleSystemParticles* particles;
    ParticleSystemNonIncrementalModules* modules;
    // Every module that turns particles leaves them as they started, so one rotation may serve all.
    bool modulesKeepRotation;

    // For each visible renderer that lacks this camera's geometry: one job, all of them handed to
    // the device in one call for billboards and one for meshes.
    static void ScheduleJobs(BaseRenderer** renderers, unsigned count, const Camera* camera);
    static void RenderJob(GeometryJobData* data);
};

// Inside the job: the camera matrices, sorting, the render-time modules, the sheet and the normals.
void PrepareForRenderThreaded(const ParticleSystemNonIncrementalModules& modules,
    ParticleSystemParticlesTempData& particlesTemp, ParticleSystemParticles& particles, ParticleSystemTempData& temp,
    const ParticleSystemRendererData& renderer, bool modulesKeepRotation);
