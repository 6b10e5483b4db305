#include "Runtime/Textures/RenderBufferManager.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Textures/RenderTextureTestFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
bool ViewportForPoolTests(RectT<int>& rect)
{
    rect = RectT<int>(0, 0, 1280, 720);
    return true;
}

class RenderBufferManagerTest : public RenderTextureTest
{
protected:
    void SetUp() override
    {
        RenderTextureTest::SetUp();
        m_Pool.reset(new RenderBufferManager());
    }

    void TearDown() override
    {
        m_Pool.reset();
        RenderTextureTest::TearDown();
    }

    RenderTexture* Get(int width, int height, unsigned flags = 0, int antiAliasing = 1)
    {
        return m_Pool->GetTempBuffer(
            width, height, kDepthFormat24, kRTFormatARGB32, flags, kRTReadWriteLinear, antiAliasing);
    }

    static bool IsAlive(int instanceID) { return Object::IDToPointer(instanceID) != nullptr; }

    std::unique_ptr<RenderBufferManager> m_Pool;
};
} // namespace

TEST_F(RenderBufferManagerTest, RequestsCreateNamedTexturesAndAReleasedOneComesBackClamped)
{
    RenderTexture* first = Get(256, 256);
    RenderTexture* second = Get(256, 256);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_STREQ("TempBuffer 1 256x256", first->GetName());
    EXPECT_STREQ("TempBuffer 2 256x256", second->GetName());
    EXPECT_TRUE(first->IsCreated());

    first->SetWrapMode(kTexWrapRepeat);
    first->SetAnisoLevel(5);
    m_Pool->ReleaseTempBuffer(first);
    EXPECT_NE(first, Get(256, 256, 0, 2)) << "anti-aliasing is part of the match";
    RenderTexture* again = Get(256, 256);
    EXPECT_EQ(first, again);
    EXPECT_EQ(kTexWrapClamp, again->GetSettings().m_WrapMode);
    EXPECT_EQ(0, again->GetSettings().m_Aniso);
}

TEST_F(RenderBufferManagerTest, AReleasedTextureLivesFifteenCollectionsAndDiesInTheSixteenth)
{
    RenderTexture* texture = Get(64, 64);
    const int id = texture->GetInstanceID();
    m_Pool->ReleaseTempBuffer(texture);
    for (int i = 0; i < 15; ++i)
        m_Pool->GarbageCollect(15);
    EXPECT_TRUE(IsAlive(id));
    m_Pool->GarbageCollect(15);
    EXPECT_FALSE(IsAlive(id));

    RenderTexture* other = Get(32, 32);
    const int otherID = other->GetInstanceID();
    m_Pool->ReleaseTempBuffer(other);
    m_Pool->GarbageCollect(0);
    EXPECT_FALSE(IsAlive(otherID));
}

TEST_F(RenderBufferManagerTest, BadRequestsAnswerNull)
{
    EXPECT_EQ(nullptr, Get(64, 64, 0, 3));
    EXPECT_EQ(nullptr, Get(300, 300, RenderBufferManager::kRBCubemap));
    EXPECT_EQ(nullptr, Get(64, 32, RenderBufferManager::kRBCubemap));
    EXPECT_EQ(nullptr, Get(-2, -2)) << "no camera is rendering";
    RenderTexture::SetCurrentCameraRectQuery(&ViewportForPoolTests);
    RenderTexture* half = Get(-2, -2);
    ASSERT_NE(nullptr, half);
    EXPECT_EQ(640, half->GetWidth());
    EXPECT_EQ(360, half->GetHeight());
    RenderTexture* whole = Get(0, 0);
    ASSERT_NE(nullptr, whole);
    EXPECT_EQ(1280, whole->GetWidth());
    EXPECT_EQ(nullptr, Get(0, 0, RenderBufferManager::kRBCubemap));
}

TEST_F(RenderBufferManagerTest, ReleasingTwiceOrATextureNotFromThePoolIsReported)
{
    RenderTexture* texture = Get(16, 16, RenderBufferManager::kRBContentsNotNeeded);
    EXPECT_FALSE(texture->IsCreated()) << "surfaces wait for first use";
    m_Pool->ReleaseTempBuffer(texture);
    ConsoleCapture console;
    m_Pool->ReleaseTempBuffer(texture);
    EXPECT_TRUE(console.Contains("Attempting to release RenderTexture that were not gotten as a temp buffer"));
    m_Pool->ReleaseTempBuffer(nullptr);
    EXPECT_EQ(1, console.Count("Attempting to release"));
}

TEST_F(RenderBufferManagerTest, CleanupDestroysTakenAndFreeTextures)
{
    const int taken = Get(16, 16)->GetInstanceID();
    RenderTexture* released = Get(8, 8);
    const int freed = released->GetInstanceID();
    m_Pool->ReleaseTempBuffer(released);
    m_Pool->Cleanup();
    EXPECT_FALSE(IsAlive(taken));
    EXPECT_FALSE(IsAlive(freed));
}

TEST_F(RenderBufferManagerTest, TheCleanUpAfterALoadDestroysEveryWaitingTexture)
{
    ASSERT_EQ(nullptr, GetRenderBufferManagerPtr());
    RenderBufferManager::InitRenderBufferManager();
    RenderTexture* texture
        = GetRenderBufferManager().GetTempBuffer(16, 16, kDepthFormatNone, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    const int id = texture->GetInstanceID();
    GetRenderBufferManager().ReleaseTempBuffer(texture);
    GlobalCallbacks::Get().afterLoadCleanup.Invoke();
    EXPECT_FALSE(IsAlive(id));
    RenderBufferManager::CleanupRenderBufferManager();
    EXPECT_EQ(nullptr, GetRenderBufferManagerPtr());
}
