#pragma once

#include "Tools/DataWriter/ShaderDataWriter.h"

// Shaders that materials draw with in tests, seeds and benchmarks.
namespace MaterialFixtures
{
// "Test/MaterialColor": one pass, no culling, whose GLSL ES 1.00 programs draw the material's
// _Color (declared (1, 1, 1, 1)); its GREEN_ON variant draws opaque green instead.
ShaderDataWriter::StoredShader MakeColorShader();
} // namespace MaterialFixtures
