#include "Runtime/Lighting/PerObjectLights.h"

#include "Runtime/Camera/Culling/VisibleNode.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Lighting/Records/ForwardLightsBlock.h"
#include "Runtime/Lighting/Records/SharedLightData.h"
#include "Runtime/Lighting/RendererProbes.h"
#include "Runtime/Meshes/Geometry/Intersection.h"
#include "Runtime/Meshes/Geometry/Sphere.h"

#include <algorithm>
#include <cstring>

namespace
{
enum
{
    // The node's list holds an off-screen light.
    kNodeHasOffscreenLight = 1,
    kForwardMaxVertexLights = 4,
    kForwardMaxVertexOnlyLights = 8
};

float GetRenderModeSortBias(int renderMode)
{
    if (renderMode == kLightRenderModeImportant)
        return 1000.0f;
    if (renderMode == kLightRenderModeNotImportant)
        return -1000.0f;
    return 0.0f;
}

bool IsLightmappedNode(const VisibleNode& node)
{
    return (node.renderer->GetLightmapIndexRaw(kStaticLightmap) & ~1u) != 0xFFFEu;
}

float CalculateNodeLightImportance(const ActiveLight& record, const Vector3f& center)
{
    const SharedLightData& light = *record.light;
    float importance = record.importance;
    if (light.m_Type == kLightDirectional)
    {
        if (light.m_Shadows.m_Type != kShadowNone)
            importance *= 16.0f;
    }
    else
        importance *= LightAttenuateApprox(SqrMagnitude(center - light.GetPosition()), light.m_Range);
    return importance + GetRenderModeSortBias(record.renderMode);
}

bool LightTouchesNode(const ActiveLight& record, const VisibleNode& node)
{
    if (record.lightType == kLightDirectional)
        return true;
    const AABB& box = node.transform.worldAABB;
    const Sphere reach(
        Vector3f(record.boundingSphere.x, record.boundingSphere.y, record.boundingSphere.z), record.boundingSphere.w);
    if (record.lightType == kLightSpot && !IntersectAABBAABB(box, record.boundingBox))
        return false;
    return IntersectAABBSphere(box, reach);
}

void AddLightToSH(const VisibleNode& node, const SharedLightData& light, SphericalHarmonicsL2& sh, float weight)
{
    const Vector3f center = node.transform.worldAABB.GetCenter();
    Vector3f direction;
    ColorRGBAf color = light.m_FinalColor;
    if (light.m_Type == kLightDirectional)
        direction = -light.GetDirection();
    else
    {
        const Vector3f toLight = light.GetPosition() - center;
        const float length = Magnitude(toLight);
        direction = length > 1e-5f ? toLight / length : Vector3f(0.0f, 0.0f, 0.0f);
        const float extentSqr = SqrMagnitude(node.transform.localAABB.GetExtent());
        const float distanceSqr = SqrMagnitude(toLight);
        const float rangeSqr = light.m_Range * light.m_Range;
        float attenuation = LightAttenuateApprox(std::max(distanceSqr, extentSqr), light.m_Range);
        if (extentSqr > rangeSqr)
            attenuation *= rangeSqr / extentSqr;
        color = color * attenuation;
    }
    sh.AddDirectionalLight(direction, color * weight);
}

// The fade of the light at k between its neighbours' importances; none across a render-mode class.
bool ComputeLightFade(const CulledLight* lights, int k, float& fade)
{
    const float after = lights[k + 1].importance;
    const float before = lights[k - 1].importance;
    if (before - after >= 1000.0f)
        return false;
    fade = std::min(std::max((lights[k].importance - after) / (before - after + 0.001f), 0.0f), 1.0f);
    return true;
}
} // namespace

float LightAttenuateApprox(float sqrDistance, float range)
{
    return 1.0f / (1.0f + 25.0f / (range * range) * sqrDistance);
}

