#pragma once

#include "Runtime/Core/Identifiers/UniqueIDGenerator.h"
#include "Runtime/Core/Jobs/JobTypes.h"

class GfxBuffer;

// What a geometry job writes: filled by the device before the job runs. The quantities are byte
// sizes when writing into given buffers, vertex and index counts when writing into a dynamic chunk.
struct GeometryJobData
{
    void* vertexData;
    void* indexData;
    unsigned vertexQuantity;
    unsigned indexQuantity;
};

// One piece of generated geometry: where its job writes and what the job waits for. The fence id
// ties the job to the later draw; its low 24 bits select the device's task record.
struct GeometryJobInstruction
{
    UniqueSmallID fence;
    GeometryJobData* data;
    JobFence dependsOn;
    unsigned vertexStride;
    unsigned vertexCount;
    unsigned indexCount;
    GfxBuffer* vertexBuffer;
    unsigned vertexOffset;
    unsigned vertexSize;
    GfxBuffer* indexBuffer;
    unsigned indexOffset;
    unsigned indexSize;
};

typedef void GeometryJobFunction(GeometryJobData* data);
