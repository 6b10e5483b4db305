// The internal calls of CommandBuffer and RectTransform, called from C#. A script's recording is
// compared byte for byte with the same command recorded natively, so every conversion shows.
#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Bindings/ScriptingPropertyName.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/RectTransform.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Bindings/RenderingBindingTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
RenderingCommandBuffer* NativeCommandBufferOf(MonoObject* managed)
{
    return managed != nullptr ? ScriptingObjectWithIntPtrField<RenderingCommandBuffer>(managed).GetPtr() : nullptr;
}

std::vector<uint8_t> StreamBytes(const RenderingCommandBuffer& buffer)
{
    const dynamic_array<uint8_t>& stream = buffer.GetStream();
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

const ColorRGBAf kScriptColor(0.25f, 0.5f, 0.75f, 1.0f);

RenderTextureParam RecordedTarget(int type, int nameID, int textureID)
{
    RenderTextureParam param;
    param.type = type;
    param.nameID = nameID;
    param.textureID = textureID;
    return param;
}

// The colour targets the scripts pass (name ids 100 and up) in a table of 8, as the call fills it.
void RecordNamedTargets(RenderingCommandBuffer& buffer, int count)
{
    RenderTextureParam colors[8];
    for (int index = 0; index < 8; ++index)
        colors[index] = index < count ? RecordedTarget(0, 100 + index, 0) : RecordedTarget(15, -1, 0);
    buffer.AddSetRenderTarget(count, colors, RecordedTarget(3, -1, 0), 0, kCubeFaceUnknown);
}

void RecordTemporary(RenderingCommandBuffer& buffer, DepthBufferFormat depth)
{
    buffer.AddGetTempRT(
        PropertyNameFromID(7), 64, 32, static_cast<RenderTextureFormat>(2), depth, kTexFilterBilinear, 0, 1);
}

struct RecordingCase
{
    int which;
    const char* what;
    void (*reference)(RenderingCommandBuffer&);
    const char* error;
};

const RecordingCase kRecordings[] = {
    { 0, "colour flag alone: mask 1",
        [](RenderingCommandBuffer& b) { b.AddClearRenderTarget(1, kScriptColor, 0.5f, 0); }, nullptr },
    { 1, "depth flag alone: mask 6",
        [](RenderingCommandBuffer& b) { b.AddClearRenderTarget(6, kScriptColor, 0.5f, 0); }, nullptr },
    { 2, "both flags: mask 7", [](RenderingCommandBuffer& b) { b.AddClearRenderTarget(7, kScriptColor, 0.5f, 0); },
        nullptr },
    { 3, "neither flag: mask 0", [](RenderingCommandBuffer& b) { b.AddClearRenderTarget(0, kScriptColor, 0.5f, 0); },
        nullptr },
    { 4, "24 depth bits: format 2", [](RenderingCommandBuffer& b) { RecordTemporary(b, kDepthFormat24); }, nullptr },
    { 5, "16 depth bits: format 1", [](RenderingCommandBuffer& b) { RecordTemporary(b, kDepthFormat16); }, nullptr },
    { 6, "no depth bits: format 0", [](RenderingCommandBuffer& b) { RecordTemporary(b, kDepthFormatNone); }, nullptr },
    { 7, "negative depth bits: format 0", [](RenderingCommandBuffer& b) { RecordTemporary(b, kDepthFormatNone); },
        nullptr },
    { 8, "8 colour targets", [](RenderingCommandBuffer& b) { RecordNamedTargets(b, 8); }, nullptr },
    { 16, "3 colour targets", [](RenderingCommandBuffer& b) { RecordNamedTargets(b, 3); }, nullptr },
    { 9, "9 colour targets", [](RenderingCommandBuffer&) {}, "Invalid color buffer count for SetRenderTarget" },
    { 10, "no colour targets", [](RenderingCommandBuffer&) {}, "Invalid color buffer count for SetRenderTarget" },
    { 11, "a null array", [](RenderingCommandBuffer&) {}, "Invalid color buffer count for SetRenderTarget" },
    { 12, "an indirect draw without a buffer", [](RenderingCommandBuffer&) {},
        "CommandBuffer.DrawProceduralIndirect with null buffer" },
    { 13, "a global colour is a vector",
        [](RenderingCommandBuffer& b)
        { b.AddSetGlobalVector(PropertyNameFromID(5), Vector4f(0.25f, 0.5f, 0.75f, 1.0f)); },
        nullptr },
    { 14, "a blit of no texture names instance 0",
        [](RenderingCommandBuffer& b)
        { b.AddBlitRenderTarget(RecordedTarget(15, -1, 0), RecordedTarget(2, -1, 0), nullptr, -1); },
        nullptr },
    { 15, "colour and depth with a mip level and face",
        [](RenderingCommandBuffer& b)
        {
            const RenderTextureParam colors[1] = { RecordedTarget(0, 3, 0) };
            b.AddSetRenderTarget(1, colors, RecordedTarget(3, -1, 0), 2, kCubeFaceNY);
        },
        nullptr },
};
} // namespace

