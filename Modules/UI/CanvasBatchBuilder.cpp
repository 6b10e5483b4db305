#include "Modules/UI/CanvasBatchBuilder.h"

#include "Modules/UI/BatchPreparation.h"
#include "Modules/UI/DepthSort.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/ScalarMath.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/Meshes/Mesh/MeshGeometryData.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Meshes/Mesh/VertexLayouts.h"
#include "Runtime/Objects/ObjectModel/Object.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace UI
{
namespace
{
// One build's records, from gathering to the geometry job, which frees them.
struct GatheredSet
{
    unsigned vertexTotal = 0;
    unsigned indexTotal = 0;
    int count = 0;
    // Each holds a reference to its mesh data until the geometry job is done.
    dynamic_array<RenderableUIInstruction> gathered { kMemTempJobAlloc };
    dynamic_array<RenderableUIInstruction> sorted { kMemTempJobAlloc };
    dynamic_array<TransformGeometryInstruction> geometry { kMemTempJobAlloc };
    MinMaxAABB bounds;
};

struct GatherJobData
{
    GatheredSet* set;
    const UIInstruction* instructions;
    unsigned count;
    bool notWorld;
    // What the buffers hold: renderables beyond it are left out, so no draw reads past them.
    unsigned vertexCapacity;
    unsigned indexCapacity;
};

struct SortingJobData
{
    GatheredSet* set;
    float normalizedSize;
    int32_t minimumBucketSize;
};

struct PrepareBatchesJobData
{
    ColorRGBA32 canvasColor;
    GatheredSet* set;
    Batches* batches;
};

struct CanvasGeometryJobData
{
    GeometryJobData data;
    JobFence prepareFence;
    GatheredSet* set;
    bool linearColorSpace;
};

// Sub-mesh ranges inside their mesh data: a damaged mesh is left out rather than read past.
bool SubMeshInsideMeshData(const SubMesh& subMesh, const MeshGeometryData& data)
{
    const uint64_t lastVertex = uint64_t(subMesh.firstVertex) + subMesh.vertexCount;
    const uint64_t lastByte = uint64_t(subMesh.firstByte) + uint64_t(subMesh.indexCount) * 2;
    return lastVertex <= data.vertexData.GetVertexCount() && lastByte <= data.indexBuffer.size()
        && (subMesh.firstByte & 1u) == 0 && subMesh.topology == kPrimitiveTriangles;
}

// The last material found alive: a canvas's elements share a few materials, so most of them need
// no look-up in the object table. Nothing is destroyed while one gather runs.
struct LiveMaterialCache
{
    int32_t lastLive = 0;

    bool IsAlive(int32_t material)
    {
        if (material != 0 && material == lastLive)
            return true;
        if (Object::IDToPointer(material) == nullptr)
            return false;
        lastLive = material;
        return true;
    }
};

bool BuildRenderable(
    const UIInstruction& u, int k, bool notWorld, RenderableUIInstruction& r, LiveMaterialCache& materials);

void GatherJob(void* userData)
{
    GatherJobData& job = *static_cast<GatherJobData*>(userData);
    GatheredSet& set = *job.set;
    LiveMaterialCache materials;
    set.gathered.reserve(job.count);
    for (unsigned i = 0; i < job.count; ++i)
    {
        const UIInstruction& instruction = job.instructions[i];
        const int slots = std::max(1, std::min(instruction.count, kMaxUISubMeshes));
        for (int k = 0; k < slots; ++k)
        {
            // Built in its place at the end of the list, kept only when renderable.
            const unsigned slot = set.gathered.size();
            set.gathered.resize_uninitialized(slot + 1, true);
            if (set.gathered.size() != slot + 1)
                break;
            RenderableUIInstruction& renderable = set.gathered.back();
            bool keep = BuildRenderable(instruction, k, job.notWorld, renderable, materials);
            if (keep && !renderable.nestedCanvas)
            {
                keep = set.vertexTotal + renderable.subMesh.vertexCount <= job.vertexCapacity
                    && set.indexTotal + renderable.subMesh.indexCount <= job.indexCapacity;
                if (keep)
                {
                    set.vertexTotal += renderable.subMesh.vertexCount;
                    set.indexTotal += renderable.subMesh.indexCount;
                    set.bounds.Encapsulate(renderable.canvasBounds);
                    renderable.meshData->AddRef();
                }
            }
            if (!keep)
            {
                set.gathered.pop_back();
                continue;
            }
            renderable.index = static_cast<int32_t>(set.gathered.size()) - 1;
        }
    }
    set.count = static_cast<int>(set.gathered.size());
}

void SortForBatchingJob(void* userData)
{
    SortingJobData& job = *static_cast<SortingJobData*>(userData);
    GatheredSet& set = *job.set;
    int cellSize = job.minimumBucketSize;
    if (set.bounds.IsValid())
    {
        const Vector3f size = set.bounds.m_Max - set.bounds.m_Min;
        const double scaled = double(std::max(size.x, size.y)) * job.normalizedSize;
        // Truncated; far-off or non-finite sizes leave the choice to the sort's own limits.
        if (std::isfinite(scaled) && scaled < 2147483647.0)
            cellSize = std::max(cellSize, TruncateToInt32(scaled));
    }
    set.sorted.resize_uninitialized(static_cast<unsigned>(set.count));
    SortForBatching(set.gathered.data(), set.count, set.sorted.data(), cellSize);
    SortingJobData* self = &job;
    VELTO_DELETE(self, kMemTempJobAlloc);
}

void PrepareBatchesJob(void* userData)
{
    PrepareBatchesJobData& job = *static_cast<PrepareBatchesJobData*>(userData);
    GatheredSet& set = *job.set;
    // Preparation writes each record it hands out whole; the ones it leaves (oversized elements) are
    // cut off below, so nothing is filled twice.
    set.geometry.resize_uninitialized(static_cast<unsigned>(set.count));
    if (set.geometry.size() != static_cast<unsigned>(set.count))
        set.geometry.resize_uninitialized(0);
    const int prepared = set.geometry.empty() ? 0 : set.count;
    const int written
        = PrepareBatchess(*job.batches, set.sorted.data(), set.geometry.data(), prepared, ColorRGBAf(job.canvasColor));
    set.geometry.resize_uninitialized(static_cast<unsigned>(written));
    // Geometry instructions borrow the gathered renderables' references; the copies go.
    set.sorted.clear();
    PrepareBatchesJobData* self = &job;
    VELTO_DELETE(self, kMemTempJobAlloc);
}

// Reads one channel of a vertex as up to four floats; false when the mesh lacks it in a format
// the canvas reads.
bool ReadChannel(const VertexData& vertices, int channel, unsigned vertex, float* out, int wanted)
{
    if (!vertices.HasChannel(channel) || vertices.GetDataPtr() == nullptr)
        return false;
    const ChannelInfo& info = vertices.GetChannel(channel);
    const uint8_t* at = vertices.GetDataPtr() + vertices.GetChannelOffset(channel)
        + size_t(vertex) * size_t(vertices.GetChannelStride(channel));
    const int dimension = std::min<int>(info.dimension, wanted);
    if (info.format == kVertexFormatFloat)
    {
        std::memcpy(out, at, sizeof(float) * size_t(dimension));
        return true;
    }
    if (info.format == kVertexFormatColor)
    {
        for (int i = 0; i < dimension; ++i)
            out[i] = at[i] / 255.0f;
        return true;
    }
    return false;
}

Matrix4x4f NormalMatrixOf(const Matrix4x4f& m)
{
    Matrix4x4f n = m;
    const float length = Magnitude(m.GetAxisX());
    if (length > 0.000001f)
    {
        const float inverse = 1.0f / length;
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                n.Get(row, column) *= inverse;
    }
    return n;
}

void WriteInstruction(const TransformGeometryInstruction& instruction, bool linear, uint8_t* vertexOut,
    uint16_t* indexOut, unsigned verticesBefore)
{
    const MeshGeometryData& mesh = *instruction.meshData;
    const VertexData& vertices = mesh.vertexData;
    const Matrix4x4f& m = instruction.matrix;
    const Matrix4x4f n = NormalMatrixOf(m);
    for (unsigned v = 0; v < instruction.vertexCount; ++v)
    {
        const unsigned source = instruction.firstVertex + v;
        float position[3] = { 0.0f, 0.0f, 0.0f };
        float normal[3] = { 0.0f, 0.0f, -1.0f };
        float color[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
        float uv0[2] = { 0.0f, 0.0f };
        float uv1[2] = { 0.0f, 0.0f };
        float tangent[4] = { 1.0f, 0.0f, 0.0f, -1.0f };
        ReadChannel(vertices, kShaderChannelVertex, source, position, 3);
        ReadChannel(vertices, kShaderChannelNormal, source, normal, 3);
        ReadChannel(vertices, kShaderChannelColor, source, color, 4);
        ReadChannel(vertices, kShaderChannelTexCoord0, source, uv0, 2);
        ReadChannel(vertices, kShaderChannelTexCoord1, source, uv1, 2);
        ReadChannel(vertices, kShaderChannelTangent, source, tangent, 4);

        const Vector3f p = m.MultiplyPoint3(Vector3f(position[0], position[1], position[2]));
        const Vector3f nn = n.MultiplyVector3(Vector3f(normal[0], normal[1], normal[2]));
        const Vector3f t = n.MultiplyVector3(Vector3f(tangent[0], tangent[1], tangent[2]));
        ColorRGBAf c(color[0], color[1], color[2], color[3]);
        if (linear)
            c = ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
        const ColorRGBA32 packed(ColorRGBAf(c.r * instruction.color.r, c.g * instruction.color.g,
            c.b * instruction.color.b, c.a * instruction.color.a));
        const float out[3 + 3] = { p.x, p.y, p.z, nn.x, nn.y, nn.z };
        const float tail[2 + 2 + 4] = { uv0[0], uv0[1], uv1[0], uv1[1], t.x, t.y, t.z, tangent[3] };
        uint8_t* vertex = vertexOut + size_t(v) * kCanvasVertexStride;
        std::memcpy(vertex, out, sizeof(out));
        std::memcpy(vertex + sizeof(out), &packed, sizeof(packed));
        std::memcpy(vertex + sizeof(out) + sizeof(packed), tail, sizeof(tail));
    }
    const uint16_t* source = reinterpret_cast<const uint16_t*>(mesh.indexBuffer.data() + instruction.firstIndexByte);
    for (unsigned i = 0; i < instruction.indexCount; ++i)
    {
        // An index outside the sub-mesh's vertices would reach another element's; it takes the
        // sub-mesh's first vertex instead.
        unsigned local = unsigned(source[i]) - instruction.firstVertex;
        if (source[i] < instruction.firstVertex || local >= instruction.vertexCount)
            local = 0;
        indexOut[i] = static_cast<uint16_t>(local + verticesBefore - instruction.baseVertex);
    }
}

void CanvasGeometryJob(GeometryJobData* data)
{
    CanvasGeometryJobData& job = *reinterpret_cast<CanvasGeometryJobData*>(data);
    SyncFence(job.prepareFence);
    GatheredSet& set = *job.set;
    if (data->vertexData != nullptr && data->indexData != nullptr)
        WriteCanvasGeometry(set.geometry.data(), set.geometry.size(), job.linearColorSpace,
            static_cast<uint8_t*>(data->vertexData), data->vertexQuantity / kCanvasVertexStride,
            static_cast<uint16_t*>(data->indexData), data->indexQuantity / 2);
    for (RenderableUIInstruction& renderable : set.gathered)
        if (renderable.meshData != nullptr)
            renderable.meshData->Release();
    GatheredSet* gathered = job.set;
    VELTO_DELETE(gathered, kMemTempJobAlloc);
    CanvasGeometryJobData* self = &job;
    VELTO_DELETE(self, kMemTempJobAlloc);
}

const VertexChannelsInfo& CanvasVertexChannels()
{
    static const VertexChannelsInfo s_Info = []
    {
        VertexChannelsInfo info;
        BuildSingleStreamChannelInfo(kCanvasVertexChannels, VertexLayouts::kVertexChannelsDefault, info.channels);
        return info;
    }();
    return s_Info;
}

void EnsureBuffer(GfxDevice& device, GfxBuffer*& buffer, bool vertex, unsigned bytes)
{
    if (buffer != nullptr && buffer->IsLost())
    {
        device.DeleteBuffer(buffer);
        buffer = nullptr;
    }
    if (buffer == nullptr)
        buffer = vertex ? device.CreateVertexBuffer() : device.CreateIndexBuffer();
    if (buffer != nullptr && buffer->GetSize() < bytes)
        device.UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelInternal, bytes, nullptr, 0);
}
} // namespace

void WriteCanvasGeometry(const TransformGeometryInstruction* instructions, size_t count, bool linearColorSpace,
    uint8_t* vertexOut, unsigned vertexRoom, uint16_t* indexOut, unsigned indexRoom)
{
    unsigned vertices = 0;
    unsigned indices = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const TransformGeometryInstruction& instruction = instructions[i];
        if (!instruction.hasGeometry)
            continue;
        if (vertices + instruction.vertexCount > vertexRoom || indices + instruction.indexCount > indexRoom)
            break;
        WriteInstruction(instruction, linearColorSpace, vertexOut + size_t(vertices) * kCanvasVertexStride,
            indexOut + indices, vertices);
        vertices += instruction.vertexCount;
        indices += instruction.indexCount;
    }
}

