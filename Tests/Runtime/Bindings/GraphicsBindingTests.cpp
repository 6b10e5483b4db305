// The internal calls of GL, Graphics and GeometryUtility, called from C#; the GL calls run on the
// recording device, which keeps what they set.
#include "Runtime/Bindings/ScriptingDrawArguments.h"
#include "Runtime/Core/Math/Plane.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/RenderingBindingTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
typedef RecordingDeviceBindingTest GraphicsBindingTest;

std::vector<int> s_GraphicsPluginEvents;
void RecordGraphicsPluginEvent(int eventID)
{
    s_GraphicsPluginEvents.push_back(eventID);
}
} // namespace

TEST(GraphicsBinding, EveryGLGraphicsAndGeometryCallIsBound)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[] = { { "VeltoEngine", "GL", 36 }, { "VeltoEngine", "Graphics", 21 },
        { "VeltoEngine", "RenderBufferHelper", 4 }, { "VeltoEngine", "GeometryUtility", 2 } };
    ExpectClassesBound(classes);
}

TEST(GraphicsBinding, TheManagedArgumentRecordsHaveTheEnginesLayout)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ(int(sizeof(ScriptingDrawMeshMatrixArguments)),
        ManagedValueSize("VeltoEngine", "Internal_DrawMeshMatrixArguments"));
    EXPECT_EQ(
        int(sizeof(ScriptingDrawMeshTRArguments)), ManagedValueSize("VeltoEngine", "Internal_DrawMeshTRArguments"));
    EXPECT_EQ(
        int(sizeof(ScriptingDrawTextureArguments)), ManagedValueSize("VeltoEngine", "Internal_DrawTextureArguments"));
    EXPECT_EQ(int(sizeof(Plane)), ManagedValueSize("VeltoEngine", "Plane"));
}

TEST(GraphicsBinding, FrustumPlanesComeSixToAMatrixAndTestBoxesAgainstThem)
{
    ASSERT_TRUE(MonoStarted());
    // The identity's frustum is the unit cube: a box at x = 5 is outside it.
    EXPECT_EQ("6:1 0 0 1,0 0 -1 1|True,False|True", CallTestScriptForString("GraphicsBindings", "FrustumPlanes"));
}

TEST_F(GraphicsBindingTest, BeginRefusesModesThereIsNoPrimitiveFor)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("VeltoException:Invalid mode for GL.Begin|VeltoException:Invalid mode for GL.Begin",
        CallTestScriptForString("GraphicsBindings", "BeginModes"));
}

TEST_F(GraphicsBindingTest, PopMatrixBringsBackTheViewThePushSaw)
{
    ASSERT_TRUE(MonoStarted());
    Matrix4x4f view;
    view.SetTranslate(Vector3f(3.0f, 0.0f, 0.0f));
    m_Device->SetViewMatrix(view);
    EXPECT_EQ("0,1|3", CallTestScriptForString("GraphicsBindings", "PushLoadIdentityPop"));
    EXPECT_EQ(3.0f, m_Device->GetViewMatrix().Get(0, 3));
}

TEST_F(GraphicsBindingTest, WireframeIsTheDevicesSetting)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("True,False", CallTestScriptForString("GraphicsBindings", "DeviceFlags"));
    EXPECT_FALSE(m_Device->GetWireframe());
}

TEST_F(GraphicsBindingTest, APluginEventRunsItsCallbackAndANullCallbackIsRefused)
{
    ASSERT_TRUE(MonoStarted());
    s_GraphicsPluginEvents.clear();
    ConsoleCapture console;
    void* none = nullptr;
    int eventID = 7;
    void* noneArguments[] = { &none, &eventID };
    EXPECT_EQ("ok", CallTestScriptForString("GraphicsBindings", "PluginEvent", noneArguments));
    EXPECT_TRUE(console.Contains("GL.IssuePluginEvent: the plug-in event callback is null"));
    EXPECT_TRUE(s_GraphicsPluginEvents.empty());

    void* callback = reinterpret_cast<void*>(&RecordGraphicsPluginEvent);
    void* arguments[] = { &callback, &eventID };
    EXPECT_EQ("ok", CallTestScriptForString("GraphicsBindings", "PluginEvent", arguments));
    EXPECT_EQ(std::vector<int> { 7 }, s_GraphicsPluginEvents);
}

TEST_F(GraphicsBindingTest, DrawingAMeshBeforeAPassWasSetLogsAndDrawsNothing)
{
    ASSERT_TRUE(MonoStarted());
    ConsoleCapture console;
    EXPECT_EQ("ok|ArgumentNullException:Value cannot be null.\nParameter name: mesh",
        CallTestScriptForString("GraphicsBindings", "DrawWithoutPass"));
    EXPECT_TRUE(console.Contains("DrawMesh requires material.SetPass before!"));
    EXPECT_TRUE(m_Device->GetDraws().empty());
}

TEST_F(GraphicsBindingTest, BlitsWithoutAMaterialAreRefused)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("ArgumentException:material is null|ArgumentException:material is null",
        CallTestScriptForString("GraphicsBindings", "BlitChecks"));
}
