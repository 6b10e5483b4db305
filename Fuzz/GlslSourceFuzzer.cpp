// The text work on a shader's GLSL before GL sees it: the stage split, the preamble split and the
// driver patches, and the vertex inputs a vertex text binds. Shader texts come from game data, so
// anything may be there. The first byte chooses the device the patches are for (bit 0: OpenGL ES
// 3.0 rather than 2.0, bit 1: an Adreno GPU, bit 2: high precision in fragment shaders); the rest
// is the text. No GL is involved.
#include "Fuzz/FuzzSupport.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlslSourceGLES.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const int kMaxVertexAttributes = 11;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool IsTrimmed(const std::string& stage)
{
    const char* blanks = " \n\t";
    return stage.empty()
        || (std::string(blanks).find(stage.front()) == std::string::npos
            && std::string(blanks).find(stage.back()) == std::string::npos);
}

// The patches put their lines between the preamble and the rest; the rest is kept.
void CheckPatches(const std::string& text)
{
    std::string head;
    std::string tail;
    SplitGLSLPreamble(text, head, tail);
    Check(head + tail == text);
    const std::string clamped = InsertDefineAfterVersion(text);
    Check(clamped.find("#define clamp(a, b, c) min(max(a, b), c)\n") != std::string::npos);
    Check(EndsWith(clamped, tail));
    const std::string fragment = PatchGLSLFragmentText(text);
    Check(EndsWith(fragment, tail));
    std::string adreno;
    if (PatchGLSLForAdrenoES3(text, adreno))
        Check(EndsWith(adreno, tail) && adreno.find("#define VELTO_ADRENO_ES3 1\n") != std::string::npos);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    if (size == 0)
        return 0;
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.gles.featureLevel = (data[0] & 1) ? kGfxLevelES3 : kGfxLevelES2;
    caps.gles.isAdreno = (data[0] & 2) != 0;
    caps.gles.hasHighpFloatInFragmentShader = (data[0] & 4) != 0;
    caps.gles.maxVertexAttributes = kMaxVertexAttributes;
    const std::string source(reinterpret_cast<const char*>(data + 1), size - 1);

    const GlslStageSources stages = SplitGLSLStages(source);
    for (const std::string* stage :
        { &stages.vertex, &stages.fragment, &stages.geometry, &stages.hull, &stages.domain })
    {
        Check(IsTrimmed(*stage));
        CheckPatches(*stage);
    }

    ChannelAssigns channels;
    std::vector<GlslAttributeBinding> bindings;
    GetGLSLAttributeBindings(stages.vertex, channels, bindings);
    for (const GlslAttributeBinding& binding : bindings)
    {
        Check(binding.location >= 0 && binding.location < kMaxVertexAttributes + 26);
        Check(stages.vertex.find(binding.name) != std::string::npos || binding.name == "_glesInternalTessPos"
            || binding.name == "_glesTANGENT");
    }
    return 0;
}