uint8_t CanvasAlphaByte(float alpha)
{
    float scaled = 0.5f + alpha * 255.0f;
    if (scaled < 0.0f)
        scaled -= 0.99999994f;
    // Out-of-range alphas saturate instead of wrapping.
    return static_cast<uint8_t>(std::max(0.0f, std::min(255.0f, std::trunc(scaled))));
}

void CopyToRenderableUIInstruction(const UIInstruction& u, int k, RenderableUIInstruction& r)
{
    r.nestedCanvas = u.nestedCanvas;
    if (k < u.count)
    {
        r.material = u.materials[k];
        r.subMesh = u.subMeshes[k];
    }
    else
    {
        r.material = 0;
        r.subMesh = SubMesh();
        r.subMesh.topology = kPrimitiveTriangles;
    }
    r.textureID = u.textureID;
    r.texelSizeX = u.texelSizeX;
    r.texelSizeY = u.texelSizeY;
    r.textureWidth = u.textureWidth;
    r.textureHeight = u.textureHeight;
    r.meshData = u.meshData;
    r.alphaTexture = u.alphaTexture;
    r.matrix = u.matrix;
    r.lowerBox = u.lowerBox;
    r.upperBox = u.upperBox;
    r.canvasBounds = u.canvasBounds;
    r.color = u.color;
    r.inheritedAlpha = u.inheritedAlpha;
    r.clipRect = u.clipRect;
    r.rectClipping = u.rectClipping;
    r.flat = u.flat;
    r.culled = u.culled;
    r.index = u.depth;
    r.rendererID = u.rendererID;
    r.renderable = true;
}

