#pragma once

#include "Tools/DataWriter/ShaderDataWriter.h"

#include <string>

// Forward-lit shaders that receive and cast shadows, for the frames tests and benchmarks render
// on the system's driver: GLSL ES 1.00 programs of the builder's shader format.
namespace LitShadowShaders
{
// "Test/LitShadowed", one sub-shader of three passes:
// - "ForwardBase": "_Color" times the ambient 0.25 plus the main light's "_LightColor0" by the
//   world normal's cosine with "_WorldSpaceLightPos0". Its "SHADOWS_SCREEN" variants sample
//   "_ShadowMapTexture" at the world position taken through "_World2Shadow" (a depth compared
//   in the shader, or with "SHADOWS_NATIVE" a comparison sampler of GL_EXT_shadow_samplers), so
//   shadowed pixels keep only the ambient part, no darker than "_LightShadowData".x allows.
// - "ForwardAdd": added one to one, "_Color" times "_LightColor0" by the cosine and by
//   1 - |"_LightMatrix0" position|², the point light's falloff to zero at its range.
// - "ShadowCaster": the position pushed away from the light by "velto_LightShadowBias".x in clip
//   depth; it draws no colour of its own.
// With kReceiveFromScreenMask the "SHADOWS_SCREEN" variant without "SHADOWS_NATIVE" samples the
// screen-space shadow mask collected into "_ShadowMapTexture" at the pixel instead (its red).
enum LitShadowReceiving
{
    kReceiveFromShadowMap,
    kReceiveFromScreenMask
};
ShaderDataWriter::StoredShader MakeLitShadowedShader(LitShadowReceiving receiving = kReceiveFromShadowMap);

// The shader's programs, by their blob entry.
enum LitShadowEntry
{
    kEntryUnshadowed,
    kEntryShadowDepth,
    kEntryShadowNative,
    kEntryAdditive,
    kEntryCaster,
    kEntryShadowMask,
    kEntryCount
};
// The GLSL of an entry (both stages), for a hand-written loop to draw what the shader draws.
std::string MakeLitShadowedProgramCode(LitShadowEntry entry);
} // namespace LitShadowShaders
