// The internal calls of Texture, Texture2D, Cubemap, Texture3D, SparseTexture and RenderTexture,
// called from C#.
#include "Runtime/GfxDevice/ScriptRenderTargets.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/RenderingBindingTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::string CallTexture(const char* method, void** arguments = nullptr)
{
    return CallTestScriptForString("TextureBindings", method, arguments);
}

size_t LiveTextureCount()
{
    dynamic_array<Object*> textures(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDTexture2D, textures);
    return textures.size();
}

// A 4 x 4 texture of the test's own, freed at the end.
class TextureBindingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Texture);
        m_Texture->Reset();
        ASSERT_TRUE(m_Texture->InitTexture(4, 4, kTexFormatRGBA32, 0));
        m_Texture->AwakeFromLoad(kDefaultAwakeFromLoad);
        m_Texture->SetName("Crate");
    }
    void TearDown() override { DestroySingleObject(m_Texture); }
    std::string CallWithTexture(const char* method)
    {
        void* arguments[] = { Scripting::ScriptingWrapperFor(m_Texture) };
        return CallTexture(method, arguments);
    }

    Texture2D* m_Texture = nullptr;
};
} // namespace

typedef RecordingDeviceBindingTest TextureRenderTargetBindingTest;

TEST(TextureBinding, EveryTextureCallIsBoundAndEachClassHasItsCount)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[] = { { "VeltoEngine", "Texture", 18 }, { "VeltoEngine", "Texture2D", 26 },
        { "VeltoEngine", "Cubemap", 9 }, { "VeltoEngine", "Texture3D", 8 }, { "VeltoEngine", "SparseTexture", 7 },
        { "VeltoEngine", "RenderTexture", 44 } };
    ExpectClassesBound(classes);
    // The render buffer value is an id and a pointer-sized surface on both sides.
    EXPECT_EQ(static_cast<int>(sizeof(ScriptingRenderBuffer)), ManagedValueSize("VeltoEngine", "RenderBuffer"));
    // The id is padded to the pointer's alignment: 16 bytes on x86-64, 8 on the TV.
    EXPECT_EQ(2 * sizeof(void*), sizeof(ScriptingRenderBuffer));
}

TEST(TextureBinding, ATextureTooWideRaisesAndLeavesNoObject)
{
    ASSERT_TRUE(MonoStarted());
    const size_t before = LiveTextureCount();
    EXPECT_EQ("VeltoException:Failed to create texture because of invalid parameters.", CallTexture("TooWide"));
    EXPECT_EQ(before, LiveTextureCount());
}

TEST(TextureBinding, PixelAreasAreCheckedAndJpegQualityIsClamped)
{
    ASSERT_TRUE(MonoStarted());
    ConsoleCapture console;
    // An overflowing area answers null; a short block array is refused and the pixels stay; a block
    // outside the texture answers an empty array.
    EXPECT_EQ("1,True,0,16,1,True,True,0", CallTexture("Pixels"));
    EXPECT_EQ(1, console.Count("Texture rectangle is out of bounds (1 + 51052543 > 4)"));
    EXPECT_EQ(1, console.Count("SetPixels32 failed: array of size 3 cannot contain 2x2 area"));
    EXPECT_EQ(1, console.Count("SetPixels32 failed: invalid miplevel, must be between 0 and 1"));
}

TEST_F(TextureBindingTest, ATextureScriptsMayNotReadRaisesTheReadabilityMessage)
{
    ASSERT_TRUE(MonoStarted());
    m_Texture->SetIsReadable(false);
    EXPECT_EQ("VeltoException:Texture 'Crate' is not readable, the texture memory can not be accessed from scripts. "
              "You can make the texture readable in the Texture Import Settings.|VeltoException",
        CallWithTexture("Unreadable"));
}

TEST_F(TextureBindingTest, ATextureWithoutReadAccessRaisesTheSecurityException)
{
    ASSERT_TRUE(MonoStarted());
    m_Texture->SetReadAllowed(false);
    EXPECT_EQ("SecurityException:No read access to the texture data: Crate", CallWithTexture("NoReadAccess"));
}

TEST_F(TextureRenderTargetBindingTest, RenderTextureDepthBitsPowersOfTwoAndDimensions)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("True,16,24,0,True,False,True,False,False,True", CallTexture("RenderTextures"));
}
