#include "Runtime/Lighting/HaloManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Lighting/LightingEffectDraw.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <cmath>

namespace
{
HaloManager* s_HaloManager = nullptr;
PPtr<Velto::Material> s_HaloMaterial;
// After the transparent geometry's first queue.
const int kHaloRenderQueue = 3000;

HaloManager::GeometryBlock* NewHaloGeometryBlock(dynamic_array<HaloManager::GeometryBlock*>& blocks)
{
    HaloManager::GeometryBlock* block = VELTO_NEW(HaloManager::GeometryBlock, kMemTempJobAlloc)();
    block->data = GeometryJobData {};
    block->count = 0;
    blocks.push_back(block);
    return block;
}

// A halo fades in while its depth grows from its size to twice its size.
ColorRGBA32 HaloDepthFadedColor(const HaloManager::Halo& halo)
{
    ColorRGBA32 color = halo.color;
    const float z = halo.viewPosition.z, s = halo.size;
    if (z > -2.0f * s)
    {
        const int k = static_cast<int>(std::floor(255.0f * (-z / s - 1.0f) + 0.5f)) + 1;
        color.r = static_cast<uint8_t>(color.r * k / 256);
        color.g = static_cast<uint8_t>(color.g * k / 256);
        color.b = static_cast<uint8_t>(color.b * k / 256);
        color.a = static_cast<uint8_t>(color.a * k / 256);
    }
    return color;
}
} // namespace

void InitializeHaloManager()
{
    if (s_HaloManager != nullptr)
        return;
    s_HaloManager = VELTO_NEW(HaloManager, kMemRenderer)();
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCameraRenderable(s_HaloManager, kHaloRenderQueue);
}

void CleanupHaloManager()
{
    if (s_HaloManager == nullptr)
        return;
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCameraRenderable(s_HaloManager);
    VELTO_DELETE(s_HaloManager, kMemRenderer);
    s_HaloManager = nullptr;
}

HaloManager* GetHaloManager()
{
    return s_HaloManager;
}

Velto::Material* GetHaloMaterial()
{
    return GetLightingUtilityMaterial(&s_HaloMaterial, "Hidden/Internal-Halo", "Internal-Halo.shader");
}

int HaloManager::AddHalo()
{
    Halo halo;
    halo.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(halo);
    return halo.handle;
}

void HaloManager::UpdateHalo(int handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layers)
{
    for (Halo& halo : m_Halos)
    {
        if (halo.handle != handle)
            continue;
        halo.position = position;
        halo.color = color;
        halo.size = size;
        halo.layers = layers;
        return;
    }
}

void HaloManager::DeleteHalo(int handle)
{
    for (size_t i = 0; i < m_Halos.size(); ++i)
    {
        if (m_Halos[i].handle == handle)
        {
            m_Halos.erase(m_Halos.begin() + i);
            return;
        }
    }
}

void HaloManager::BuildGeometryBlocks(
    const Matrix4x4f& worldToCamera, uint32_t cullingMask, dynamic_array<GeometryBlock*>& blocks)
{
    GeometryBlock* block = nullptr;
    for (Halo& halo : m_Halos)
    {
        halo.viewPosition = worldToCamera.MultiplyPoint3(halo.position);
        // Only a disc wholly in front of the camera is drawn.
        if (!(halo.viewPosition.z <= -halo.size) || (halo.layers & cullingMask) == 0)
            continue;
        if (block == nullptr || block->count == kHalosPerBlock)
            block = NewHaloGeometryBlock(blocks);
        block->halos[block->count++] = halo;
    }
}

void WriteHaloStrip(const HaloManager::Halo& halo, LightingEffectVertex* vertices)
{
    const ColorRGBA32 color = GammaBytesToActiveColorSpace(HaloDepthFadedColor(halo));
    const float x = halo.viewPosition.x, y = halo.viewPosition.y, z = halo.viewPosition.z, s = halo.size;
    const LightingEffectVertex centre = { Vector3f(x, y, z + 0.333f * s), color, Vector2f(0.5f, 0.5f) };
    const LightingEffectVertex rim[8] = {
        { Vector3f(x - s, y, z), color, Vector2f(0.0f, 0.5f) },
        { Vector3f(x - s, y - s, z), color, Vector2f(0.0f, 0.0f) },
        { Vector3f(x, y - s, z), color, Vector2f(0.5f, 0.0f) },
        { Vector3f(x + s, y - s, z), color, Vector2f(1.0f, 0.0f) },
        { Vector3f(x + s, y, z), color, Vector2f(1.0f, 0.5f) },
        { Vector3f(x + s, y + s, z), color, Vector2f(1.0f, 1.0f) },
        { Vector3f(x, y + s, z), color, Vector2f(0.5f, 1.0f) },
        { Vector3f(x - s, y + s, z), color, Vector2f(0.0f, 1.0f) },
    };
    // The repeated centres at both ends are degenerate triangles joining one halo to the next.
    int n = 0;
    vertices[n++] = centre;
    vertices[n++] = centre;
    for (int i = 0; i < 9; ++i)
    {
        vertices[n++] = rim[i % 8];
        vertices[n++] = centre;
    }
    vertices[n++] = centre;
}

void HaloManager::RenderGeometryJob(GeometryJobData* data)
{
    GeometryBlock* block = reinterpret_cast<GeometryBlock*>(data);
    if (LightingEffectVertex* vertices = static_cast<LightingEffectVertex*>(data->vertexData))
        for (int i = 0; i < block->count; ++i)
            WriteHaloStrip(block->halos[i], vertices + kVerticesPerHalo * i);
    VELTO_DELETE(block, kMemTempJobAlloc);
}

void HaloManager::RenderRenderable(Camera& camera, const CullResults* cullResults, ShaderPassContext& passContext)
{
    if (m_Halos.empty() || (cullResults != nullptr && cullResults->replacementShader != nullptr))
        return;
    Velto::Material* material = GetHaloMaterial();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    if (shader == nullptr)
        return;
    const int subshader = shader->GetActiveSubShaderIndex();

    dynamic_array<GeometryBlock*> blocks(kMemTempAlloc);
    BuildGeometryBlocks(camera.GetWorldToCameraMatrix(), camera.GetCullingMask(), blocks);
    if (blocks.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    const DynamicVBOChunkHandle chunk = ScheduleLightingEffectBlocks(
        device, blocks, kVerticesPerHalo, &HaloManager::RenderGeometryJob, kPrimitiveTriangleStrip);
    ScopedViewSpaceDrawing viewSpace(device);
    if (const ChannelAssigns* channels = material->SetPassSlow(0, passContext, subshader))
        device.GetDynamicVBO().DrawChunk(
            chunk, *channels, kLightingEffectChannels, GetLightingEffectDeclaration(*channels));
}
