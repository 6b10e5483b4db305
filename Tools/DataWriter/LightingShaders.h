#pragma once

#include "Tools/DataWriter/ShaderDataWriter.h"

// The lighting layer's own shaders as the built-in resources file stores them.
namespace LightingShaders
{
// One additive pass drawing "_FlareTexture" times the vertex colour over everything
// ("Internal-Flare.shader", "Hidden/Internal-Flare", file id 102).
ShaderDataWriter::StoredShader MakeFlareShader();
// One additive, depth-tested pass drawing the vertex colour times the alpha of "_HaloFalloff"
// ("Internal-Halo.shader", "Hidden/Internal-Halo", file id 105).
ShaderDataWriter::StoredShader MakeHaloShader();
} // namespace LightingShaders
