#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/DynamicVBOChunkHandle.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureTypes.h"
#include "Runtime/GfxDevice/TransformVertices.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <vector>

class ShaderPropertySheet;

// The render-thread command stream: the ids, and for each command the pieces its fixed part is
// cut into. The client writes and the worker reads through the same layout below, so the two
// sides cannot cut a command differently (a piece that moves to the ring's start on one side
// and not on the other would tear the stream apart near the ring's end).
//
// Every piece is a multiple of 4 bytes and 4-byte aligned; pieces are copied in and out, never
// read in place, so records holding pointers (8 bytes here) need no alignment of their own.

enum GfxCommand : uint32_t
{
    kGfxCmd_InvalidateState = 10001,
    kGfxCmd_SetMaxBufferedFrames = 10003,
    kGfxCmd_Clear = 10004,
    kGfxCmd_SetUserBackfaceMode = 10005,
    kGfxCmd_SetForceCullMode = 10006,
    kGfxCmd_SetInvertProjectionMatrix = 10007,
    kGfxCmd_RenderTargetBarrier = 10008,
    kGfxCmd_CreateBlendState = 10009,
    kGfxCmd_CreateDepthState = 10010,
    kGfxCmd_CreateStencilState = 10011,
    kGfxCmd_CreateRasterState = 10012,
    kGfxCmd_SetBlendState = 10013,
    kGfxCmd_SetDepthState = 10014,
    kGfxCmd_SetStencilState = 10015,
    kGfxCmd_SetRasterState = 10016,
    kGfxCmd_SetSRGBWrite = 10017,
    kGfxCmd_SetWorldMatrix = 10018,
    kGfxCmd_SetViewMatrix = 10019,
    kGfxCmd_SetProjectionMatrix = 10020,
    kGfxCmd_SetLODFade = 10021,
    kGfxCmd_SetBackfaceMode = 10022,
    kGfxCmd_SetViewport = 10023,
    kGfxCmd_SetScissorRect = 10024,
    kGfxCmd_DisableScissor = 10025,
    kGfxCmd_SetTextures = 10026,
    kGfxCmd_SetTextureParams = 10027,
    kGfxCmd_SetShaderPropertiesCopied = 10028,
    kGfxCmd_SetShaderPropertiesShared = 10029,
    kGfxCmd_CreateGpuProgram = 10030,
    kGfxCmd_SetShadersMainThread = 10031,
    kGfxCmd_DestroySubProgram = 10032,
    kGfxCmd_SetConstantBufferInfo = 10033,
    kGfxCmd_EndGeometryJobFrame = 10034,
    kGfxCmd_PutGeometryJobFence = 10035,
    kGfxCmd_ScheduleGeometryJobsInternal = 10036,
    kGfxCmd_ScheduleDynamicVBOGeometryJobsInternal = 10037,
    kGfxCmd_BeginDynamicBatching = 10038,
    kGfxCmd_AddStaticBatchStats = 10039,
    kGfxCmd_DynamicBatchMesh = 10040,
    kGfxCmd_EndDynamicBatching = 10041,
    kGfxCmd_AddBatchingStats = 10042,
    kGfxCmd_AddSetPassStat = 10043,
    kGfxCmd_ReleaseSharedMeshData = 10044,
    kGfxCmd_ReleaseSharedTextureData = 10045,
    kGfxCmd_ReleaseAsyncCommandHeader = 10046,
    kGfxCmd_CreateGPUSkinPoseBuffer = 10047,
    kGfxCmd_DeleteGPUSkinPoseBuffer = 10048,
    kGfxCmd_UpdateSkinPoseBuffer = 10049,
    kGfxCmd_SkinOnGPU = 10050,
    kGfxCmd_CreateColorRenderSurfacePlatform = 10051,
    kGfxCmd_CreateDepthRenderSurfacePlatform = 10052,
    kGfxCmd_DestroyRenderSurfacePlatform = 10053,
    kGfxCmd_DiscardContents = 10054,
    kGfxCmd_SetRenderTargets = 10055,
    kGfxCmd_ResolveColorSurface = 10056,
    kGfxCmd_ResolveDepthIntoTexture = 10057,
    kGfxCmd_SetSurfaceFlags = 10058,
    kGfxCmd_RegisterNativeTexture = 10059,
    kGfxCmd_UnregisterNativeTexture = 10060,
    kGfxCmd_UploadTexture2D = 10061,
    kGfxCmd_UploadTextureSubData2D = 10062,
    kGfxCmd_UploadTextureCube = 10063,
    kGfxCmd_UploadTexture3D = 10064,
    kGfxCmd_DeleteTexture = 10065,
    kGfxCmd_CreateSparseTexture = 10066,
    kGfxCmd_UploadSparseTextureTile = 10067,
    kGfxCmd_BeginFrame = 10068,
    kGfxCmd_EndFrame = 10069,
    kGfxCmd_PresentFrame = 10070,
    kGfxCmd_FinishRendering = 10072,
    kGfxCmd_InsertCPUFence = 10073,
    kGfxCmd_ImmediateVertex = 10074,
    kGfxCmd_ImmediateNormal = 10075,
    kGfxCmd_ImmediateColor = 10076,
    kGfxCmd_ImmediateTexCoordAll = 10077,
    kGfxCmd_ImmediateTexCoord = 10078,
    kGfxCmd_ImmediateBegin = 10079,
    kGfxCmd_ImmediateEnd = 10080,
    kGfxCmd_CaptureScreenshot = 10081,
    kGfxCmd_ReadbackImage = 10082,
    kGfxCmd_GrabIntoRenderTexture = 10083,
    kGfxCmd_SetActiveContext = 10084,
    kGfxCmd_ResetFrameStats = 10085,
    kGfxCmd_BeginFrameStats = 10086,
    kGfxCmd_EndFrameStats = 10087,
    kGfxCmd_SaveDrawStats = 10088,
    kGfxCmd_RestoreDrawStats = 10089,
    kGfxCmd_SynchronizeStats = 10090,
    kGfxCmd_SetGlobalDepthBias = 10091,
    kGfxCmd_SetWireframe = 10093,
    kGfxCmd_Quit = 10094,
    kGfxCmd_CreateIndexBuffer = 10095,
    kGfxCmd_CreateVertexBuffer = 10096,
    kGfxCmd_DeleteBuffer = 10097,
    kGfxCmd_UpdateBuffer = 10098,
    kGfxCmd_EndBufferWrite = 10099,
    kGfxCmd_GetVertexDeclaration = 10100,
    kGfxCmd_DrawBuffers = 10101,
    kGfxCmd_DynamicVBOReleaseChunk = 10102,
    kGfxCmd_DynamicVBODrawChunk = 10103,
    kGfxCmd_SwapDynamicVBOBuffers = 10104,
    kGfxCmd_DisplayListCall = 10105,
    kGfxCmd_EndRecording = 10106,
    kGfxCmd_AllocRenderSurface = 10113,
    kGfxCmd_CopyRenderSurfaceDesc = 10114,
    kGfxCmd_DeallocRenderSurface = 10115,
    kGfxCmd_ReleaseThreadOwnership = 10116,
    kGfxCmd_AcquireThreadOwnership = 10117,
    kGfxCmd_InsertCustomMarker = 10127,
    kGfxCmd_InsertCustomMarkerCallback = 10128,
    kGfxCmd_SetComputeBufferData = 10129,
    kGfxCmd_GetComputeBufferData = 10130,
    kGfxCmd_CopyComputeBufferCount = 10131,
    kGfxCmd_SetRandomWriteTargetTexture = 10132,
    kGfxCmd_SetRandomWriteTargetBuffer = 10133,
    kGfxCmd_ClearRandomWriteTargets = 10134,
    kGfxCmd_CreateComputeProgram = 10135,
    kGfxCmd_DestroyComputeProgram = 10136,
    kGfxCmd_ResolveComputeProgramResources = 10137,
    kGfxCmd_CreateComputeConstantBuffers = 10138,
    kGfxCmd_DestroyComputeConstantBuffers = 10139,
    kGfxCmd_CreateComputeBuffer = 10140,
    kGfxCmd_DestroyComputeBuffer = 10141,
    kGfxCmd_UpdateComputeConstantBuffers = 10142,
    kGfxCmd_SetComputeProgram = 10143,
    kGfxCmd_UpdateComputeResources = 10144,
    kGfxCmd_DispatchComputeProgram = 10145,
    kGfxCmd_DrawNullGeometry = 10146,
    kGfxCmd_DrawNullGeometryIndirect = 10147,
    kGfxCmd_DestroyGpuProgram = 10149,
    kGfxCmd_SetStereoTarget = 10150,
    kGfxCmd_BeginFrameVR = 10151,
    kGfxCmd_EndFrameVR = 10152,
    kGfxCmd_EndEyeVR = 10153,
    kGfxCmd_SetTextureName = 10156,
    kGfxCmd_SetRenderSurfaceName = 10157,
    kGfxCmd_SetBufferName = 10158,
    kGfxCmd_SetGpuProgramName = 10159,
    kGfxCmd_AsyncResourceUpload = 10160,
    kGfxCmd_SyncAsyncResourceUpload = 10161,
    kGfxCmd_SetBackBufferColorDepthSurface = 10162,

