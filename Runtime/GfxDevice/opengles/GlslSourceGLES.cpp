#include "Runtime/GfxDevice/opengles/GlslSourceGLES.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"

namespace
{
std::string TrimStage(const std::string& text)
{
    const VeltoStr trimmed = Trim(text, " \n\t");
    return std::string(trimmed.data(), trimmed.size());
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

size_t CountOccurrences(const std::string& text, const char* word, size_t stopAt)
{
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos && count < stopAt; at = text.find(word, at + 1))
        ++count;
    return count;
}

// The engine's vertex inputs: the compiler's two naming schemes, their fixed attribute locations and
// the mesh channel each one feeds.
struct AttributeRow
{
    const char* name;
    const char* alternateName;
    int location;
    const char* channelName;
    VertexComponent component;
};

const AttributeRow kAttributes[] = {
    { "_glesVertex", "in_POSITION0", 0, "Vertex", static_cast<VertexComponent>(0) },
    { "_glesColor", "in_COLOR0", 1, "Color", static_cast<VertexComponent>(1) },
    { "_glesNormal", "in_NORMAL0", 2, "Normal", static_cast<VertexComponent>(2) },
    { "_gles_unused__", "_gles_unused__", -1, "", static_cast<VertexComponent>(3) },
    { "_glesMultiTexCoord0", "in_TEXCOORD0", 3, "TexCoord", static_cast<VertexComponent>(4) },
    { "_glesMultiTexCoord1", "in_TEXCOORD1", 4, "TexCoord1", static_cast<VertexComponent>(5) },
    { "_glesMultiTexCoord2", "in_TEXCOORD2", 5, "TexCoord2", static_cast<VertexComponent>(6) },
    { "_glesMultiTexCoord3", "in_TEXCOORD3", 6, "TexCoord3", static_cast<VertexComponent>(7) },
    { "_glesMultiTexCoord4", "in_TEXCOORD4", 7, "TexCoord4", static_cast<VertexComponent>(8) },
    { "_glesMultiTexCoord5", "in_TEXCOORD5", 8, "TexCoord5", static_cast<VertexComponent>(9) },
    { "_glesMultiTexCoord6", "in_TEXCOORD6", 9, "TexCoord6", static_cast<VertexComponent>(10) },
    { "_glesMultiTexCoord7", "in_TEXCOORD7", 10, "TexCoord7", static_cast<VertexComponent>(11) },
};

bool AddAttribute(const std::string& vertexText, const char* name, const AttributeRow& row, ChannelAssigns& channels,
    std::vector<GlslAttributeBinding>& bindings)
{
    if (!ContainsSubstring(vertexText, name))
        return true;
    if (row.location >= GetGraphicsCaps().gles.maxVertexAttributes)
    {
        ErrorString("Shader uses too many vertex attributes for this platform");
        return false;
    }
    if (row.location >= 0)
        bindings.push_back({ name, row.location });
    const ShaderChannel channel = GetShaderChannelFromName(row.channelName);
    if (channel != kShaderChannelNone)
        channels.Bind(channel, row.component);
    return true;
}
} // namespace

GlslStageSources SplitGLSLStages(const std::string& source)
{
    std::string rest;
    std::string shared;
    GlslStageSources stages;
    stages.vertex = glsl::ExtractDefineBlock("VERTEX", source, &rest);
    stages.fragment = glsl::ExtractDefineBlock("FRAGMENT", rest, &shared);
    stages.geometry = glsl::ExtractDefineBlock("GEOMETRY", shared, &rest);
    stages.domain = glsl::ExtractDefineBlock("DOMAIN", rest, &shared);
    stages.hull = glsl::ExtractDefineBlock("HULL", shared, &rest);
    shared.swap(rest);

    stages.vertex = shared + stages.vertex;
    stages.fragment = shared + stages.fragment;
    // An optional stage is a stage only when its block holds more than a line break or two.
    for (std::string* optional : { &stages.hull, &stages.domain, &stages.geometry })
    {
        if (optional->size() > 2)
            *optional = shared + *optional;
    }
    for (std::string* stage : { &stages.vertex, &stages.fragment, &stages.geometry, &stages.hull, &stages.domain })
        *stage = TrimStage(*stage);
    return stages;
}