namespace
{
bool BuildRenderable(
    const UIInstruction& u, int k, bool notWorld, RenderableUIInstruction& r, LiveMaterialCache& materials)
{
    CopyToRenderableUIInstruction(u, k, r);
    if (r.nestedCanvas)
    {
        r.meshData = nullptr;
        return true;
    }
    if (notWorld)
        r.renderable = r.lowerBox.x < r.upperBox.x && r.lowerBox.y < r.upperBox.y && r.lowerBox.z < r.upperBox.z
            && r.lowerBox.w < r.upperBox.w;
    r.renderable = r.renderable && r.meshData != nullptr && r.subMesh.vertexCount != 0 && r.subMesh.indexCount != 0
        && !r.culled && r.inheritedAlpha > 0.0f && r.color.a > 0.0f && materials.IsAlive(r.material)
        && SubMeshInsideMeshData(r.subMesh, *r.meshData);
    return r.renderable;
}
} // namespace

bool BuildRenderableUIInstruction(const UIInstruction& u, int k, bool notWorld, RenderableUIInstruction& r)
{
    LiveMaterialCache materials;
    return BuildRenderable(u, k, notWorld, r, materials);
}

void PrepareOutput(Batches& batches, unsigned vertexTotal, unsigned indexTotal)
{
    GfxDevice& device = GetGfxDevice();
    if (batches.vertexDeclaration == nullptr)
    {
        const VertexChannelsInfo& channels = CanvasVertexChannels();
        batches.vertexStride = kCanvasVertexStride;
        batches.vertexDeclaration = GetMeshVertexFormatManager().GetMeshVertexFormat(channels)->GetVertexDeclaration(
            device, kCanvasVertexChannels);
    }
    EnsureBuffer(device, batches.vertexBuffer, true, vertexTotal * kCanvasVertexStride);
    EnsureBuffer(device, batches.indexBuffer, false, indexTotal * 2);
}

