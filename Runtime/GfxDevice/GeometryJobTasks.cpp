#include "Runtime/GfxDevice/GeometryJobTasks.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Jobs/JobBatchDispatcher.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
const unsigned kReservedTasks = 128;
const int kJobsPerBatch = 64;

// The buffer's write pointer; a buffer that maps is remembered with its size for the fence.
void* MapBuffer(
    GfxDevice& device, GfxBuffer* buffer, unsigned offset, unsigned size, GfxBuffer*& taskBuffer, unsigned& taskBytes)
{
    if (buffer == nullptr)
        return nullptr;
    void* pointer = device.BeginBufferWrite(buffer, offset, size);
    if (pointer != nullptr)
    {
        taskBuffer = buffer;
        taskBytes = size;
    }
    return pointer;
}
} // namespace

unsigned LeastCommonMultiple(unsigned a, unsigned b)
{
    if (a == 0 || b == 0)
        return 0;
    unsigned x = a, y = b;
    while (y != 0)
    {
        const unsigned rest = x % y;
        x = y;
        y = rest;
    }
    return a / x * b;
}

GeometryJobTasks::GeometryJobTasks()
    : m_Tasks(kMemGfxDevice)
{
}

GeometryJobTasks::~GeometryJobTasks()
{
    for (GeometryJobTask& task : m_Tasks)
    {
        SyncFence(task.fence);
        FreeCalls(task);
    }
}

bool GeometryJobTasks::CompareJobs(const GeometryJobInstruction& a, const GeometryJobInstruction& b)
{
    return a.data->vertexQuantity > b.data->vertexQuantity;
}

GeometryJobTasks::GeometryJobTask& GeometryJobTasks::TaskFor(UniqueSmallID fence)
{
    const unsigned slot = fence & UniqueIDGenerator::kIndexMask;
    if (slot >= m_Tasks.size())
    {
        GeometryJobTask empty = {};
        m_Tasks.resize_initialized(slot + 1, empty);
    }
    return m_Tasks[slot];
}

GeometryJobTasks::JobCall* GeometryJobTasks::AddCalls(GeometryJobTask& task, unsigned count)
{
    CallBlock* block = static_cast<CallBlock*>(
        VELTO_MALLOC_ALIGNED(kMemGfxDevice, sizeof(CallBlock) + count * sizeof(JobCall), alignof(CallBlock)));
    block->next = task.calls;
    block->calls = reinterpret_cast<JobCall*>(block + 1);
    task.calls = block;
    return block->calls;
}

void GeometryJobTasks::FreeCalls(GeometryJobTask& task)
{
    while (CallBlock* block = task.calls)
    {
        task.calls = block->next;
        VELTO_FREE(kMemGfxDevice, block);
    }
}

void GeometryJobTasks::RunJob(void* call)
{
    const JobCall* job = static_cast<const JobCall*>(call);
    job->function(job->data);
}

void GeometryJobTasks::ScheduleGeometryJobs(GfxDevice& device, GeometryJobFunction* function,
    const GeometryJobInstruction* instructions, unsigned count, bool proxy)
{
    // Without threaded buffers a proxy buffer is the device's own.
    (void)proxy;
    JobBatchDispatcher dispatcher(kNormalJobPriority, kJobsPerBatch);
    m_Tasks.reserve(kReservedTasks);
    for (unsigned i = 0; i < count; ++i)
    {
        const GeometryJobInstruction& instruction = instructions[i];
        GeometryJobTask& task = TaskFor(instruction.fence);
        GeometryJobData& data = *instruction.data;
        data.vertexData = MapBuffer(device, instruction.vertexBuffer, instruction.vertexOffset, instruction.vertexSize,
            task.vertexBuffer, task.vertexBytes);
        data.vertexQuantity = instruction.vertexSize;
        data.indexData = MapBuffer(device, instruction.indexBuffer, instruction.indexOffset, instruction.indexSize,
            task.indexBuffer, task.indexBytes);
        data.indexQuantity = instruction.indexSize;
        JobCall* call = AddCalls(task, 1);
        *call = JobCall { function, instruction.data };
        dispatcher.ScheduleJobDepends(task.fence, RunJob, call, instruction.dependsOn);
    }
    dispatcher.KickJobs();
}

