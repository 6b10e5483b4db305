// A script's GUIStyle field carried as the native style record, while the GUI module runs.
#include "Modules/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/Mono/MirroredNativeClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialization/RemapPPtrTransfer.h"
#include "Tests/Runtime/Mono/ScriptFieldTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class GUIStyleFieldTest : public ScriptFieldTest
{
protected:
    void SetUp() override
    {
        ScriptFieldTest::SetUp();
        InitializeIMGUIModule();
    }
    void TearDown() override
    {
        ScriptFieldTest::TearDown();
        CleanupIMGUIModule();
    }

    static GUIStyle* StyleOf(MonoBehaviour& behaviour)
    {
        MonoObject* style = GetFieldValue<MonoObject*>(behaviour.GetInstance(), "style");
        return style != nullptr ? static_cast<GUIStyle*>(GetMirroredNativePointer(style)) : nullptr;
    }

    // A holder whose style has a name, a padding, a background and a font.
    MonoBehaviour* MakeStyled()
    {
        MonoBehaviour* holder = MakeScript("StyleHolder");
        SetFieldValue<MonoObject*>(holder->GetInstance(), "style", NewManaged(GetIMGUIScriptingClasses().guiStyle));
        GUIStyle* style = StyleOf(*holder);
        style->m_Name = "styled";
        style->m_Padding.m_Left = 7;
        style->m_Hover.m_Background.m_InstanceID = 4242;
        style->m_Hover.m_TextColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
        style->m_Font.m_InstanceID = 5252;
        style->m_Alignment = 4;
        style->m_FixedHeight = 9.0f;
        SetFieldValue<int>(holder->GetInstance(), "after", 11);
        return holder;
    }

    static void ExpectStyled(MonoBehaviour& holder)
    {
        GUIStyle* style = StyleOf(holder);
        ASSERT_NE(nullptr, style);
        EXPECT_EQ("styled", style->m_Name);
        EXPECT_EQ(7, style->m_Padding.m_Left);
        EXPECT_EQ(4242, style->m_Hover.m_Background.m_InstanceID);
        EXPECT_EQ(0.25f, style->m_Hover.m_TextColor.g);
        EXPECT_EQ(5252, style->m_Font.m_InstanceID);
        EXPECT_EQ(4, style->m_Alignment);
        EXPECT_EQ(9.0f, style->m_FixedHeight);
        // The field after the style is read from its place.
        EXPECT_EQ(11, GetFieldValue<int>(holder.GetInstance(), "after"));
    }
};
} // namespace

TEST_F(GUIStyleFieldTest, TheStreamedAndTheSafeReaderBringTheStyleBack)
{
    MonoBehaviour* source = MakeStyled();
    const dynamic_array<uint8_t> bytes = Write(*source);
    MonoBehaviour* streamed = MakeScript("StyleHolder");
    ASSERT_TRUE(Read(*streamed, bytes));
    ExpectStyled(*streamed);

    TypeTree tree;
    Tree(*source, tree);
    MonoBehaviour* safe = MakeScript("StyleHolder");
    SafeRead(*safe, tree, bytes);
    ExpectStyled(*safe);
}

TEST_F(GUIStyleFieldTest, TheTypeTreeHoldsTheWholeStyleLayout)
{
    TypeTree tree;
    Tree(*MakeStyled(), tree);
    const TypeTreeIterator style = FindChild(tree.Root(), "style");
    ASSERT_FALSE(style.IsNull());
    EXPECT_STREQ("GUIStyle", style.Type().c_str());
    EXPECT_EQ("m_Name,m_Normal,m_Hover,m_Active,m_Focused,m_OnNormal,m_OnHover,m_OnActive,m_OnFocused,m_Border,"
              "m_Margin,m_Padding,m_Overflow,m_Font,m_FontSize,m_FontStyle,m_Alignment,m_WordWrap,m_RichText,"
              "m_TextClipping,m_ImagePosition,m_ContentOffset,m_FixedWidth,m_FixedHeight,m_StretchWidth,"
              "m_StretchHeight",
        ChildNames(style));
    EXPECT_STREQ("GUIStyleState", FindChild(style, "m_Normal").Type().c_str());
    EXPECT_STREQ("PPtr<Texture2D>", FindChild(FindChild(style, "m_Normal"), "m_Background").Type().c_str());
    EXPECT_STREQ("RectOffset", FindChild(style, "m_Border").Type().c_str());
    EXPECT_STREQ("PPtr<Font>", FindChild(style, "m_Font").Type().c_str());
}

