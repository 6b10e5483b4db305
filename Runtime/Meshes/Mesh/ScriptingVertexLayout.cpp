#include "Runtime/Meshes/Mesh/ScriptingVertexLayout.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <cstring>

namespace
{
const ChannelFormatDimension kScriptingVertexDataFormats[] = {
    { kVertexFormatFloat, 0 },
    { kVertexFormatFloat, 1 },
    { kVertexFormatFloat, 2 },
    { kVertexFormatFloat, 3 },
    { kVertexFormatFloat, 4 },
    { kVertexFormatFloat16, 2 },
    { kVertexFormatFloat16, 4 },
    { kVertexFormatColor, 4 },
};
const int kScriptingVertexDataTypeCount
    = static_cast<int>(sizeof(kScriptingVertexDataFormats) / sizeof(kScriptingVertexDataFormats[0]));
} // namespace

ChannelFormatDimension ScriptingToNativeVertexDataType(int type)
{
    if (type <= kScriptingVertexDataNone || type >= kScriptingVertexDataTypeCount)
    {
        ErrorString("Unknown VertexDataType");
        return { kVertexFormatFloat, 0 };
    }
    return kScriptingVertexDataFormats[type];
}

int NativeToScriptingVertexDataType(ChannelFormatDimension formatDimension)
{
    if (formatDimension.format == kVertexFormatColor)
        return kScriptingVertexDataColor;
    for (int type = kScriptingVertexDataFloat1; type < kScriptingVertexDataTypeCount; ++type)
    {
        const ChannelFormatDimension& candidate = kScriptingVertexDataFormats[type];
        if (candidate.format == formatDimension.format && candidate.dimension == formatDimension.dimension)
            return type;
    }
    ErrorString("Format does not match a VertexDataType");
    return kScriptingVertexDataNone;
}

bool ScriptingToNativeVertexLayout(const ScriptingVertexDataLayout* layouts, int streamCount,
    VertexStreamsLayout& streamsOut, VertexChannelsLayout& channelsOut)
{
    std::memset(&streamsOut, 0, sizeof(streamsOut));
    std::memset(&channelsOut, 0, sizeof(channelsOut));
    if (streamCount < 1 || streamCount > kMaxVertexStreams)
    {
        ErrorString("Invalid number of vertex streams");
        return false;
    }
    for (int stream = 0; stream < streamCount; ++stream)
    {
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            const int type = layouts[stream].channels[channel];
            if (type == kScriptingVertexDataNone)
                continue;
            if (channelsOut.channels[channel].dimension != 0)
            {
                ErrorStringMsg(
                    "Channel was already defined in another vertex stream: %s", kShaderChannelNames[channel]);
                return false;
            }
            streamsOut.channelMasks[stream] |= 1u << channel;
            channelsOut.channels[channel] = ScriptingToNativeVertexDataType(type);
        }
    }
    const ChannelFormatDimension& position = channelsOut.channels[kShaderChannelVertex];
    if (position.format != kVertexFormatFloat || (position.dimension != 3 && position.dimension != 4))
    {
        ErrorString("Vertex layout requires Float3 or Float4 positions");
        return false;
    }
    return true;
}

void NativeToScriptingVertexLayout(
    const ChannelInfo* channelInfos, ScriptingVertexDataLayout* layoutsOut, int& streamCountOut)
{
    std::memset(layoutsOut, 0, sizeof(ScriptingVertexDataLayout) * kMaxVertexStreams);
    streamCountOut = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& info = channelInfos[channel];
        if (info.dimension == 0 || info.stream >= kMaxVertexStreams)
            continue;
        layoutsOut[info.stream].channels[channel] = NativeToScriptingVertexDataType({ info.format, info.dimension });
        if (info.stream + 1 > streamCountOut)
            streamCountOut = info.stream + 1;
    }
}
