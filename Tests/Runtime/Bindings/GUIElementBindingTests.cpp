// The GUI element, GUI texture and GUI layer calls, made from scripts on a texture of the test's own.
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Bindings/InternalCallCount.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

TEST(GUIElementBinding, EveryCallResolvesAndATexturesBorderIsReadAsACopy)
{
    ASSERT_TRUE(MonoStarted());
    const ExpectedClassCalls classes[] = { { "VeltoEngine", "RectOffset", 14 }, { "VeltoEngine", "GUIElement", 2 },
        { "VeltoEngine", "GUITexture", 8 }, { "VeltoEngine", "GUILayer", 1 } };
    EXPECT_EQ(25, ExpectClassCallsBound(TestMonoManager().GetImage(0), classes));

    // Made directly: this process may hold a stand-in for the class id.
    Velto::GameObject& owner = Velto::CreateGameObject("Label", "Transform", nullptr);
    GUITexture* texture = &AttachComponentMadeInPlace<GUITexture>(owner);
    void* arguments[] = { Scripting::ScriptingWrapperFor(texture) };
    // Editing the border read back changes nothing until it is set again.
    EXPECT_EQ("0.25,0.5,0.75 -8,4,16,32 1234 True", CallTestScriptForString("GUIElementCalls", "Settings", arguments));
    EXPECT_EQ(1, texture->GetLeftBorder());
    EXPECT_EQ(4, texture->GetBottomBorder());
    EXPECT_EQ(
        "System.NullReferenceException|GetRef", CallTestScriptForString("GUIElementCalls", "NullBorder", arguments));
    Velto::DestroyObjectHighLevel(&owner);
}
