#pragma once

#include "Tools/DataWriter/ShaderDataWriter.h"

// The reflection probes' convolution and blend shaders as the built-in resources file stores them.
// Each draws a screen quad whose first texture coordinate is a cube direction and samples its
// cubemaps at the level "_Level" (GL_EXT_shader_texture_lod on OpenGL ES 2.0, core from 3.0).
namespace CubemapShaders
{
// "_MainTex" at "_Level" ("Internal-CubeCopy.shader", "Hidden/CubeCopy").
ShaderDataWriter::StoredShader MakeCubeCopyShader();
// The average of "_MainTex" at "_Level" over a square of (2 "_Radius" + 1)² taps "_Texel" ×
// "_Scale" apart around the direction, in the face's plane ("Internal-CubeBlur.shader",
// "Hidden/CubeBlur").
ShaderDataWriter::StoredShader MakeCubeBlurShader();
// "_TexA" and "_TexB" at "_Level", mixed by "_value" (0 all A) ("Internal-CubeBlend.shader",
// "Hidden/CubeBlend").
ShaderDataWriter::StoredShader MakeCubeBlendShader();

// The built-in resource file ids the builder writes them at.
const int kCubeCopyFileID = 106;
const int kCubeBlurFileID = 107;
const int kCubeBlendFileID = 108;
} // namespace CubemapShaders
