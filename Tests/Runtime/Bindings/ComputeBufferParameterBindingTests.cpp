// The Material, Shader and Graphics calls that take a compute buffer, called from C#: each reads the
// native buffer from the managed one, uses its GPU id, and treats a released buffer as none.
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/RenderingBindingTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The recording device, keeping the buffers it made and the random-write targets it was given.
class BufferParameterDevice : public RecordingGfxDevice
{
public:
    void CreateComputeBuffer(ComputeBufferID id, unsigned count, unsigned stride, unsigned flags) override
    {
        RecordingGfxDevice::CreateComputeBuffer(id, count, stride, flags);
        created.push_back(id);
    }
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override
    {
        writeTargets.push_back(std::to_string(index) + ":" + std::to_string(buffer));
    }

    std::vector<ComputeBufferID> created;
    std::vector<std::string> writeTargets;
};

class ComputeBufferParameterBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousDevice = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        GraphicsCaps& caps = GetGraphicsCaps();
        m_HadInstancing = caps.hasInstancing;
        m_HadIndirectDraw = caps.hasIndirectDraw;
        caps.hasInstancing = caps.hasIndirectDraw = true;
        m_Material = Velto::Material::CreateMaterial(static_cast<Shader*>(nullptr), 0);
    }
    void TearDown() override
    {
        DestroySingleObject(m_Material);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasInstancing = m_HadInstancing;
        caps.hasIndirectDraw = m_HadIndirectDraw;
        SetGfxDevice(m_PreviousDevice);
    }
    ComputeBufferID MaterialBuffer() const
    {
        RavidoDev::shaderprops::PropertyLocation location;
        return RavidoDev::shaderprops::GetComputeBuffer(
            &m_Material->GetProperties(), nullptr, RavidoDev::FastPropertyName("_Points"), location);
    }
    static ComputeBufferID GlobalBuffer()
    {
        RavidoDev::shaderprops::PropertyLocation location;
        return RavidoDev::shaderprops::GetComputeBuffer(
            nullptr, &GetSharedPassContext().properties, RavidoDev::FastPropertyName("_GlobalPoints"), location);
    }
    int IndirectDraws() const
    {
        int draws = 0;
        for (const std::string& call : m_Device.GetCalls())
            draws += call.compare(0, 24, "DrawNullGeometryIndirect") == 0 ? 1 : 0;
        return draws;
    }

    BufferParameterDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    bool m_HadInstancing = false;
    bool m_HadIndirectDraw = false;
    Velto::Material* m_Material = nullptr;
};
} // namespace

TEST_F(ComputeBufferParameterBindingTest, ALiveBufferGivesItsGpuIdAndAReleasedOneCountsAsNone)
{
    ASSERT_TRUE(MonoStarted());
    void* bindArguments[] = { Scripting::ScriptingWrapperFor(m_Material) };
    MonoObject* buffer = CallTestScript("ComputeBufferParameters", "Bind", bindArguments);
    ASSERT_NE(nullptr, buffer);
    ASSERT_EQ(1u, m_Device.created.size());
    const ComputeBufferID id = m_Device.created[0];
    ASSERT_NE(0u, static_cast<unsigned>(id));
    EXPECT_EQ(id, MaterialBuffer());
    EXPECT_EQ(id, GlobalBuffer());
    EXPECT_EQ(std::vector<std::string>({ "1:" + std::to_string(id) }), m_Device.writeTargets);
    ASSERT_EQ(1, IndirectDraws());

    ConsoleCapture console;
    void* unbindArguments[] = { Scripting::ScriptingWrapperFor(m_Material), buffer };
    EXPECT_EQ("NullReferenceException:GetRef|NullReferenceException:GetRef|ok",
        CallTestScriptForString("ComputeBufferParameters", "Unbind", unbindArguments));
    EXPECT_EQ(0u, static_cast<unsigned>(MaterialBuffer()));
    EXPECT_EQ(0u, static_cast<unsigned>(GlobalBuffer()));
    EXPECT_EQ(1u, m_Device.writeTargets.size()) << "a missing buffer sets no write target";
    EXPECT_EQ(1, IndirectDraws());
    EXPECT_EQ(2, console.Count("Graphics.DrawProceduralIndirect with null buffer")) << console.Get();
}