void GeometryJobTasks::ScheduleDynamicVBOGeometryJobs(GfxDevice& device, GeometryJobFunction* function,
    GeometryJobInstruction* instructions, unsigned count, GfxPrimitiveType topology, DynamicVBOChunkHandle* handle)
{
    if (count == 0)
        return;
    for (unsigned i = 0; i < count; ++i)
    {
        if (instructions[i].vertexStride == 0)
        {
            ErrorString("Geometry jobs of a dynamic chunk need a vertex stride");
            return;
        }
    }
    m_Tasks.reserve(kReservedTasks);

    // Every stride divides the chunk's; each instruction starts at a multiple of its own stride.
    unsigned stride = instructions[0].vertexStride;
    for (unsigned i = 1; i < count; ++i)
        stride = LeastCommonMultiple(stride, instructions[i].vertexStride);
    unsigned vertexBytes = 0;
    unsigned indexTotal = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        const unsigned own = instructions[i].vertexStride;
        vertexBytes = (vertexBytes + own - 1) / own * own + own * instructions[i].vertexCount;
        indexTotal += instructions[i].indexCount;
    }
    const unsigned chunkVertices = (vertexBytes + stride - 1) / stride;
    if (chunkVertices != 0 || indexTotal != 0)
        device.GetDynamicVBO().GetChunk(stride, chunkVertices, indexTotal, topology, handle);

    m_DynamicChunk = *handle;
    GeometryJobTask& task = TaskFor(instructions[0].fence);
    uint8_t* vertexMemory = static_cast<uint8_t*>(handle->vertexData);
    uint16_t* indexMemory = static_cast<uint16_t*>(handle->indexData);
    const bool hasMemory = vertexMemory != nullptr || indexMemory != nullptr;
    if (hasMemory)
    {
        task.dynamicVertexCount = chunkVertices;
        task.dynamicIndexCount = indexTotal;
    }

    JobCall* calls = AddCalls(task, count);
    Job* jobs = static_cast<Job*>(VELTO_MALLOC(kMemTempAlloc, count * sizeof(Job)));
    unsigned offset = 0;
    unsigned indicesAssigned = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        const GeometryJobInstruction& instruction = instructions[i];
        const unsigned own = instruction.vertexStride;
        if (hasMemory)
            offset = (offset + own - 1) / own * own;
        GeometryJobData& data = *instruction.data;
        data.vertexData = instruction.vertexCount != 0 && vertexMemory != nullptr ? vertexMemory + offset : nullptr;
        data.indexData
            = instruction.indexCount != 0 && indexMemory != nullptr ? indexMemory + indicesAssigned : nullptr;
        data.vertexQuantity = instruction.vertexCount;
        data.indexQuantity = instruction.indexCount;
        offset += own * instruction.vertexCount;
        indicesAssigned += instruction.indexCount;
        calls[i] = JobCall { function, instruction.data };
        jobs[i] = Job { RunJob, &calls[i] };
    }
    ScheduleDifferentJobsConcurrent(task.fence, jobs, count, kNormalJobPriority);
    VELTO_FREE(kMemTempAlloc, jobs);
}

void GeometryJobTasks::PutGeometryJobFence(GfxDevice& device, unsigned slot)
{
    GeometryJobTask& task = m_Tasks[slot];
    if (task.vertexBuffer != nullptr || task.indexBuffer != nullptr)
    {
        SyncFence(task.fence);
        if (task.vertexBuffer != nullptr)
            device.EndBufferWrite(task.vertexBuffer, task.vertexBytes);
        if (task.indexBuffer != nullptr)
            device.EndBufferWrite(task.indexBuffer, task.indexBytes);
        task.vertexBuffer = nullptr;
        task.indexBuffer = nullptr;
    }
    else if (task.dynamicVertexCount != 0 || task.dynamicIndexCount != 0)
    {
        SyncFence(task.fence);
        DynamicVBO& vbo = device.GetDynamicVBO();
        if (vbo.IsHandleValid(m_DynamicChunk))
        {
            vbo.ReleaseChunk(m_DynamicChunk, task.dynamicVertexCount, task.dynamicIndexCount);
            m_DynamicChunk.Reset();
        }
        task.dynamicVertexCount = 0;
        task.dynamicIndexCount = 0;
    }
    SyncFence(task.fence);
    FreeCalls(task);
}

void GeometryJobTasks::EndGeometryJobFrame(GfxDevice& device)
{
    for (unsigned slot = 0; slot < m_Tasks.size(); ++slot)
        PutGeometryJobFence(device, slot);
}
