// The camera-list, rendering, target-buffer and command-buffer calls of Camera, called from C#.
#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffers/RenderEventsContext.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/RenderingBindingTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Cameras of the test's own in a render manager's lists, on the recording device.
class CameraRenderingBindingTest : public RecordingDeviceBindingTest
{
protected:
    void SetUp() override
    {
        RecordingDeviceBindingTest::SetUp();
        m_OwnsManager = GetRenderManagerPtr() == nullptr;
        if (m_OwnsManager)
            RenderManager::InitializeClass();
    }
    void TearDown() override
    {
        for (Camera* camera : m_Cameras)
            GetRenderManager().RemoveCamera(camera);
        for (int id : m_Objects)
            if (Object* object = Object::IDToPointer(id))
                Velto::DestroyObjectHighLevel(object);
        if (m_OwnsManager)
            RenderManager::CleanupClass();
        RecordingDeviceBindingTest::TearDown();
    }
    // A disabled camera on a game object of its own, listed by hand at the depth.
    Camera& MakeCamera(const char* name, float depth, RenderTexture* target = nullptr)
    {
        Velto::GameObject& gameObject = Velto::CreateGameObject(name, "Transform", nullptr);
        m_Objects.push_back(gameObject.GetInstanceID());
        Camera* camera = VELTO_NEW(Camera, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(camera);
        camera->Reset();
        camera->SetEnabled(false);
        gameObject.AddComponentInternal(camera);
        camera->SetDepth(depth);
        camera->SetTargetTexture(target);
        GetRenderManager().AddCamera(camera);
        m_Cameras.push_back(camera);
        return *camera;
    }
    RenderTexture& MakeTarget()
    {
        RenderTexture* texture = VELTO_NEW(RenderTexture, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(texture);
        texture->Reset();
        m_Objects.push_back(texture->GetInstanceID());
        return *texture;
    }
    static std::string CallCamera(const char* method, Camera& camera)
    {
        void* arguments[] = { Scripting::ScriptingWrapperFor(&camera) };
        return CallTestScriptForString("CameraRenderingBindings", method, arguments);
    }

    bool m_OwnsManager = false;
    std::vector<Camera*> m_Cameras;
    std::vector<int> m_Objects;
};
} // namespace

TEST(CameraRenderingBinding, EveryCameraCallIsBound)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[] = { { "VeltoEngine", "Camera", 110 } };
    ExpectClassesBound(classes);
}

TEST_F(CameraRenderingBindingTest, OffscreenCamerasComeAfterOnscreenOnesAndShortArraysAreRefused)
{
    ASSERT_TRUE(MonoStarted());
    // The off-screen camera is listed after both on-screen ones though it has the lowest depth.
    MakeCamera("Late", 5.0f);
    MakeCamera("Offscreen", -10.0f, &MakeTarget());
    MakeCamera("Early", 1.0f);
    EXPECT_EQ("3:Early Late Offscreen|3:Early Late Offscreen|3:Early Late Offscreen null|ArgumentException:Passed in "
              "array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to "
              "get the needed size.",
        CallTestScriptForString("CameraRenderingBindings", "Lists"));
}

TEST_F(CameraRenderingBindingTest, EventsOutsideTheSlotsRaiseAndAReleasedBufferIsNone)
{
    ASSERT_TRUE(MonoStarted());
    Camera& camera = MakeCamera("Main", 0.0f);
    ConsoleCapture console;
    EXPECT_EQ("ArgumentException:Invalid camera event 23: the events are 0 to 22|ArgumentException:Invalid camera "
              "event -1: the events are 0 to 22|0,0",
        CallCamera("CommandBuffers", camera));
    EXPECT_EQ(1, console.Count("A null command buffer was passed to Camera.AddCommandBuffer"));
}

TEST_F(CameraRenderingBindingTest, BadCopiesTargetsCubemapsAndRaysAreRefusedAndChangeNothing)
{
    ASSERT_TRUE(MonoStarted());
    Camera& camera = MakeCamera("Main", 0.0f);
    const int targets = camera.GetTargetColorBufferCount();
    ConsoleCapture console;
    EXPECT_EQ("False,True,True", CallCamera("Refusals", camera));
    EXPECT_EQ(1, console.Count("Camera to copy from must not be null"));
    EXPECT_EQ(2, console.Count("Invalid color buffer count for SetTargetBuffers"));
    EXPECT_EQ(1, console.Count("Cubemap must not be null"));
    EXPECT_EQ(targets, camera.GetTargetColorBufferCount());
}

TEST_F(CameraRenderingBindingTest, ABufferAddedTwiceToAnEventIsListedTwiceAndOneRemovalTakesBothReferences)
{
    ASSERT_TRUE(MonoStarted());
    Camera& camera = MakeCamera("Main", 0.0f);
    MonoObject* buffer = CallTestScript("CommandBufferBindings", "Make");
    RenderingCommandBuffer* native = ScriptingObjectWithIntPtrField<RenderingCommandBuffer>(buffer).GetPtr();
    ASSERT_NE(nullptr, native);
    void* arguments[] = { Scripting::ScriptingWrapperFor(&camera), buffer };
    EXPECT_EQ("2,2|0", CallTestScriptForString("CommandBufferBindings", "Twice", arguments));
    EXPECT_EQ(1, native->GetRefCount()) << "both attachments and both listed copies gave their references back";

    // A camera keeps an attached buffer alive after the script let go of its own.
    CallTestScript("CommandBufferBindings", "Attach", arguments);
    void* own[] = { buffer };
    CallTestScript("CommandBufferBindings", "Dispose", own);
    EXPECT_EQ(1, native->GetRefCount());
    EXPECT_EQ(1, camera.GetRenderEventsContext().GetCommandBufferCount());
    camera.GetRenderEventsContext().RemoveAllCommandBuffers();
}

TEST_F(CameraRenderingBindingTest, PointAndRayConversionsAgreeWithWorldToViewportPoint)
{
    ASSERT_TRUE(MonoStarted());
    // The camera draws into a target of its own size: the screen's is not set in the tests.
    RenderTexture& target = MakeTarget();
    target.SetWidth(320);
    target.SetHeight(240);
    Camera& camera = MakeCamera("Converting", 0, &target);
    void* arguments[] = { Scripting::ScriptingWrapperFor(&camera) };
    EXPECT_EQ("pass", CallTestScriptForString("CameraConversionChecks", "Run", arguments));
}
