#pragma once

#include "Runtime/Meshes/Mesh/VertexLayouts.h"

// How scripts describe vertex layouts: one record per stream, one type per channel.
enum ScriptingVertexDataType
{
    kScriptingVertexDataNone = 0, // the channel is not in this stream
    kScriptingVertexDataFloat1 = 1,
    kScriptingVertexDataFloat2 = 2,
    kScriptingVertexDataFloat3 = 3,
    kScriptingVertexDataFloat4 = 4,
    kScriptingVertexDataHalf2 = 5,
    kScriptingVertexDataHalf4 = 6,
    kScriptingVertexDataColor = 7 // four unsigned normalized bytes
};

struct ScriptingVertexDataLayout
{
    int channels[kShaderChannelCount];
};

// An unknown type logs "Unknown VertexDataType" and gives float with dimension 0.
ChannelFormatDimension ScriptingToNativeVertexDataType(int type);
// Any dimension of the byte format is a colour; a format scripts cannot name logs "Format does not
// match a VertexDataType" and gives 0.
int NativeToScriptingVertexDataType(ChannelFormatDimension formatDimension);

// Fills the stream masks and channel formats (both start zeroed) from streamCount script layouts.
// Refuses, with a message, a stream count outside 1..4, a channel in two streams and a position
// that is not Float3 or Float4; a refused layout leaves the outputs partly filled.
bool ScriptingToNativeVertexLayout(const ScriptingVertexDataLayout* layouts, int streamCount,
    VertexStreamsLayout& streamsOut, VertexChannelsLayout& channelsOut);
// The script layouts of a mesh's channels: layoutsOut holds kMaxVertexStreams records, and
// streamCountOut is one more than the highest stream used (0 when no channel is present).
void NativeToScriptingVertexLayout(
    const ChannelInfo* channelInfos, ScriptingVertexDataLayout* layoutsOut, int& streamCountOut);
