#pragma once

#include "Runtime/Camera/RenderLoops/ForwardShadows.h"
#include "Runtime/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"

#include <cstdint>

class BatchRenderer;
class ChannelAssigns;
struct ActiveLight;
struct ForwardLightsBlock;
struct RenderLoopContext;
struct ShaderPassContext;
namespace RavidoDev
{
class Pass;
}

// One pass of one object to draw: the pass, the object's index in the list, and in data the
// pass index (bits 0-7), its light mode (bits 8-15), the object's first pass (bit 24) and that the
// object has more than one usable pass (bit 25).
struct RenderPassData
{
    enum
    {
        kPassIndexMask = 0xFF,
        kLightModeShift = 8,
        kFirstPassBit = 1u << 24,
        kMultiPassBit = 1u << 25
    };

    RavidoDev::Pass* pass;
    int32_t objectIndex;
    uint32_t data;

    int PassIndex() const { return static_cast<int>(data & kPassIndexMask); }
    int LightMode() const { return static_cast<int>((data >> kLightModeShift) & 0xFF); }
    bool IsFirstPass() const { return (data & kFirstPassBit) != 0; }
    bool IsMultiPass() const { return (data & kMultiPassBit) != 0; }
};

// Whether a pass of a light mode is drawn: the vertex-lit subshader takes ALWAYS and the vertex
// passes that fit the object's lightmapping; the forward one ALWAYS, FORWARDBASE and, only for
// objects with additive lights, FORWARDADD.
bool PassMatchesLightingPath(int lightMode, bool lightmapped, bool rgbmLightmaps, bool vertexLit, bool hasAddLights);

// Draws one list of a camera (opaque or transparent) with the forward lighting model: every object
// becomes its pass records with the lights that reach it and the shadowed lights it receives, the
// records are sorted (state-friendly for opaque objects, back to front for transparent ones), the
// shadow maps are rendered and everything is drawn through the batch renderer, with the camera
// renderables at their queues. Without lighting services objects are unlit: base passes only.
class ForwardShaderRenderLoop
{
public:
    ForwardShaderRenderLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects);
    // Releases what shadow jobs are still held.
    ~ForwardShaderRenderLoop();

    // Stage one: the subshader, the lights and the usable passes of each object.
    void BuildPassRecords(bool opaque);
    // The shadow maps the receivers need, from the camera's cache or as prepared jobs; returns the
    // main shadow light that will have a map, or null.
    const ActiveLight* PrepareShadowMaps();
    // Stage two, as a job; fence is done when the records are in order.
    void SortPassRecords(bool opaque, bool frontToBack, JobFence& fence);
    // Stage three.
    void PerformRendering(JobFence& sortFence, bool disableDynamicBatching, bool clearFirst, bool opaque,
        ShaderPassContext& passContext, int renderFlags = 0);
    // Lets go of the shadow jobs of this list.
    void CleanupShadowJobHeaders();

    const dynamic_array<RenderPassData>& GetPasses() const { return m_Passes; }
    // The object's lights, or null when the lighting layer found it none.
    const ForwardLightsBlock* GetLightsBlock(int objectIndex) const;
    const ForwardShadowMap* GetMainShadowMap() const
    {
        return m_MainShadowMap.light != nullptr ? &m_MainShadowMap : nullptr;
    }
    const dynamic_array<ForwardShadowMap>& GetOtherShadowMaps() const { return m_OtherShadowMaps; }
    // The extra sort jobs the last sort used (known once its fence is done).
    int GetSortJobCount() const { return m_SortJobCount; }

    // Comparisons of two pass records through their objects: true when a goes first.
    template<bool kOpaque>
    struct RenderObjectSorter
    {
        const RenderObjectData* objects;
        bool frontToBack;
        bool operator()(const RenderPassData& a, const RenderPassData& b) const;
    };

    ForwardShaderRenderLoop(const ForwardShaderRenderLoop&) = delete;
    ForwardShaderRenderLoop& operator=(const ForwardShaderRenderLoop&) = delete;

private:
    void DrawAdditivePass(BatchRenderer& batch, const RenderPassData& record, const ForwardLightsBlock& block,
        bool receivesShadows, bool softShadows, ShaderPassContext& passContext);
    void SetShadowReceiverValues(const ActiveLight& light, const ForwardShadowMap& map, bool screenSpaceAllowed,
        bool softShadows, ShaderPassContext& passContext);

    RenderLoopContext& m_Context;
    dynamic_array<RenderObjectData>& m_Objects;
    dynamic_array<RenderPassData> m_Passes;
    // Per object the byte offset of its block in m_LightsBuffer (all ones for none).
    dynamic_array<uint32_t> m_LightsOffsets;
    dynamic_array<uint8_t> m_LightsBuffer;
    ForwardShadowMap m_MainShadowMap;
    dynamic_array<ForwardShadowMap> m_OtherShadowMaps;
    const ActiveLight* m_MainShadowLight;
    float m_ShadowDistance;
    float m_ShadowFadeDistance;
    // The channels of the last pass set up, reused while the state does not change.
    const ChannelAssigns* m_LastChannels;
    int m_SortJobCount;
};

// The whole loop for one list.
void DoForwardShaderRenderLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects, bool opaque,
    bool disableDynamicBatching, bool clearFirst, int renderFlags, ShaderPassContext& passContext);
// Whether the camera sorts opaque objects front to back: its mode 1, or mode 0 on a device that
// gains from it.
bool CalculateOpaqueFrontToBack(int opaqueSortMode);
