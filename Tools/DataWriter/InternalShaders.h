#pragma once

#include "Tools/DataWriter/ShaderDataWriter.h"

#include <string>
#include <vector>

// The engine's hidden helper shaders of the built-in resources that no drawing of the player
// relies on for more than a plain look, and the default sprite shader.
namespace InternalShaders
{
// One pass drawing the vertex colour, without depth test or culling, under the shader name.
ShaderDataWriter::StoredShader MakeVertexColorShader(const char* fileName, const char* shaderName);
// The immediate-mode GUI's shaders: "_MainTex" times the vertex colour, its alpha cut by the GUI
// clip texture "_GUIClipTexture" seen through "_GUIClipTextureMatrix" ("Internal-GUITextureClip",
// file id 9000); the same with the texture giving only alpha, for text ("Internal-GUITextureClipText",
// 9001); "_MainTex" times the vertex colour without clipping ("Internal-GUITextureBlit", 9003).
ShaderDataWriter::StoredShader MakeGUITextureClipShader();
ShaderDataWriter::StoredShader MakeGUITextureClipTextShader();
ShaderDataWriter::StoredShader MakeGUITextureBlitShader();
// "Sprites/Default": "_MainTex" times "_Color" times the vertex colour, blended by alpha with
// premultiplied colour, both sides, no depth write, in the transparent queue.
ShaderDataWriter::StoredShader MakeSpritesDefaultShader();

// The GLSL ES 1.00 program of each of the shaders above, under its shader name (the vertex-colour
// one once, as every file of that kind holds the same program); for the compile checks.
struct NamedEntry
{
    std::string shaderName;
    ShaderDataWriter::GpuProgramEntry entry;
};
std::vector<NamedEntry> ProgramEntries();
} // namespace InternalShaders
