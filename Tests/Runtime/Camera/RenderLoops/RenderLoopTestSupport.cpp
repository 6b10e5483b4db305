#include "Tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"

#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/Texture.h"

std::string LoopTestPass(const char* lightMode)
{
    std::string tags = lightMode != nullptr && *lightMode != 0
        ? std::string("Tags { \"LightMode\"=\"") + lightMode + "\" } "
        : std::string();
    return "Pass { " + tags
        + "Program \"vp\" { SubProgram \"gles \" { GpuProgramIndex 0 } } "
          "Program \"fp\" { SubProgram \"gles \" { GpuProgramIndex 1 } } } ";
}

void RenderLoopTest::SetUp()
{
    MaterialTest::SetUp();
    m_Scene.reset(new CameraTestScene(false));
    m_Camera = &m_Scene->MakeCamera("Main");
    m_Camera->SetClearFlags(Camera::kDontClear);
}

void RenderLoopTest::TearDown()
{
    m_Results.nodes.clear();
    m_Renderers.clear();
    m_Scene.reset();
    MaterialTest::TearDown();
}

Shader* RenderLoopTest::MakeLoopShader(const std::string& subShaderBody, const std::string& subShaderTags)
{
    static int s_Counter = 0;
    const std::string text = "Shader \"Test/Loop" + std::to_string(++s_Counter) + "\" { SubShader { " + subShaderTags
        + " " + subShaderBody + "} }";
    return MakeShader(ShaderDataWriter::MakeStoredShader("asset", text.c_str(), ColorShaderEntries()));
}

Velto::Material* RenderLoopTest::MakeLoopMaterial(Shader* shader, int customQueue)
{
    Velto::Material* material = MakeMaterial(shader);
    if (customQueue >= 0)
        material->SetCustomRenderQueue(customQueue);
    return material;
}

LoopTestRenderer& RenderLoopTest::MakeRenderer(const char* name, const std::vector<Velto::Material*>& materials)
{
    m_Renderers.emplace_back(new LoopTestRenderer(m_Log, name));
    LoopTestRenderer& renderer = *m_Renderers.back();
    for (Velto::Material* material : materials)
        renderer.materials.push_back(PPtr<Velto::Material>(material));
    return renderer;
}

void RenderLoopTest::AddVisible(LoopTestRenderer& renderer, const Vector3f& position, float lodFade)
{
    VisibleNode node;
    node.transform.worldMatrix.SetTranslate(position);
    node.transform.worldAABB = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
    node.renderer = &renderer;
    node.lodFade = lodFade;
    node.lightCullFlags = 0;
    m_Results.nodes.push_back(node);
}

void RenderLoopTest::RenderFrame(int renderingPath)
{
    m_Results.sceneCullParameters.renderingPath = renderingPath;
    DoRenderLoop(m_Camera->GetRenderLoop(), renderingPath, m_Results, m_PassContext, false);
}

ScopedTemporaryTexturePool::ScopedTemporaryTexturePool()
    : m_SavedCaps(GetGraphicsCaps())
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderToTexture = true;
    caps.maxRenderTextureSize = 4096;
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = true;
    Texture::InitializeClass();
    RenderBufferManager::InitRenderBufferManager();
}

ScopedTemporaryTexturePool::~ScopedTemporaryTexturePool()
{
    RenderBufferManager::CleanupRenderBufferManager();
    Texture::CleanupClass();
    GetGraphicsCaps() = m_SavedCaps;
}
