#include "Runtime/Meshes/Renderers/LineBuilder.h"

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/BatchInstanceData.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Meshes/Renderers/RibbonJobs.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
const unsigned kLineChannels
    = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

RendererCameraViewFunction s_CameraView = nullptr;
RendererCurrentCameraFunction s_CurrentCamera = nullptr;

ColorRGBA32 LerpLineColors(ColorRGBA32 start, ColorRGBA32 end, float t)
{
    const float s = 1.0f - t;
    return ColorRGBA32(uint8_t(NormalizedToByte(end.r / 255.0f * t + start.r / 255.0f * s)),
        uint8_t(NormalizedToByte(end.g / 255.0f * t + start.g / 255.0f * s)),
        uint8_t(NormalizedToByte(end.b / 255.0f * t + start.b / 255.0f * s)),
        uint8_t(NormalizedToByte(end.a / 255.0f * t + start.a / 255.0f * s)));
}

VertexDeclaration* LineDeclaration(const ChannelAssigns& channels)
{
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetDefault(kLineChannels);
    return format != nullptr ? format->GetVertexDeclaration(channels.GetSourceMap(), nullptr) : nullptr;
}

bool SameChunk(const DynamicVBOChunkHandle& a, const DynamicVBOChunkHandle& b)
{
    return a.id == b.id && a.frame == b.frame;
}
} // namespace

ColorRGBA32 LerpLineGradient(const ColorRGBA32* keys, float t)
{
    const uint32_t u = static_cast<uint32_t>(t * 262143.0f);
    uint32_t key = u >> 16;
    if (key > LineParameters::kGradientKeys - 2)
        key = LineParameters::kGradientKeys - 2;
    const uint32_t f = (u >> 8) & 0xFF;
    const uint32_t a = keys[key].AsUInt32();
    const uint32_t b = keys[key + 1].AsUInt32();
    const uint32_t low = ((a & 0x00FF00FFu) + ((((b & 0x00FF00FFu) - (a & 0x00FF00FFu)) * f) >> 8)) & 0x00FF00FFu;
    const uint32_t high = ((a & 0xFF00FF00u) + f * (((b >> 8) & 0x00FF00FFu) - ((a >> 8) & 0x00FF00FFu))) & 0xFF00FF00u;
    ColorRGBA32 color;
    color.SetUInt32(low | high);
    return color;
}

void Build3DLine(LineParameters& parameters, const Vector3f* points, int count)
{
    if (count < 2)
        return;
    LineVertex* out = static_cast<LineVertex*>(parameters.output);
    Vector3f current = parameters.toCamera.MultiplyPoint3(points[0]);
    Vector3f delta = current - parameters.toCamera.MultiplyPoint3(points[1]);
    const float last = float(count - 1);
    for (int i = 0; i < count; ++i)
    {
        const float t = float(i) / last;
        const Vector3f p = current;
        if (i != count - 1)
        {
            current = parameters.toCamera.MultiplyPoint3(points[i + 1]);
            delta = p - current;
        }
        // The side of the ribbon: across the segment in the camera's view plane.
        const float sx = delta.z * p.y - p.z * delta.y;
        const float sy = p.z * delta.x - delta.z * p.x;
        const float lengthSquared = sx * sx + sy * sy;
        const float k = lengthSquared != 0.0f ? 1.0f / std::sqrt(lengthSquared) : 0.0f;
        const float h = ((1.0f - t) * parameters.startWidth + t * parameters.endWidth) * 0.5f;
        const ColorRGBA32 color = parameters.useGradient
            ? LerpLineGradient(parameters.gradient, t)
            : LerpLineColors(parameters.startColor, parameters.endColor, t);
        out[2 * i].position = parameters.fromCamera.MultiplyPoint3(Vector3f(p.x - sx * k * h, p.y - sy * k * h, p.z));
        out[2 * i].color = color;
        out[2 * i].uv = Vector2f(t, 1.0f);
        out[2 * i + 1].position
            = parameters.fromCamera.MultiplyPoint3(Vector3f(p.x + sx * k * h, p.y + sy * k * h, p.z));
        out[2 * i + 1].color = color;
        out[2 * i + 1].uv = Vector2f(t, 0.0f);
        if (parameters.bounds != nullptr)
            parameters.bounds->Encapsulate(points[i]);
    }
    if (parameters.bounds != nullptr)
        parameters.bounds->Encapsulate(points[count - 1]);
}

void SetRendererCameraViewFunctions(RendererCameraViewFunction view, RendererCurrentCameraFunction current)
{
    s_CameraView = view;
    s_CurrentCamera = current;
}

bool GetRendererCameraView(const Camera* camera, RendererCameraView& view)
{
    return s_CameraView != nullptr && s_CameraView(camera, view);
}

const Camera* GetRendererCurrentCamera()
{
    return s_CurrentCamera != nullptr ? s_CurrentCamera() : nullptr;
}

void DrawRibbon(BaseRenderer& renderer, const RibbonGeometry& ribbon, const ChannelAssigns& channels)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    if (ribbon.vertexCount < 2 || !vbo.IsHandleValid(ribbon.chunk))
        return;
    device.SetWorldMatrixAndType(Matrix4x4f::identity, static_cast<TransformType>(0));
    if (const ShaderPropertySheet* properties = renderer.GetCustomProperties())
        device.SetShaderPropertiesShared(*properties);
    DynamicVBO::DrawParams params = { sizeof(LineVertex), static_cast<uint32_t>(ribbon.vertexOffset),
        static_cast<uint32_t>(ribbon.vertexCount), 0, 0 };
    vbo.DrawChunk(ribbon.chunk, channels, kLineChannels, LineDeclaration(channels), &params, 1);
}

