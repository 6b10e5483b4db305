// The internal calls of Sprite, SpriteRenderer and the sprite data utility, called from C# on
// textures of the test's own.
#include "Runtime/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Bindings/RenderingBindingTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A 64 x 32 opaque texture on the recording device; the sprites scripts make are destroyed after.
class SpriteBindingTest : public RecordingDeviceBindingTest
{
protected:
    void SetUp() override
    {
        RecordingDeviceBindingTest::SetUp();
        m_Texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Texture);
        m_Texture->Reset();
        ASSERT_TRUE(m_Texture->InitTexture(64, 32, kTexFormatRGBA32, 0));
        std::vector<ColorRGBA32> pixels(64 * 32, ColorRGBA32(255, 255, 255, 255));
        m_Texture->SetPixels32(0, pixels.data(), static_cast<int>(pixels.size()));
        m_Texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    void TearDown() override
    {
        dynamic_array<Object*> sprites(kMemTempAlloc);
        Object::FindObjectsOfType(kClassIDSprite, sprites);
        for (Object* sprite : sprites)
            DestroySingleObject(sprite);
        if (Object* gameObject = Object::IDToPointer(m_GameObject))
            Velto::DestroyObjectHighLevel(gameObject);
        DestroySingleObject(m_Texture);
        RecordingDeviceBindingTest::TearDown();
    }
    Sprite* MakeSprite(int meshType)
    {
        void* arguments[] = { Scripting::ScriptingWrapperFor(m_Texture), &meshType };
        MonoObject* sprite = CallTestScript("SpriteBindings", "Make", arguments);
        return sprite != nullptr
            ? static_cast<Sprite*>(static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(sprite)))
            : nullptr;
    }
    std::string CallWithSprite(const char* method, Sprite& sprite)
    {
        void* arguments[] = { Scripting::ScriptingWrapperFor(&sprite) };
        return CallTestScriptForString("SpriteBindings", method, arguments);
    }

    Texture2D* m_Texture = nullptr;
    int m_GameObject = 0;
};
} // namespace

TEST(SpriteBinding, EverySpriteCallIsBound)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[] = { { "VeltoEngine", "Sprite", 17 }, { "VeltoEngine", "SpriteRenderer", 8 },
        { "VeltoEngine.Sprites", "DataUtility", 4 } };
    ExpectClassesBound(classes);
}

TEST_F(SpriteBindingTest, ARectEndingAtTheTextureEdgeMakesASpriteAndOnePixelMoreRaises)
{
    ASSERT_TRUE(MonoStarted());
    void* arguments[] = { Scripting::ScriptingWrapperFor(m_Texture) };
    EXPECT_EQ("True|ArgumentException:Could not create sprite (1.000000, 0.000000, 64.000000, 32.000000) from a 64x32 "
              "texture.|ArgumentException:Could not create sprite (0.000000, 0.500000, 64.000000, 32.000000) from a "
              "64x32 texture.|0 0 64 32,32,True,True|0 0 64 32,0 0,32 16|False,VeltoException:Sprite is not packed.,"
              "VeltoException:Sprite is not packed.|2 3 4 5,6 8|4,6,4|0 1,0 0 1 1|1 0.5",
        CallTestScriptForString("SpriteBindings", "Create", arguments));
}

TEST_F(SpriteBindingTest, TightlyPackedSpritesHaveNoTextureRectAndRectanglePackedOnesGiveTheirAtlasPlace)
{
    ASSERT_TRUE(MonoStarted());
    Sprite* sprite = MakeSprite(kSpriteMeshTypeFullRect);
    ASSERT_NE(nullptr, sprite);
    SpriteRenderData& data = sprite->GetRenderData(true);
    data.settingsRaw = 1; // packed, tight
    EXPECT_EQ(
        "True|VeltoException:Sprite is not rectangle-packed. TextureRect is invalid.|VeltoException:Sprite is not "
        "rectangle-packed. TextureRectOffset is invalid.|Tight,0",
        CallWithSprite("Packing", *sprite));
    data.settingsRaw = 1 | 2 | (4 << 2); // packed into a rectangle, turned by 90 degrees
    data.textureRect = Rectf(10.0f, 20.0f, 64.0f, 32.0f);
    data.textureRectOffset = Vector2f(1.0f, 2.0f);
    EXPECT_EQ("True|10 20 64 32|1 2|Rectangle,4", CallWithSprite("Packing", *sprite));
}

TEST_F(SpriteBindingTest, OnlyTightMeshesMayBeReplacedAndBadTrianglesChangeNothing)
{
    ASSERT_TRUE(MonoStarted());
    Sprite* rectangle = MakeSprite(kSpriteMeshTypeFullRect);
    ASSERT_NE(nullptr, rectangle);
    rectangle->SetName("Quad");
    {
        ConsoleCapture console;
        const std::string result = CallWithSprite("Override", *rectangle);
        EXPECT_EQ("4,6|4,6,", result.substr(0, 8));
        EXPECT_EQ(2, console.Count("Not allowed to override geometry on sprite 'Quad'"));
    }
    Sprite* tight = MakeSprite(kSpriteMeshTypeTight);
    ASSERT_NE(nullptr, tight);
    const std::string before = std::to_string(tight->GetRenderData(false).GetVertices().size()) + ","
        + std::to_string(tight->GetRenderData(false).GetIndices().size());
    ConsoleCapture console;
    // Two indices are refused; three vertices in pixels become a triangle around the pivot.
    EXPECT_EQ(before + "|3,3,0.32 -0.16", CallWithSprite("Override", *tight));
    EXPECT_EQ(1, console.Count("The number of supplied triangle indices must be a multiple of 3"));
}

TEST_F(SpriteBindingTest, TheRendererTakesTheSpriteTintAndFlipsScriptsGiveIt)
{
    ASSERT_TRUE(MonoStarted());
    Velto::GameObject& gameObject = Velto::CreateGameObject("Sprite", "Transform", nullptr);
    m_GameObject = gameObject.GetInstanceID();
    SpriteRenderer& renderer = AttachComponentMadeInPlace<SpriteRenderer>(gameObject);
    Sprite* sprite = MakeSprite(kSpriteMeshTypeFullRect);
    ASSERT_NE(nullptr, sprite);
    uint8_t flip = 2; // any byte but 0 is true
    void* arguments[] = { Scripting::ScriptingWrapperFor(&renderer), Scripting::ScriptingWrapperFor(sprite), &flip };
    EXPECT_EQ(
        "True,True|0.5 0.25 1 0.75|True,False|True", CallTestScriptForString("SpriteBindings", "Renderer", arguments));
    EXPECT_TRUE(renderer.GetFlipX());
    EXPECT_EQ(0, renderer.GetSprite().GetInstanceID());
}
