// Setting a mesh's vertex channels, skin and raw streams.
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"

#include <cstring>

namespace
{
const char* const kUvNames[4] = { "uv", "uv2", "uv3", "uv4" };

// A channel array of the wrong size is refused; a null or empty one removes the channel.
bool SizeMatches(unsigned count, unsigned vertexCount, const char* name)
{
    if (count == 0 || count == vertexCount)
        return true;
    ErrorStringMsg(
        "Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", name);
    return false;
}

template<typename T>
void CopyToChannel(const VertexData& vertices, int channel, const T* values, unsigned count)
{
    StrideIterator<T> out = vertices.MakeStrideIterator<T>(channel);
    for (unsigned i = 0; i < count && !out.IsNull(); ++i, ++out)
        *out = values[i];
}
} // namespace

void Mesh::CreateDefaultFormatChannel(int channel)
{
    const ChannelFormatDimension& format = VertexLayouts::kVertexChannelsDefault.channels[channel];
    CreateCustomFormatChannel(channel, format.format, format.dimension);
}

void Mesh::CreateCustomFormatChannel(int channel, int format, int dimension)
{
    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    layout.channels[channel] = { static_cast<uint8_t>(format), static_cast<uint8_t>(dimension) };
    const unsigned bit = 1u << channel;
    ResizeVertices(GetVertexCount(), GetAvailableChannels() | bit, bit, layout, CalculateStreamsLayout());
}

void Mesh::RemoveChannel(int channel)
{
    ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~(1u << channel));
}

void Mesh::InitChannelsToDefaultValues(unsigned firstVertex, unsigned count, unsigned channels)
{
    ClearVertexDataChannels(firstVertex, count, channels, GetVertexData());
}

void Mesh::SetChannelsDirty(unsigned channels, bool indicesChanged)
{
    if (channels != 0)
        m_StateFlags |= kVertexBuffersDirty;
    if (indicesChanged)
        m_StateFlags |= kIndexBufferDirty;
    if ((channels & (1u << kShaderChannelVertex)) != 0 || indicesChanged)
    {
        m_CollisionMesh.VertexDataHasChanged();
        m_CachedBonesAABB.clear();
    }
    NotifyObjectUsers(kDidModifyMesh);
}

bool Mesh::SetVertices(const Vector3f* positions, unsigned count)
{
    if (count > kMaxVertexCount)
    {
        DebugStringToFile("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", 0, __FILE__,
            __LINE__, kLogModeScriptingError, GetInstanceID());
        return false;
    }
    const unsigned old = GetVertexCount();
    if (count < old && !ValidateVertexCount(count))
    {
        DebugStringToFile("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced "
                          "by the triangles array.",
            0, __FILE__, __LINE__, kLogModeScriptingError, GetInstanceID());
        return false;
    }
    UnshareMeshData();
    if (count != old)
    {
        const unsigned position = 1u << kShaderChannelVertex;
        ResizeVertices(count, GetAvailableChannels() | position);
        const unsigned others = GetAvailableChannels() & ~position;
        if (old != 0 && count > old && others != 0)
            InitChannelsToDefaultValues(old, count - old, others);
    }
    CreateDefaultFormatChannel(kShaderChannelVertex);
    CopyToChannel(GetVertexData(), kShaderChannelVertex, positions, count);
    SetChannelsDirty(1u << kShaderChannelVertex, false);
    if (count != old)
        RecalculateBounds();
    return true;
}

template<typename T>
void Mesh::SetDefaultFormatChannel(int channel, const T* values, unsigned count, const char* name)
{
    if (!SizeMatches(count, GetVertexCount(), name))
        return;
    UnshareMeshData();
    if (values == nullptr || count == 0)
        RemoveChannel(channel);
    else
    {
        CreateDefaultFormatChannel(channel);
        CopyToChannel(GetVertexData(), channel, values, count);
    }
    SetChannelsDirty(1u << channel, false);
}

void Mesh::SetNormals(const Vector3f* normals, unsigned count)
{
    SetDefaultFormatChannel(kShaderChannelNormal, normals, count, "normals");
}

void Mesh::SetTangents(const Vector4f* tangents, unsigned count)
{
    SetDefaultFormatChannel(kShaderChannelTangent, tangents, count, "tangents");
}

void Mesh::SetUv(int set, const float* values, int dimension, unsigned count)
{
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return;
    if (!SizeMatches(count, GetVertexCount(), kUvNames[set]))
        return;
    UnshareMeshData();
    const int channel = kShaderChannelTexCoord0 + set;
    if (values == nullptr || count == 0)
        RemoveChannel(channel);
    else
    {
        CreateCustomFormatChannel(channel, kVertexFormatFloat, dimension);
        const VertexData& vertices = GetVertexData();
        uint8_t* out = vertices.GetDataPtr() + vertices.GetChannelOffset(channel);
        const int stride = vertices.GetChannelStride(channel);
        for (unsigned v = 0; v < count; ++v, out += stride)
            memcpy(out, values + size_t(v) * dimension, sizeof(float) * dimension);
    }
    SetChannelsDirty(1u << channel, false);
}

