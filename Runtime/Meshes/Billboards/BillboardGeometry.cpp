#include "Runtime/Meshes/Billboards/BillboardGeometry.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/ScalarMath.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Billboards/SharedBillboardData.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Meshes/Mesh/VertexLayouts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void TransformBillboards(BillboardVertex* vertices, uint16_t* indices, const SharedBillboardData& data,
    const BillboardInstance* instances, int groupStart, int start, int end)
{
    const size_t vertexCount = data.vertices.size(), indexCount = data.indices.size();
    for (int i = start; i < end; ++i)
    {
        const unsigned base = unsigned(i - groupStart) * unsigned(vertexCount);
        for (size_t k = 0; k < indexCount; ++k)
            *indices++ = uint16_t(data.indices[k] + base);
    }
    for (int i = start; i < end; ++i)
    {
        const BillboardInstance& instance = instances[i];
        const Vector4f values(instance.widthScale, instance.heightScale, instance.yaw, instance.extra);
        for (size_t k = 0; k < vertexCount; ++k)
        {
            vertices->position = instance.position;
            vertices->corner = data.vertices[k];
            vertices->instance = values;
            ++vertices;
        }
    }
}

std::vector<int> GroupBillboardInstances(BillboardInstance* instances, int count)
{
    std::vector<int> ends;
    int i = 0;
    while (i < count)
    {
        const SharedBillboardData* data = instances[i].data;
        int end = i + 1;
        for (int k = i + 1; k < count && end - i < kMaxBillboardGroupInstances; ++k)
        {
            if (instances[k].data == data)
                std::swap(instances[k], instances[end++]);
        }
        ends.push_back(end);
        i = end;
    }
    return ends;
}

std::vector<std::pair<int, int>> SplitBillboardJobs(int count)
{
    std::vector<std::pair<int, int>> ranges;
    const int jobs = std::max(1, count / kBillboardInstancesPerJob);
    const int size = count / jobs;
    for (int j = 0; j < jobs; ++j)
        ranges.push_back(std::make_pair(j * size, j == jobs - 1 ? count : (j + 1) * size));
    return ranges;
}

float NormalizeBillboardYaw(float radians)
{
    return radians - kTwoPI * std::floor(radians / kTwoPI);
}

BillboardCameraVectors CalculateBillboardCameraVectors(const Matrix4x4f& view, const Vector3f& cameraPosition)
{
    const Vector3f up(0.0f, 1.0f, 0.0f);
    const Vector3f forward(view.Get(2, 0), view.Get(2, 1), view.Get(2, 2));
    Vector3f tangent = Cross(forward, up);
    if (SqrMagnitude(tangent) <= 1e-6f)
        tangent = Vector3f(view.Get(0, 0), view.Get(0, 1), view.Get(0, 2));
    tangent = Normalize(tangent);
    const Vector3f normal = Normalize(Cross(up, tangent));
    float angle = std::atan2(-tangent.x, tangent.z);
    if (angle < 0.0f)
        angle += kTwoPI;
    BillboardCameraVectors result;
    result.tangent = Vector4f(tangent.x, tangent.y, tangent.z, 0.0f);
    result.normal = Vector4f(normal.x, normal.y, normal.z, 0.0f);
    result.cameraParams = Vector4f(cameraPosition.x, cameraPosition.y, cameraPosition.z, angle);
    return result;
}

void SetBillboardAssetProperties(ShaderPropertySheet& sheet, const SharedBillboardData& data)
{
    int images = int(data.imageTexCoords.size());
    if (images > kMaxBillboardImages)
    {
        WarningStringMsg("A billboard has %d images; the shader takes the first %d.", images, kMaxBillboardImages);
        images = kMaxBillboardImages;
    }
    static const RavidoDev::FastPropertyName kInfo("velto_BillboardInfo");
    static const RavidoDev::FastPropertyName kSize("velto_BillboardSize");
    sheet.SetVector(kInfo, Vector4f(float(images), float(images) / kTwoPI, 0.0f, 0.0f));
    sheet.SetVector(kSize, Vector4f(data.width, data.height, data.bottom, 0.0f));
    for (int i = 0; i < images; ++i)
    {
        char name[48];
        snprintf(name, sizeof(name), "velto_BillboardImageTexCoords%d", i);
        sheet.SetVector(RavidoDev::FastPropertyName(name), data.imageTexCoords[size_t(i)]);
    }
}

// The instances of one batch, shared by its jobs until the last one ends.
struct BillboardInstanceBuffer : public ThreadSharedObject
{
    BillboardInstanceBuffer()
        : ThreadSharedObject(kMemTempJobAlloc)
        , instances(kMemTempJobAlloc)
    {
    }
    dynamic_array<BillboardInstance> instances;
};

namespace
{
// One job's part of a group; the device fills data before the job runs.
struct BillboardBatchJob
{
    GeometryJobData data;
    SharedBillboardData* shape;
    BillboardInstanceBuffer* buffer;
    int groupStart, start, end;
};

void RunBillboardBatchJob(GeometryJobData* data)
{
    BillboardBatchJob* job = reinterpret_cast<BillboardBatchJob*>(data);
    if (data->vertexData != nullptr && data->indexData != nullptr)
        TransformBillboards(static_cast<BillboardVertex*>(data->vertexData), static_cast<uint16_t*>(data->indexData),
            *job->shape, job->buffer->instances.data(), job->groupStart, job->start, job->end);
    job->shape->Release();
    job->buffer->Release();
    VELTO_DELETE(job, kMemTempJobAlloc);
}

void ApplyBillboardAssetProperties(GfxDevice& device, const SharedBillboardData& data)
{
    ShaderPropertySheet sheet(kMemTempAlloc);
    SetBillboardAssetProperties(sheet, data);
    device.SetShaderPropertiesCopied(sheet);
}
} // namespace

