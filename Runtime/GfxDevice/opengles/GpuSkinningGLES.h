#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GPUSkinPoseBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <string>

class DataBufferGLES;
class GfxBuffer;
class Matrix4x4f;
struct VertexStreamSource;

// Skinning on the GPU through transform feedback (OpenGL ES 3.x): a generated vertex shader
// transforms the bind-pose vertices by their bones and writes positions, normals and tangents
// into a vertex buffer with rasterisation off. The bones reach the shader one of three ways,
// chosen per pose buffer from the bone count and the device's limits.

// How the bone rows (three float4 rows per bone) reach the shader.
class TFMethod
{
public:
    enum Kind
    {
        kUniformArray = 0,
        kUniformBlock = 1,
        kTexture = 2
    };

    explicit TFMethod(Kind kind)
        : m_Kind(kind)
    {
    }
    virtual ~TFMethod() = default;
    virtual float* MapBoneBuffer(unsigned floatCount) = 0;
    virtual void UnmapBoneBuffer() = 0;
    virtual void BindForRendering(unsigned location) = 0;
    virtual void DoneRendering() = 0;
    virtual bool IsBoneCountSupported(int count) const = 0;
    Kind GetKind() const { return m_Kind; }

private:
    Kind m_Kind;
};

class TransformFeedbackSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    ~TransformFeedbackSkinPoseBuffer() override;
    // The requested count rounded up to a multiple of 8, so small changes keep their program.
    int GetBoneCount() const override { return m_BoneCount; }
    void Update(const Matrix4x4f* bones, int count);
    // Null until the first update.
    TFMethod* GetMethod() const { return m_Method; }

private:
    int m_BoneCount = 0;
    TFMethod* m_Method = nullptr;
};

namespace gles
{
enum SkinningChannelFlags
{
    kSkinPosition = 1,
    kSkinNormal = 2,
    kSkinTangent = 128
};

// Queues one request; the request marked last of the frame runs the whole queue, grouped by
// program. A pose buffer never updated, or a request no program can be built for, is not
// queued and leaves its destination as it was.
void SkinMesh(const VertexStreamSource& source, GfxBuffer* boneData, GPUSkinPoseBuffer* pose, GfxBuffer* destination,
    int vertexCount, int influences, unsigned channelFlags, bool lastThisFrame);
// Deletes every skinning program and the shared fragment shader.
void CleanupTransformFeedbackShaders();
size_t GetTransformFeedbackProgramCount();

uint64_t GetSkinningProgramKey(unsigned channelFlags, int influences, int methodKind, int boneCount);
std::string GetSkinningVertexShaderSource(
    GfxDeviceLevelGL level, unsigned channelFlags, int influences, int methodKind, int boneCount);
} // namespace gles
