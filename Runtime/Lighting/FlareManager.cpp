#include "Runtime/Lighting/FlareManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Interfaces/IRaycast.h"
#include "Runtime/Core/Interfaces/RaycastHit.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/LightingEffectDraw.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cmath>

namespace
{
FlareManager* s_FlareManager = nullptr;

// A directional source is hidden by anything along this far.
const float kFlareDirectionalRayLength = 10000.0f;
const float kFlareVectorEpsilon = 1e-5f;

// Up to kMaxItems sources whose visibility one job steps.
struct FlareVisibilityBlock
{
    enum
    {
        kMaxItems = 10
    };
    struct Item
    {
        const FlareEntry* entry;
        float* brightness;
        Vector3f viewportPoint;
    };
    Item items[kMaxItems];
    int count = 0;
    float farClip = 0.0f;
    Vector3f cameraPosition;
};

float FlareTargetVisibility(const FlareVisibilityBlock& block, const FlareVisibilityBlock::Item& item)
{
    const Vector3f& p = item.viewportPoint;
    const FlareEntry& entry = *item.entry;
    // The viewport's border counts as off screen.
    if (!(entry.directional || p.z < block.farClip) || !(p.x > 0.0f && p.x < 1.0f && p.y > 0.0f && p.y < 1.0f))
        return 0.0f;
    IRaycast* raycast = GetRaycastInterface();
    if (raycast == nullptr)
        return 1.0f;
    Vector3f direction = entry.directional ? -entry.position : entry.position - block.cameraPosition;
    const float length = Magnitude(direction);
    const float distance = entry.directional ? kFlareDirectionalRayLength : length;
    if (length > kFlareVectorEpsilon)
        direction /= length;
    RaycastHit hit;
    const bool hidden = raycast->Raycast(Ray(block.cameraPosition, direction), distance,
        static_cast<int>(~entry.ignoreLayers), kQueryTriggerInteractionUseGlobal, hit);
    return hidden ? 0.0f : 1.0f;
}

// Fading out is half as fast as fading in.
void UpdateFlareVisibilityBlock(const FlareVisibilityBlock& block, float deltaTime)
{
    for (int i = 0; i < block.count; ++i)
    {
        const FlareVisibilityBlock::Item& item = block.items[i];
        const float step = item.entry->fadeSpeed * deltaTime;
        const float target = FlareTargetVisibility(block, item);
        float& current = *item.brightness;
        if (target > current)
            current = std::min(1.0f, current + step);
        else if (target < current)
            current = std::max(0.0f, current - 0.5f * step);
    }
}

FlareGeometryBlock* NewFlareGeometryBlock(dynamic_array<FlareGeometryBlock*>& blocks)
{
    FlareGeometryBlock* block = VELTO_NEW(FlareGeometryBlock, kMemTempJobAlloc)();
    block->data = GeometryJobData {};
    block->count = 0;
    blocks.push_back(block);
    return block;
}

Camera* CurrentFlareCamera()
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? manager->GetCurrentCamera() : nullptr;
}

void DrawFlareQuads(
    const DynamicVBOChunkHandle& chunk, const ChannelAssigns* channels, uint32_t firstVertex, uint32_t vertexCount)
{
    if (channels == nullptr || vertexCount == 0)
        return;
    // Without native quads the chunk holds triangle indices counting from its first vertex.
    const bool nativeQuads = GetGraphicsCaps().hasNativeQuads;
    const uint32_t firstQuad = firstVertex / 4, quads = vertexCount / 4;
    const DynamicVBO::DrawParams params = { sizeof(LightingEffectVertex), nativeQuads ? firstVertex : 0u, vertexCount,
        firstQuad * 6u * 2u, quads * 6u };
    GetGfxDevice().GetDynamicVBO().DrawChunk(
        chunk, *channels, kLightingEffectChannels, GetLightingEffectDeclaration(*channels), &params, 1);
}
} // namespace

FlareManager& GetFlareManager()
{
    if (s_FlareManager == nullptr)
        s_FlareManager = VELTO_NEW(FlareManager, kMemRenderer)();
    return *s_FlareManager;
}

FlareManager* GetFlareManagerPtr()
{
    return s_FlareManager;
}

void DestroyFlareManager()
{
    VELTO_DELETE(s_FlareManager, kMemRenderer);
    s_FlareManager = nullptr;
}

FlareManager::FlareManager() { }

FlareManager::~FlareManager() { }

int FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        if (m_Entries[i].used)
            continue;
        m_Entries[i].used = true;
        for (CameraTable::value_type& camera : m_Cameras)
            camera.second[i] = 0.0f;
        return static_cast<int>(i);
    }
    FlareEntry entry;
    entry.used = true;
    m_Entries.push_back(entry);
    for (CameraTable::value_type& camera : m_Cameras)
        camera.second.push_back(0.0f);
    return static_cast<int>(m_Entries.size() - 1);
}