void Mesh::SetColors(const ColorRGBA32* colors, unsigned count)
{
    if (!SizeMatches(count, GetVertexCount(), "colors"))
        return;
    UnshareMeshData();
    if (colors == nullptr || count == 0)
    {
        RemoveChannel(kShaderChannelColor);
        m_StateFlags &= ~kColorsInDeviceOrder;
    }
    else
    {
        CreateDefaultFormatChannel(kShaderChannelColor);
        // The device takes colours in this byte order.
        m_StateFlags |= kColorsInDeviceOrder;
        CopyToChannel(GetVertexData(), kShaderChannelColor, colors, count);
    }
    SetChannelsDirty(1u << kShaderChannelColor, false);
}

void Mesh::SetColors(const ColorRGBAf* colors, unsigned count)
{
    if (!SizeMatches(count, GetVertexCount(), "colors"))
        return;
    UnshareMeshData();
    if (colors == nullptr || count == 0)
        RemoveChannel(kShaderChannelColor);
    else
    {
        CreateCustomFormatChannel(kShaderChannelColor, kVertexFormatFloat, 4);
        CopyToChannel(GetVertexData(), kShaderChannelColor, colors, count);
    }
    m_StateFlags &= ~kColorsInDeviceOrder;
    SetChannelsDirty(1u << kShaderChannelColor, false);
}

bool Mesh::SetBoneWeights(const BoneInfluence* weights, unsigned count)
{
    ClearSkinCache();
    if (count != 0 && count != GetVertexCount())
    {
        DebugStringToFile("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the "
                          "Mesh.vertices array.",
            0, __FILE__, __LINE__, kLogModeScriptingError, GetInstanceID());
        return false;
    }
    UnshareMeshData();
    dynamic_array<BoneInfluence>& skin = m_Geometry->skinning.skin;
    if (count == 0)
        skin.clear();
    else
    {
        skin.assign(weights, weights + count);
        NotifyObjectUsers(kDidModifyMesh);
    }
    UpdateVertexFormat();
    return true;
}

void Mesh::SwapBlendShapeData(const BlendShapeData& data)
{
    UnshareMeshData();
    if (&data != &m_Shapes)
    {
        m_Shapes.vertices = data.vertices;
        m_Shapes.shapes = data.shapes;
        m_Shapes.channels = data.channels;
        m_Shapes.fullWeights = data.fullWeights;
    }
    NotifyObjectUsers(kDidModifyMesh);
}

void Mesh::SetBindposes(const Matrix4x4f* poses, unsigned count)
{
    UnshareMeshData();
    m_Geometry->skinning.bindPose.assign(poses, poses + count);
}

void Mesh::SetVertexData(const void* source, size_t elementSize, unsigned count, unsigned firstVertex, int stream)
{
    if (stream < 0 || stream >= kMaxVertexStreams)
    {
        DebugStringToFile(
            "Invalid stream index in SetVertexData", 0, __FILE__, __LINE__, kLogModeScriptingError, GetInstanceID());
        return;
    }
    const StreamInfo& info = GetVertexData().GetStream(stream);
    if (elementSize != info.stride)
    {
        DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, GetInstanceID(),
            "Array in SetVertexData() has wrong element size. Got %zu but expected %d.", elementSize,
            static_cast<int>(info.stride));
        return;
    }
    if (firstVertex > GetVertexCount())
    {
        DebugStringToFile("Invalid destOffset in SetVertexDataRange()", 0, __FILE__, __LINE__, kLogModeScriptingError,
            GetInstanceID());
        return;
    }
    if (count > GetVertexCount() - firstVertex)
    {
        DebugStringToFile(
            "Invalid count in SetVertexDataRange()", 0, __FILE__, __LINE__, kLogModeScriptingError, GetInstanceID());
        return;
    }
    UnshareMeshData();
    const VertexData& vertices = GetVertexData();
    if (count != 0)
        memcpy(vertices.GetDataPtr() + info.offset + size_t(firstVertex) * info.stride, source, count * elementSize);
    SetChannelsDirty(info.channelMask, false);
}

void Mesh::GetVertexData(void* destination, size_t elementSize, unsigned count, int stream) const
{
    if (stream < 0 || stream >= kMaxVertexStreams)
    {
        ErrorString("Invalid stream index in GetVertexData");
        return;
    }
    const VertexData& vertices = GetVertexData();
    const StreamInfo& info = vertices.GetStream(stream);
    if (elementSize != info.stride)
    {
        ErrorStringMsg("Array in GetVertexData() has wrong element size. Got %zu but expected %d.", elementSize,
            static_cast<int>(info.stride));
        return;
    }
    if (count != vertices.GetVertexCount())
    {
        ErrorStringMsg("Array in GetVertexData() has wrong size. Got %zu but expected %zu.", size_t(count),
            size_t(vertices.GetVertexCount()));
        return;
    }
    if (count != 0 && vertices.GetDataPtr() != nullptr)
        memcpy(destination, vertices.GetDataPtr() + info.offset, count * elementSize);
}

int Mesh::GetPreferredTexCoordChannel(int channel) const
{
    int set = std::min(channel - kShaderChannelTexCoord0, 3);
    for (; set >= 0; --set)
        if (HasChannel(kShaderChannelTexCoord0 + set))
            return kShaderChannelTexCoord0 + set;
    return -1;
}