void CullAllPerObjectLights(int renderingPath, VisibleNode* nodes, int nodeCount, const ActiveLights& activeLights,
    dynamic_array<CulledLight>& culledLights, dynamic_array<uint32_t>& offsets)
{
    culledLights.clear();
    offsets.clear();
    if (nodeCount == 0 || activeLights.lights.empty())
        return;
    offsets.resize_uninitialized(nodeCount + 1);
    culledLights.reserve(nodeCount * 5);
    bool tetrahedraAvailable = false;
    bool probesBaked = false;
    GetLightProbeAvailability(tetrahedraAvailable, probesBaked);
    const int offscreenStart
        = activeLights.numDirLights + activeLights.numOnscreenSpotLights + activeLights.numOnscreenPointLights;
    for (int n = 0; n < nodeCount; ++n)
    {
        VisibleNode& node = nodes[n];
        offsets[n] = static_cast<uint32_t>(culledLights.size());
        node.lightCullFlags = 0;
        const uint32_t layerBit = 1u << node.renderer->GetLayer();
        // Mixed lights are baked into lightmaps and probes: objects lit by either leave them out.
        const bool skipMixed = IsLightmappedNode(node)
            || (renderingPath != kRenderingPathVertexLit
                && IsUsingLightProbesForRendering(*node.renderer, tetrahedraAvailable, probesBaked));
        bool offscreen = false;
        const Vector3f center = node.transform.worldAABB.GetCenter();
        for (int i = 0; i < static_cast<int>(activeLights.lights.size()); ++i)
        {
            const ActiveLight& record = activeLights.lights[i];
            if (skipMixed && record.lightmapModeForRender == kLightmapModeMixed)
                continue;
            if ((record.cullingMask & layerBit) == 0 || !LightTouchesNode(record, node))
                continue;
            culledLights.push_back(CulledLight { i, CalculateNodeLightImportance(record, center) });
            offscreen = offscreen || i >= offscreenStart;
        }
        std::sort(culledLights.begin() + offsets[n], culledLights.end(),
            [](const CulledLight& a, const CulledLight& b) { return a.importance > b.importance; });
        node.lightCullFlags = offscreen ? kNodeHasOffscreenLight : 0;
    }
    offsets[nodeCount] = static_cast<uint32_t>(culledLights.size());
}

