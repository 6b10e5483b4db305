#include "Runtime/GfxDevice/ChannelAssigns.h"

#include <cstring>

static const char* const kShaderChannelNames[kShaderChannelCount]
    = { "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT" };

ChannelAssigns::ChannelAssigns()
    : m_TargetMap(0)
    , m_SourceMap(0)
{
    memset(m_Channels, -1, sizeof(m_Channels));
}

void ChannelAssigns::Bind(ShaderChannel source, VertexComponent target)
{
    if (target != kVertexCompNone)
    {
        m_Channels[target] = static_cast<int8_t>(source);
        m_TargetMap |= 1u << target;
    }
    m_SourceMap |= 1u << source;
}

void ChannelAssigns::Unbind(VertexComponent target)
{
    m_TargetMap &= ~(1u << target);
    m_Channels[target] = -1;
}

void ChannelAssigns::MergeWith(const ChannelAssigns& other)
{
    for (int component = 0; component < kVertexCompCount; ++component)
    {
        if (other.m_Channels[component] != -1)
            Bind(static_cast<ShaderChannel>(other.m_Channels[component]), static_cast<VertexComponent>(component));
    }
}

bool ChannelAssigns::operator==(const ChannelAssigns& other) const
{
    return m_SourceMap == other.m_SourceMap && m_TargetMap == other.m_TargetMap
        && memcmp(m_Channels, other.m_Channels, sizeof(m_Channels)) == 0;
}

ShaderChannel GetShaderChannelFromName(const std::string& name)
{
    std::string upper = name;
    for (char& c : upper)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (upper == kShaderChannelNames[channel])
            return static_cast<ShaderChannel>(channel);
    }
    return kShaderChannelNone;
}
