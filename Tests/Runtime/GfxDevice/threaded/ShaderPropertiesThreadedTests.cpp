#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Tests/Runtime/GfxDevice/ShaderPropertySheetTestSupport.h"
#include "Tests/Runtime/GfxDevice/threaded/ThreadedDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

TEST_F(ThreadedDeviceTest, SheetsReachTheRenderThreadEqualAsACopyAndByReference)
{
    GfxDeviceClient& client = MakeClient(true);
    ShaderPropertySheet* sheet = VELTO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    sheet->SetFloat(RavidoDev::FastPropertyName("_ThreadedFloat"), 0.25f);
    sheet->SetVector(RavidoDev::FastPropertyName("_ThreadedColor"), Vector4f(1, 2, 3, 4));
    sheet->AddTextureFromInfo(RavidoDev::FastPropertyName("_ThreadedTex"));
    sheet->ComputeHash();
    const std::vector<uint8_t> expected = Flatten(*sheet);

    client.SetShaderPropertiesCopied(*sheet);
    client.SetShaderPropertiesShared(*sheet);
    Sync();
    EXPECT_EQ(1, sheet->GetRefCount()) << "the render thread released the reference it was given";

    ASSERT_EQ(2u, m_Fake->GetReceivedSheets().size());
    EXPECT_EQ(expected, m_Fake->GetReceivedSheets()[0]);
    EXPECT_EQ(expected, m_Fake->GetReceivedSheets()[1]);
    EXPECT_EQ(1, m_Fake->CountCalls("SetShaderPropertiesCopied"));
    EXPECT_EQ(1, m_Fake->CountCalls("SetShaderPropertiesShared"));
    sheet->Release();
}
