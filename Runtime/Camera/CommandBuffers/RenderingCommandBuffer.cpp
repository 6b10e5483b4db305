#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogRepeating.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/DeviceMVPMatricesState.h"
#include "Runtime/GfxDevice/DrawUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Meshes/Renderers/RendererDrawUtil.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

#include <cstring>

namespace
{
// Messages about missing targets are repeat-suppressed; bad passes and unknown commands log with
// the plain-error bit of the same family.
const int kCommandTargetLogMode = 512;
const int kCommandErrorLogMode = 256;
const uint32_t kPreviousCommandNone = kRenderCommandCount;
const int kSavedColorTargets = 8;

struct CommandTarget
{
    int32_t textureID;
    int32_t type;
    int32_t nameID;
};

struct DrawRendererRecord
{
    int32_t rendererID;
    int32_t materialID;
    uint16_t submesh;
    uint16_t pass;
};

struct DrawMeshRecord
{
    float matrix[16];
    int32_t meshID;
    int32_t materialID;
    int16_t submesh;
    int16_t pass;
    int32_t propertiesSize;
};

struct DrawProceduralRecord
{
    float matrix[16];
    int32_t materialID;
    int32_t pass;
    int32_t topology;
    int32_t vertexCount;
    int32_t instanceCount;
    int32_t propertiesSize;
};

struct DrawProceduralIndirectRecord
{
    float matrix[16];
    int32_t materialID;
    int32_t pass;
    int32_t topology;
    uint32_t argsBuffer;
    int32_t argsOffset;
    int32_t propertiesSize;
};

struct SetRenderTargetMultiRecord
{
    enum
    {
        kMaxColors = 8
    };
    int32_t colorCount;
    int32_t colorTextureIDs[kMaxColors];
    int32_t colorTypes[kMaxColors];
    int32_t colorNameIDs[kMaxColors];
    CommandTarget depth;
    int32_t mipLevel;
    int32_t face;
};

struct ShadowSamplingRecord
{
    CommandTarget target;
    int32_t mode;
};

struct SetRenderTargetRecord
{
    CommandTarget target;
    int32_t mipLevel;
    int32_t face;
};

struct BlitRecord
{
    CommandTarget source;
    CommandTarget destination;
    int32_t materialID;
    int16_t pass;
    int16_t padding;
};

struct ClearRecord
{
    float color[4];
    uint32_t flags;
    float depth;
    uint32_t stencil;
};

struct GetTempRTRecord
{
    int32_t nameID;
    int32_t width;
    int32_t height;
    int32_t format;
    int32_t depthFormat;
    int32_t filter;
    int32_t readWrite;
    int32_t antiAliasing;
};

struct NameRecord
{
    int32_t nameID;
};

struct FloatRecord
{
    int32_t nameID;
    float value;
};

struct VectorRecord
{
    int32_t nameID;
    float value[4];
};

struct MatrixRecord
{
    int32_t nameID;
    float value[16];
};

struct TextureRecord
{
    int32_t nameID;
    CommandTarget source;
};

// The callback is pointer-sized and copied in and out of the stream whole.
struct PluginEventRecord
{
    uintptr_t callback;
    int32_t eventID;
    int32_t padding;
};

CommandTarget ToCommandTarget(const RenderTextureParam& param)
{
    CommandTarget target;
    target.textureID = param.textureID;
    target.type = param.type;
    target.nameID = param.nameID;
    return target;
}

int InstanceIDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

template<class T>
T* ObjectOfID(int instanceID)
{
    return instanceID != 0 ? dynamic_pptr_cast<T>(Object::IDToPointer(instanceID)) : nullptr;
}

RenderTexture* RenderTextureOfID(int instanceID)
{
    return ObjectOfID<RenderTexture>(instanceID);
}

// Commands that only read a target (blit sources, global textures) take any texture named by its
// instance id, a script's Texture2D as well as a render texture.
Texture* ReadableTextureOf(RenderTexture* resolved, int instanceID)
{
    return resolved != nullptr ? resolved : ObjectOfID<Texture>(instanceID);
}

RavidoDev::FastPropertyName NameOfID(int32_t nameID)
{
    RavidoDev::FastPropertyName name;
    name.index = nameID;
    return name;
}

// What a replay changes of the device and puts back.
struct SavedRenderTargets
{
    int count = 0;
    RenderSurfaceHandle colors[kSavedColorTargets];
    RenderTexture* textures[kSavedColorTargets] = {};
    RenderSurfaceHandle depth;

