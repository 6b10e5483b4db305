#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/GfxDevice/DynamicVBOChunkHandle.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// The device's bookkeeping of geometry jobs: for each fence slot, the memory its jobs write and the
// fence of those jobs, so that the memory is closed (buffers) or released (the dynamic chunk) once
// the jobs are done and before the geometry is drawn.
class GeometryJobTasks
{
public:
    GeometryJobTasks();
    ~GeometryJobTasks();

    GeometryJobTasks(const GeometryJobTasks&) = delete;
    GeometryJobTasks& operator=(const GeometryJobTasks&) = delete;

    // Maps each instruction's buffers and starts its job. The proxy flag names client-side
    // buffers seen from the render thread; without threaded buffers they are the real ones.
    void ScheduleGeometryJobs(GfxDevice& device, GeometryJobFunction* function,
        const GeometryJobInstruction* instructions, unsigned count, bool proxy);
    // One dynamic chunk for all the instructions, with a stride every instruction's divides; each
    // job writes at its own offset, aligned to its stride.
    void ScheduleDynamicVBOGeometryJobs(GfxDevice& device, GeometryJobFunction* function,
        GeometryJobInstruction* instructions, unsigned count, GfxPrimitiveType topology, DynamicVBOChunkHandle* handle);
    // Waits for the slot's jobs and closes or releases what they wrote.
    void PutGeometryJobFence(GfxDevice& device, unsigned slot);
    void EndGeometryJobFrame(GfxDevice& device);

    // Larger vertex quantity first.
    static bool CompareJobs(const GeometryJobInstruction& a, const GeometryJobInstruction& b);

    unsigned GetTaskCount() const { return static_cast<unsigned>(m_Tasks.size()); }
    const DynamicVBOChunkHandle& GetDynamicChunk() const { return m_DynamicChunk; }

private:
    // A job's function and data, called through one trampoline.
    struct JobCall
    {
        GeometryJobFunction* function;
        GeometryJobData* data;
    };
    // One scheduling's calls, chained per task until the task's fence has passed.
    struct CallBlock
    {
        CallBlock* next;
        JobCall* calls;
    };

    struct GeometryJobTask
    {
        GfxBuffer* vertexBuffer;
        GfxBuffer* indexBuffer;
        unsigned vertexBytes;
        unsigned indexBytes;
        JobFence fence;
        unsigned dynamicVertexCount;
        unsigned dynamicIndexCount;
        // The call lists of the jobs still behind the fence, freed once it has passed.
        CallBlock* calls;
    };

    GeometryJobTask& TaskFor(UniqueSmallID fence);
    static JobCall* AddCalls(GeometryJobTask& task, unsigned count);
    static void FreeCalls(GeometryJobTask& task);
    static void RunJob(void* call);

    dynamic_array<GeometryJobTask> m_Tasks;
    DynamicVBOChunkHandle m_DynamicChunk;
};

// The least common multiple, by Euclid's algorithm; 0 when either is 0.
unsigned LeastCommonMultiple(unsigned a, unsigned b);
