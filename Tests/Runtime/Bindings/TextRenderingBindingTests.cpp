// The internal calls of TextMesh, GUIText and Font, called from C# on components of the test's own.
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/GUIText.h"
#include "Modules/TextRendering/ScriptingTextGenerator.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Modules/TextRendering/TextRenderingScriptingClasses.h"
#include "Modules/TextRendering/UIVertex.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/RenderingBindingTestSupport.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
class TextRenderingBindingTest : public ScriptComponentTest
{
protected:
    void TearDown() override
    {
        TextRenderingPrivate::TextMeshGenerator::Flush();
        ScriptComponentTest::TearDown();
    }

    template<class T>
    T& MakeText(const char* name)
    {
        Velto::GameObject* gameObject = MakeGameObject(name);
        AddTransform(*gameObject);
        T* component = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(component);
        component->Reset();
        gameObject->AddComponentInternal(component);
        return *component;
    }

    static std::string CallText(const char* method, Object& component)
    {
        void* arguments[] = { Scripting::ScriptingWrapperFor(&component) };
        return CallTestScriptForString("TextRenderingBindings", method, arguments);
    }
};
} // namespace

TEST(TextRenderingBinding, EveryTextCallIsBound)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[] = { { "VeltoEngine", "TextMesh", 24 }, { "VeltoEngine", "GUIText", 24 },
        { "VeltoEngine", "Font", 16 }, { "VeltoEngine", "TextGenerator", 14 } };
    ExpectClassesBound(classes);
}

TEST(TextRenderingBinding, ManagedRecordsMatchTheEngines)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ(static_cast<int>(sizeof(UI::UIVertex)), ManagedValueSize("VeltoEngine", "UIVertex"));
    EXPECT_EQ("60", CallTestScriptForString("TextRenderingBindings", "UIVertexSize"));
    EXPECT_EQ(static_cast<int>(sizeof(TextRenderingPrivate::CharInfo)), ManagedValueSize("VeltoEngine", "UICharInfo"));
    EXPECT_EQ(static_cast<int>(sizeof(TextRenderingPrivate::LineInfo)), ManagedValueSize("VeltoEngine", "UILineInfo"));
    EXPECT_EQ(static_cast<int>(sizeof(ScriptingCharacterInfo)), ManagedValueSize("VeltoEngine", "CharacterInfo"));
}

TEST_F(TextRenderingBindingTest, TextMeshSettersRegenerateOnlyOnAChange)
{
    TextRenderingPrivate::TextMesh& text = MakeText<TextRenderingPrivate::TextMesh>("Label");
    EXPECT_EQ("Hello,20,2,1,0.5", CallText("TextMeshValues", text));
    EXPECT_EQ("Hello", text.GetText());
    EXPECT_EQ(20, text.GetFontSize());
    const int applied = text.GetApplyCount();
    EXPECT_EQ("same", CallText("TextMeshSameValues", text));
    EXPECT_EQ(applied, text.GetApplyCount());
}

TEST_F(TextRenderingBindingTest, GUITextAccessorsStoreTheFields)
{
    TextRenderingPrivate::GUIText& text = MakeText<TextRenderingPrivate::GUIText>("Screen");
    EXPECT_EQ("Hi,30,4,(3.0, -2.0),1", CallText("GUITextValues", text));
    EXPECT_EQ(30, text.m_FontSize);
    EXPECT_EQ(4, text.m_Anchor);
    EXPECT_FLOAT_EQ(3.0f, text.m_PixelOffset.x);
    EXPECT_EQ(255, text.m_Color.r);
    EXPECT_EQ(0, text.m_Color.g);
}

namespace
{
// Fonts on a recording device with FreeType started, the text module's callbacks installed.
class FontBindingTest : public TextRenderingBindingTest
{
protected:
    void SetUp() override
    {
        TextRenderingBindingTest::SetUp();
        if (!FileSystemIsMounted())
            FileSystem::Start();
        m_PreviousDevice = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        TextRenderingPrivate::Font::InitializeClass();
        TextRenderingPrivate::InitializeTextRenderingModule();
    }
    void TearDown() override
    {
        // A dynamic font owns its atlas texture and material.
        for (Object* object : m_Fonts)
        {
            TextRenderingPrivate::Font& font = static_cast<TextRenderingPrivate::Font&>(*object);
            Object* texture = Object::IDToPointer(font.GetTexturePPtr().GetInstanceID());
            Object* material = Object::IDToPointer(font.GetMaterial().GetInstanceID());
            DestroySingleObject(&font);
            if (texture != nullptr)
                DestroySingleObject(texture);
            if (material != nullptr)
                DestroySingleObject(material);
        }
        TextRenderingPrivate::CleanupTextRenderingModule();
        TextRenderingPrivate::Font::CleanupClass();
        SetGfxDevice(m_PreviousDevice);
        TextRenderingBindingTest::TearDown();
    }

    TextRenderingPrivate::Font& MakeSystemFont(const char* family)
    {
        TextRenderingPrivate::Font* font = TextRenderingPrivate::Font::CreateDynamicFont({ family }, 16);
        m_Fonts.push_back(font);
        return *font;
    }

    static std::string Number(float value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%.3f", value);
        std::string result(text);
        while (result.back() == '0')
            result.pop_back();
        if (result.back() == '.')
            result.pop_back();
        return result == "-0" ? "0" : result;
    }
    // Layout values are multiples of 1/1024 (pixels, atlas texels of 1/256): exact as such.
    static std::string K(float value) { return std::to_string(std::lround(value * 1024.0)); }