    kGfxCmd_First = 10001,
    kGfxCmd_Last = 10162
};

// Ids below kGfxCmd_Last that no command has; the worker reports them like ids outside the range.
inline bool IsAssignedGfxCommand(uint32_t id)
{
    if (id < kGfxCmd_First || id > kGfxCmd_Last)
        return false;
    return id != 10002 && id != 10071 && id != 10092 && !(id >= 10107 && id <= 10112) && !(id >= 10118 && id <= 10126)
        && id != 10148 && id != 10154 && id != 10155;
}

// Blocks larger than this travel in chunks of at most this many bytes.
const unsigned kGfxStreamChunkSize = 4096;
// Size of the render thread's ring.
const unsigned kGfxCommandQueueSize = 8 * 1024 * 1024;

class ThreadedBuffer;
class ThreadedVertexDeclaration;
struct ClientDeviceBlendState;
struct ClientDeviceDepthState;
struct ClientDeviceStencilState;
struct ClientDeviceRasterState;
struct ClientDeviceRenderSurface;
class ThreadedDisplayList;
class ImageReference;
class GpuProgram;
class GpuProgramParameters;
class CreateGpuProgramOutput;
class ThreadedGPUSkinPoseBuffer;
struct ThreadedComputeProgramSlot;
struct ThreadedConstantBufferSlot;
namespace RavidoDev
{
class SubProgram;
}