    void Save(GfxDevice& device)
    {
        count = std::min(device.GetActiveRenderTargetCount(), static_cast<int>(kSavedColorTargets));
        for (int index = 0; index < count; ++index)
        {
            colors[index] = device.GetActiveRenderColorSurface(index);
            textures[index] = RenderTexture::GetActive(index);
        }
        depth = device.GetActiveRenderDepthSurface();
    }
    void Restore() const
    {
        if (count > 0)
            RenderTexture::SetActive(
                count, colors, depth, const_cast<RenderTexture**>(textures), 0, kCubeFaceUnknown, 0);
        else
            RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
    }
};

// Reads records of the stream at 4-byte aligned positions.
class CommandReader
{
public:
    CommandReader(const uint8_t* data, size_t size)
        : m_Data(data)
        , m_Size(size)
        , m_Offset(0)
    {
    }
    bool AtEnd() const { return m_Offset + sizeof(uint32_t) > m_Size; }
    template<class T>
    bool Read(T& record)
    {
        if (m_Offset + sizeof(T) > m_Size)
            return false;
        std::memcpy(&record, m_Data + m_Offset, sizeof(T));
        m_Offset = Align(m_Offset + sizeof(T));
        return true;
    }
    const uint8_t* Skip(size_t bytes)
    {
        if (m_Offset + bytes > m_Size)
            return nullptr;
        const uint8_t* at = m_Data + m_Offset;
        m_Offset = Align(m_Offset + bytes);
        return at;
    }

private:
    static size_t Align(size_t offset) { return (offset + 3) & ~static_cast<size_t>(3); }

    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset;
};

void LogInvalidPass(int pass, const char* command)
{
    DebugStringToFile(Format("RenderingCommandBuffer: invalid pass index %i in %s", pass, command), 0, __FILE__,
        __LINE__, kCommandErrorLogMode);
}

// The passes a draw names, all of them for a negative index; false (logged) for one past the end.
bool CommandPassRange(const Velto::Material& material, int pass, const char* command, int& first, int& end)
{
    const int passCount = material.GetPassCount();
    if (pass >= passCount)
    {
        LogInvalidPass(pass, command);
        return false;
    }
    first = pass < 0 ? 0 : pass;
    end = pass < 0 ? passCount : pass + 1;
    return true;
}

// The property block behind a draw record; false when the stream ends inside it.
bool ReadCommandProperties(CommandReader& reader, int32_t size, const uint8_t*& block)
{
    block = nullptr;
    if (size <= 0)
        return true;
    block = reader.Skip(static_cast<size_t>(size));
    return block != nullptr;
}

// A procedural draw of either form: each pass set up, the block's values over it, then draw().
template<class Record, class DrawFunction>
void ReplayProceduralDraw(
    const Record& record, const uint8_t* block, const char* command, ShaderPassContext& context, DrawFunction draw)
{
    Velto::Material* material = ObjectOfID<Velto::Material>(record.materialID);
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    if (shader == nullptr)
        return;
    ShaderPropertySheet properties(kMemTempAlloc);
    if (block != nullptr)
        properties.SerializeFromExternal(block, static_cast<unsigned>(record.propertiesSize));
    Matrix4x4f matrix;
    std::memcpy(matrix.m_Data, record.matrix, sizeof(record.matrix));
    SetupObjectMatrix(matrix, kUniformScaleTransform);
    int first = 0, end = 0;
    if (!CommandPassRange(*material, record.pass, command, first, end))
        return;
    const int subShader = shader->GetActiveSubShaderIndex();
    GfxDevice& device = GetGfxDevice();
    for (int index = first; index < end; ++index)
    {
        if (material->SetPassSlow(index, context, subShader, true) == nullptr)
            continue;
        if (block != nullptr)
            device.SetShaderPropertiesCopied(properties);
        draw(static_cast<GfxPrimitiveType>(record.topology));
    }
}
} // namespace

