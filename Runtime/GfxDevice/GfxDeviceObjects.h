#pragma once

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/SharedTextureData.h"
#include "Runtime/GfxDevice/TextureTypes.h"

#include <cstdint>

// The records that travel through the device's interface.

// A typed wrapper of one pointer: surfaces, compute programs, constant buffers.
template<typename Tag, typename T>
struct ObjectHandle
{
    T object = nullptr;

    ObjectHandle() = default;
    explicit ObjectHandle(T value)
        : object(value)
    {
    }
    bool IsValid() const { return object != nullptr; }
    void Reset() { object = nullptr; }
    bool operator==(const ObjectHandle& other) const { return object == other.object; }
    bool operator!=(const ObjectHandle& other) const { return object != other.object; }
};

struct RenderSurface_Tag;
struct ComputeProgram_Tag;
struct ConstantBuffer_Tag;

// The common part of a render surface; the device's platform part follows it in the same
// allocation, whose size the device tells (RenderSurfaceStructMemorySize).
struct RenderSurfaceBase
{
    enum
    {
        // The platform surface could not be created.
        kSurfaceCreateFailed = 0x40
    };

    TextureID textureID;
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t samples;
    uint32_t flags;
    TextureDimension dim;
    uint8_t loadAction;
    uint8_t storeAction;
    uint8_t colorSurface;
    uint8_t backBuffer;
};

typedef ObjectHandle<RenderSurface_Tag, RenderSurfaceBase*> RenderSurfaceHandle;
typedef ObjectHandle<ComputeProgram_Tag, void*> ComputeProgramHandle;
typedef ObjectHandle<ConstantBuffer_Tag, void*> ConstantBufferHandle;

// A device buffer; every live one is on its device's list for its target.
class GfxBuffer : public ListElement
{
public:
    GfxBuffer(GfxBufferTarget target, GfxBufferMode mode = kGfxBufferModeImmutable)
        : m_Target(target)
        , m_Mode(mode)
        , m_Label(kGfxBufferLabelDefault)
        , m_Size(0)
    {
    }
    virtual ~GfxBuffer() { }

    virtual bool IsLost() const { return false; }
    virtual void Reset() { }

    GfxBufferTarget GetTarget() const { return m_Target; }
    GfxBufferMode GetMode() const { return m_Mode; }
    GfxBufferLabel GetLabel() const { return m_Label; }
    uint32_t GetSize() const { return m_Size; }

protected:
    GfxBufferTarget m_Target;
    GfxBufferMode m_Mode;
    GfxBufferLabel m_Label;
    uint32_t m_Size;
};

// One range of a DrawBuffers call.
struct DrawBuffersRange
{
    GfxPrimitiveType topology;
    uint32_t firstIndexByte;
    uint32_t indexCount;
    uint32_t baseVertex;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t instanceCount;
};

struct VertexStreamSource
{
    GfxBuffer* buffer;
    uint32_t stride;
};

struct GfxBlendState
{
    uint32_t renderTargetWriteMask = 15;
    uint8_t srcBlend = 1;
    uint8_t dstBlend = 0;
    uint8_t srcBlendAlpha = 1;
    uint8_t dstBlendAlpha = 0;
    uint8_t blendOp = 0;
    uint8_t blendOpAlpha = 0;
    uint8_t alphaToMask = 0;
};

struct GfxDepthState
{
    bool depthWrite = true;
    int8_t depthFunc = 4;
};

struct GfxStencilState
{
    uint8_t stencilEnable = 0;
    uint8_t readMask = 0xFF;
    uint8_t writeMask = 0xFF;
    uint8_t stencilFuncFront = 8;
    uint8_t stencilPassOpFront = 0;
    uint8_t stencilFailOpFront = 0;
    uint8_t stencilZFailOpFront = 0;
    uint8_t stencilFuncBack = 8;
    uint8_t stencilPassOpBack = 0;
    uint8_t stencilFailOpBack = 0;
    uint8_t stencilZFailOpBack = 0;
};

struct GfxRasterState
{
    int32_t cullMode = kCullBack;
    int32_t depthBias = 0;
    float slopeScaledDepthBias = 0;
};

// The device's immutable states begin with their description.
struct DeviceBlendState
{
    GfxBlendState sourceState;
};
struct DeviceDepthState
{
    GfxDepthState sourceState;
};
struct DeviceStencilState
{
    GfxStencilState sourceState;
};
struct DeviceRasterState
{
    GfxRasterState sourceState;
};

struct SparseTextureInfo
{
    int32_t tileWidth = 1;
    int32_t tileHeight = 1;
};

// A render-target set-up: colour targets, depth target, mip, face.
struct GfxRenderTargetSetup
{
    enum
    {
        kMaxColorTargets = 8
    };
    RenderSurfaceHandle color[kMaxColorTargets];
    RenderSurfaceHandle depth;
    int32_t colorCount = 1;
    int32_t mipLevel = 0;
    int32_t cubemapFace = -1;
    uint32_t flags = 0;
    // What to do with each target's contents when it becomes current and when it stops being so.
    uint8_t colorLoadAction[kMaxColorTargets] = {};
    uint8_t colorStoreAction[kMaxColorTargets] = {};
    uint8_t depthLoadAction = 0;
    uint8_t depthStoreAction = 0;
};

struct GfxDeviceAsyncCommand
{
    // The argument block of an asynchronous command, shared with the thread that runs it.
    struct Arg : public ThreadSharedObject
    {
        Arg()
            : ThreadSharedObject(kMemTempJobAlloc)
        {
        }
    };
};

// Mesh and texture data handed to the device by reference. The mesh and texture layers add their
// contents; the device only drops its reference.
class SharedMeshData : public ThreadSharedObject
{
public:
    SharedMeshData()
        : ThreadSharedObject(kMemVertexData)
    {
    }
};

struct FileTextureUploadInstruction;
// Completion token of a streamed texture upload: complete once the instruction's generation has
// moved on from the one recorded here.
struct AsyncFence
{
    FileTextureUploadInstruction* instruction = nullptr;
    uint32_t generation = 0;
};

class ComputeShaderKernel;
struct ComputeShaderCB;
struct ComputeShaderParam;
typedef int ComputeBufferCounter;
