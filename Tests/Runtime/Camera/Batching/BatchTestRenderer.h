#pragma once

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/BatchInstanceData.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"

#include <functional>
#include <string>
#include <vector>

// A drawable without a component that writes what it is asked to draw into a shared log:
// "<name>:Render(<subset>)" and "<name>:RenderMultiple(<count>)".
class BatchTestRenderer : public BaseRenderer
{
public:
    BatchTestRenderer(
        std::vector<std::string>& log, const char* name, RendererType type = kRendererMesh, bool allowsBatching = true)
        : BaseRenderer(type)
        , m_Log(log)
        , m_Name(name)
        , m_AllowsBatching(allowsBatching)
    {
    }

    void Render(int subsetIndex, const ChannelAssigns&) override
    {
        m_Log.push_back(m_Name + ":Render(" + std::to_string(subsetIndex) + ")");
        if (onDraw)
            onDraw();
    }
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns&) override
    {
        m_Log.push_back(m_Name + ":RenderMultiple(" + std::to_string(data.count) + ")");
        if (onDraw)
            onDraw();
    }
    bool AllowsBatching() const override { return m_AllowsBatching; }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Velto::Material> GetMaterial(int) const override { return PPtr<Velto::Material>(); }
    void UpdateTransformInfo() override { }

    void SetLightmap(uint16_t staticIndex, const Vector4f& scaleOffset)
    {
        m_LightmapIndex[kStaticLightmap] = staticIndex;
        m_LightmapST[kStaticLightmap] = scaleOffset;
    }

    // Runs at every draw, to look at the device's values as the draw sees them.
    std::function<void()> onDraw;

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
    bool m_AllowsBatching;
};

// Channels of a pass that reads vertex positions (what batching needs), or only normals.
inline ChannelAssigns PositionChannels()
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    return channels;
}