RenderingCommandBuffer::RenderingCommandBuffer()
    : ThreadSharedObject(kMemRenderer)
    , m_Commands(kMemRenderer)
    , m_TemporaryRTs(kMemDynamicArray)
    , m_Name("Unnamed command buffer")
{
    m_Commands.reserve(256);
}

RenderingCommandBuffer::RenderingCommandBuffer(const RenderingCommandBuffer& other)
    : ThreadSharedObject(kMemRenderer)
    , m_Commands(kMemRenderer)
    , m_TemporaryRTs(kMemDynamicArray)
    , m_Name(other.m_Name)
{
    m_Commands.assign(other.m_Commands.begin(), other.m_Commands.end());
    m_TemporaryRTs.assign(other.m_TemporaryRTs.begin(), other.m_TemporaryRTs.end());
}

RenderingCommandBuffer::~RenderingCommandBuffer()
{
    ReleaseTempRTs();
}

void RenderingCommandBuffer::WriteBytes(const void* data, size_t size)
{
    const size_t start = m_Commands.size();
    const size_t alignedSize = (size + 3) & ~static_cast<size_t>(3);
    if (m_Commands.capacity() < start + alignedSize)
        m_Commands.reserve(std::max<size_t>(start + alignedSize, m_Commands.capacity() + 8192));
    m_Commands.resize_uninitialized(start + alignedSize);
    std::memcpy(m_Commands.data() + start, data, size);
    std::memset(m_Commands.data() + start + size, 0, alignedSize - size);
}

template<class T>
void RenderingCommandBuffer::Write(const T& record)
{
    WriteBytes(&record, sizeof(T));
}

void RenderingCommandBuffer::AddDrawRenderer(Renderer* renderer, Velto::Material* material, int submesh, int pass)
{
    DrawRendererRecord record;
    record.rendererID = InstanceIDOf(renderer);
    record.materialID = InstanceIDOf(material);
    record.submesh = static_cast<uint16_t>(submesh);
    record.pass = static_cast<uint16_t>(pass);
    WriteCommand(kRenderCommandDrawRenderer);
    Write(record);
}

void RenderingCommandBuffer::AddDrawMesh(const Matrix4x4f& matrix, Mesh* mesh, Velto::Material* material, int submesh,
    int pass, ShaderPropertySheet* properties)
{
    DrawMeshRecord record;
    std::memcpy(record.matrix, matrix.m_Data, sizeof(record.matrix));
    record.meshID = InstanceIDOf(mesh);
    record.materialID = InstanceIDOf(material);
    record.submesh = static_cast<int16_t>(submesh);
    record.pass = static_cast<int16_t>(pass);
    record.propertiesSize = properties != nullptr ? static_cast<int32_t>(properties->GetSerializeSize()) : 0;
    WriteCommand(kRenderCommandDrawMesh);
    Write(record);
    WriteProperties(properties, record.propertiesSize);
}

void RenderingCommandBuffer::WriteProperties(const ShaderPropertySheet* properties, int32_t size)
{
    if (size <= 0)
        return;
    dynamic_array<uint8_t> flat(kMemTempAlloc);
    flat.resize_uninitialized(size);
    properties->SerializeTo(flat.data());
    WriteBytes(flat.data(), flat.size());
}

void RenderingCommandBuffer::AddDrawProcedural(const Matrix4x4f& matrix, Velto::Material* material, int pass,
    GfxPrimitiveType topology, int vertexCount, int instanceCount, ShaderPropertySheet* properties)
{
    DrawProceduralRecord record;
    std::memcpy(record.matrix, matrix.m_Data, sizeof(record.matrix));
    record.materialID = InstanceIDOf(material);
    record.pass = pass;
    record.topology = topology;
    record.vertexCount = vertexCount;
    record.instanceCount = instanceCount;
    record.propertiesSize = properties != nullptr ? static_cast<int32_t>(properties->GetSerializeSize()) : 0;
    WriteCommand(kRenderCommandDrawProcedural);
    Write(record);
    WriteProperties(properties, record.propertiesSize);
}