TEST(CommandBufferBinding, EveryCommandBufferAndRectTransformCallIsBound)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[]
        = { { "VeltoEngine.Rendering", "CommandBuffer", 25 }, { "VeltoEngine", "RectTransform", 15 } };
    ExpectClassesBound(classes);
}

TEST(CommandBufferBinding, ScriptRecordingsMatchTheNativeCommandsAndBadTargetsRecordNothing)
{
    ASSERT_TRUE(MonoStarted());
    for (const RecordingCase& c : kRecordings)
    {
        int which = c.which;
        void* arguments[] = { &which };
        ConsoleCapture console;
        MonoObject* managed = CallTestScript("CommandBufferBindings", "Record", arguments);
        RenderingCommandBuffer* recorded = NativeCommandBufferOf(managed);
        ASSERT_NE(nullptr, recorded) << c.what;
        RenderingCommandBuffer* expected = VELTO_NEW(RenderingCommandBuffer, kMemRenderer)();
        c.reference(*expected);
        EXPECT_EQ(StreamBytes(*expected), StreamBytes(*recorded)) << c.what;
        if (c.error != nullptr)
            EXPECT_EQ(1, console.Count(c.error)) << c.what;
        else
            EXPECT_EQ("", console.Get()) << c.what;
        expected->Release();
        void* own[] = { managed };
        CallTestScript("CommandBufferBindings", "Dispose", own);
    }
}

TEST(CommandBufferBinding, ABufferKeepsItsNameWhenClearedAndAReleasedOneRaisesGetRef)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("Unnamed command buffer|0|True,Effects|0,Effects|NullReferenceException:GetRef"
              "|NullReferenceException:GetRef",
        CallTestScriptForString("CommandBufferBindings", "Life"));
}

TEST(CommandBufferBinding, ReleasingTwiceGivesBackOneReferenceAndHoldersKeepTheBuffer)
{
    ASSERT_TRUE(MonoStarted());
    MonoObject* managed = CallTestScript("CommandBufferBindings", "Make");
    RenderingCommandBuffer* native = NativeCommandBufferOf(managed);
    ASSERT_NE(nullptr, native);
    native->AddRef(); // another holder, as a camera would be
    void* own[] = { managed };
    CallTestScript("CommandBufferBindings", "Dispose", own);
    EXPECT_EQ(nullptr, NativeCommandBufferOf(managed));
    EXPECT_EQ(1, native->GetRefCount());
    CallTestScript("CommandBufferBindings", "Dispose", own);
    EXPECT_EQ(1, native->GetRefCount()) << "the second release found the field empty";
    native->Release();
}

namespace
{
class RectTransformBindingTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (Object* object = Object::IDToPointer(m_GameObject))
            Velto::DestroyObjectHighLevel(object);
    }
    UI::RectTransform& MakeRectTransform()
    {
        Velto::GameObject& gameObject = Velto::CreateGameObject("Rect", nullptr);
        m_GameObject = gameObject.GetInstanceID();
        return AttachComponentMadeInPlace<UI::RectTransform>(gameObject);
    }
    std::string Call(const char* method, UI::RectTransform& transform, void* first = nullptr, void* second = nullptr)
    {
        void* arguments[] = { Scripting::ScriptingWrapperFor(&transform), first, second };
        return CallTestScriptForString("RectTransformBindings", method, arguments);
    }

    int m_GameObject = 0;
};
} // namespace

TEST_F(RectTransformBindingTest, ScriptsPlaceTheRectangleAndNothingIsDriven)
{
    ASSERT_TRUE(MonoStarted());
    UI::RectTransform& transform = MakeRectTransform();
    EXPECT_EQ("0 0,0 0,0.5 0.5,100 50,10 20|-50 -25 100 50|0,True", Call("Layout", transform));
    EXPECT_EQ(10.0f, transform.GetLocalPosition().x) << "the pivot sits at the anchored position";
}

TEST_F(RectTransformBindingTest, AValueWithinTheToleranceIsNotStoredAndOneBeyondItIs)
{
    ASSERT_TRUE(MonoStarted());
    UI::RectTransform& transform = MakeRectTransform();
    Call("Layout", transform);
    float x = 10.00005f;
    float y = 20.0f;
    Call("SetAnchoredPosition", transform, &x, &y);
    EXPECT_EQ(10.0f, transform.GetAnchoredPosition().x);
    EXPECT_EQ(10.0f, transform.GetLocalPosition().x);
    x = 10.5f;
    Call("SetAnchoredPosition", transform, &x, &y);
    EXPECT_EQ(10.5f, transform.GetAnchoredPosition().x);
    EXPECT_EQ(10.5f, transform.GetLocalPosition().x) << "the rectangle was dirtied and placed again";
}

TEST_F(RectTransformBindingTest, ADestroyedRectTransformRaisesWithNoMessage)
{
    ASSERT_TRUE(MonoStarted());
    UI::RectTransform& transform = MakeRectTransform();
    MonoObject* wrapper = Scripting::ScriptingWrapperFor(&transform);
    Velto::DestroyObjectHighLevel(Object::IDToPointer(m_GameObject));
    void* arguments[] = { wrapper };
    EXPECT_EQ("NullReferenceException|", CallTestScriptForString("RectTransformBindings", "ReadDestroyed", arguments));
}
