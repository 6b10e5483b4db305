#pragma once

#include "Runtime/GfxDevice/ComputeShaderRecords.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <cstring>
#include <map>
#include <vector>

// The recording device with its compute half: buffers keep the bytes last set, programs are
// handles to numbered cells, and the last constant-buffer update and resource binding are kept
// whole for the checks. Shared by the compute tests and the compute shader fuzz target.
class ComputeRecordingDevice : public RecordingGfxDevice
{
public:
    struct BufferRecord
    {
        unsigned count = 0;
        unsigned stride = 0;
        unsigned type = 0;
        std::vector<uint8_t> bytes;
    };
    struct ConstantBufferUpdate
    {
        unsigned count = 0;
        unsigned dirtyMask = 0;
        std::vector<int> bindPoints;
        std::vector<uint8_t> data;
    };
    struct ResourceUpdate
    {
        std::vector<TextureID> textures;
        std::vector<ComputeBufferID> inBuffers;
        std::vector<ComputeBufferID> outBuffers;
        std::vector<TextureID> outTextures;
        std::vector<unsigned> outUnits;
    };

    explicit ComputeRecordingDevice(GfxDeviceRenderer renderer = kGfxRendererOpenGLES3x)
        : RecordingGfxDevice(renderer)
    {
    }
    ~ComputeRecordingDevice() override
    {
        for (unsigned* cell : m_Programs)
            delete cell;
    }

    std::map<ComputeBufferID, BufferRecord> buffers;
    // Byte counts of every SetComputeBufferData, in order.
    std::vector<unsigned> uploadSizes;
    std::vector<ComputeBufferID> copiedCounts;
    ConstantBufferUpdate lastConstantBuffers;
    ResourceUpdate lastResources;
    int dispatches = 0;
    int liveConstantBuffers = 0;
    int livePrograms = 0;
    // Parameters the next resolve adds to the program's loose uniforms.
    std::vector<ComputeShaderParam> uniformsToReport;
    int uniformSets = 0;

    void CreateComputeBuffer(ComputeBufferID id, unsigned count, unsigned stride, unsigned type) override
    {
        BufferRecord& record = buffers[id];
        record.count = count;
        record.stride = stride;
        record.type = type;
    }
    void DestroyComputeBuffer(ComputeBufferID id) override { buffers.erase(id); }
    void SetComputeBufferData(ComputeBufferID id, const void* data, unsigned size) override
    {
        uploadSizes.push_back(size);
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        buffers[id].bytes.assign(bytes, bytes + size);
    }
    void GetComputeBufferData(ComputeBufferID id, void* destination, unsigned size) override
    {
        const std::vector<uint8_t>& bytes = buffers[id].bytes;
        memcpy(destination, bytes.data(), size < bytes.size() ? size : bytes.size());
    }
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, unsigned offset) override
    {
        (void)destination, (void)offset;
        copiedCounts.push_back(source);
    }
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, unsigned size) override
    {
        (void)code, (void)size;
        m_Programs.push_back(new unsigned(static_cast<unsigned>(m_Programs.size() + 1)));
        ++livePrograms;
        return ComputeProgramHandle(m_Programs.back());
    }
    void DestroyComputeProgram(ComputeProgramHandle& program) override
    {
        if (program.IsValid())
            --livePrograms;
        program.Reset();
    }
    void ResolveComputeProgramResources(ComputeProgramHandle program, ComputeShaderKernel& kernel,
        std::vector<ComputeShaderCB>& constantBuffers, std::vector<ComputeShaderParam>& params,
        bool preprocess) override
    {
        (void)program, (void)kernel, (void)constantBuffers, (void)preprocess;
        params.insert(params.end(), uniformsToReport.begin(), uniformsToReport.end());
    }
    void CreateComputeConstantBuffers(unsigned count, const unsigned* sizes, ConstantBufferHandle* out) override
    {
        (void)sizes;
        for (unsigned i = 0; i < count; ++i)
            out[i] = ConstantBufferHandle(reinterpret_cast<void*>(static_cast<uintptr_t>(i + 1)));
        liveConstantBuffers += static_cast<int>(count);
    }
    void DestroyComputeConstantBuffers(unsigned count, ConstantBufferHandle* handles) override
    {
        for (unsigned i = 0; i < count; ++i)
            handles[i] = ConstantBufferHandle();
        liveConstantBuffers -= static_cast<int>(count);
    }
    void SetComputeUniform(
        ComputeProgramHandle program, ComputeShaderParam& param, unsigned size, const void* data) override
    {
        (void)program, (void)param, (void)size, (void)data;
        ++uniformSets;
    }
    void UpdateComputeConstantBuffers(unsigned count, ConstantBufferHandle* handles, unsigned dirtyMask,
        unsigned dataSize, const uint8_t* data, const unsigned* sizes, const unsigned* offsets,
        const int* bindPoints) override
    {
        (void)handles, (void)sizes, (void)offsets;
        lastConstantBuffers.count = count;
        lastConstantBuffers.dirtyMask = dirtyMask;
        lastConstantBuffers.bindPoints.assign(bindPoints, bindPoints + count);
        lastConstantBuffers.data.assign(data, data + (data != nullptr ? dataSize : 0));
    }
    void UpdateComputeResources(unsigned textureCount, const TextureID* textures, const TextureDimension* dimensions,
        const int* textureUnits, unsigned samplerCount, const unsigned* samplers, unsigned inBufferCount,
        const ComputeBufferID* inBuffers, const int* inBufferUnits, const ComputeBufferCounter* inCounters,
        unsigned outCount, const ComputeBufferID* outBuffers, const TextureID* outTextures,
        const TextureDimension* outDimensions, const unsigned* outUnits,
        const ComputeBufferCounter* outCounters) override
    {
        (void)dimensions, (void)textureUnits, (void)samplerCount, (void)samplers, (void)inBufferUnits, (void)inCounters,
            (void)outDimensions, (void)outCounters;
        lastResources.textures.assign(textures, textures + textureCount);
        lastResources.inBuffers.assign(inBuffers, inBuffers + inBufferCount);
        lastResources.outBuffers.assign(outBuffers, outBuffers + outCount);
        lastResources.outTextures.assign(outTextures, outTextures + outCount);
        lastResources.outUnits.assign(outUnits, outUnits + outCount);
    }
    void DispatchComputeProgram(ComputeProgramHandle program, unsigned x, unsigned y, unsigned z) override
    {
        (void)program, (void)x, (void)y, (void)z;
        ++dispatches;
    }

private:
    std::vector<unsigned*> m_Programs;
};