// Piece records: a command's piece that holds several values, in its wire layout.
struct GfxCmdClear
{
    uint32_t flags;
    ColorRGBAf color;
    float depth;
    uint32_t stencil;
};

struct GfxCmdTextureParams
{
    TextureID texture;
    int32_t dimension;
    int32_t filter;
    int32_t wrap;
    int32_t anisoLevel;
    float mipBias;
    uint8_t hasMipMaps;
    uint8_t padding[3];
    int32_t colorSpace;
    int32_t shadowSampling;
};

struct GfxCmdUploadTexture2D
{
    TextureID texture;
    int32_t dimension;
    uint32_t dataSize;
    int32_t width;
    int32_t height;
    int32_t format;
    int32_t mipCount;
    uint32_t uploadFlags;
    int32_t usage;
    int32_t colorSpace;
};

struct GfxCmdUploadTextureSubData2D
{
    TextureID texture;
    uint32_t dataSize;
    int32_t mipLevel;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t format;
    int32_t colorSpace;
};

struct GfxCmdUploadTextureCube
{
    TextureID texture;
    uint32_t dataSize;
    int32_t faceDataSize;
    int32_t size;
    int32_t format;
    int32_t mipCount;
    uint32_t uploadFlags;
    int32_t colorSpace;
};

struct GfxCmdUploadTexture3D
{
    TextureID texture;
    uint32_t dataSize;
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t format;
    int32_t mipCount;
    uint32_t uploadFlags;
};

struct GfxCmdUpdateBuffer
{
    ThreadedBuffer* buffer;
    int32_t mode;
    int32_t label;
    uint32_t size;
    uint32_t flags;
    uint32_t hasData;
};

struct GfxCmdEndBufferWrite
{
    ThreadedBuffer* buffer;
    uint32_t offset;
    uint32_t size;
};

struct GfxCmdDrawBuffers
{
    ThreadedBuffer* indexBuffer;
    int32_t streamCount;
    int32_t rangeCount;
    ThreadedVertexDeclaration* declaration;
    ChannelAssigns channels;
};

struct GfxCmdPresentFrame
{
    uint8_t signalPresent;
    uint8_t hasChannels;
    uint8_t padding[2];
    uint32_t frameID;
};

struct GfxCmdImmediateBegin
{
    int32_t topology;
    uint8_t hasChannels;
    uint8_t padding[3];
};

struct GfxCmdCaptureScreenshot
{
    int32_t left;
    int32_t bottom;
    int32_t width;
    int32_t height;
    uint8_t* rgba32;
    uint8_t* result;
};

struct GfxCmdReadbackImage
{
    ImageReference* image;
    int32_t left;
    int32_t bottom;
    int32_t width;
    int32_t height;
    int32_t destX;
    int32_t destY;
    uint8_t* result;
};