void RenderingCommandBuffer::AddDrawProceduralIndirect(const Matrix4x4f& matrix, Velto::Material* material, int pass,
    GfxPrimitiveType topology, ComputeBufferID argsBuffer, int argsOffset, ShaderPropertySheet* properties)
{
    DrawProceduralIndirectRecord record;
    std::memcpy(record.matrix, matrix.m_Data, sizeof(record.matrix));
    record.materialID = InstanceIDOf(material);
    record.pass = pass;
    record.topology = topology;
    record.argsBuffer = argsBuffer;
    record.argsOffset = argsOffset;
    record.propertiesSize = properties != nullptr ? static_cast<int32_t>(properties->GetSerializeSize()) : 0;
    WriteCommand(kRenderCommandDrawProceduralIndirect);
    Write(record);
    WriteProperties(properties, record.propertiesSize);
}

void RenderingCommandBuffer::AddSetRenderTarget(const RenderTextureParam& target, int mipLevel, CubemapFace face)
{
    SetRenderTargetRecord record;
    record.target = ToCommandTarget(target);
    record.mipLevel = mipLevel;
    record.face = face;
    WriteCommand(kRenderCommandSetRenderTarget);
    Write(record);
}

void RenderingCommandBuffer::AddSetRenderTarget(
    int count, const RenderTextureParam* colors, const RenderTextureParam& depth, int mipLevel, CubemapFace face)
{
    SetRenderTargetMultiRecord record;
    std::memset(&record, 0, sizeof(record));
    record.colorCount = std::max(0, std::min(count, static_cast<int>(SetRenderTargetMultiRecord::kMaxColors)));
    for (int index = 0; index < SetRenderTargetMultiRecord::kMaxColors; ++index)
    {
        const CommandTarget target
            = index < record.colorCount ? ToCommandTarget(colors[index]) : ToCommandTarget(RenderTextureParam());
        record.colorTextureIDs[index] = target.textureID;
        record.colorTypes[index] = target.type;
        record.colorNameIDs[index] = target.nameID;
    }
    record.depth = ToCommandTarget(depth);
    record.mipLevel = mipLevel;
    record.face = face;
    WriteCommand(kRenderCommandSetRenderTargetMulti);
    Write(record);
}

void RenderingCommandBuffer::AddSetShadowSamplingMode(const RenderTextureParam& target, ShadowSamplingMode mode)
{
    ShadowSamplingRecord record { ToCommandTarget(target), static_cast<int32_t>(mode) };
    WriteCommand(kRenderCommandSetShadowSamplingMode);
    Write(record);
}

void RenderingCommandBuffer::AddBlitRenderTarget(
    const RenderTextureParam& source, const RenderTextureParam& destination, Velto::Material* material, int pass)
{
    BlitRecord record;
    record.source = ToCommandTarget(source);
    record.destination = ToCommandTarget(destination);
    record.materialID = InstanceIDOf(material);
    record.pass = static_cast<int16_t>(pass);
    record.padding = 0;
    WriteCommand(kRenderCommandBlit);
    Write(record);
}

void RenderingCommandBuffer::AddClearRenderTarget(
    unsigned clearFlags, const ColorRGBAf& color, float depth, unsigned stencil)
{
    ClearRecord record;
    record.color[0] = color.r;
    record.color[1] = color.g;
    record.color[2] = color.b;
    record.color[3] = color.a;
    record.flags = clearFlags;
    record.depth = depth;
    record.stencil = stencil;
    WriteCommand(kRenderCommandClearRenderTarget);
    Write(record);
}

void RenderingCommandBuffer::AddGetTempRT(const RavidoDev::FastPropertyName& name, int width, int height,
    RenderTextureFormat format, DepthBufferFormat depthFormat, TextureFilterMode filter, int readWrite,
    int antiAliasing)
{
    GetTempRTRecord record { name.index, width, height, format, depthFormat, filter, readWrite, antiAliasing };
    WriteCommand(kRenderCommandGetTempRT);
    Write(record);
}

void RenderingCommandBuffer::AddReleaseTempRT(const RavidoDev::FastPropertyName& name)
{
    NameRecord record { name.index };
    WriteCommand(kRenderCommandReleaseTempRT);
    Write(record);
}

