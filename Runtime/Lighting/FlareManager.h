#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Lighting/Flare.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstdint>
#include <map>

class Camera;

namespace Velto
{
class Material;
}

// One registered flare source: a lens flare component or a light with a flare.
struct FlareEntry
{
    ColorRGBAf color { 1.0f, 1.0f, 1.0f, 1.0f };
    // A positional source's world position; a directional source's travel direction.
    Vector3f position { 0.0f, 0.0f, 0.0f };
    PPtr<Flare> flare;
    uint32_t layers = 0xFFFFFFFFu;
    // Colliders on these layers do not hide the flare.
    uint32_t ignoreLayers = 0xFFFFFFFFu;
    float brightness = 0.0f;
    float fadeSpeed = 3.0f;
    bool directional = false;
    bool used = false;
};

// One flare element as a geometry block carries it.
struct FlareGeometryElement
{
    FlareElement element;
    float brightness;
    ColorRGBAf sourceColor;
    int layout;
    Vector3f viewPosition;
    float halfTexelX;
    float halfTexelY;
};

// Up to kMaxElements flare quads that one geometry job writes.
struct FlareGeometryBlock
{
    enum
    {
        kMaxElements = 64
    };
    // First, so the job's data pointer is the block's.
    GeometryJobData data;
    int count;
    FlareGeometryElement elements[kMaxElements];
};

// The four vertices of one element's quad.
void WriteFlareElementQuad(const FlareGeometryElement& element, struct LightingEffectVertex* vertices);

// Every flare source and, for each camera with an enabled flare layer, how visible each source
// is to it. The visibility fades towards 1 while a source is on screen and unhidden, towards 0
// (half as fast) otherwise; the flares are drawn after the camera's layers.
class FlareManager
{
public:
    FlareManager();
    ~FlareManager();
    FlareManager(const FlareManager&) = delete;
    FlareManager& operator=(const FlareManager&) = delete;

    // The lowest free slot (its brightness 0 for every camera), else a new one.
    int AddFlare();
    void UpdateFlare(int handle, Flare* flare, const Vector3f& position, bool directional, float brightness,
        const ColorRGBAf& color, float fadeSpeed, uint32_t layers, uint32_t ignoreLayers);
    // The slot keeps its values until it is taken again.
    void DeleteFlare(int handle);

    // The camera sees every flare fade in from 0 (again, when already registered).
    void AddCamera(const Camera& camera);
    void RemoveCamera(const Camera& camera);
    bool HasCamera(const Camera& camera) const;

    // The current camera's visibility step.
    void Update();
    // The current camera's flares: the visibility step, then the quads.
    void RenderFlares();

    const dynamic_array<FlareEntry>& GetEntries() const { return m_Entries; }
    // The entry's brightness for the camera; -1 when either is unknown.
    float GetBrightness(const Camera& camera, int handle) const;

    // The flares' geometry blocks for the view: flares that fit stay whole in one block, a flare
    // longer than a block continues in the next; drawnEntries receives the drawn entries' handles.
    // The blocks come from temporary job memory; each geometry job frees its own.
    void BuildGeometryBlocks(const Camera& camera, const float* brightness, dynamic_array<FlareGeometryBlock*>& blocks,
        dynamic_array<int>& drawnEntries) const;
    static void RenderGeometryJob(GeometryJobData* data);

private:
    typedef std::map<int, dynamic_array<float>> CameraTable;

    dynamic_array<FlareEntry> m_Entries { kMemRenderer };
    // Keyed by the camera's instance id.
    CameraTable m_Cameras;
    PPtr<Velto::Material> m_Material;
};

// Made on first use; DestroyFlareManager frees it at shutdown.
FlareManager& GetFlareManager();
FlareManager* GetFlareManagerPtr();
void DestroyFlareManager();
