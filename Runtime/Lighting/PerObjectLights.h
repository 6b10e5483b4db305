#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Lighting/Records/ActiveLights.h"

#include <cstdint>

struct FindForwardLightsParams;
struct VisibleNode;

// Ranks, per visible node, the active lights that touch it, most important first: node i's
// lights are culledLights[offsets[i], offsets[i + 1]). Sets each node's off-screen light flag.
void CullAllPerObjectLights(int renderingPath, VisibleNode* nodes, int nodeCount, const ActiveLights& activeLights,
    dynamic_array<CulledLight>& culledLights, dynamic_array<uint32_t>& offsets);

// Splits an object's ranked lights into the main light, the additive lights, up to four vertex
// lights and spherical harmonics, and appends the ForwardLightsBlock to buffer.
void FindForwardLightsForObject(dynamic_array<uint8_t>& buffer, const CulledLight* lights, int count,
    const ActiveLights& activeLights, const VisibleNode& node, const FindForwardLightsParams& params);

// 1 / (1 + 25 d² / range²): the attenuation the forward shaders approximate.
float LightAttenuateApprox(float sqrDistance, float range);
