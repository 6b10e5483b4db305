#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Platform/PlatformTime.h"
#include "Runtime/GfxDevice/DeviceMVPMatricesState.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/RavidoDev/ShaderProgram.h"
#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"

#include <cstring>
#include <memory>
#include <set>

namespace
{
// The default mesh vertex: position, normal, colour, two texture coordinates and the tangent.
const unsigned kWarmupVertexStride = 60;
const unsigned kWarmupVertexCount = 3;

VertexChannelsInfo DefaultMeshVertexLayout()
{
    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex] = { 0, 0, kVertexFormatFloat, 3 };
    layout.channels[kShaderChannelNormal] = { 0, 12, kVertexFormatFloat, 3 };
    layout.channels[kShaderChannelColor] = { 0, 24, kVertexFormatColor, 4 };
    layout.channels[kShaderChannelTexCoord0] = { 0, 28, kVertexFormatFloat, 2 };
    layout.channels[kShaderChannelTexCoord1] = { 0, 36, kVertexFormatFloat, 2 };
    layout.channels[kShaderChannelTangent] = { 0, 44, kVertexFormatFloat, 4 };
    return layout;
}

// What both warm-ups share: an open frame, a degenerate triangle in the dynamic vertex buffer, a
// full-screen orthographic projection and the shared context's keywords, all put back at the end.
// Nothing is drawn on the null device or without a frame.
class WarmupDrawing
{
public:
    explicit WarmupDrawing(GfxDevice* device)
        : m_Device(device)
        , m_OpenedFrame(false)
        , m_Ready(false)
        , m_SavedKeywords(GetSharedPassContext().keywords)
    {
        if (m_Device == nullptr || m_Device->GetRenderer() == kGfxRendererNull)
            return;
        if (!m_Device->IsInsideFrame())
        {
            m_Device->BeginFrame();
            m_OpenedFrame = m_Device->IsInsideFrame();
            if (!m_OpenedFrame)
                return;
        }
        DynamicVBO& vbo = m_Device->GetDynamicVBO();
        if (!vbo.GetChunk(kWarmupVertexStride, kWarmupVertexCount, 0, kPrimitiveTriangles, &m_Chunk))
            return;
        memset(m_Chunk.vertexData, 0, kWarmupVertexStride * kWarmupVertexCount);
        vbo.ReleaseChunk(m_Chunk, kWarmupVertexCount, 0);
        m_Matrices.reset(new DeviceMVPMatricesState(*m_Device));
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, *m_Device);
        m_Declaration = m_Device->GetVertexDeclaration(DefaultMeshVertexLayout());
        m_Ready = true;
    }
    ~WarmupDrawing()
    {
        GetSharedPassContext().keywords = m_SavedKeywords;
        m_Matrices.reset();
        if (m_OpenedFrame)
            m_Device->EndFrame();
    }
    WarmupDrawing(const WarmupDrawing&) = delete;
    WarmupDrawing& operator=(const WarmupDrawing&) = delete;

    bool IsReady() const { return m_Ready; }

    // Applying the pass compiles the variant of the keywords; the draw makes the device finish it.
    void Warm(RavidoDev::Pass& pass, Shader& shader, const ShaderKeywordSet& keywords)
    {
        ShaderPassContext& context = GetSharedPassContext();
        context.keywords = keywords;
        const ShaderPropertySheet* defaults = shader.GetRuntimeShader()->GetDefaultProperties();
        const ChannelAssigns* channels = pass.ApplyPass(0, defaults, context, &shader, 0);
        if (channels != nullptr)
            m_Device->GetDynamicVBO().DrawChunk(
                m_Chunk, *channels, channels->GetSourceMap(), m_Declaration, nullptr, 0);
    }

private:
    GfxDevice* m_Device;
    bool m_OpenedFrame;
    bool m_Ready;
    ShaderKeywordSet m_SavedKeywords;
    DynamicVBOChunkHandle m_Chunk;
    VertexDeclaration* m_Declaration = nullptr;
    std::unique_ptr<DeviceMVPMatricesState> m_Matrices;
};