TEST_F(GUIStyleFieldTest, ANullStyleWritesAFreshStylesValuesAndStaysNull)
{
    MonoBehaviour* source = MakeScript("StyleHolder");
    const dynamic_array<uint8_t> bytes = Write(*source);
    EXPECT_EQ(nullptr, GetFieldValue<MonoObject*>(source->GetInstance(), "style"));
    MonoBehaviour* copy = MakeScript("StyleHolder");
    ASSERT_TRUE(Read(*copy, bytes));
    GUIStyle* style = StyleOf(*copy);
    ASSERT_NE(nullptr, style);
    EXPECT_TRUE(style->m_RichText);
    EXPECT_TRUE(style->m_StretchWidth);
    EXPECT_EQ(3, GetFieldValue<int>(copy->GetInstance(), "after"));
}

TEST_F(GUIStyleFieldTest, AnArrayOfStylesTravelsElementByElement)
{
    MonoBehaviour* source = MakeScript("StyleHolder");
    MonoClass* styleClass = GetIMGUIScriptingClasses().guiStyle;
    MonoArray* array = mono_array_new(mono_domain_get(), styleClass, 2);
    for (int i = 0; i < 2; ++i)
    {
        MonoObject* element = NewManaged(styleClass);
        static_cast<GUIStyle*>(GetMirroredNativePointer(element))->m_FontSize = 10 + i;
        mono_array_setref(array, i, element);
    }
    SetFieldValue<MonoObject*>(source->GetInstance(), "styles", reinterpret_cast<MonoObject*>(array));
    MonoBehaviour* copy = MakeScript("StyleHolder");
    ASSERT_TRUE(Read(*copy, Write(*source)));
    MonoArray* read = reinterpret_cast<MonoArray*>(GetFieldValue<MonoObject*>(copy->GetInstance(), "styles"));
    ASSERT_NE(nullptr, read);
    ASSERT_EQ(2u, mono_array_length(read));
    for (int i = 0; i < 2; ++i)
    {
        MonoObject* element = mono_array_get(read, MonoObject*, i);
        ASSERT_NE(nullptr, element);
        EXPECT_EQ(10 + i, static_cast<GUIStyle*>(GetMirroredNativePointer(element))->m_FontSize);
    }
}

namespace
{
// Moves the two references the styled holder's style makes; every other id stays.
class StyleReferenceMove : public GenerateIDFunctor
{
public:
    int GenerateInstanceID(int oldInstanceID, TransferMetaFlags) override
    {
        ++seen;
        if (oldInstanceID == 4242)
            return 1111;
        if (oldInstanceID == 5252)
            return 2222;
        return oldInstanceID;
    }
    int seen = 0;
};
} // namespace

TEST_F(GUIStyleFieldTest, AReferencePassReachesTheBackgroundsAndTheFont)
{
    MonoBehaviour* holder = MakeStyled();
    StyleReferenceMove move;
    RemapPPtrTransfer observe(0, false);
    observe.SetGenerateIDFunctor(&move);
    holder->VirtualRedirectTransfer(observe);
    // The eight backgrounds and the font, besides the behaviour's own references.
    EXPECT_GE(move.seen, 9);
    EXPECT_EQ(4242, StyleOf(*holder)->m_Hover.m_Background.m_InstanceID);

    RemapPPtrTransfer rewrite(0, true);
    rewrite.SetGenerateIDFunctor(&move);
    holder->VirtualRedirectTransfer(rewrite);
    EXPECT_EQ(1111, StyleOf(*holder)->m_Hover.m_Background.m_InstanceID);
    EXPECT_EQ(2222, StyleOf(*holder)->m_Font.m_InstanceID);
    EXPECT_EQ("styled", StyleOf(*holder)->m_Name);
}