BillboardBatchManager& BillboardBatchManager::Get()
{
    static BillboardBatchManager s_Manager;
    return s_Manager;
}

VertexDeclaration* BillboardBatchManager::GetVertexDeclaration(const ChannelAssigns& channels)
{
    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    layout.channels[kShaderChannelTexCoord1].dimension = 4;
    VertexChannelsInfo info;
    BuildSingleStreamChannelInfo(kBillboardChannels, layout, info.channels);
    return GetMeshVertexFormatManager().GetMeshVertexFormat(info)->GetVertexDeclaration(
        channels.GetSourceMap(), nullptr);
}

void BillboardBatchManager::BeginBatch(int count)
{
    if (m_Batch != nullptr)
        m_Batch->Release();
    m_Batch = VELTO_NEW(BillboardInstanceBuffer, kMemTempJobAlloc)();
    m_Batch->instances.reserve(size_t(std::max(count, 0)));
}

bool BillboardBatchManager::AddBatchInstance(const SharedBillboardData& data, const Vector3f& position,
    float widthScale, float heightScale, float yaw, float extra)
{
    if (m_Batch == nullptr || widthScale <= 0.0f || heightScale <= 0.0f)
        return false;
    m_Batch->instances.push_back(BillboardInstance { &data, position, widthScale, heightScale, yaw, extra });
    return true;
}

void BillboardBatchManager::EndBatchAndSubmit(const ChannelAssigns& channels)
{
    BillboardInstanceBuffer* batch = m_Batch;
    m_Batch = nullptr;
    if (batch == nullptr)
        return;
    if (!batch->instances.empty())
    {
        GfxDevice& device = GetGfxDevice();
        device.SetWorldMatrixAndType(Matrix4x4f::identity, kNoScaleTransform);
        VertexDeclaration* declaration = GetVertexDeclaration(channels);
        const std::vector<int> ends = GroupBillboardInstances(batch->instances.data(), int(batch->instances.size()));
        int start = 0;
        for (int end : ends)
        {
            SharedBillboardData* shape = const_cast<SharedBillboardData*>(batch->instances[size_t(start)].data);
            const unsigned vertexCount = unsigned(shape->vertices.size()), indexCount = unsigned(shape->indices.size());
            const UniqueSmallID fence = device.GetGeometryJobFences().CreateID();
            const std::vector<std::pair<int, int>> ranges = SplitBillboardJobs(end - start);
            std::vector<GeometryJobInstruction> instructions(ranges.size());
            for (size_t j = 0; j < ranges.size(); ++j)
            {
                BillboardBatchJob* job = VELTO_NEW(BillboardBatchJob, kMemTempJobAlloc)();
                job->data = GeometryJobData {};
                job->shape = shape;
                job->buffer = batch;
                job->groupStart = start;
                job->start = start + ranges[j].first;
                job->end = start + ranges[j].second;
                shape->AddRef();
                batch->AddRef();
                const unsigned instances = unsigned(ranges[j].second - ranges[j].first);
                GeometryJobInstruction& instruction = instructions[j];
                instruction = GeometryJobInstruction {};
                instruction.fence = fence;
                instruction.data = &job->data;
                instruction.vertexStride = sizeof(BillboardVertex);
                instruction.vertexCount = vertexCount * instances;
                instruction.indexCount = indexCount * instances;
            }
            DynamicVBOChunkHandle chunk;
            device.ScheduleDynamicVBOGeometryJobsInternal(
                &RunBillboardBatchJob, instructions.data(), unsigned(instructions.size()), kPrimitiveTriangles, &chunk);
            device.PutGeometryJobFence(fence);
            ApplyBillboardAssetProperties(device, *shape);
            device.GetDynamicVBO().DrawChunk(chunk, channels, kBillboardChannels, declaration);
            start = end;
        }
    }
    batch->Release();
}

void BillboardBatchManager::DrawSingleBillboard(const ChannelAssigns& channels, const SharedBillboardData& data,
    float widthScale, float heightScale, float yaw, float extra)
{
    if (widthScale <= 0.0f || heightScale <= 0.0f)
        return;
    const unsigned vertexCount = unsigned(data.vertices.size()), indexCount = unsigned(data.indices.size());
    if (vertexCount == 0 || indexCount == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(sizeof(BillboardVertex), vertexCount, indexCount, kPrimitiveTriangles, &chunk))
        return;
    const BillboardInstance instance = { &data, Vector3f(0.0f, 0.0f, 0.0f), widthScale, heightScale, yaw, extra };
    TransformBillboards(static_cast<BillboardVertex*>(chunk.vertexData), static_cast<uint16_t*>(chunk.indexData), data,
        &instance, 0, 0, 1);
    vbo.ReleaseChunk(chunk, vertexCount, indexCount);
    ApplyBillboardAssetProperties(device, data);
    vbo.DrawChunk(chunk, channels, kBillboardChannels, GetVertexDeclaration(channels));
}