void RenderingCommandBuffer::AddSetGlobalFloat(const RavidoDev::FastPropertyName& name, float value)
{
    FloatRecord record { name.index, value };
    WriteCommand(kRenderCommandSetGlobalFloat);
    Write(record);
}

void RenderingCommandBuffer::AddSetGlobalVector(const RavidoDev::FastPropertyName& name, const Vector4f& value)
{
    VectorRecord record { name.index, { value.x, value.y, value.z, value.w } };
    WriteCommand(kRenderCommandSetGlobalVector);
    Write(record);
}

void RenderingCommandBuffer::AddSetGlobalMatrix(const RavidoDev::FastPropertyName& name, const Matrix4x4f& value)
{
    MatrixRecord record;
    record.nameID = name.index;
    std::memcpy(record.value, value.m_Data, sizeof(record.value));
    WriteCommand(kRenderCommandSetGlobalMatrix);
    Write(record);
}

void RenderingCommandBuffer::AddSetGlobalTexture(
    const RavidoDev::FastPropertyName& name, const RenderTextureParam& source)
{
    TextureRecord record { name.index, ToCommandTarget(source) };
    WriteCommand(kRenderCommandSetGlobalTexture);
    Write(record);
}

void RenderingCommandBuffer::AddIssuePluginEvent(void (*callback)(int), int eventID)
{
    PluginEventRecord record { reinterpret_cast<uintptr_t>(callback), eventID, 0 };
    WriteCommand(kRenderCommandIssuePluginEvent);
    Write(record);
}

void RenderingCommandBuffer::AddRawCommand(uint32_t command)
{
    Write(command);
}

RenderTexture* RenderingCommandBuffer::FindTempRT(const RavidoDev::FastPropertyName& name) const
{
    const int index = FindTempRTIndex(name);
    return index >= 0 ? m_TemporaryRTs[index].texture : nullptr;
}

int RenderingCommandBuffer::FindTempRTIndex(const RavidoDev::FastPropertyName& name) const
{
    for (size_t index = 0; index < m_TemporaryRTs.size(); ++index)
        if (m_TemporaryRTs[index].nameID == name.index)
            return static_cast<int>(index);
    return -1;
}

void RenderingCommandBuffer::ReleaseTempRTs()
{
    RenderBufferManager* manager = GetRenderBufferManagerPtr();
    for (const TemporaryRT& temporary : m_TemporaryRTs)
        if (manager != nullptr && temporary.texture != nullptr)
            manager->ReleaseTempBuffer(temporary.texture);
    m_TemporaryRTs.resize_uninitialized(0);
}

bool RenderingCommandBuffer::GetAndCheckRT(
    int type, const RavidoDev::FastPropertyName& name, const char* commandName, RenderTexture** inOut)
{
    if (type >= kBuiltinRenderTextureCurrentActive && type <= kBuiltinRenderTextureLastCameraSlot)
    {
        RenderManager* manager = GetRenderManagerPtr();
        Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
        *inOut = camera != nullptr
            ? camera->GetBuiltinRenderTexture(type)
            : (type == kBuiltinRenderTextureCurrentActive ? RenderTexture::GetActive(0) : nullptr);
        if (*inOut != nullptr || type == kBuiltinRenderTextureCurrentActive
            || type == kBuiltinRenderTextureCameraTarget)
            return true;
        LogRepeatingStringWithFlags(
            Format("CommandBuffer: built-in render texture type %i not found while executing %s (%s)", type,
                m_Name.c_str(), commandName),
            kCommandTargetLogMode);
        return false;
    }
    if (!name.IsValid())
        return true;
    *inOut = FindTempRT(name);
    if (*inOut != nullptr)
        return true;
    LogRepeatingStringWithFlags(Format("CommandBuffer: temporary render texture %s not found while executing %s (%s)",
                                    name.GetName(), m_Name.c_str(), commandName),
        kCommandTargetLogMode);
    return false;
}