void FlareManager::UpdateFlare(int handle, Flare* flare, const Vector3f& position, bool directional, float brightness,
    const ColorRGBAf& color, float fadeSpeed, uint32_t layers, uint32_t ignoreLayers)
{
    if (handle < 0 || static_cast<size_t>(handle) >= m_Entries.size())
        return;
    FlareEntry& entry = m_Entries[handle];
    entry.flare = flare;
    entry.position = position;
    entry.directional = directional;
    entry.brightness = brightness;
    entry.color = color;
    entry.fadeSpeed = fadeSpeed;
    entry.layers = layers;
    entry.ignoreLayers = ignoreLayers;
}

void FlareManager::DeleteFlare(int handle)
{
    if (handle >= 0 && static_cast<size_t>(handle) < m_Entries.size())
        m_Entries[handle].used = false;
}

void FlareManager::AddCamera(const Camera& camera)
{
    CameraTable::iterator it = m_Cameras.find(camera.GetInstanceID());
    if (it == m_Cameras.end())
        it = m_Cameras.emplace(camera.GetInstanceID(), dynamic_array<float>(kMemRenderer)).first;
    it->second.clear();
    it->second.resize_initialized(m_Entries.size(), 0.0f);
}

void FlareManager::RemoveCamera(const Camera& camera)
{
    m_Cameras.erase(camera.GetInstanceID());
}

bool FlareManager::HasCamera(const Camera& camera) const
{
    return m_Cameras.count(camera.GetInstanceID()) != 0;
}

float FlareManager::GetBrightness(const Camera& camera, int handle) const
{
    CameraTable::const_iterator it = m_Cameras.find(camera.GetInstanceID());
    if (it == m_Cameras.end() || handle < 0 || static_cast<size_t>(handle) >= it->second.size())
        return -1.0f;
    return it->second[handle];
}

void FlareManager::Update()
{
    Camera* camera = CurrentFlareCamera();
    if (camera == nullptr)
        return;
    CameraTable::iterator it = m_Cameras.find(camera->GetInstanceID());
    if (it == m_Cameras.end())
        return;
    dynamic_array<float>& brightness = it->second;
    // Outside play the fade moves by its whole speed each frame.
    TimeManager* time = GetTimeManagerPtr();
    const float deltaTime = IsWorldPlaying() ? (time != nullptr ? time->GetDeltaTime() : 0.0f) : 1.0f;

    FlareVisibilityBlock block;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const FlareEntry& entry = m_Entries[i];
        if (!entry.used)
            continue;
        if (block.count == 0)
        {
            block.farClip = camera->GetFar();
            block.cameraPosition = camera->GetPosition();
        }
        const Vector3f target = entry.directional ? block.cameraPosition + entry.position : entry.position;
        block.items[block.count++] = { &entry, &brightness[i], camera->WorldToViewportPoint(target) };
        if (block.count == FlareVisibilityBlock::kMaxItems)
        {
            UpdateFlareVisibilityBlock(block, deltaTime);
            block.count = 0;
        }
    }
    if (block.count != 0)
        UpdateFlareVisibilityBlock(block, deltaTime);
}

void FlareManager::BuildGeometryBlocks(const Camera& camera, const float* brightness,
    dynamic_array<FlareGeometryBlock*>& blocks, dynamic_array<int>& drawnEntries) const
{
    const float pushOut = 2.0f * camera.GetNear();
    const Matrix4x4f& worldToCamera = camera.GetWorldToCameraMatrix();
    const RenderSettings* settings = GetRenderSettingsPtr();
    FlareGeometryBlock* block = nullptr;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const FlareEntry& entry = m_Entries[i];
        if (!entry.used || !(brightness[i] > 0.0f))
            continue;
        const Flare* flare = entry.flare.Resolve();
        const Texture* texture = flare != nullptr ? flare->GetTexture() : nullptr;
        if (texture == nullptr)
            continue;
        const Vector3f view = entry.directional ? worldToCamera.MultiplyVector3(entry.position * -pushOut)
                                                : worldToCamera.MultiplyPoint3(entry.position);
        float b = brightness[i] * entry.brightness;
        if (flare->GetUseFog() && settings != nullptr)
            b *= 1.0f - settings->CalcFogFactor(view.z);
        const std::vector<FlareElement>& elements = flare->GetElements();
        // A flare that fits stays whole in one block; a longer one fills blocks in turn.
        if (block != nullptr && block->count + elements.size() > FlareGeometryBlock::kMaxElements)
            block = nullptr;
        for (const FlareElement& element : elements)
        {
            if (block == nullptr || block->count == FlareGeometryBlock::kMaxElements)
                block = NewFlareGeometryBlock(blocks);
            block->elements[block->count++] = { element, b, entry.color, flare->GetTextureLayout(), view,
                0.5f * texture->GetTexelSizeX(), 0.5f * texture->GetTexelSizeY() };
        }
        drawnEntries.push_back(static_cast<int>(i));
    }
}

