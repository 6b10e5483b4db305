#include "Runtime/Shaders/RavidoDev/Pass.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/RavidoDev/ShaderProgram.h"
#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <cstring>
#include <string>

namespace RavidoDev
{
const char* const kPassLightModeTypeNames[kPassLightModeCount] = { "ALWAYS", "VERTEX", "VERTEXLM", "VERTEXLMRGBM",
    "FORWARDBASE", "FORWARDADD", "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR", "DEFERRED", "META" };

const char* const kSLPropGrabTexture = "_GrabTexture";

namespace
{
const uint32_t kPassValuesHashSeed = 0x9747B28C;
} // namespace

Pass::Pass(PassType type)
    : m_Type(type)
    , m_RefCount(1)
    , m_RequiredRenderOptions(0)
{
}

void Pass::Release()
{
    if (--m_RefCount == 0)
    {
        Pass* self = this;
        VELTO_DELETE(self, kMemShader);
    }
}

int Pass::GetTag(int tagID) const
{
    TagMap::const_iterator it = m_Tags.find(tagID);
    return it != m_Tags.end() ? it->second : -1;
}

void Pass::SetupPassOptions()
{
    m_State.m_LightMode = kPassAlways;
    const int lightMode = GetTag(shadertag::kLightMode);
    if (lightMode != -1)
    {
        const std::string text = shadertag::GetShaderTagName(lightMode);
        int found = -1;
        for (int mode = 0; mode < kPassLightModeCount && found == -1; ++mode)
        {
            if (StrICmp(text.c_str(), kPassLightModeTypeNames[mode]) == 0)
                found = mode;
        }
        if (found == -1)
            ErrorString(("Invalid lightMode: " + text).c_str());
        else
            m_State.m_LightMode = found;
    }
    m_RequiredRenderOptions = 0;
    const int options = GetTag(shadertag::kRequireOptions);
    if (options != -1)
    {
        const VeltoStr text = ToUpper(shadertag::GetShaderTagName(options));
        if (strstr(text.c_str(), "SOFTVEGETATION") != nullptr)
            m_RequiredRenderOptions = kPassRequiresSoftVegetation;
    }
}

bool Pass::IsPassSupported() const
{
    switch (m_Type)
    {
    case kPassGrab:
        return GetGraphicsCaps().hasRenderToTexture && GetGraphicsCaps().npotRT > 0;
    case kPassUse:
        return false;
    default:
        break;
    }
    if (m_State.m_Programs[kShaderVertex] == nullptr)
    {
        printf_console("WARNING: Shader Unsupported: '%s' - Pass '%s' has no vertex shader\n",
            g_LastParsedShaderName.c_str(), m_Name.c_str());
        return false;
    }
    if (m_State.m_Programs[kShaderFragment] == nullptr)
    {
        printf_console("WARNING: Shader Unsupported: '%s' - Pass '%s' has no fragment shader\n",
            g_LastParsedShaderName.c_str(), m_Name.c_str());
        return false;
    }
    return m_State.IsShaderStateSupported();
}

const ChannelAssigns* Pass::ApplyPass(unsigned stateKey, const ShaderPropertySheet* local, ShaderPassContext& context,
    const Shader* shader, int subShaderIndex)
{
    (void)subShaderIndex;
    switch (m_Type)
    {
    case kPassNormal:
        return m_State.ApplyShaderState(stateKey, local, context, shader, this);
    case kPassGrab:
        ApplyGrabPass(context);
        return nullptr;
    default:
        return nullptr;
    }
}

uint32_t Pass::ComputePassValuesHash(const ShaderKeywordSet& keywords, const ShaderPropertySheet* local,
    const ShaderPropertySheet* global, const Shader* shader) const
{
    GpuParameterBuffer buffer(kMemTempAlloc);
    // The whole address: on 64-bit players two passes may share their low four bytes.
    const Pass* self = this;
    const uint8_t* identity = reinterpret_cast<const uint8_t*>(&self);
    buffer.assign(identity, identity + sizeof(self));
    for (int word = 0; word < ShaderKeywordSet::kWordCount; ++word)
    {
        const uint32_t bits = keywords.GetWord(word);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&bits);
        for (size_t i = 0; i < sizeof(bits); ++i)
            buffer.push_back(bytes[i]);
    }
    for (Program* program : m_State.m_Programs)
    {
        if (program == nullptr)
            continue;
        ShaderKeywordSet used;
        ShaderSnippetResult result = kShaderSnippetOk;
        SubProgram* subProgram = program->GetMatchingSubProgram(shader, this, keywords, used, result);
        if (subProgram != nullptr && result == kShaderSnippetOk)
            subProgram->GetParams().PrepareValues(local, global, buffer);
    }
    return MurmurHash2A(buffer.data(), int(buffer.size()), kPassValuesHashSeed);
}

namespace combiner
{
void DecodeTextureCombinerDescriptor(uint32_t descriptor, int& operation, int sources[3], int operands[3], int& scale)
{
    sources[1] = int(descriptor & 0x3);
    operands[1] = int((descriptor >> 2) & 0x3F);
    const uint32_t operationByte = (descriptor >> 8) & 0xFF;
    sources[0] = int((descriptor >> 16) & 0x3);
    operands[0] = int((descriptor >> 18) & 0x3F);
    scale = int(descriptor >> 24);
    if ((operationByte & 0x80) == 0)
    {
        operation = int(operationByte);
        sources[2] = 0;
        operands[2] = 0;
        return;
    }
    sources[2] = int((descriptor >> 8) & 0x3);
    operands[2] = int((descriptor >> 10) & 0x7) | 1;
    operation = ((descriptor >> 13) & 0x3) != 0 ? 8 : 5;
}
} // namespace combiner
} // namespace RavidoDev
