// The generic component access, copies, searches, null comparison and logging helpers of the
// engine's assembly, called from C# on game objects made at run time.
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// With a tag manager: a component's tag is its game object's tag name.
class ObjectScriptingApiTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        m_Tags = static_cast<TagManager*>(Object::Produce(kClassIDTagManager, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, m_Tags);
        m_Tags->Reset();
        m_PreviousTags = GetManagerPtrFromContext(kTagManager);
        SetManagerPtrInContext(kTagManager, m_Tags);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kTagManager, m_PreviousTags);
        if (m_Tags != nullptr)
            DestroySingleObject(m_Tags);
        ScriptComponentTest::TearDown();
    }
    std::string Nullness(MonoObject* wrapper)
    {
        void* arguments[] = { wrapper };
        return CallTestScriptForString("ObjectApiChecks", "Nullness", arguments);
    }

    TagManager* m_Tags = nullptr;
    Object* m_PreviousTags = nullptr;
};

TEST_F(ObjectScriptingApiTest, GenericComponentAccessAndMessagesGiveWhatTheEngineSearchFinds)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("pass", CallTestScriptForString("ObjectApiChecks", "Components"));
}

TEST_F(ObjectScriptingApiTest, CopiesAreParentedAndPlacedAndSearchesFindThemByType)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("pass", CallTestScriptForString("ObjectApiChecks", "Copies"));
}

TEST_F(ObjectScriptingApiTest, AWrapperComparesEqualToNullOnceItsObjectIsDestroyed)
{
    ASSERT_TRUE(MonoStarted());
    const std::string alive = "False,True,true,False";
    const std::string gone = "True,False,false,True";

    Velto::GameObject* destroyedAtOnce = MakeGameObject("DestroyedAtOnce");
    MonoObject* atOnce = Scripting::ScriptingWrapperFor(destroyedAtOnce);
    EXPECT_EQ(alive, Nullness(atOnce));
    DestroyObjectHighLevel(destroyedAtOnce);
    EXPECT_EQ(gone, Nullness(atOnce));

    // A script's Destroy waits for the delayed-call manager: until then the object is alive.
    Velto::GameObject* destroyedLater = MakeGameObject("DestroyedLater");
    MonoObject* later = Scripting::ScriptingWrapperFor(destroyedLater);
    void* arguments[] = { later };
    CallTestScript("ObjectApiChecks", "Destroy", arguments);
    EXPECT_EQ(alive, Nullness(later));
    Frame();
    EXPECT_EQ(gone, Nullness(later));
}

TEST_F(ObjectScriptingApiTest, PrintAndTheFormattedAndContextLogsWriteTheirText)
{
    ASSERT_TRUE(MonoStarted());
    ConsoleCapture console;
    CallTestScript("ObjectApiChecks", "Prints");
    const char* lines[] = {
        "printed (1.5, 2.0)",
        "formatted 1 and (0.0, 1.0, 0.0)",
        "warned 2.5",
        "failed badly",
        "error with a context",
        "warning with a context",
        "one and one are not three",
    };
    for (const char* line : lines)
        EXPECT_TRUE(console.Contains(line)) << line << "\n" << console.Get();
    EXPECT_FALSE(console.Contains("a true condition prints nothing"));
}

TEST_F(ObjectScriptingApiTest, TransformsTurnAndMoveInTheirOwnOrTheWorldsSpace)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("pass", CallTestScriptForString("ObjectApiChecks", "Transforms"));
}

TEST_F(ObjectScriptingApiTest, LayerMasksAreMadeOfTheNamedLayers)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("pass", CallTestScriptForString("ObjectApiChecks", "LayerMasks"));
}

TEST_F(ObjectScriptingApiTest, FieldAttributesKeepTheirValues)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("pass", CallTestScriptForString("ObjectApiChecks", "Attributes"));
}
} // namespace