void RenderingCommandBuffer::ExecuteCommandBuffer(ShaderPassContext& context)
{
    if (m_Commands.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    DeviceMVPMatricesState savedMatrices(device);
    SavedRenderTargets savedTargets;
    savedTargets.Save(device);
    const uint8_t savedFlag = context.setFullStencilState;
    context.setFullStencilState = 1;
    bool targetsChanged = false;
    uint32_t previousCommand = kPreviousCommandNone;
    // The last shadow map whose sampling a command changed, and its filtering before.
    RenderTexture* shadowMap = nullptr;
    int shadowMapFilter = kTexFilterBilinear;

    CommandReader reader(m_Commands.data(), m_Commands.size());
    while (!reader.AtEnd())
    {
        uint32_t command = 0;
        reader.Read(command);
        bool readFailed = false;
        switch (command)
        {
        case kRenderCommandDrawRenderer:
        {
            DrawRendererRecord record;
            readFailed = !reader.Read(record);
            Renderer* renderer = readFailed ? nullptr : ObjectOfID<Renderer>(record.rendererID);
            Velto::Material* material = readFailed ? nullptr : ObjectOfID<Velto::Material>(record.materialID);
            Shader* shader = material != nullptr ? material->GetShader() : nullptr;
            if (renderer == nullptr || shader == nullptr)
                break;
            const TransformInfo& transform = renderer->GetTransformInfo();
            SetupObjectMatrix(transform.worldMatrix, transform.transformType);
            const int pass = record.pass == 0xFFFF ? -1 : record.pass;
            const int passCount = material->GetPassCount();
            if (pass >= passCount)
            {
                LogInvalidPass(pass, "DrawRenderer");
                break;
            }
            const int subShader = shader->GetActiveSubShaderIndex();
            for (int index = pass < 0 ? 0 : pass; index < (pass < 0 ? passCount : pass + 1); ++index)
                if (const ChannelAssigns* channels = material->SetPassSlow(index, context, subShader, true))
                    renderer->Render(renderer->GetSubsetIndex(record.submesh), *channels);
            break;
        }
        case kRenderCommandDrawMesh:
        {
            DrawMeshRecord record;
            readFailed = !reader.Read(record);
            const uint8_t* block = nullptr;
            readFailed = readFailed || !ReadCommandProperties(reader, record.propertiesSize, block);
            if (readFailed)
                break;
            ShaderPropertySheet properties(kMemTempAlloc);
            if (block != nullptr)
                properties.SerializeFromExternal(block, static_cast<unsigned>(record.propertiesSize));
            Velto::Material* material = ObjectOfID<Velto::Material>(record.materialID);
            Mesh* mesh = ObjectOfID<Mesh>(record.meshID);
            Shader* shader = material != nullptr ? material->GetShader() : nullptr;
            if (mesh == nullptr || shader == nullptr)
                break;
            Matrix4x4f matrix;
            std::memcpy(matrix.m_Data, record.matrix, sizeof(record.matrix));
            SetupObjectMatrix(matrix, kUniformScaleTransform);
            int first = 0, end = 0;
            if (!CommandPassRange(*material, record.pass, "DrawMesh", first, end))
                break;
            const int subShader = shader->GetActiveSubShaderIndex();
            for (int index = first; index < end; ++index)
            {
                const ChannelAssigns* channels = material->SetPassSlow(index, context, subShader, true);
                if (channels == nullptr)
                    continue;
                if (block != nullptr)
                    device.SetShaderPropertiesCopied(properties);
                DrawUtil::DrawMeshRaw(*channels, *mesh, record.submesh, 0, nullptr);
            }
            break;
        }
        case kRenderCommandDrawProcedural:
        {
            DrawProceduralRecord record;
            const uint8_t* block = nullptr;
            readFailed = !reader.Read(record) || !ReadCommandProperties(reader, record.propertiesSize, block);
            if (!readFailed)
                ReplayProceduralDraw(record, block, "DrawProcedural", context,
                    [&record](GfxPrimitiveType topology)
                    { DrawUtil::DrawProcedural(topology, record.vertexCount, record.instanceCount); });
            break;
        }
        case kRenderCommandDrawProceduralIndirect:
        {
            DrawProceduralIndirectRecord record;
            const uint8_t* block = nullptr;
            readFailed = !reader.Read(record) || !ReadCommandProperties(reader, record.propertiesSize, block);
            if (!readFailed)
                ReplayProceduralDraw(record, block, "DrawProceduralIndirect", context,
                    [&record](GfxPrimitiveType topology) {
                        DrawUtil::DrawProceduralIndirect(
                            topology, record.argsBuffer, static_cast<unsigned>(record.argsOffset));
                    });
            break;
        }
        case kRenderCommandSetRenderTargetMulti:
        {
            SetRenderTargetMultiRecord record;
            readFailed = !reader.Read(record);
            if (readFailed)
                break;
            RenderSurfaceHandle colors[SetRenderTargetMultiRecord::kMaxColors];
            RenderTexture* textures[SetRenderTargetMultiRecord::kMaxColors] = {};
            const int count = std::max(0, std::min<int>(record.colorCount, SetRenderTargetMultiRecord::kMaxColors));
            bool resolved = true;
            for (int index = 0; index < count && resolved; ++index)
            {
                RenderTexture* texture = RenderTextureOfID(record.colorTextureIDs[index]);
                resolved = GetAndCheckRT(record.colorTypes[index], NameOfID(record.colorNameIDs[index]),
                    "SetRenderTarget color buffer", &texture);
                if (texture != nullptr)
                    EnsureRenderTextureIsCreated(texture);
                textures[index] = texture;
                colors[index]
                    = texture != nullptr ? texture->GetColorSurfaceHandle() : device.GetBackBufferColorSurface();
            }
            RenderTexture* depthTexture = RenderTextureOfID(record.depth.textureID);
            resolved = resolved
                && GetAndCheckRT(
                    record.depth.type, NameOfID(record.depth.nameID), "SetRenderTarget depth buffer", &depthTexture);
            if (!resolved)
                break;
            if (depthTexture != nullptr)
                EnsureRenderTextureIsCreated(depthTexture);
            const RenderSurfaceHandle depth
                = depthTexture != nullptr ? depthTexture->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();
            RenderTexture::SetActive(
                count, colors, depth, textures, record.mipLevel, static_cast<CubemapFace>(record.face), 0);
            targetsChanged = true;
            break;
        }
        case kRenderCommandSetShadowSamplingMode:
        {
            ShadowSamplingRecord record;
            readFailed = !reader.Read(record);
            if (readFailed)
                break;
            RenderTexture* texture = RenderTextureOfID(record.target.textureID);
            if (!GetAndCheckRT(record.target.type, NameOfID(record.target.nameID), "Shadowmap", &texture)
                || texture == nullptr || texture->GetColorFormat() != RenderTexture::kRTFormatShadowMap)
                break;
            texture->SetShadowSamplingMode(static_cast<ShadowSamplingMode>(record.mode));
            shadowMap = texture;
            shadowMapFilter = texture->GetSettings().m_FilterMode;
            if (record.mode == kShadowSamplingRawDepth)
                texture->SetFilterMode(kTexFilterNearest);
            break;
        }
        case kRenderCommandSetRenderTarget:
        {
            SetRenderTargetRecord record;
            readFailed = !reader.Read(record);
            if (readFailed)
                break;
            RenderTexture* texture = RenderTextureOfID(record.target.textureID);
            if (!GetAndCheckRT(record.target.type, NameOfID(record.target.nameID), "SetRenderTarget", &texture))
                break;
            RenderTexture::SetActive(texture, record.mipLevel, static_cast<CubemapFace>(record.face), 0);
            targetsChanged = true;
            break;
        }
        case kRenderCommandBlit:
        {
            BlitRecord record;
            readFailed = !reader.Read(record);
            if (readFailed)
                break;
            RenderTexture* source = RenderTextureOfID(record.source.textureID);
            RenderTexture* destination = RenderTextureOfID(record.destination.textureID);
            if (!GetAndCheckRT(record.source.type, NameOfID(record.source.nameID), "Blit source", &source)
                || !GetAndCheckRT(
                    record.destination.type, NameOfID(record.destination.nameID), "Blit destination", &destination))
                break;
            Texture* input = ReadableTextureOf(source, record.source.textureID);
            Velto::Material* material = ObjectOfID<Velto::Material>(record.materialID);
            if (material != nullptr)
                ImageFilters::Blit(input, destination, material, record.pass, true, kCubeFaceUnknown,
                    Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
            else
                ImageFilters::Blit(input, destination);
            targetsChanged = true;
            break;
        }
        case kRenderCommandClearRenderTarget:
        {
            ClearRecord record;
            readFailed = !reader.Read(record);
            if (!readFailed)
                device.Clear(record.flags,
                    ColorRGBAf(record.color[0], record.color[1], record.color[2], record.color[3]), record.depth,
                    record.stencil);
            break;
        }
        case kRenderCommandGetTempRT:
        {
            GetTempRTRecord record;
            readFailed = !reader.Read(record);
            if (readFailed)
                break;
            RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(record.width, record.height,
                static_cast<DepthBufferFormat>(record.depthFormat), record.format, 0,
                static_cast<RenderTextureReadWrite>(record.readWrite), record.antiAliasing);
            if (texture == nullptr)
                break;
            texture->SetFilterMode(record.filter);
            context.properties.SetTexture(NameOfID(record.nameID), texture);
            m_TemporaryRTs.push_back(TemporaryRT { record.nameID, texture });
            break;
        }
        case kRenderCommandReleaseTempRT:
        {
            NameRecord record;
            readFailed = !reader.Read(record);
            const int index = readFailed ? -1 : FindTempRTIndex(NameOfID(record.nameID));
            if (index < 0)
                break;
            GetRenderBufferManager().ReleaseTempBuffer(m_TemporaryRTs[index].texture);
            m_TemporaryRTs[index] = m_TemporaryRTs.back();
            m_TemporaryRTs.pop_back();
            break;
        }
        case kRenderCommandSetGlobalFloat:
        {
            FloatRecord record;
            readFailed = !reader.Read(record);
            if (!readFailed)
                context.properties.SetFloat(NameOfID(record.nameID), record.value);
            break;
        }
        case kRenderCommandSetGlobalVector:
        {
            VectorRecord record;
            readFailed = !reader.Read(record);
            if (!readFailed)
                context.properties.SetVector(NameOfID(record.nameID),
                    Vector4f(record.value[0], record.value[1], record.value[2], record.value[3]));
            break;
        }
        case kRenderCommandSetGlobalMatrix:
        {
            MatrixRecord record;
            readFailed = !reader.Read(record);
            if (readFailed)
                break;
            Matrix4x4f matrix;
            std::memcpy(matrix.m_Data, record.value, sizeof(record.value));
            context.properties.SetMatrix(NameOfID(record.nameID), matrix);
            break;
        }
        case kRenderCommandSetGlobalTexture:
        {
            TextureRecord record;
            readFailed = !reader.Read(record);
            if (readFailed)
                break;
            RenderTexture* texture = RenderTextureOfID(record.source.textureID);
            if (GetAndCheckRT(record.source.type, NameOfID(record.source.nameID), "SetGlobalTexture", &texture))
                context.properties.SetTexture(
                    NameOfID(record.nameID), ReadableTextureOf(texture, record.source.textureID));
            break;
        }
        case kRenderCommandIssuePluginEvent:
        {
            PluginEventRecord record;
            readFailed = !reader.Read(record);
            if (readFailed)
                break;
            void (*callback)(int) = reinterpret_cast<void (*)(int)>(record.callback);
            // The callback would run on the render thread, where a null one takes the player
            // down; it is refused here and the replay goes on.
            if (callback == nullptr)
            {
                DebugStringToFile(Format("CommandBuffer: IssuePluginEvent with a null callback in %s", m_Name.c_str()),
                    0, __FILE__, __LINE__, kCommandErrorLogMode);
                break;
            }
            device.InsertCustomMarkerCallback(callback, record.eventID);
            break;
        }
        default:
            DebugStringToFile(Format("Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s",
                                  static_cast<int>(command), static_cast<int>(previousCommand), m_Name.c_str()),
                0, __FILE__, __LINE__, kCommandErrorLogMode);
            readFailed = true;
            break;
        }
        if (readFailed)
            break;
        previousCommand = command;
    }

    if (shadowMap != nullptr)
    {
        shadowMap->SetShadowSamplingMode(kShadowSamplingCompareDepths);
        shadowMap->SetFilterMode(shadowMapFilter);
    }
    if (targetsChanged)
        savedTargets.Restore();
    context.setFullStencilState = savedFlag;
}
