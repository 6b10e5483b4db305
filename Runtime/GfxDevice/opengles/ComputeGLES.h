#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureTypes.h"

#include <cstdint>
#include <map>

class DataBufferGLES;

// A compute buffer of the device: its storage, the shape it was made with, when shaders last
// wrote it, and its counter (append and counter buffers), which lives in a 4-byte buffer of its
// own and, while a shader uses it, in a slot of the shared atomic-counter staging buffer.
struct ComputeBufferGLES
{
    enum Flags
    {
        kFlagAppend = 2,
        kFlagCounter = 4,
        kFlagIndirectArguments = 256
    };

    DataBufferGLES* data = nullptr;
    uint32_t count = 0;
    uint32_t stride = 0;
    uint32_t flags = 0;
    uint64_t writeTime = 0;
    DataBufferGLES* counter = nullptr;
    int counterBinding = -1;
    int counterOffset = 0;
    int stagingSlot = -1;
    uint64_t counterWriteTime = 0;
};

// A pixel shader's random-write slot: a texture bound as image, or a compute buffer.
struct RandomWriteTargetGLES
{
    TextureID texture = 0;
    ComputeBufferID buffer = 0;
};

// The compute resources of one device.
struct ComputeStateGLES
{
    enum
    {
        kRandomWriteTargetCount = 8,
        kStagingSlotCount = 256,
        kStagingSize = kStagingSlotCount * 4
    };

    std::map<ComputeBufferID, ComputeBufferGLES> buffers;
    std::map<ComputeBufferID, DataBufferGLES*> constantBuffers;
    RandomWriteTargetGLES randomWrite[kRandomWriteTargetCount];
    int highestRandomWrite = -1;
    // Made on first use; each slot's owner is the buffer whose counter value it holds (0: none).
    DataBufferGLES* staging = nullptr;
    ComputeBufferID stagingOwners[kStagingSlotCount] = {};
};
