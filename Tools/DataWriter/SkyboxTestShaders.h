#pragma once

#include "Tools/DataWriter/ShaderDataWriter.h"

#include <array>

// Skybox shaders for the frames tests render on the system's driver: flat colours whose every
// pixel is known, drawn through the engine's skybox meshes.
namespace SkyboxTestShaders
{
// An 8-bit colour of a sky face.
struct FaceColor
{
    int r, g, b;
};
// "Test/SixColorSkybox": six "ALWAYS" passes, one per cube side in the six-face order (+Z, -Z, +X,
// -X, +Y, -Y), each drawing its colour.
ShaderDataWriter::StoredShader MakeSixColorSkyboxShader(const std::array<FaceColor, 6>& colors);
// "Test/FlatSkybox": one "ALWAYS" pass drawing "_Color" everywhere, so it is drawn on the sphere.
ShaderDataWriter::StoredShader MakeFlatSkyboxShader();
} // namespace SkyboxTestShaders
