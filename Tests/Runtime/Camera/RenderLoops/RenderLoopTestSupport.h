#pragma once

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/BatchInstanceData.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Shaders/MaterialTestSupport.h"

#include <memory>
#include <string>
#include <vector>

// A drawable with material slots that logs "<name>:<subset>" for every draw it is asked for,
// whether singly or as a run ("<name>:run<count>").
class LoopTestRenderer : public BaseRenderer
{
public:
    LoopTestRenderer(std::vector<std::string>& log, const char* name)
        : BaseRenderer(kRendererMesh)
        , m_Log(log)
        , m_Name(name)
    {
        m_SortingKey = static_cast<uint32_t>(kSortingHalfBias) << 16 | kSortingHalfBias;
    }
    void Render(int subsetIndex, const ChannelAssigns&) override
    {
        m_Log.push_back(m_Name + ":" + std::to_string(subsetIndex));
    }
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns&) override
    {
        m_Log.push_back(m_Name + ":run" + std::to_string(data.count));
    }
    bool AllowsBatching() const override { return allowsBatching; }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return static_cast<int>(materials.size()); }
    PPtr<Velto::Material> GetMaterial(int index) const override { return materials[index]; }
    int GetDistanceSortPriority() const override { return distanceSortPriority; }
    void UpdateTransformInfo() override { m_TransformInfo.worldMatrix = pose; }
    int AddAsRenderNode(RenderNodeQueue& queue, int sourceList, int sourceIndex, int overrideTagId) override
    {
        ++nodesMade;
        return FlattenToRenderQueue(queue, *this, sourceList, sourceIndex, overrideTagId);
    }

    std::vector<PPtr<Velto::Material>> materials;
    int nodesMade = 0;
    int distanceSortPriority = 0;
    bool allowsBatching = false;
    // Where the renderer is when its transform is next brought up to date.
    Matrix4x4f pose = Matrix4x4f::identity;

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
};

// Shaders and materials on the recording device, a camera at the origin looking down +z, and
// visible nodes made by hand for the render loop to draw.
class RenderLoopTest : public MaterialTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A shader of the given subshader body (passes with tags), its programs the fake pair.
    Shader* MakeLoopShader(const std::string& subShaderBody, const std::string& subShaderTags = std::string());
    Velto::Material* MakeLoopMaterial(Shader* shader, int customQueue = -1);
    LoopTestRenderer& MakeRenderer(const char* name, const std::vector<Velto::Material*>& materials);
    // A visible node of the renderer with its bounds centred at the position.
    void AddVisible(LoopTestRenderer& renderer, const Vector3f& position, float lodFade = 0.0f);
    void RenderFrame(int renderingPath = kRenderingPathForward);

    std::unique_ptr<CameraTestScene> m_Scene;
    Camera* m_Camera = nullptr;
    CullResults m_Results;
    ShaderPassContext m_PassContext;
    std::vector<std::string> m_Log;
    std::vector<std::unique_ptr<LoopTestRenderer>> m_Renderers;
};

// Render textures and the temporary texture pool on the recording device while it lives; the
// graphics caps it changes come back as they were.
class ScopedTemporaryTexturePool
{
public:
    ScopedTemporaryTexturePool();
    ~ScopedTemporaryTexturePool();
    ScopedTemporaryTexturePool(const ScopedTemporaryTexturePool&) = delete;
    ScopedTemporaryTexturePool& operator=(const ScopedTemporaryTexturePool&) = delete;

private:
    GraphicsCaps m_SavedCaps;
};

// The text of a pass with a light mode tag (empty for none) on the fake programs.
std::string LoopTestPass(const char* lightMode);