void FindForwardLightsForObject(dynamic_array<uint8_t>& buffer, const CulledLight* lights, int count,
    const ActiveLights& activeLights, const VisibleNode& node, const FindForwardLightsParams& params)
{
    const uint32_t layerBit = 1u << node.renderer->GetLayer();
    const bool lightmapped = (params.flags & FindForwardLightsParams::kLightmappedObject) != 0;
    const bool vertexOnly = (params.flags & FindForwardLightsParams::kVertexLightsOnly) != 0;
    const bool noAddPass = (params.flags & FindForwardLightsParams::kNoAddPass) != 0;
    const bool useProbes = IsUsingLightProbesForRendering(*node.renderer,
        (params.flags & FindForwardLightsParams::kProbeTetrahedraAvailable) != 0,
        (params.flags & FindForwardLightsParams::kProbesBaked) != 0);

    dynamic_array<CulledLight> onScreen(kMemTempAlloc);
    if (!vertexOnly && (node.lightCullFlags & kNodeHasOffscreenLight) != 0)
    {
        for (int i = 0; i < count; ++i)
        {
            if (!activeLights.lights[lights[i].lightIndex].isOffscreen)
                onScreen.push_back(lights[i]);
        }
        lights = onScreen.data();
        count = static_cast<int>(onScreen.size());
    }

    ForwardLightsBlock block;
    block.sh.SetZero();
    block.mainLight = nullptr;
    block.addLightCount = 0;
    block.vertexLightCount = 0;
    block.lastAddLightFade = 1.0f;
    block.lastVertexLightFade = 1.0f;
    const ActiveLight* addLights[64];
    const ActiveLight* vertexLights[kForwardMaxVertexOnlyLights + 1];
    const int addCapacity = static_cast<int>(sizeof(addLights) / sizeof(addLights[0]));

    if (vertexOnly)
    {
        block.vertexLightCount = std::min(count, static_cast<int>(kForwardMaxVertexOnlyLights));
        for (int i = 0; i < block.vertexLightCount; ++i)
            vertexLights[i] = &activeLights.lights[lights[i].lightIndex];
    }
    else
    {
        if (activeLights.hasMainLight && !activeLights.lights.empty())
        {
            const ActiveLight& first = activeLights.lights[0];
            // A mixed light's direct part is in the probes of a probe-lit object already.
            if ((first.cullingMask & layerBit) != 0 && !first.hasCookie
                && !(useProbes && first.lightmapModeForRender == kLightmapModeMixed))
                block.mainLight = &first;
        }
        // Probes bring their own ambient light, added below.
        if (!useProbes)
            block.sh = params.ambientSH;

        int split = -1;
        for (int i = 0; i < count; ++i)
        {
            const ActiveLight& record = activeLights.lights[lights[i].lightIndex];
            const int mode = record.renderMode;
            const bool lmOnly = lightmapped && record.lightmapModeForRender == kLightmapModeRealtime;
            const bool directional = record.lightType == kLightDirectional;
            enum
            {
                kChooseByMode,
                kPerPixel,
                kVertexOrSH
            } choice
                = kChooseByMode;
            if (block.mainLight != nullptr)
            {
                if (lights[i].lightIndex == 0 && !lmOnly)
                    continue;
            }
            else if (directional)
            {
                if (mode == kLightRenderModeNotImportant)
                    choice = kVertexOrSH;
                else if (!record.hasCookie && !lmOnly)
                {
                    block.mainLight = &record;
                    continue;
                }
                else if (mode == kLightRenderModeImportant)
                    choice = kPerPixel;
            }
            if (choice == kChooseByMode)
            {
                if (mode == kLightRenderModeImportant)
                    choice = kPerPixel;
                else if (mode == kLightRenderModeNotImportant)
                    choice = kVertexOrSH;
                else
                    choice = block.addLightCount < params.maxPixelLights ? kPerPixel : kVertexOrSH;
            }
            if (choice == kPerPixel && !noAddPass && block.addLightCount < addCapacity)
            {
                addLights[block.addLightCount++] = &record;
                if (block.addLightCount == params.maxPixelLights && mode != kLightRenderModeImportant)
                    split = i;
                continue;
            }
            if (lightmapped)
                continue;
            if (directional || block.vertexLightCount >= kForwardMaxVertexLights)
                AddLightToSH(node, *record.light, block.sh, 1.0f);
            else
                vertexLights[block.vertexLightCount++] = &record;
        }

        const int selectedBeforeFade = block.addLightCount + block.vertexLightCount;
        bool capped = false;
        float fade = 1.0f;
        if (split > 0 && split < count - 1 && ComputeLightFade(lights, split, fade) && !lightmapped)
        {
            block.lastAddLightFade = fade;
            const ActiveLight& faded = activeLights.lights[lights[split].lightIndex];
            if (faded.lightType == kLightDirectional)
                AddLightToSH(node, *faded.light, block.sh, 1.0f - fade);
            else
            {
                // The faded pixel light also lights the object from the vertex lights, first.
                for (int v = std::min(block.vertexLightCount, kForwardMaxVertexLights - 1); v > 0; --v)
                    vertexLights[v] = vertexLights[v - 1];
                vertexLights[0] = &faded;
                capped = block.vertexLightCount == kForwardMaxVertexLights;
                block.vertexLightCount
                    = std::min(block.vertexLightCount + 1, static_cast<int>(kForwardMaxVertexLights));
            }
        }
        const int lastVertex = selectedBeforeFade - 1 - (capped ? 1 : 0);
        if (block.vertexLightCount > 0 && lastVertex > 0 && lastVertex < count - 1
            && ComputeLightFade(lights, lastVertex, fade))
            block.lastVertexLightFade = fade;

        SphericalHarmonicsL2 probe;
        if (useProbes && GetLightProbeCoefficients(*node.renderer, node.transform.worldAABB, probe))
            block.sh += probe;
    }

    const size_t start = buffer.size();
    const size_t size
        = sizeof(ForwardLightsBlock) + sizeof(ActiveLight*) * (block.addLightCount + block.vertexLightCount);
    buffer.resize_uninitialized(start + size);
    std::memcpy(buffer.data() + start, &block, sizeof(block));
    const ActiveLight** out = reinterpret_cast<const ActiveLight**>(buffer.data() + start + sizeof(block));
    std::copy(addLights, addLights + block.addLightCount, out);
    std::copy(vertexLights, vertexLights + block.vertexLightCount, out + block.addLightCount);
}
