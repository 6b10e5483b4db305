#include "Runtime/GfxDevice/opengles/GpuSkinningGLES.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Misc/RuntimeStatic.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/VertexDeclarationGLES.h"

#include <algorithm>
#include <map>

namespace
{
// The four-channel 32-bit float format the bone texture is made in.
const gl::TexFormat kBoneTextureFormat = 25;
// Vectors left for the shader's other uniforms, and vectors per bone.
const int kReservedVectors = 10;
const int kVectorsPerBone = 3;

bool IsESLevel(GfxDeviceLevelGL level)
{
    return level >= kGfxLevelES2 && level <= kGfxLevelES31AEP;
}

int MaxUniformArrayBones()
{
    return (GetGraphicsCaps().gles.maxVertexUniforms / 4 - kReservedVectors) / kVectorsPerBone;
}

bool UniformBlockSupports(int count)
{
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    // The skinning block is not used where uniform blocks are slow to update.
    const bool allowed = caps.hasUniformBuffer && !caps.isAdreno;
    return allowed && count <= caps.maxUniformBlockSize / 48;
}

class UniformTFMethod : public TFMethod
{
public:
    UniformTFMethod()
        : TFMethod(kUniformArray)
        , m_Rows(kMemGfxDevice)
    {
    }
    float* MapBoneBuffer(unsigned floatCount) override
    {
        m_Rows.resize_initialized(floatCount, 0.0f);
        return m_Rows.data();
    }
    void UnmapBoneBuffer() override { }
    void BindForRendering(unsigned location) override
    {
        gGL->glUniform4fv(static_cast<GLint>(location), static_cast<GLsizei>(m_Rows.size() / 4), m_Rows.data());
    }
    void DoneRendering() override { }
    bool IsBoneCountSupported(int count) const override { return count < MaxUniformArrayBones(); }

private:
    dynamic_array<float> m_Rows;
};

class UniformBufferTFMethod : public TFMethod
{
public:
    UniformBufferTFMethod()
        : TFMethod(kUniformBlock)
        , m_Staging(kMemGfxDevice)
    {
    }
    ~UniformBufferTFMethod() override
    {
        if (m_Buffer != nullptr)
            m_Buffer->Release();
    }
    float* MapBoneBuffer(unsigned floatCount) override
    {
        const int size = static_cast<int>(floatCount * 4);
        if (m_Buffer != nullptr && (m_Buffer->GetSize() < size || BufferUpdateCausesStallGLES(m_Buffer)))
        {
            m_Buffer->Release();
            m_Buffer = nullptr;
        }
        if (m_Buffer == nullptr)
            m_Buffer = GetBufferManagerGLES().AcquireBuffer(size, DataBufferGLES::kUsageConstant, false);
        m_MappedSize = size;
        m_Mapped = static_cast<float*>(m_Buffer->Map(0, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
        if (m_Mapped != nullptr)
            return m_Mapped;
        // Without mapping the rows are uploaded at unmap.
        m_Staging.resize_initialized(floatCount, 0.0f);
        return m_Staging.data();
    }
    void UnmapBoneBuffer() override
    {
        if (m_Mapped != nullptr)
            m_Buffer->Unmap();
        else
            m_Buffer->Upload(0, m_MappedSize, m_Staging.data());
        m_Mapped = nullptr;
        m_Buffer->RecordUpdate();
    }
    void BindForRendering(unsigned location) override
    {
        (void)location;
        if (m_Buffer != nullptr)
            gGL->BindUniformBuffer(0, m_Buffer->GetBuffer());
    }
    void DoneRendering() override
    {
        if (m_Buffer != nullptr)
            m_Buffer->RecordRender();
    }
    bool IsBoneCountSupported(int count) const override { return UniformBlockSupports(count); }

private:
    DataBufferGLES* m_Buffer = nullptr;
    float* m_Mapped = nullptr;
    int m_MappedSize = 0;
    dynamic_array<float> m_Staging;
};

class TextureTFMethod : public TFMethod
{
public:
    enum
    {
        kRingSize = 3
    };

    TextureTFMethod()
        : TFMethod(kTexture)
        , m_Rows(kMemGfxDevice)
    {
        for (unsigned& texture : m_Textures)
            texture = gGL->GenTexture(kTexDim2D);
    }
    ~TextureTFMethod() override
    {
        if (gGL == nullptr)
            return;
        for (unsigned& texture : m_Textures)
            gGL->DeleteTexture(texture);
    }
    float* MapBoneBuffer(unsigned floatCount) override
    {
        m_BoneCount = static_cast<int>(floatCount / 12);
        if (m_Rows.size() < floatCount)
            m_Rows.resize_initialized(floatCount, 0.0f);
        return m_Rows.data();
    }
    void UnmapBoneBuffer() override
    {
        unsigned& texture = m_Textures[m_Ring];
        if (m_Heights[m_Ring] < m_BoneCount)
        {
            gGL->DeleteTexture(texture);
            texture = gGL->CreateTexture(kTexDim2D, kBoneTextureFormat, 1, 1, 3, m_BoneCount, 1);
        }
        gGL->TextureImage(texture, kTexDim2D, -1, kBoneTextureFormat, 0, 3, m_BoneCount, 1, 0, m_Rows.data());
        m_Heights[m_Ring] = std::max(m_Heights[m_Ring], m_BoneCount);
    }
    void BindForRendering(unsigned location) override
    {
        (void)location;
        if (g_DeviceStateGLES != nullptr)
            gles::SetTexture(*g_DeviceStateGLES, m_Textures[m_Ring], kTexDim2D, 0, kBuiltinSamplerNone);
    }
    void DoneRendering() override
    {
        if (g_DeviceStateGLES != nullptr)
            gles::SetTexture(*g_DeviceStateGLES, 0, kTexDim2D, 0, kBuiltinSamplerNone);
        // The next frame writes another texture than the one the GPU may still read.
        m_Ring = (m_Ring + 1) % kRingSize;
    }
    bool IsBoneCountSupported(int count) const override { return count <= GetGraphicsCaps().maxTextureSize; }

private:
    dynamic_array<float> m_Rows;
    unsigned m_Textures[kRingSize] = {};
    int m_Heights[kRingSize] = {};
    int m_Ring = 0;
    int m_BoneCount = 0;
};

struct TFShader
{
    unsigned program = 0;
    unsigned vertexShader = 0;
    int boneBinding = -1;
};

struct DeferredSkinningOperation
{
    VertexStreamSource source;
    TFShader shader;
    GfxBuffer* destination;
    TransformFeedbackSkinPoseBuffer* pose;
    GfxBuffer* boneData;
    int vertexCount;
    int influences;
    unsigned channelFlags;
};

// Process-wide: the programs by key, the fragment shader they share and the frame's queue, by
// program so that the frame switches programs as few times as it can.
struct SkinningStatics
{
    std::map<uint64_t, TFShader> programs;
    unsigned fragmentShader = 0;
    std::multimap<unsigned, DeferredSkinningOperation> queue;
};

RuntimeStatic<SkinningStatics> s_Skinning(kMemGfxDevice, RuntimeStatic<SkinningStatics>::kInitializeOnFirstUse);

bool CompileFragmentShader(SkinningStatics& statics)
{
    if (statics.fragmentShader != 0)
        return true;
    const bool es = IsESLevel(gGL->GetLevel());
    std::string source = std::string("#version ") + (es ? "300 es" : "150") + "\n\n";
    if (es)
        source += "precision lowp float;\n";
    source += "out vec4 outcol;\n"
              "void main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";
    unsigned shader = gGL->CreateShader(gl::kFragmentShaderStage, source.c_str());
    if (!gGL->CheckShader(shader, true))
    {
        printf_console("ERROR: Unable to compile Transform Feedback fragment shader!\n");
        return false;
    }
    statics.fragmentShader = shader;
    return true;
}

bool BuildProgram(SkinningStatics& statics, unsigned flags, int influences, int kind, int bones, TFShader& out)
{
    if (!CompileFragmentShader(statics))
        return false;
    ApiGLES& api = *gGL;
    const std::string source = gles::GetSkinningVertexShaderSource(api.GetLevel(), flags, influences, kind, bones);
    unsigned vertex = api.CreateShader(gl::kVertexShaderStage, source.c_str());
    if (!api.CheckShader(vertex, true))
    {
        printf_console("ERROR: Unable to compile Transform Feedback vertex shader!\n");
        return false;
    }
    unsigned program = api.CreateGraphicsProgram(vertex, 0, 0, 0, statics.fragmentShader);
    const char* varyings[3];
    int count = 0;
    if (flags & gles::kSkinPosition)
        varyings[count++] = "out_pos";
    if (flags & gles::kSkinNormal)
        varyings[count++] = "out_normal";
    if (flags & gles::kSkinTangent)
        varyings[count++] = "out_tangent";
    api.glTransformFeedbackVaryings(program, count, varyings, GL_INTERLEAVED_ATTRIBS);
    api.LinkProgram(program);
    if (!api.CheckProgram(program))
    {
        printf_console("ERROR: Unable to link Transform Feedback shader!\n");
        api.DeleteShader(vertex);
        return false;
    }
    out.program = program;
    out.vertexShader = vertex;
    if (kind == TFMethod::kUniformBlock)
    {
        const GLuint block = api.glGetUniformBlockIndex(program, "MtxBlock");
        api.glUniformBlockBinding(program, block, 0);
        out.boneBinding = static_cast<int>(block);
    }
    else
    {
        out.boneBinding = api.glGetUniformLocation(program, "bones");
        if (kind == TFMethod::kTexture && g_DeviceStateGLES != nullptr)
        {
            gles::UseGLSLProgram(*g_DeviceStateGLES, program, false, 0);
            api.glUniform1i(out.boneBinding, 0);
        }
    }
    return true;
}

// The bone indices and weights of the bone-data stream by influences: (indices offset, stride).
void BoneDataLayout(int influences, int& indexOffset, int& stride)
{
    switch (influences)
    {
    case 2:
        indexOffset = 8, stride = 16;
        break;
    case 4:
        indexOffset = 16, stride = 32;
        break;
    default:
        indexOffset = 0, stride = 4;
        break;
    }
}

void RunOperation(DeferredSkinningOperation& operation)
{
    ApiGLES& api = *gGL;
    DrawBufferGLES* destination = static_cast<DrawBufferGLES*>(operation.destination);
    destination->EnsureBuffer(static_cast<int>(destination->GetSize()));
    DataBufferGLES* storage = destination->GetStorage();
    api.BindTransformFeedbackBuffer(0, storage->GetBuffer());

    if (g_DeviceStateGLES != nullptr)
        gles::UseGLSLProgram(*g_DeviceStateGLES, operation.shader.program, false, 0);
    TFMethod* method = operation.pose->GetMethod();
    method->BindForRendering(static_cast<unsigned>(operation.shader.boneBinding));

    const bool normals = (operation.channelFlags & gles::kSkinNormal) != 0;
    const bool tangents = (operation.channelFlags & gles::kSkinTangent) != 0;
    const int influences = operation.influences;
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    if (normals)
        channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    if (tangents)
        channels.Bind(kShaderChannelTangent, kVertexCompTexCoord0);
    channels.Bind(kShaderChannelTexCoord1, kVertexCompTexCoord1);
    if (influences > 1)
        channels.Bind(kShaderChannelTexCoord2, kVertexCompTexCoord2);

    // 32-bit unsigned integers, which stay integers in the attribute.
    const uint8_t kIntegerFormat = 4;
    int indexOffset = 0;
    int boneStride = 4;
    BoneDataLayout(influences, indexOffset, boneStride);
    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex] = { 0, 0, kVertexFormatFloat, 3 };
    if (normals)
        layout.channels[kShaderChannelNormal] = { 0, 12, kVertexFormatFloat, 3 };
    if (tangents)
        layout.channels[kShaderChannelTangent] = { 0, static_cast<uint8_t>(normals ? 24 : 12), kVertexFormatFloat, 4 };
    layout.channels[kShaderChannelTexCoord1]
        = { 1, static_cast<uint8_t>(indexOffset), kIntegerFormat, static_cast<uint8_t>(std::max(influences, 1)) };
    if (influences == 2 || influences == 4)
        layout.channels[kShaderChannelTexCoord2] = { 1, 0, kVertexFormatFloat, static_cast<uint8_t>(influences) };
    const VertexDeclarationGLES declaration(layout);
    const VertexStreamSource streams[2]
        = { operation.source, { operation.boneData, static_cast<uint32_t>(boneStride) } };
    SetVertexStateGLES(channels, declaration, streams, 0, 2, 0);

    api.DrawCapture(kPrimitivePoints, operation.vertexCount);
    method->DoneRendering();
    storage->RecordUpdate();
}
} // namespace

TransformFeedbackSkinPoseBuffer::~TransformFeedbackSkinPoseBuffer()
{
    VELTO_DELETE(m_Method, kMemGfxDevice);
}

void TransformFeedbackSkinPoseBuffer::Update(const Matrix4x4f* bones, int count)
{
    const int rounded = (count + 7) & ~7;
    if (rounded != m_BoneCount && m_Method != nullptr && !m_Method->IsBoneCountSupported(rounded))
    {
        VELTO_DELETE(m_Method, kMemGfxDevice);
        m_Method = nullptr;
    }
    m_BoneCount = rounded;
    if (m_Method == nullptr)
    {
        if (rounded < MaxUniformArrayBones())
            m_Method = VELTO_NEW(UniformTFMethod, kMemGfxDevice)();
        else if (UniformBlockSupports(rounded))
            m_Method = VELTO_NEW(UniformBufferTFMethod, kMemGfxDevice)();
        else
            m_Method = VELTO_NEW(TextureTFMethod, kMemGfxDevice)();
    }
    float* rows = m_Method->MapBoneBuffer(static_cast<unsigned>(rounded * 12));
    const int written = std::min(count, rounded);
    for (int bone = 0; bone < written && rows != nullptr; ++bone)
    {
        const float* m = bones[bone].m_Data;
        float* out = rows + bone * 12;
        for (int row = 0; row < 3; ++row)
        {
            out[row * 4 + 0] = m[row];
            out[row * 4 + 1] = m[4 + row];
            out[row * 4 + 2] = m[8 + row];
            out[row * 4 + 3] = m[12 + row];
        }
    }
    m_Method->UnmapBoneBuffer();
}

namespace gles
{
uint64_t GetSkinningProgramKey(unsigned channelFlags, int influences, int methodKind, int boneCount)
{
    return static_cast<uint64_t>(channelFlags) + (static_cast<uint64_t>(influences) << 16)
        + (static_cast<uint64_t>(methodKind) << 19) + (static_cast<uint64_t>(boneCount) << 25);
}

std::string GetSkinningVertexShaderSource(
    GfxDeviceLevelGL level, unsigned channelFlags, int influences, int methodKind, int boneCount)
{
    const bool es = IsESLevel(level);
    const bool normals = (channelFlags & kSkinNormal) != 0;
    const bool tangents = (channelFlags & kSkinTangent) != 0;
    const char* precision = es ? " highp " : " ";
    std::string s = std::string("#version ") + (es ? "300 es\n" : "150\n") + "\n";
    if (!es)
        s += "#extension GL_ARB_explicit_attrib_location : enable\n";
    s += "const int max_bone_count = " + std::to_string(boneCount) + ";\nconst" + precision
        + "float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst" + precision
        + "float half_texel = 0.5 * max_bone_count_inv; \nlayout(location=0) in vec3 in_vertex;\n";
    if (normals)
        s += "layout(location=2) in vec3 in_normal;\n";
    if (tangents)
        s += "layout(location=3) in vec4 in_tangent;\n";
    if (influences == 2)
        s += "layout(location=4) in ivec2 in_boneIndices;\nlayout(location=5) in vec2  in_boneWeights;\n";
    else if (influences == 4)
        s += "layout(location=4) in ivec4 in_boneIndices;\nlayout(location=5) in vec4  in_boneWeights;\n";
    else
        s += "layout(location=4) in int in_boneIndices;\n";
    s += "out vec3 out_pos;\n";
    if (normals)
        s += "out vec3 out_normal;\n";
    if (tangents)
        s += "out vec4 out_tangent;\n";
    s += "\n";
    switch (methodKind)
    {
    case TFMethod::kUniformArray:
        s += "uniform vec4 bones[max_bone_count*3];\n";
        break;
    case TFMethod::kUniformBlock:
        s += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
        break;
    default:
        s += "uniform sampler2D bones;\n";
        break;
    }
    s += "#define GET_MATRIX(idx) ";
    switch (methodKind)
    {
    case TFMethod::kUniformArray:
        s += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
        break;
    case TFMethod::kUniformBlock:
        s += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
        break;
    default:
        s += "mat4(textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
        break;
    }
    s += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    if (influences == 2 || influences == 4)
    {
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n"
             "\tif(in_boneWeights[1] > 0.0)\n"
             "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n ";
        if (influences == 4)
            s += "\tif(in_boneWeights[2] > 0.0)\n"
                 "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2] ;\n "
                 "\tif(in_boneWeights[3] > 0.0)\n"
                 "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n ";
    }
    else
    {
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    }
    s += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    if (normals)
        s += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n";
    if (tangents)
        s += "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, "
             "in_tangent.w);\n";
    s += "}\n";
    return s;
}

void SkinMesh(const VertexStreamSource& source, GfxBuffer* boneData, GPUSkinPoseBuffer* pose, GfxBuffer* destination,
    int vertexCount, int influences, unsigned channelFlags, bool lastThisFrame)
{
    SkinningStatics& statics = *s_Skinning.EnsureInitialized();
    TransformFeedbackSkinPoseBuffer* poses = static_cast<TransformFeedbackSkinPoseBuffer*>(pose);
    // A pose buffer never updated has no bones to skin with.
    if (poses != nullptr && poses->GetMethod() != nullptr && destination != nullptr && boneData != nullptr)
    {
        const int bones = poses->GetBoneCount();
        const int kind = poses->GetMethod()->GetKind();
        const uint64_t key = GetSkinningProgramKey(channelFlags, influences, kind, bones);
        auto found = statics.programs.find(key);
        TFShader shader;
        bool built = found != statics.programs.end();
        if (built)
            shader = found->second;
        else if ((built = BuildProgram(statics, channelFlags, influences, kind, bones, shader)))
            statics.programs[key] = shader;
        if (built)
            statics.queue.insert(std::make_pair(shader.program,
                DeferredSkinningOperation {
                    source, shader, destination, poses, boneData, vertexCount, influences, channelFlags }));
    }
    if (!lastThisFrame || statics.queue.empty())
        return;
    ApiGLES& api = *gGL;
    api.Enable(gl::kRasterizerDiscard);
    for (auto& entry : statics.queue)
        RunOperation(entry.second);
    statics.queue.clear();
    api.Disable(gl::kRasterizerDiscard);
    if (GetGraphicsCaps().gles.maxUniformBufferBindings > 0)
        api.BindUniformBuffer(0, 0);
    api.BindTransformFeedbackBuffer(0, 0);
}

void CleanupTransformFeedbackShaders()
{
    SkinningStatics& statics = *s_Skinning.EnsureInitialized();
    statics.queue.clear();
    if (gGL == nullptr)
    {
        statics.programs.clear();
        statics.fragmentShader = 0;
        return;
    }
    gGL->DeleteShader(statics.fragmentShader);
    statics.fragmentShader = 0;
    for (auto& entry : statics.programs)
    {
        gGL->DeleteProgram(entry.second.program);
        gGL->DeleteShader(entry.second.vertexShader);
    }
    statics.programs.clear();
}

size_t GetTransformFeedbackProgramCount()
{
    return s_Skinning.EnsureInitialized()->programs.size();
}
} // namespace gles

// The device's side.

GPUSkinPoseBuffer* GfxDeviceGLES::CreateGPUSkinPoseBuffer()
{
    if (!GetGraphicsCaps().hasTransformFeedback)
        return nullptr;
    return VELTO_NEW(TransformFeedbackSkinPoseBuffer, kMemGfxDevice)();
}

void GfxDeviceGLES::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer)
{
    VELTO_DELETE(buffer, kMemGfxDevice);
}

void GfxDeviceGLES::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* bones, int boneCount)
{
    if (buffer != nullptr && bones != nullptr)
        static_cast<TransformFeedbackSkinPoseBuffer*>(buffer)->Update(bones, boneCount);
}

void GfxDeviceGLES::SkinOnGPU(const VertexStreamSource& source, GfxBuffer* destination, GPUSkinPoseBuffer* pose,
    GfxBuffer* weights, int vertexCount, int bonesPerVertex, unsigned channelMask, bool lastThisFrame)
{
    gles::SkinMesh(source, weights, pose, destination, vertexCount, bonesPerVertex, channelMask, lastThisFrame);
}
