#pragma once

#include "Tools/DataWriter/ShaderDataWriter.h"

#include <string>

// The engine's own shaders as the built-in resources file stores them: RavidoDev text whose
// programs are GLSL ES 1.00 entries (type 5, platform "gles ") of an LZ4 blob, each followed by its
// GLSL ES 3.00 form (type 4, platform "gles3 "), so they draw at every device level.
namespace BuiltinShaders
{
// One pass drawing opaque magenta ("Internal-ErrorShader.shader", file id 17).
ShaderDataWriter::StoredShader MakeErrorShader();
// Eight passes, pass n clearing colour (bit 0), depth (bit 1) and stencil (bit 2) of n with the
// vertex colour ("Internal-Clear.shader", file id 68).
ShaderDataWriter::StoredShader MakeClearShader();
// One pass drawing "_MainTex" at the vertex texture coordinate, times twice the vertex colour,
// blended by alpha ("Internal-GUITexture.shader", file id 9002).
ShaderDataWriter::StoredShader MakeGUITextureShader();
// One pass copying "_MainTex" ("Internal-BlitCopy.shader", "Hidden/BlitCopy", file id 66).
ShaderDataWriter::StoredShader MakeBlitCopyShader();
// One pass for "RenderType" "Opaque" objects writing the view-space normal (red, green) and the
// linear depth (blue, alpha) ("Camera-DepthNormalTexture.shader", "Hidden/Camera-DepthNormalTexture",
// file id 62).
ShaderDataWriter::StoredShader MakeDepthNormalsShader();
// A pass of that state whose two stages run the blob's entry 0 on OpenGL ES 2 and 1 on 3.
std::string BuiltinPassText(const std::string& state);
// A shader of one program entry used for both stages, with its OpenGL ES 3 form as entry 1.
ShaderDataWriter::StoredShader MakeBuiltinShader(
    const std::string& name, const std::string& text, const ShaderDataWriter::GpuProgramEntry& entry);
// Position, colour and the first texture coordinate in, the texture coordinate and colour on to
// the fragment body, which can sample the 2D texture of that name.
ShaderDataWriter::GpuProgramEntry MakeTexturedEntry(
    const std::string& fragmentBody, const std::string& samplerName = "_MainTex");
// A vertex-and-fragment GLSL ES 1.00 program of the fragment body, for a blob entry; the
// declarations (uniforms) go before the fragment stage's main.
ShaderDataWriter::GpuProgramEntry MakeGlslEntry(
    const std::string& fragmentBody, bool usesVertexColor, const std::string& fragmentDeclarations = std::string());
} // namespace BuiltinShaders
