#include "Runtime/GfxDevice/GpuProgram.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

GpuProgram::GpuProgram()
    : m_ImplementationKind(-1)
    , m_NotSupported(false)
    , m_SecondFlag(false)
    , m_Reserved(0)
{
}

CreateGpuProgramOutput::CreateGpuProgramOutput()
    : m_Params(nullptr)
    , m_ChannelAssigns(nullptr)
    , m_Names(nullptr)
    , m_Extra(nullptr)
{
}

CreateGpuProgramOutput::~CreateGpuProgramOutput()
{
    VELTO_DELETE(m_Params, kMemShader);
    VELTO_DELETE(m_ChannelAssigns, kMemShader);
}

GpuProgramParameters& CreateGpuProgramOutput::CreateParams()
{
    VELTO_DELETE(m_Params, kMemShader);
    m_Params = VELTO_NEW(GpuProgramParameters, kMemShader)();
    return *m_Params;
}

ChannelAssigns& CreateGpuProgramOutput::CreateChannelAssigns()
{
    VELTO_DELETE(m_ChannelAssigns, kMemShader);
    m_ChannelAssigns = VELTO_NEW(ChannelAssigns, kMemShader)();
    return *m_ChannelAssigns;
}

GpuProgramParameters* CreateGpuProgramOutput::DetachParams()
{
    GpuProgramParameters* params = m_Params;
    m_Params = nullptr;
    return params;
}

ChannelAssigns* CreateGpuProgramOutput::DetachChannelAssigns()
{
    ChannelAssigns* assigns = m_ChannelAssigns;
    m_ChannelAssigns = nullptr;
    return assigns;
}

static GlslGpuProgramFactory s_GlslFactory = nullptr;

void SetGlslGpuProgramFactory(GlslGpuProgramFactory factory)
{
    s_GlslFactory = factory;
}

namespace
{
enum TypeVerdict
{
    kTypeCreatable,
    kTypeNotCreatable,
    kTypeOtherApi,
    kTypeUnrecognised
};

// Whether a GLSL program of a type fits the device's GL level (and its compatibility flags).
bool FitsLevel(ShaderGpuProgramType type, const GraphicsCaps& caps)
{
    const int level = caps.glLevel;
    switch (type)
    {
    case kShaderGpuProgramGLES31AEP:
        return level == kGfxLevelES31AEP || caps.hasES31Compatibility;
    case kShaderGpuProgramGLES31:
        return (level >= 3 && level <= 4) || caps.hasES31Compatibility;
    case kShaderGpuProgramGLES3:
        return (level >= 2 && level <= 4) || caps.hasES3Compatibility;
    case kShaderGpuProgramGLES:
        return (level >= 1 && level <= 4) || caps.hasES2Compatibility;
    case kShaderGpuProgramGLCore32:
        return level >= 6 && level <= 13;
    case kShaderGpuProgramGLCore41:
        return level >= 9 && level <= 13;
    case kShaderGpuProgramGLCore43:
        return level >= 11 && level <= 13;
    default:
        return false;
    }
}

TypeVerdict Classify(ShaderGpuProgramType type)
{
    if (type == kShaderGpuProgramGLLegacy || (type > kShaderGpuProgramGLCore43 && type <= kShaderGpuProgramLastKnown))
        return kTypeOtherApi;
    if (type < kShaderGpuProgramGLES31AEP || type > kShaderGpuProgramLastKnown)
        return kTypeUnrecognised;
    if (!IsGfxDevice() || !IsUnifiedGLRenderer(GetRealGfxDevice().GetRenderer()))
        return kTypeNotCreatable;
    return FitsLevel(type, GetGraphicsCaps()) ? kTypeCreatable : kTypeNotCreatable;
}
} // namespace

GpuProgram* CreateGpuProgram(
    ShaderGpuProgramType type, const dynamic_array<uint8_t, 1>& source, CreateGpuProgramOutput& output)
{
    switch (Classify(type))
    {
    case kTypeCreatable:
        return s_GlslFactory != nullptr ? s_GlslFactory(type, source, output) : nullptr;
    case kTypeUnrecognised:
        // A warning, although the text says error: old assets are skipped, not fatal.
        WarningString("GpuProgram creation error: shader program type is unrecognised. You might have a "
                      "precompiled shader asset from an old Velto version.");
        return nullptr;
    default:
        return nullptr;
    }
}

int CheckGpuProgramUsable(ShaderGpuProgramType type)
{
    if (IsGfxDevice() && GetRealGfxDevice().GetRenderer() == kGfxRendererNull)
        return 0;
    switch (Classify(type))
    {
    case kTypeCreatable:
    case kTypeUnrecognised:
        return 0; // creation is attempted and reports the type
    default:
        return 1;
    }
}

namespace glsl
{
static bool IsSpace(char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

std::string ExtractDefineBlock(const std::string& name, const std::string& source, std::string* rest)
{
    const std::string openTag = "#ifdef " + name;
    const std::string closeTag = "#endif";
    const std::string nestedTag = "#if";
    if (rest != nullptr)
        rest->clear();
    std::string result;
    size_t last = 0;
    bool tookBlock = false;
    size_t previousClose = std::string::npos;
    for (;;)
    {
        size_t open = source.find(openTag, last);
        while (open != std::string::npos)
        {
            const size_t after = open + openTag.size();
            if (after < source.size() && IsSpace(source[after]))
                break;
            open = source.find(openTag, open + 1);
        }
        if (open == std::string::npos)
            break;
        const size_t bodyStart = open + openTag.size();
        size_t p = bodyStart;
        int depth = 1;
        size_t close = std::string::npos;
        while (depth > 0)
        {
            close = source.find(closeTag, p);
            if (close == std::string::npos)
                break;
            const size_t nested = source.find(nestedTag, p);
            if (nested != std::string::npos && nested < close)
            {
                ++depth;
                p = nested + 1;
            }
            else
            {
                --depth;
                p = close + 1;
            }
        }
        if (close == std::string::npos)
            break; // an unterminated block ends the search and is not taken
        result.append(source, bodyStart, close - bodyStart);
        if (rest != nullptr)
        {
            const size_t from = previousClose == std::string::npos ? 0 : previousClose + 7;
            if (from < open)
                rest->append(source, from, open - from);
        }
        tookBlock = true;
        previousClose = close;
        last = close + 1;
    }
    if (rest != nullptr)
    {
        if (result.empty())
            *rest = source;
        else if (tookBlock && 6 + last < source.size())
            rest->append(source, 6 + last, std::string::npos);
    }
    return result;
}
} // namespace glsl
