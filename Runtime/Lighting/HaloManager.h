#pragma once

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GfxDevice/GeometryJobs.h"

#include <cstdint>

struct LightingEffectVertex;

namespace Velto
{
class Material;
}

// Every halo source (halo components and lights drawing halos), drawn by each camera at queue
// 3000 as one triangle strip of soft discs facing the camera.
class HaloManager : public Renderable
{
public:
    struct Halo
    {
        Vector3f position { 0.0f, 0.0f, 0.0f };
        // In the current camera's view space, written while drawing.
        Vector3f viewPosition { 0.0f, 0.0f, 0.0f };
        ColorRGBA32 color { 0, 0, 0, 255 };
        float size = 1.0f;
        int handle = 0;
        // The owner's layer bit: drawn only by cameras whose culling mask has it.
        uint32_t layers = 1;
    };

    enum
    {
        kVerticesPerHalo = 21,
        kHalosPerBlock = 64
    };

    // Up to kHalosPerBlock halos that one geometry job writes.
    struct GeometryBlock
    {
        // First, so the job's data pointer is the block's.
        GeometryJobData data;
        int count;
        Halo halos[kHalosPerBlock];
    };

    // One more than the last entry's handle (1 for none).
    int AddHalo();
    void UpdateHalo(int handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layers);
    // Later entries move down one place, keeping their order.
    void DeleteHalo(int handle);
    const dynamic_array<Halo>& GetHalos() const { return m_Halos; }

    void RenderRenderable(Camera& camera, const CullResults* cullResults, ShaderPassContext& passContext) override;

    // The halos a camera with this view and culling mask draws, in blocks; the view positions
    // are written into the entries. The blocks come from temporary job memory; each geometry
    // job frees its own.
    void BuildGeometryBlocks(
        const Matrix4x4f& worldToCamera, uint32_t cullingMask, dynamic_array<GeometryBlock*>& blocks);
    static void RenderGeometryJob(GeometryJobData* data);

private:
    dynamic_array<Halo> m_Halos { kMemRenderer };
};

// The 21 vertices of one halo's strip, from its view position, size and colour.
void WriteHaloStrip(const HaloManager::Halo& halo, LightingEffectVertex* vertices);

// Made and registered with the render manager's camera renderables by the render manager's class
// initialisation; a second call does nothing.
void InitializeHaloManager();
void CleanupHaloManager();
// Null outside the two calls above.
HaloManager* GetHaloManager();
// The halos' material, made on first need from "Hidden/Internal-Halo"; null while the shader is
// missing (looked for again at the next need).
Velto::Material* GetHaloMaterial();