GfxDevice* CurrentDevice()
{
    return IsGfxDevice() ? &GetGfxDevice() : nullptr;
}

// The first normal pass of the light mode among the subshaders within the LOD.
RavidoDev::Pass* FindPassOfLightMode(RavidoDev::IntShader& runtime, int lightMode, int lod)
{
    for (int s = 0; s < runtime.GetSubShaderCount(); ++s)
    {
        const RavidoDev::SubShader& subShader = runtime.GetSubShader(s);
        if (subShader.GetLOD() > lod)
            continue;
        for (int p = 0; p < subShader.GetPassCount(); ++p)
            if (subShader.GetPass(p)->GetLightMode() == lightMode)
                return subShader.GetPass(p);
    }
    return nullptr;
}
} // namespace

void ShaderVariantCollection::WarmupShaders()
{
    if (m_WarmedUp)
        return;
    m_WarmedUp = true;
    if (m_Shaders.empty())
        return;
    WarmupDrawing drawing(CurrentDevice());
    if (!drawing.IsReady())
        return;
    for (const ShaderMap::value_type& entry : m_Shaders)
    {
        Shader* shader = dynamic_cast<Shader*>(InstanceIDToObject(entry.first.GetInstanceID()));
        if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
            continue;
        for (const VariantInfo& variant : entry.second.variants)
        {
            if (static_cast<unsigned>(variant.passType) >= RavidoDev::kPassLightModeCount)
                continue;
            RavidoDev::Pass* pass = FindPassOfLightMode(
                *shader->GetRuntimeShader(), variant.passType, RavidoDev::g_GlobalMaximumShaderLOD);
            if (pass != nullptr && pass->GetPassType() == RavidoDev::Pass::kPassNormal)
                drawing.Warm(*pass, *shader, variant.keywords);
        }
    }
}

void WarmupAllShaders()
{
    GfxDevice* device = CurrentDevice();
    if (device == nullptr)
        return;
    const double start = GetTimeSinceStartup();
    WarmupDrawing drawing(device);
    if (!drawing.IsReady())
        return;
    int shaderCount = 0;
    int combinationCount = 0;
    std::set<const RavidoDev::Pass*> visitedPasses;
    std::set<const RavidoDev::Program*> visitedPrograms;
    dynamic_array<Object*> shaders(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDShader, shaders);
    for (Object* object : shaders)
    {
        Shader& shader = static_cast<Shader&>(*object);
        RavidoDev::IntShader* runtime = shader.GetRuntimeShader();
        if (runtime == nullptr)
            continue;
        ++shaderCount;
        for (int s = 0; s < runtime->GetSubShaderCount(); ++s)
        {
            const RavidoDev::SubShader& subShader = runtime->GetSubShader(s);
            for (int p = 0; p < subShader.GetPassCount(); ++p)
            {
                RavidoDev::Pass* pass = subShader.GetPass(p);
                if (pass->GetPassType() != RavidoDev::Pass::kPassNormal || !visitedPasses.insert(pass).second)
                    continue;
                RavidoDev::Program* vertex = pass->GetState().m_Programs[kShaderVertex];
                RavidoDev::Program* fragment = pass->GetState().m_Programs[kShaderFragment];
                RavidoDev::Program* chosen = fragment;
                if (vertex != nullptr
                    && (fragment == nullptr || vertex->GetSubProgramCount() > fragment->GetSubProgramCount()))
                    chosen = vertex;
                if (chosen == nullptr)
                {
                    ++combinationCount;
                    continue;
                }
                if (!visitedPrograms.insert(chosen).second)
                    continue;
                for (int i = 0; i < chosen->GetSubProgramCount(); ++i)
                {
                    drawing.Warm(*pass, shader, chosen->GetSubProgram(i)->GetKeywords());
                    ++combinationCount;
                }
            }
        }
    }
    printf_console("Shader warmup: %i shaders %i combinations %.3fs\n", shaderCount, combinationCount,
        GetTimeSinceStartup() - start);
}