    static ColorRGBA32 HalfOrange()
    {
        ColorRGBA32 color;
        color.Set(ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
        return color;
    }

    // The generation the managed test describes, made here with the same settings and written the
    // same way.
    static std::string DescribeNative(TextRenderingPrivate::Font& font)
    {
        TextRenderingPrivate::ScriptingTextGenerator generator;
        TextRenderingPrivate::ScriptingTextGenerator::GetStringRenderInfo(generator, "ab", &font, HalfOrange(), 16,
            1.0f, 1.0f, 0, false, false, 0, 0, TextRenderingPrivate::ScriptingTextGenerator::kVerticalTruncate,
            TextRenderingPrivate::ScriptingTextGenerator::kHorizontalWrap, false, 8, Vector2f(100.0f, 50.0f),
            Vector2f(0.5f, 0.5f), false, false, false);
        std::string text = std::to_string(generator.m_Vertices.size()) + ","
            + std::to_string(generator.m_Characters.size()) + "," + std::to_string(generator.m_Lines.size()) + ","
            + std::to_string(generator.m_FontSizeUsedForBestFit) + "," + K(generator.m_Extents.x) + "x"
            + K(generator.m_Extents.y);
        for (const UI::UIVertex& vertex : generator.m_Vertices)
            text += ";" + K(vertex.position.x) + " " + K(vertex.position.y) + " " + std::to_string(vertex.color.r) + " "
                + std::to_string(vertex.color.g) + " " + K(vertex.uv0.x) + " " + K(vertex.uv0.y) + " "
                + K(vertex.normal.z) + " " + K(vertex.tangent.w);
        for (const TextRenderingPrivate::CharInfo& character : generator.m_Characters)
            text += ";c" + K(character.cursorPos.x) + " " + K(character.cursorPos.y) + " " + K(character.charWidth);
        for (const TextRenderingPrivate::LineInfo& line : generator.m_Lines)
            text += ";l" + std::to_string(line.startCharIdx) + " " + K(line.height) + " " + K(line.topY);
        return text;
    }

    RecordingGfxDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    std::vector<Object*> m_Fonts;
};
} // namespace

TEST_F(FontBindingTest, ATextGeneratorHandsScriptsTheNativeResult)
{
    TextRenderingPrivate::Font& font = MakeSystemFont("DejaVu Sans");
    void* arguments[] = { Scripting::ScriptingWrapperFor(&font) };
    const std::string managed = CallTestScriptForString("TextRenderingBindings", "TextGeneratorPopulate", arguments);
    const std::string native = DescribeNative(font);
    // Two characters and the end position: twelve vertices, three cursor positions, one line.
    EXPECT_EQ(0u, native.find("12,3,1,16,102400x51200;"));
    EXPECT_EQ("True|12 3 1|64 True|" + native, managed);
}

TEST_F(FontBindingTest, AGeneratorWithoutAResultGivesNothing)
{
    EXPECT_EQ("False 0 0 0 0 0 0 0", CallTestScriptForString("TextRenderingBindings", "TextGeneratorWithoutFont"));
}

TEST_F(FontBindingTest, NullListsAndDisposedGeneratorsRaise)
{
    EXPECT_EQ("The results list cannot be null|The results list cannot be null|The results list cannot be null|GetRef",
        CallTestScriptForString("TextRenderingBindings", "TextGeneratorErrors"));
}

TEST_F(FontBindingTest, ScriptsReplaceAndReadABitmapFontsCharacters)
{
    EXPECT_EQ("2 65 9 True 0.5 -10 66|True False|True 66 7 False 8 False",
        CallTestScriptForString("TextRenderingBindings", "CharacterInfoRoundTrip"));
}

TEST_F(FontBindingTest, ADynamicCharacterIsInfoOnceRequested)
{
    void* arguments[] = { MonoStringNew("DejaVu Sans") };
    const std::string managed = CallTestScriptForString("TextRenderingBindings", "DynamicCharacterInfo", arguments);
    const size_t bar = managed.find('|');
    ASSERT_NE(std::string::npos, bar) << managed;
    TextRenderingPrivate::Font* font
        = dynamic_pptr_cast<TextRenderingPrivate::Font>(Object::IDToPointer(std::stoi(managed.substr(bar + 1))));
    ASSERT_NE(nullptr, font);
    m_Fonts.push_back(font);
    Rectf vert;
    Rectf uv;
    bool flipped = false;
    font->GetCharacterRenderInfo('W', 20, 1, vert, uv, flipped);
    EXPECT_EQ("True 16 False True 87 20 1 " + Number(font->GetCharacterAdvance('W', 20, 1)) + " " + Number(vert.width)
            + " " + Number(uv.width),
        managed.substr(0, bar));
    EXPECT_GT(font->GetCharacterAdvance('W', 20, 1), 0.0f);
}

TEST_F(FontBindingTest, ARebuiltAtlasReachesTheScriptsHandlersAndAThrowingOneStopsThere)
{
    TextRenderingPrivate::Font& font = MakeSystemFont("DejaVu Sans");
    font.SetName("Watched");
    TextRenderingPrivate::Font& unseen = MakeSystemFont("DejaVu Sans");
    unseen.SetName("Unseen");
    Scripting::ScriptingWrapperFor(&font);
    EXPECT_EQ("watching", CallTestScriptForString("TextRenderingBindings", "WatchTextureRebuilt"));
    ConsoleCapture capture;
    font.InvokeFontTextureRebuiltCallback();
    unseen.InvokeFontTextureRebuiltCallback();
    EXPECT_NE(std::string::npos, capture.Get().find("handler failed")) << capture.Get();
    EXPECT_EQ("Watched;", CallTestScriptForString("TextRenderingBindings", "StopWatchingTextureRebuilt"));
}
