#include "Tools/DataWriter/GlslES3Entries.h"

namespace GlslES3Entries
{
namespace
{
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Renames within one stage's block, from its "#ifdef" up to the next "#endif".
void ReplaceInBlock(std::string& code, const std::string& block, const std::string& from, const std::string& to)
{
    const size_t begin = code.find(block);
    if (begin == std::string::npos)
        return;
    const size_t end = code.find("#endif", begin);
    std::string stage = code.substr(begin, end - begin);
    ReplaceAll(stage, from, to);
    code.replace(begin, end - begin, stage);
}
} // namespace

ShaderDataWriter::GpuProgramEntry MakeES3Entry(const ShaderDataWriter::GpuProgramEntry& es2)
{
    ShaderDataWriter::GpuProgramEntry entry = es2;
    entry.programType = 4;
    std::string code = es2.code;
    ReplaceAll(code, "#extension GL_EXT_shader_texture_lod : enable\n", "");
    ReplaceAll(code, "#extension GL_EXT_shadow_samplers : require\n", "");
    ReplaceAll(code, "attribute ", "in ");
    ReplaceInBlock(code, "#ifdef VERTEX", "varying ", "out ");
    ReplaceInBlock(code, "#ifdef FRAGMENT", "varying ", "in ");
    ReplaceAll(code, "textureCubeLodEXT(", "textureLod(");
    ReplaceAll(code, "texture2D(", "texture(");
    ReplaceAll(code, "textureCube(", "texture(");
    ReplaceAll(code, "shadow2DEXT(", "texture(");
    ReplaceAll(code, "gl_FragColor", "_glesFragColor");
    ReplaceAll(code, "#ifdef FRAGMENT\n", "#ifdef FRAGMENT\nout mediump vec4 _glesFragColor;\n");
    entry.code = "#version 300 es\n" + code;
    return entry;
}

std::string DualPassText(const std::string& state, int es2Index, int es3Index)
{
    const std::string es2 = "SubProgram \"gles \" { GpuProgramIndex " + std::to_string(es2Index) + " } ";
    const std::string es3 = "SubProgram \"gles3 \" { GpuProgramIndex " + std::to_string(es3Index) + " } ";
    return "Pass { " + state + " Program \"vp\" { " + es3 + es2 + "} Program \"fp\" { " + es3 + es2 + "} }";
}
} // namespace GlslES3Entries