void DrawRibbons(const RenderMultipleMeshData& data, const ChannelAssigns& channels, RibbonOf ribbonOf)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    device.SetWorldMatrixAndType(Matrix4x4f::identity, static_cast<TransformType>(0));
    VertexDeclaration* declaration = LineDeclaration(channels);
    dynamic_array<DynamicVBO::DrawParams> params(kMemTempAlloc);
    params.reserve(data.count);
    const RibbonGeometry* runStart = nullptr;
    auto flush = [&]()
    {
        if (runStart != nullptr && !params.empty())
            vbo.DrawChunk(runStart->chunk, channels, kLineChannels, declaration, params.data(), int(params.size()));
        params.clear();
        runStart = nullptr;
    };
    for (int index = 0; index < data.count; ++index)
    {
        BaseRenderer* renderer = data.instances[index].renderer;
        RibbonGeometry* ribbon = renderer != nullptr ? ribbonOf(*renderer) : nullptr;
        if (ribbon == nullptr || ribbon->vertexCount < 2 || !vbo.IsHandleValid(ribbon->chunk))
            continue;
        // A ribbon kept from another view lives in another chunk: its run draws on its own.
        if (runStart != nullptr && !SameChunk(runStart->chunk, ribbon->chunk))
            flush();
        if (runStart == nullptr)
            runStart = ribbon;
        if (const ShaderPropertySheet* properties = renderer->GetCustomProperties())
            device.SetShaderPropertiesShared(*properties);
        params.push_back({ sizeof(LineVertex), static_cast<uint32_t>(ribbon->vertexOffset),
            static_cast<uint32_t>(ribbon->vertexCount), 0, 0 });
    }
    flush();
}

RibbonJobBlock* RibbonJobBlock::Create(int pointCount)
{
    void* memory = VELTO_MALLOC_ALIGNED(
        kMemTempJobAlloc, sizeof(RibbonJobBlock) + sizeof(Vector3f) * static_cast<size_t>(pointCount), 16);
    RibbonJobBlock* block = new (memory) RibbonJobBlock();
    block->output = GeometryJobData {};
    block->localToWorld = Matrix4x4f::identity;
    block->pointCount = pointCount;
    block->useWorldSpace = true;
    return block;
}

void RibbonJobBlock::Destroy(RibbonJobBlock* block)
{
    block->~RibbonJobBlock();
    VELTO_FREE(kMemTempJobAlloc, block);
}

RibbonJobBatch::RibbonJobBatch(unsigned capacity)
    : m_Device(GetGfxDevice())
    , m_Instructions(kMemTempAlloc)
    , m_Ribbons(kMemTempAlloc)
    , m_Fence(0)
    , m_VertexBytes(0)
{
    m_Instructions.reserve(capacity);
    m_Ribbons.reserve(capacity);
}

RibbonJobBatch::~RibbonJobBatch() { }

bool RibbonJobBatch::NeedsBuild(const RibbonGeometry& ribbon, const RendererCameraView& view, int pointCount) const
{
    if (pointCount < 2)
        return false;
    if (!m_Device.GetDynamicVBO().IsHandleValid(ribbon.chunk))
        return true;
    return memcmp(ribbon.lastView.GetPtr(), view.worldToCamera.GetPtr(), sizeof(float) * 16) != 0;
}

void RibbonJobBatch::Add(RibbonGeometry& ribbon, RibbonJobBlock& block, const RendererCameraView& view)
{
    if (m_Instructions.empty())
        m_Fence = m_Device.GetGeometryJobFences().CreateID();
    block.parameters.toCamera = view.worldToCamera;
    block.parameters.fromCamera = view.cameraToWorld;
    const unsigned vertices = 2u * static_cast<unsigned>(block.pointCount);
    GeometryJobInstruction instruction = GeometryJobInstruction {};
    instruction.fence = m_Fence;
    instruction.data = &block.output;
    instruction.vertexStride = sizeof(LineVertex);
    instruction.vertexCount = vertices;
    instruction.indexCount = 0;
    m_Instructions.push_back(instruction);
    ribbon.lastView = view.worldToCamera;
    ribbon.vertexOffset = static_cast<int>(m_VertexBytes);
    ribbon.vertexCount = static_cast<int>(vertices);
    m_VertexBytes += vertices * sizeof(LineVertex);
    m_Ribbons.push_back(&ribbon);
}

void RibbonJobBatch::Schedule(void (*job)(GeometryJobData*))
{
    if (m_Instructions.empty())
        return;
    DynamicVBOChunkHandle chunk;
    m_Device.ScheduleDynamicVBOGeometryJobsInternal(
        job, m_Instructions.data(), m_Instructions.size(), kPrimitiveTriangleStrip, &chunk);
    for (uint32_t index = 0; index < m_Ribbons.size(); ++index)
        m_Ribbons[index]->chunk = chunk;
    m_Device.PutGeometryJobFence(m_Fence);
    m_Instructions.clear();
    m_Ribbons.clear();
}
