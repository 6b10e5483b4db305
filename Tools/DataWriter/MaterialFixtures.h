#pragma once

#include "Tools/DataWriter/ShaderDataWriter.h"

// Shaders that materials draw with in tests, seeds and benchmarks.
namespace MaterialFixtures
{
// "Test/MaterialColor": one pass, no culling, whose GLSL ES 1.00 programs draw the material's
// _Color (declared (1, 1, 1, 1)); its GREEN_ON variant draws opaque green instead.
ShaderDataWriter::StoredShader MakeColorShader();
// "Test/BillboardColor": the colour shader's pass for billboard vertices. Each vertex is its
// instance's position, its corner of the shape in the first texture coordinate (x across the width
// from -0.5, y up the height) and the instance's width and height scales in the second; the vertex
// program spreads the corners by the asset's "velto_BillboardSize" (width, height, bottom) without
// turning to a camera.
ShaderDataWriter::StoredShader MakeBillboardColorShader();
} // namespace MaterialFixtures
