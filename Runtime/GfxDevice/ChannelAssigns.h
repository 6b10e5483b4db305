#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <string>

// Which mesh channel feeds which vertex input of the shader: two masks and one byte per component.
class ChannelAssigns
{
public:
    ChannelAssigns();

    // Stores the channel for the component (unless the component is -1) and always marks the channel.
    void Bind(ShaderChannel source, VertexComponent target);
    // Clears the component; the channel mask stays.
    void Unbind(VertexComponent target);
    void MergeWith(const ChannelAssigns& other);

    uint32_t GetTargetMap() const { return m_TargetMap; }
    uint32_t GetSourceMap() const { return m_SourceMap; }
    ShaderChannel GetSourceForTarget(VertexComponent target) const
    {
        return static_cast<ShaderChannel>(m_Channels[target]);
    }
    bool IsEmpty() const { return m_TargetMap == 0; }

    bool operator==(const ChannelAssigns& other) const;
    bool operator!=(const ChannelAssigns& other) const { return !(*this == other); }

private:
    uint32_t m_TargetMap;
    uint32_t m_SourceMap;
    int8_t m_Channels[kVertexCompCount];
};

// The channel of a name in any letter case ("VERTEX", "TEXCOORD2", ...), or -1.
ShaderChannel GetShaderChannelFromName(const std::string& name);