void ScheduleUIJobsForInstructions(Batches& batches, unsigned count, const UIInstruction* instructions, float alpha,
    unsigned vertexTotal, unsigned indexTotal, const CanvasJobData* jobData)
{
    batches.batches.resize_uninitialized(0);
    batches.usedSubBatches = 0;
    batches.bounds.Init();
    PrepareOutput(batches, vertexTotal, indexTotal);
    if (count == 0 || vertexTotal == 0 || indexTotal == 0)
        return;
    const ColorRGBA32 canvasColor(255, 255, 255, CanvasAlphaByte(alpha));
    GfxDevice& device = GetGfxDevice();

    GatheredSet* set = VELTO_NEW(GatheredSet, kMemTempJobAlloc)();
    GatherJobData gather = { set, instructions, count, jobData->notWorld,
        batches.vertexBuffer != nullptr ? batches.vertexBuffer->GetSize() / kCanvasVertexStride : 0,
        batches.indexBuffer != nullptr ? batches.indexBuffer->GetSize() / 2 : 0 };
    JobFence gatherFence;
    ScheduleJobInternal(gatherFence, &GatherJob, &gather);
    // The gather reads the caller's instructions, so it is done before this call returns.
    SyncFence(gatherFence);

    SortingJobData* sorting = VELTO_NEW(SortingJobData, kMemTempJobAlloc)(
        SortingJobData { set, jobData->sortingBucketNormalizedSize, jobData->minimumBucketSize });
    JobFence sortFence;
    ScheduleJobInternal(sortFence, &SortForBatchingJob, sorting);

    PrepareBatchesJobData* prepare
        = VELTO_NEW(PrepareBatchesJobData, kMemTempJobAlloc)(PrepareBatchesJobData { canvasColor, set, &batches });
    ScheduleJobDependsInternal(batches.fence, &PrepareBatchesJob, prepare, sortFence);

    CanvasGeometryJobData* geometry = VELTO_NEW(CanvasGeometryJobData, kMemTempJobAlloc)();
    geometry->data = GeometryJobData {};
    geometry->prepareFence = batches.fence;
    geometry->set = set;
    geometry->linearColorSpace = GetActiveColorSpace() == kLinearColorSpace;
    batches.geometryJob = device.GetGeometryJobFences().CreateID();
    GeometryJobInstruction instruction = {};
    instruction.fence = batches.geometryJob;
    instruction.data = &geometry->data;
    instruction.dependsOn = batches.fence;
    instruction.vertexStride = kCanvasVertexStride;
    instruction.vertexCount = vertexTotal;
    instruction.indexCount = indexTotal;
    instruction.vertexBuffer = batches.vertexBuffer;
    instruction.vertexSize = vertexTotal * kCanvasVertexStride;
    instruction.indexBuffer = batches.indexBuffer;
    instruction.indexSize = indexTotal * 2;
    device.ScheduleGeometryJobsInternal(&CanvasGeometryJob, &instruction, 1);
}
} // namespace UI
