#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Meshes/Mesh/StrideIterator.h"
#include "Runtime/Meshes/Mesh/VertexLayouts.h"
#include "Runtime/Serialization/SerializeTraits.h"

// A vertex layout and a pointer to its data. Channel c of vertex v lies at
// data + streams[s].offset + channels[c].offset + v * streams[s].stride, s = channels[c].stream.
class VertexDataInfo
{
public:
    VertexDataInfo();

    uint32_t GetChannelOffset(int channel) const
    {
        return m_Streams[m_Channels[channel].stream].offset + m_Channels[channel].offset;
    }
    // The first stream whose mask has the channel, else -1.
    int GetStreamIndex(int channel) const;
    int GetActiveStreamCount() const;
    VertexStreamsLayout GetStreamsLayout() const;
    VertexChannelsLayout GetChannelsLayout() const;
    bool HasChannel(int channel) const { return m_Channels[channel].dimension != 0; }
    int GetChannelStride(int channel) const { return m_Streams[m_Channels[channel].stream].stride; }

    template<typename T>
    StrideIterator<T> MakeStrideIterator(int channel, int firstVertex = 0) const
    {
        if (m_Data == nullptr || channel < 0 || channel >= kShaderChannelCount || !HasChannel(channel))
            return StrideIterator<T>(nullptr, 1);
        const int stride = GetChannelStride(channel);
        return StrideIterator<T>(m_Data + GetChannelOffset(channel) + firstVertex * stride, stride);
    }

    // Rebuilds channels, streams and sizes for a new channel set; the block is not touched. False
    // (and no vertices) when the data would not fit a 32-bit size.
    bool UpdateStreams(unsigned vertexCount, unsigned addChannels, unsigned removeChannels,
        const VertexStreamsLayout& streamsLayout, const VertexChannelsLayout& channelsLayout);
    // A view of a caller's plain array of one channel; the array is not owned.
    void SetAsSingleChannel(void* data, unsigned vertexCount, int channel, ChannelFormatDimension formatDimension);

    const ChannelInfo* GetChannels() const { return m_Channels; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    uint8_t* GetDataPtr() const { return m_Data; }
    unsigned GetChannelMask() const { return m_CurrentChannels; }
    unsigned GetVertexCount() const { return m_VertexCount; }
    unsigned GetVertexSize() const { return m_VertexSize; }
    unsigned GetDataSize() const { return m_DataSize; }

protected:
    ChannelInfo m_Channels[kShaderChannelCount];
    StreamInfo m_Streams[kMaxVertexStreams];
    uint32_t m_VertexSize;
    uint8_t* m_Data;
    uint32_t m_CurrentChannels;
    uint32_t m_VertexCount;
    uint32_t m_DataSize;
};

template<>
struct SerializeTraits<ChannelInfo>
{
    typedef ChannelInfo value_type;
    static const char* GetTypeString(const ChannelInfo*) { return "ChannelInfo"; }
    static bool IsBasicType() { return false; }
    static bool IsContainer() { return false; }
    static size_t MinimumStreamSize() { return 4; }
    template<typename TransferFunction>
    static void Transfer(ChannelInfo& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.stream, "stream");
        transfer.Transfer(data.offset, "offset");
        transfer.Transfer(data.format, "format");
        transfer.Transfer(data.dimension, "dimension");
    }
};

// Vertex data that owns its block: m_DataSize + 16 bytes, 32-byte aligned, zero-filled, under
// "VertexData"; no block while there are no vertices.
class VertexData : public VertexDataInfo
{
public:
    VertexData() { }
    // A copy of the masked channels in the source's own layout.
    VertexData(const VertexData& source, unsigned channelMask);
    // A copy of the masked channels in another layout.
    VertexData(const VertexData& source, unsigned channelMask, const VertexStreamsLayout& streams,
        const VertexChannelsLayout& channels);
    VertexData(const VertexData& source) = delete;
    VertexData& operator=(const VertexData&) = delete;
    ~VertexData();

    // Changes vertex count and channel set, keeping the vertices that survive.
    void Resize(unsigned vertexCount, unsigned addChannels, unsigned removeChannels,
        const VertexStreamsLayout& streamsLayout, const VertexChannelsLayout& channelsLayout);
    void AllocateMemory(unsigned bytes);
    void Deallocate();
    void Swap(VertexData& other);
    void SwapEndianess();
    // Older data had six channels: position, normal, colour, two texture sets, tangent.
    void ConvertLegacyShaderChannels(const ChannelInfo* table, int count);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "VertexData"; }

private:
    void CopyFrom(const VertexData& source, unsigned channelMask, const VertexStreamsLayout& streams,
        const VertexChannelsLayout& channels, bool sameLayoutAsSource);
    // Reading steps 2 and 3: the stored channel table becomes the layout. False when the layout
    // cannot hold the stored vertex count.
    bool ApplyStoredChannels(const dynamic_array<ChannelInfo>& table);
    // Reading step 4 for a stored block of byteSize bytes: the block to read into, or null when
    // the bytes cannot fill the layout (the mesh then has no vertices).
    uint8_t* PrepareStoredBlock(unsigned byteSize);
};

// Copies and converts the masked channels of the first vertexCount vertices between layouts.
void CopyVertexDataChannels(
    unsigned vertexCount, unsigned channelMask, const VertexDataInfo& source, const VertexDataInfo& destination);
// New vertex i becomes old vertex remap[i].
void RemapVertexDataChannels(const uint32_t* remap, unsigned newVertexCount, VertexData& data);
// Sets the masked channels of a range to their initial values (opaque white for colours).
void ClearVertexDataChannels(unsigned firstVertex, unsigned count, unsigned channelMask, const VertexDataInfo& info);

template<class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_CurrentChannels, "m_CurrentChannels");
    transfer.Transfer(m_VertexCount, "m_VertexCount");

    dynamic_array<ChannelInfo> table(kMemTempAlloc);
    if (transfer.IsWriting())
        table.assign(m_Channels, m_Channels + kShaderChannelCount);
    transfer.Transfer(table, "m_Channels");
    bool layoutFits = true;
    if (transfer.IsReading())
        layoutFits = ApplyStoredChannels(table);

    unsigned byteSize = m_DataSize;
    transfer.TransferTypeless(&byteSize, "m_DataSize");
    uint8_t* destination = m_Data;
    if (transfer.IsReading())
        destination = layoutFits ? PrepareStoredBlock(byteSize) : nullptr;
    transfer.TransferTypelessData(byteSize, destination);
}