struct GfxCmdGrabIntoRenderTexture
{
    ClientDeviceRenderSurface* color;
    ClientDeviceRenderSurface* depth;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

struct GfxCmdSetSurfaceFlags
{
    ClientDeviceRenderSurface* surface;
    uint32_t flags;
    uint32_t keepFlags;
};

struct GfxCmdDynamicVBOReleaseChunk
{
    uint32_t stride;
    uint32_t vertexCount;
    uint32_t indexCount;
    int32_t topology;
    DynamicVBOChunkHandle handle;
};

struct GfxCmdDynamicVBODrawChunk
{
    ChannelAssigns channels;
    uint32_t channelMask;
    ThreadedVertexDeclaration* declaration;
    DynamicVBOChunkHandle handle;
    uint32_t paramCount;
};

struct GfxCmdSetTextures
{
    int32_t stage;
    int32_t count;
};

struct GfxCmdVector3
{
    float x, y, z;
};

struct GfxCmdTexCoord
{
    int32_t unit;
    float x, y, z;
};

struct GfxCmdAddStats
{
    uint32_t primitives;
    uint32_t vertices;
    uint32_t meshes;
};

struct GfxCmdDepthBias
{
    float factor;
    float units;
};

struct GfxCmdCreateGpuProgram
{
    int32_t type;
    const uint8_t* source;
    uint32_t sourceSize;
    CreateGpuProgramOutput* output;
    GpuProgram** result;
};

// The six programs and then their six parameter layouts, one per shader stage.
struct GfxCmdSetShaders
{
    GpuProgram* programs[kShaderTypeCount];
    const GpuProgramParameters* params[kShaderTypeCount];
};

struct GfxCmdBeginDynamicBatching
{
    ChannelAssigns channels;
    uint32_t availableChannels;
    uint32_t stride;
    ThreadedVertexDeclaration* declaration;
    uint32_t maxVertices;
    uint32_t maxIndices;
    int32_t topology;
};

struct GfxCmdDynamicBatchMesh
{
    Matrix4x4f matrix;
    VertexBufferData vertices;
    uint32_t firstVertex;
    uint32_t vertexCount;
    const uint16_t* indices;
    uint32_t indexCount;
    int32_t flags;
};

struct GfxCmdSkinOnGPU
{
    VertexStreamSource source;
    ThreadedBuffer* destination;
    ThreadedGPUSkinPoseBuffer* pose;
    ThreadedBuffer* weights;
    int32_t vertexCount;
    int32_t bonesPerVertex;
    uint32_t channelMask;
    uint8_t lastThisFrame;
    uint8_t padding[3];
};

// The native texture is pointer-sized: devices hand out object addresses as well as names.
struct GfxCmdRegisterNativeTexture
{
    TextureID texture;
    intptr_t nativeTexture;
    int32_t dimension;
    uint32_t reserved;
};

struct GfxCmdCreateSparseTexture
{
    TextureID texture;
    int32_t width;
    int32_t height;
    int32_t format;
    int32_t mipCount;
    int32_t colorSpace;
    SparseTextureInfo* result;
};

struct GfxCmdUploadSparseTextureTile
{
    TextureID texture;
    int32_t tileX;
    int32_t tileY;
    int32_t mipLevel;
    uint32_t dataSize;
    int32_t rowPitch;
};

struct GfxCmdResolveComputeProgram
{
    ThreadedComputeProgramSlot* slot;
    ComputeShaderKernel* kernel;
    std::vector<ComputeShaderCB>* constantBuffers;
    std::vector<ComputeShaderParam>* params;
    uint8_t preResolved;
    uint8_t padding[3];
};

// The layout of every command this build writes: the fixed pieces after the id, in order. Data
// blocks, strings and counted lists that follow the fixed pieces go through the helpers below.
template<uint32_t Id>
struct GfxCommandLayout;

#define VELTO_GFX_COMMAND(id, ...)                                                                                     \
    template<>                                                                                                         \
    struct GfxCommandLayout<id>                                                                                        \
    {                                                                                                                  \
        typedef std::tuple<__VA_ARGS__> Pieces;                                                                        \
    };

VELTO_GFX_COMMAND(kGfxCmd_InvalidateState)
VELTO_GFX_COMMAND(kGfxCmd_SetMaxBufferedFrames, int32_t)
VELTO_GFX_COMMAND(kGfxCmd_Clear, GfxCmdClear)
VELTO_GFX_COMMAND(kGfxCmd_SetUserBackfaceMode, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_SetForceCullMode, int32_t)
VELTO_GFX_COMMAND(kGfxCmd_SetInvertProjectionMatrix, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_RenderTargetBarrier)
VELTO_GFX_COMMAND(kGfxCmd_CreateBlendState, ClientDeviceBlendState*)
VELTO_GFX_COMMAND(kGfxCmd_CreateStencilState, ClientDeviceStencilState*)
VELTO_GFX_COMMAND(kGfxCmd_CreateRasterState, ClientDeviceRasterState*)
VELTO_GFX_COMMAND(kGfxCmd_SetBlendState, const ClientDeviceBlendState*)
VELTO_GFX_COMMAND(kGfxCmd_SetDepthState, const ClientDeviceDepthState*)
VELTO_GFX_COMMAND(kGfxCmd_SetStencilState, const ClientDeviceStencilState*, int32_t)
VELTO_GFX_COMMAND(kGfxCmd_SetRasterState, const ClientDeviceRasterState*)
VELTO_GFX_COMMAND(kGfxCmd_SetSRGBWrite, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_SetWorldMatrix, Matrix4x4f)
VELTO_GFX_COMMAND(kGfxCmd_SetViewMatrix, Matrix4x4f)
VELTO_GFX_COMMAND(kGfxCmd_SetProjectionMatrix, Matrix4x4f)
VELTO_GFX_COMMAND(kGfxCmd_SetLODFade, float)
VELTO_GFX_COMMAND(kGfxCmd_SetBackfaceMode, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_SetViewport, RectT<int>)
VELTO_GFX_COMMAND(kGfxCmd_SetScissorRect, RectT<int>)
VELTO_GFX_COMMAND(kGfxCmd_DisableScissor)
// Followed by count GfxTextureParam records as one piece.
VELTO_GFX_COMMAND(kGfxCmd_SetTextures, GfxCmdSetTextures)
VELTO_GFX_COMMAND(kGfxCmd_SetTextureParams, GfxCmdTextureParams)
// Followed by the serialised sheet as one padded piece.
VELTO_GFX_COMMAND(kGfxCmd_SetShaderPropertiesCopied, uint32_t)
// The sheet itself, with one reference the client added; the worker releases it after use.
VELTO_GFX_COMMAND(kGfxCmd_SetShaderPropertiesShared, const ShaderPropertySheet*)
VELTO_GFX_COMMAND(kGfxCmd_CreateGpuProgram, GfxCmdCreateGpuProgram)
// Followed, for each stage with a program, by a byte count and the prepared values as one piece.
VELTO_GFX_COMMAND(kGfxCmd_SetShadersMainThread, GfxCmdSetShaders)
VELTO_GFX_COMMAND(kGfxCmd_DestroySubProgram, RavidoDev::SubProgram*)
VELTO_GFX_COMMAND(kGfxCmd_SetConstantBufferInfo, int32_t, int32_t)
VELTO_GFX_COMMAND(kGfxCmd_EndGeometryJobFrame)
VELTO_GFX_COMMAND(kGfxCmd_PutGeometryJobFence, uint32_t)
// Both are followed by count GeometryJobInstruction records as one piece; the dynamic one then by
// the topology and the chunk handle.
VELTO_GFX_COMMAND(kGfxCmd_ScheduleGeometryJobsInternal, GeometryJobFunction*, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_ScheduleDynamicVBOGeometryJobsInternal, GeometryJobFunction*, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_BeginDynamicBatching, GfxCmdBeginDynamicBatching)
VELTO_GFX_COMMAND(kGfxCmd_DynamicBatchMesh, GfxCmdDynamicBatchMesh)
VELTO_GFX_COMMAND(kGfxCmd_EndDynamicBatching, int32_t)
VELTO_GFX_COMMAND(kGfxCmd_AddStaticBatchStats, GfxCmdAddStats)
VELTO_GFX_COMMAND(kGfxCmd_AddBatchingStats, GfxCmdAddStats)
VELTO_GFX_COMMAND(kGfxCmd_AddSetPassStat)
VELTO_GFX_COMMAND(kGfxCmd_ReleaseSharedMeshData, SharedMeshData*)
VELTO_GFX_COMMAND(kGfxCmd_ReleaseSharedTextureData, SharedTextureData*)
VELTO_GFX_COMMAND(kGfxCmd_ReleaseAsyncCommandHeader, GfxDeviceAsyncCommand::Arg*)
VELTO_GFX_COMMAND(kGfxCmd_CreateGPUSkinPoseBuffer, ThreadedGPUSkinPoseBuffer*)
VELTO_GFX_COMMAND(kGfxCmd_DeleteGPUSkinPoseBuffer, ThreadedGPUSkinPoseBuffer*)
// Followed by the bone matrices by the buffer-data rule.
VELTO_GFX_COMMAND(kGfxCmd_UpdateSkinPoseBuffer, ThreadedGPUSkinPoseBuffer*, int32_t)
VELTO_GFX_COMMAND(kGfxCmd_SkinOnGPU, GfxCmdSkinOnGPU)
// A surface's creation carries a copy of its description taken when it was asked for: the main
// thread goes on changing the client's record (its load and store actions) while the worker creates.
VELTO_GFX_COMMAND(kGfxCmd_CreateColorRenderSurfacePlatform, ClientDeviceRenderSurface*, RenderSurfaceBase, int32_t)
VELTO_GFX_COMMAND(kGfxCmd_CreateDepthRenderSurfacePlatform, ClientDeviceRenderSurface*, RenderSurfaceBase, int32_t)
VELTO_GFX_COMMAND(kGfxCmd_DestroyRenderSurfacePlatform, ClientDeviceRenderSurface*)
VELTO_GFX_COMMAND(kGfxCmd_DiscardContents, ClientDeviceRenderSurface*)
VELTO_GFX_COMMAND(kGfxCmd_SetRenderTargets, GfxRenderTargetSetup)
VELTO_GFX_COMMAND(kGfxCmd_ResolveColorSurface, ClientDeviceRenderSurface*, ClientDeviceRenderSurface*)
VELTO_GFX_COMMAND(kGfxCmd_ResolveDepthIntoTexture, ClientDeviceRenderSurface*, ClientDeviceRenderSurface*)
VELTO_GFX_COMMAND(kGfxCmd_SetSurfaceFlags, GfxCmdSetSurfaceFlags)
VELTO_GFX_COMMAND(kGfxCmd_RegisterNativeTexture, GfxCmdRegisterNativeTexture)
VELTO_GFX_COMMAND(kGfxCmd_UnregisterNativeTexture, TextureID)
// Uploads are followed by their data block (buffer-data rule).
VELTO_GFX_COMMAND(kGfxCmd_UploadTexture2D, GfxCmdUploadTexture2D)
VELTO_GFX_COMMAND(kGfxCmd_UploadTextureSubData2D, GfxCmdUploadTextureSubData2D)
VELTO_GFX_COMMAND(kGfxCmd_UploadTextureCube, GfxCmdUploadTextureCube)
VELTO_GFX_COMMAND(kGfxCmd_UploadTexture3D, GfxCmdUploadTexture3D)
VELTO_GFX_COMMAND(kGfxCmd_DeleteTexture, TextureID)
VELTO_GFX_COMMAND(kGfxCmd_CreateSparseTexture, GfxCmdCreateSparseTexture)
// Followed by the tile's data block when its size is not 0.
VELTO_GFX_COMMAND(kGfxCmd_UploadSparseTextureTile, GfxCmdUploadSparseTextureTile)
VELTO_GFX_COMMAND(kGfxCmd_BeginFrame)
VELTO_GFX_COMMAND(kGfxCmd_EndFrame)
// Followed by a ChannelAssigns piece when hasChannels is set.
VELTO_GFX_COMMAND(kGfxCmd_PresentFrame, GfxCmdPresentFrame)
VELTO_GFX_COMMAND(kGfxCmd_FinishRendering)
VELTO_GFX_COMMAND(kGfxCmd_InsertCPUFence)
VELTO_GFX_COMMAND(kGfxCmd_ImmediateVertex, GfxCmdVector3)
VELTO_GFX_COMMAND(kGfxCmd_ImmediateNormal, GfxCmdVector3)
VELTO_GFX_COMMAND(kGfxCmd_ImmediateColor, ColorRGBAf)
VELTO_GFX_COMMAND(kGfxCmd_ImmediateTexCoordAll, GfxCmdVector3)
VELTO_GFX_COMMAND(kGfxCmd_ImmediateTexCoord, GfxCmdTexCoord)
// Followed by a ChannelAssigns piece when hasChannels is set.
VELTO_GFX_COMMAND(kGfxCmd_ImmediateBegin, GfxCmdImmediateBegin)
VELTO_GFX_COMMAND(kGfxCmd_ImmediateEnd)
VELTO_GFX_COMMAND(kGfxCmd_CaptureScreenshot, GfxCmdCaptureScreenshot)
VELTO_GFX_COMMAND(kGfxCmd_ReadbackImage, GfxCmdReadbackImage)
VELTO_GFX_COMMAND(kGfxCmd_GrabIntoRenderTexture, GfxCmdGrabIntoRenderTexture)
VELTO_GFX_COMMAND(kGfxCmd_SetActiveContext, void*)
VELTO_GFX_COMMAND(kGfxCmd_ResetFrameStats)
VELTO_GFX_COMMAND(kGfxCmd_BeginFrameStats)
VELTO_GFX_COMMAND(kGfxCmd_EndFrameStats)
VELTO_GFX_COMMAND(kGfxCmd_SaveDrawStats)
VELTO_GFX_COMMAND(kGfxCmd_RestoreDrawStats)
VELTO_GFX_COMMAND(kGfxCmd_SynchronizeStats)
VELTO_GFX_COMMAND(kGfxCmd_SetGlobalDepthBias, float, float)
VELTO_GFX_COMMAND(kGfxCmd_SetWireframe, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_Quit)
VELTO_GFX_COMMAND(kGfxCmd_CreateIndexBuffer, ThreadedBuffer*)
VELTO_GFX_COMMAND(kGfxCmd_CreateVertexBuffer, ThreadedBuffer*)
VELTO_GFX_COMMAND(kGfxCmd_DeleteBuffer, ThreadedBuffer*)
// Followed by the data block when hasData is set.
VELTO_GFX_COMMAND(kGfxCmd_UpdateBuffer, GfxCmdUpdateBuffer)
// Followed by the data block.
VELTO_GFX_COMMAND(kGfxCmd_EndBufferWrite, GfxCmdEndBufferWrite)
VELTO_GFX_COMMAND(kGfxCmd_GetVertexDeclaration, ThreadedVertexDeclaration*, VertexChannelsInfo)
// Followed by the stream sources and the ranges, each list as one piece.
VELTO_GFX_COMMAND(kGfxCmd_DrawBuffers, GfxCmdDrawBuffers)
// Followed by the vertex bytes and then the index bytes, both streamed, when their counts are set.
VELTO_GFX_COMMAND(kGfxCmd_DynamicVBOReleaseChunk, GfxCmdDynamicVBOReleaseChunk)
// Followed by paramCount DrawParams records as one piece.
VELTO_GFX_COMMAND(kGfxCmd_DynamicVBODrawChunk, GfxCmdDynamicVBODrawChunk)
VELTO_GFX_COMMAND(kGfxCmd_SwapDynamicVBOBuffers, uint32_t)
// Followed by the list's patch values.
VELTO_GFX_COMMAND(kGfxCmd_DisplayListCall, ThreadedDisplayList*)
VELTO_GFX_COMMAND(kGfxCmd_EndRecording)
VELTO_GFX_COMMAND(kGfxCmd_AllocRenderSurface, ClientDeviceRenderSurface*, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_CopyRenderSurfaceDesc, ClientDeviceRenderSurface*, const ClientDeviceRenderSurface*)
VELTO_GFX_COMMAND(kGfxCmd_DeallocRenderSurface, ClientDeviceRenderSurface*)
VELTO_GFX_COMMAND(kGfxCmd_ReleaseThreadOwnership)
VELTO_GFX_COMMAND(kGfxCmd_AcquireThreadOwnership)
VELTO_GFX_COMMAND(kGfxCmd_InsertCustomMarker, int32_t)
VELTO_GFX_COMMAND(kGfxCmd_InsertCustomMarkerCallback, void (*)(int), int32_t)
// Followed by the data, streamed.
VELTO_GFX_COMMAND(kGfxCmd_SetComputeBufferData, ComputeBufferID, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_GetComputeBufferData, ComputeBufferID, uint32_t, void*)
VELTO_GFX_COMMAND(kGfxCmd_CopyComputeBufferCount, ComputeBufferID, ComputeBufferID, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_SetRandomWriteTargetTexture, int32_t, TextureID)
VELTO_GFX_COMMAND(kGfxCmd_SetRandomWriteTargetBuffer, int32_t, ComputeBufferID)
VELTO_GFX_COMMAND(kGfxCmd_ClearRandomWriteTargets)
// Followed by the code, streamed.
VELTO_GFX_COMMAND(kGfxCmd_CreateComputeProgram, ThreadedComputeProgramSlot*, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_DestroyComputeProgram, ThreadedComputeProgramSlot*)
VELTO_GFX_COMMAND(kGfxCmd_ResolveComputeProgramResources, GfxCmdResolveComputeProgram)
// Both are followed by count slot pointers, each a piece of its own.
VELTO_GFX_COMMAND(kGfxCmd_CreateComputeConstantBuffers, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_DestroyComputeConstantBuffers, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_CreateComputeBuffer, ComputeBufferID, uint32_t, uint32_t, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_DestroyComputeBuffer, ComputeBufferID)
// Followed by count {slot, size, offset, bind point} groups, the data size and the data, streamed.
VELTO_GFX_COMMAND(kGfxCmd_UpdateComputeConstantBuffers, uint32_t, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_SetComputeProgram, ThreadedComputeProgramSlot*)
// The four counted lists are written item by item (GfxComputeResourceLists).
VELTO_GFX_COMMAND(kGfxCmd_UpdateComputeResources)
VELTO_GFX_COMMAND(kGfxCmd_DispatchComputeProgram, ThreadedComputeProgramSlot*, uint32_t, uint32_t, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_DrawNullGeometry, int32_t, int32_t, int32_t)
VELTO_GFX_COMMAND(kGfxCmd_DrawNullGeometryIndirect, int32_t, ComputeBufferID, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_DestroyGpuProgram, const GpuProgram*)
VELTO_GFX_COMMAND(kGfxCmd_SetStereoTarget, int32_t)
VELTO_GFX_COMMAND(kGfxCmd_BeginFrameVR, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_EndFrameVR, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_EndEyeVR, uint32_t)
// Names: the object and the string's length counting its zero byte, then the string as one piece.
VELTO_GFX_COMMAND(kGfxCmd_SetTextureName, TextureID, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_SetRenderSurfaceName, ClientDeviceRenderSurface*, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_SetBufferName, ThreadedBuffer*, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_SetGpuProgramName, GpuProgram*, uint32_t)
VELTO_GFX_COMMAND(kGfxCmd_AsyncResourceUpload, int32_t, int32_t)
VELTO_GFX_COMMAND(kGfxCmd_SyncAsyncResourceUpload, TextureID, AsyncFence, int32_t)
VELTO_GFX_COMMAND(kGfxCmd_SetBackBufferColorDepthSurface, ClientDeviceRenderSurface*, ClientDeviceRenderSurface*)

#undef VELTO_GFX_COMMAND

namespace gfxcmd
{
inline size_t PaddedSize(size_t size)
{
    return (size + 3) & ~size_t(3);
}

// One piece of size bytes (padded to 4) at the stream's write position.
inline void* WritePieceBytes(ThreadedStreamBuffer& stream, size_t size)
{
    return stream.GetWriteDataPointer(PaddedSize(size), 4);
}

inline void WriteBytes(ThreadedStreamBuffer& stream, const void* data, size_t size)
{
    if (size == 0)
        return;
    if (void* destination = WritePieceBytes(stream, size))
        memcpy(destination, data, size);
}

inline const void* ReadPieceBytes(ThreadedStreamBuffer& stream, size_t size)
{
    return stream.GetReadDataPointer(PaddedSize(size), 4);
}

template<typename T>
void WritePiece(ThreadedStreamBuffer& stream, const T& value)
{
    static_assert(std::is_trivially_copyable<T>::value, "pieces travel as their bytes");
    WriteBytes(stream, &value, sizeof(T));
}

template<typename T>
T ReadPiece(ThreadedStreamBuffer& stream)
{
    static_assert(std::is_trivially_copyable<T>::value, "pieces travel as their bytes");
    typename std::remove_const<T>::type value;
    if (const void* source = ReadPieceBytes(stream, sizeof(T)))
        memcpy(static_cast<void*>(&value), source, sizeof(T));
    else
        memset(static_cast<void*>(&value), 0, sizeof(value));
    return value;
}

template<typename Tuple, size_t... I>
void WriteTuple(ThreadedStreamBuffer& stream, const Tuple& pieces, std::index_sequence<I...>)
{
    (void)stream;
    (void)pieces;
    (WritePiece(stream, std::get<I>(pieces)), ...);
}

template<typename Tuple, size_t... I>
Tuple ReadTuple(ThreadedStreamBuffer& stream, std::index_sequence<I...>)
{
    (void)stream;
    // Braced initialisation reads the pieces in order.
    return Tuple { ReadPiece<std::tuple_element_t<I, Tuple>>(stream)... };
}

// The id and the fixed pieces of a command, each piece reserved on its own.
template<uint32_t Id, typename... Args>
void Write(ThreadedStreamBuffer& stream, const Args&... args)
{
    typedef typename GfxCommandLayout<Id>::Pieces Pieces;
    static_assert(std::tuple_size<Pieces>::value == sizeof...(Args), "a command is written with all its pieces");
    WritePiece<uint32_t>(stream, Id);
    WriteTuple(stream, Pieces(args...), std::make_index_sequence<sizeof...(Args)>());
}

// The fixed pieces of a command whose id the reader has taken.
template<uint32_t Id>
typename GfxCommandLayout<Id>::Pieces Read(ThreadedStreamBuffer& stream)
{
    typedef typename GfxCommandLayout<Id>::Pieces Pieces;
    return ReadTuple<Pieces>(stream, std::make_index_sequence<std::tuple_size<Pieces>::value>());
}
} // namespace gfxcmd