void SplitGLSLPreamble(const std::string& text, std::string& head, std::string& tail)
{
    size_t at = 0;
    const size_t size = text.size();
    while (at < size)
    {
        if (IsBlank(text[at]))
        {
            ++at;
            continue;
        }
        if (text[at] != '#')
            break;
        const size_t end = text.find_first_of("\r\n", at);
        at = end == std::string::npos ? size : end;
    }
    head.assign(text, 0, at);
    tail.assign(text, at, std::string::npos);
}

std::string InsertDefineAfterVersion(const std::string& text)
{
    std::string head;
    std::string tail;
    SplitGLSLPreamble(text, head, tail);
    // The define must start a line of its own.
    if (!head.empty() && head.back() != '\n' && head.back() != '\r')
        head += '\n';
    return head + "#define clamp(a, b, c) min(max(a, b), c)\n" + tail;
}

bool PatchGLSLForAdrenoES3(const std::string& text, std::string& out)
{
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    if (!caps.isAdreno || caps.featureLevel != kGfxLevelES3)
        return false;
    std::string head;
    std::string tail;
    SplitGLSLPreamble(text, head, tail);
    if (!head.empty() && head.back() != '\n' && head.back() != '\r')
        head += '\n';
    out = head + "#define VELTO_ADRENO_ES3 1\n" + tail;
    return true;
}

std::string PatchGLSLFragmentText(const std::string& text)
{
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    if (caps.featureLevel == kGfxLevelES2)
    {
        if (ContainsSubstring(text, "precision highp float") || ContainsSubstring(text, "precision mediump float"))
            return text;
        std::string head;
        std::string tail;
        SplitGLSLPreamble(text, head, tail);
        if (!head.empty() && head.back() != '\n' && head.back() != '\r')
            head += '\n';
        return head + (caps.hasHighpFloatInFragmentShader ? "precision highp float;\n" : "precision mediump float;\n")
            + tail;
    }
    std::string patched;
    if (PatchGLSLForAdrenoES3(text, patched))
        return patched;
    return text;
}

bool GetGLSLAttributeBindings(
    const std::string& vertexText, ChannelAssigns& channels, std::vector<GlslAttributeBinding>& bindings)
{
    for (const AttributeRow& row : kAttributes)
    {
        if (!AddAttribute(vertexText, row.name, row, channels, bindings))
            return false;
        if (!AddAttribute(vertexText, row.alternateName, row, channels, bindings))
            return false;
    }
    if (CountOccurrences(vertexText, "INTERNALTESSPOS", 2) >= 2)
    {
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        bindings.push_back(
            { ContainsSubstring(vertexText, "in_INTERNALTESSPOS0") ? "in_INTERNALTESSPOS0" : "_glesInternalTessPos",
                0 });
    }
    if (CountOccurrences(vertexText, "TANGENT", 2) >= 2)
    {
        // The tangent takes the first free component after the fixed texture coordinates.
        for (int component = 6; component <= 26; ++component)
        {
            if ((channels.GetTargetMap() & (1u << component)) != 0)
                continue;
            channels.Bind(kShaderChannelTangent, static_cast<VertexComponent>(component));
            bindings.push_back(
                { ContainsSubstring(vertexText, "in_TANGENT0") ? "in_TANGENT0" : "_glesTANGENT", component - 1 });
            break;
        }
    }
    return true;
}

bool BindGLSLAttributes(const std::string& vertexText, ChannelAssigns& channels, unsigned program)
{
    std::vector<GlslAttributeBinding> bindings;
    const bool result = GetGLSLAttributeBindings(vertexText, channels, bindings);
    for (const GlslAttributeBinding& binding : bindings)
        gGL->glBindAttribLocation(program, static_cast<GLuint>(binding.location), binding.name.c_str());
    return result;
}
