#pragma once

#include "Tools/DataWriter/ShaderDataWriter.h"

namespace BuiltinShaders
{
// "Hidden/Internal-PrePassCollectShadows" ("Internal-PrePassCollectShadows.shader", file id 64):
// one pass over a full-screen quad whose corners carry their viewport position and, as normal,
// the camera-space ray to the far plane. It rebuilds each pixel's position from
// "_CameraDepthTexture" through "_ZBufferParams" and "_CameraToWorld", picks its cascade by the
// view depth against "_LightSplitsNear"/"_LightSplitsFar" (by "velto_ShadowSplitSpheres0".. and
// "velto_ShadowSplitSqRadii" under "SHADOWS_SPLIT_SPHERES"), compares its depth in
// "_ShadowMapTexture" through that cascade's "_World2Shadow".."_World2Shadow3" (a comparison
// sampler under "SHADOWS_NATIVE") and writes the light that reaches it, no less than
// "_LightShadowData".x, to every channel.
ShaderDataWriter::StoredShader MakeCollectShadowsShader();
} // namespace BuiltinShaders
