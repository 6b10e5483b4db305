#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/Shaders/RavidoDev/ShaderProgram.h"
#include "Tests/Runtime/GfxDevice/threaded/ThreadedDeviceTestFixture.h"
#include "Tests/Runtime/Shaders/RavidoDev/ShaderProgramTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct SubProgramDeleter
{
    void operator()(RavidoDev::SubProgram* subProgram) const { VELTO_DELETE(subProgram, kMemShader); }
};
} // namespace

// Sub-programs handed to the threaded client: with the shader layer's mapping the call records
// into display lists and replays like SetShaders.
class ThreadedSubProgramTest : public ThreadedDeviceTest
{
protected:
    void SetUp() override
    {
        ThreadedDeviceTest::SetUp();
        m_SavedLevel = GetGraphicsCaps().glLevel;
        GetGraphicsCaps().glLevel = kGfxLevelES2;
        m_SavedResolver = GetSubProgramResolver();
        SetSubProgramResolver(&RavidoDev::ResolveSubProgramForDevice);
        SetGlslGpuProgramFactory(&ShaderProgramTest::CreateFakeProgram);
    }
    void TearDown() override
    {
        SetGlslGpuProgramFactory(nullptr);
        SetSubProgramResolver(m_SavedResolver);
        GetGraphicsCaps().glLevel = m_SavedLevel;
        ThreadedDeviceTest::TearDown();
    }

    SubProgramResolver m_SavedResolver = nullptr;
    GfxDeviceLevelGL m_SavedLevel = kGfxLevelUninitialized;
};

TEST_F(ThreadedSubProgramTest, SubProgramsRecordAndReplayThroughTheMapping)
{
    GfxDeviceClient& client = MakeClient(true);
    dynamic_array<uint8_t> code(kMemShader);
    const char text[] = "vertex color";
    code.assign(reinterpret_cast<const uint8_t*>(text), reinterpret_cast<const uint8_t*>(text) + sizeof(text) - 1);
    RavidoDev::SubProgram* subProgram = VELTO_NEW(RavidoDev::SubProgram, kMemShader)(5, code, nullptr);
    std::unique_ptr<RavidoDev::SubProgram, SubProgramDeleter> owned(subProgram);
    subProgram->EnsureCompiled();
    ASSERT_NE(nullptr, subProgram->GetGpuProgram());
    RavidoDev::SubProgram* programs[kShaderTypeCount] = { nullptr, subProgram };
    ShaderPropertySheet local;
    local.SetVector(RavidoDev::FastPropertyName("_Color"), Vector4f(1, 0.5f, 0, 1));

    ASSERT_TRUE(client.BeginRecording());
    client.SetShadersMainThread(programs, &local, &local);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client.EndRecording(&list, ShaderPropertySheet()));
    ASSERT_NE(nullptr, list);
    list->Call(ShaderPropertySheet());
    list->Call(ShaderPropertySheet());
    list->Release();
    Sync();
    // Recording runs the commands once as they are written; each call of the list runs them again.
    ASSERT_EQ(3u, m_Fake->GetShaderCalls().size());
    for (const WorkerFakeDevice::ShaderCall& call : m_Fake->GetShaderCalls())
    {
        EXPECT_EQ(subProgram->GetGpuProgram(), call.programs[kShaderVertex]);
        EXPECT_EQ(&subProgram->GetParams(), call.params[kShaderVertex]);
    }
}

TEST_F(ThreadedSubProgramTest, WithoutTheMappingTheCallCannotBeRecorded)
{
    SetSubProgramResolver(nullptr);
    GfxDeviceClient& client = MakeClient(true);
    RavidoDev::SubProgram* programs[kShaderTypeCount] = {};
    ASSERT_TRUE(client.BeginRecording());
    client.SetShadersMainThread(programs, nullptr, nullptr);
    GfxDisplayList* list = nullptr;
    EXPECT_FALSE(client.EndRecording(&list, ShaderPropertySheet()));
    EXPECT_EQ(nullptr, list);
}