void WriteFlareElementQuad(const FlareGeometryElement& item, LightingEffectVertex* vertices)
{
    const FlareElement& element = item.element;
    const Vector3f& source = item.viewPosition;
    const float e = std::sqrt(source.x * source.x + source.y * source.y);
    const float dx = e > kFlareVectorEpsilon ? source.x / e : 1.0f;
    const float dy = e > kFlareVectorEpsilon ? source.y / e : 0.0f;
    const float p = element.m_Position;
    const float cx = (1.0f - p) * source.x, cy = (1.0f - p) * source.y, z = source.z;
    float s = z * element.m_Size * 0.01f;
    if (element.m_Zoom)
        s *= item.brightness;
    const float a = element.m_Rotate ? dx * 1.4f * s : s;
    const float b = element.m_Rotate ? dy * 1.4f * s : s;

    const FlareImageRect rect = GetFlareImageRect(item.layout, element.m_ImageIndex, item.halfTexelX, item.halfTexelY);
    const float g = LinearToGammaSpace(item.brightness);
    ColorRGBAf color = element.m_Color;
    if (!element.m_UseLightColor)
        color = color * g;
    else
    {
        color = ColorRGBAf(color.r * item.sourceColor.r, color.g * item.sourceColor.g, color.b * item.sourceColor.b,
            color.a * item.sourceColor.a);
        if (element.m_Fade)
            color = color * g;
    }
    const ColorRGBA32 bytes = GammaBytesToActiveColorSpace(ColorRGBA32(color));

    vertices[0] = { Vector3f(cx - a, cy - b, z), bytes, Vector2f(rect.u1, 1.0f - rect.t0) };
    vertices[1] = { Vector3f(cx + b, cy - a, z), bytes, Vector2f(rect.u0, 1.0f - rect.t0) };
    vertices[2] = { Vector3f(cx + a, cy + b, z), bytes, Vector2f(rect.u0, 1.0f - rect.t1) };
    vertices[3] = { Vector3f(cx - b, cy + a, z), bytes, Vector2f(rect.u1, 1.0f - rect.t1) };
}

void FlareManager::RenderGeometryJob(GeometryJobData* data)
{
    FlareGeometryBlock* block = reinterpret_cast<FlareGeometryBlock*>(data);
    if (LightingEffectVertex* vertices = static_cast<LightingEffectVertex*>(data->vertexData))
        for (int i = 0; i < block->count; ++i)
            WriteFlareElementQuad(block->elements[i], vertices + 4 * i);
    VELTO_DELETE(block, kMemTempJobAlloc);
}

void FlareManager::RenderFlares()
{
    Velto::Material* material
        = GetLightingUtilityMaterial(&m_Material, "Hidden/Internal-Flare", "Internal-Flare.shader");
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    Camera* camera = CurrentFlareCamera();
    if (shader == nullptr || camera == nullptr)
        return;
    const int subshader = shader->GetActiveSubShaderIndex();
    Update();
    CameraTable::iterator it = m_Cameras.find(camera->GetInstanceID());
    if (it == m_Cameras.end())
        return;

    dynamic_array<FlareGeometryBlock*> blocks(kMemTempAlloc);
    dynamic_array<int> drawn(kMemTempAlloc);
    BuildGeometryBlocks(*camera, it->second.data(), blocks, drawn);
    if (blocks.empty())
        return;

    GfxDevice& device = GetGfxDevice();
    const DynamicVBOChunkHandle chunk
        = ScheduleLightingEffectBlocks(device, blocks, 4, &FlareManager::RenderGeometryJob, kPrimitiveQuads);
    // The quads are in view space already; the projection stays the camera's.
    ScopedViewSpaceDrawing viewSpace(device);

    ShaderPassContext& context = GetSharedPassContext();
    const RavidoDev::FastPropertyName flareTextureName("_FlareTexture");
    const Texture* previous = nullptr;
    const ChannelAssigns* channels = nullptr;
    uint32_t runStart = 0, runEnd = 0;
    for (int handle : drawn)
    {
        const Flare* flare = m_Entries[handle].flare.Resolve();
        Texture* texture = flare->GetTexture();
        if (texture != previous)
        {
            DrawFlareQuads(chunk, channels, runStart, runEnd - runStart);
            runStart = runEnd;
            context.properties.SetTexture(flareTextureName, texture);
            channels = material->SetPassSlow(0, context, subshader);
            previous = texture;
        }
        runEnd += 4u * static_cast<uint32_t>(flare->GetElements().size());
    }
    DrawFlareQuads(chunk, channels, runStart, runEnd - runStart);
}
