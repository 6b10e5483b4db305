#include "Runtime/Core/Misc/UserAuthorizationManager.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Makes the dialog from stand-in objects and records what was made and removed.
class FakeDialogFactory : public UserAuthorizationDialogFactory
{
public:
    bool CreateDialog(int& gameObjectInstanceID, int& scriptInstanceID) override
    {
        Object* gameObject = ProduceTableObject(kClassIDGameObject);
        Object* script = ProduceTableObject(kClassIDMonoBehaviour);
        gameObject->SetHideFlags(1);
        m_Created.push_back(gameObject->GetInstanceID());
        m_Scripts.push_back(script->GetInstanceID());
        gameObjectInstanceID = gameObject->GetInstanceID();
        scriptInstanceID = script->GetInstanceID();
        return true;
    }
    Object* ResolveDialogScript(int scriptInstanceID) override { return Object::IDToPointer(scriptInstanceID); }
    void DestroyDialog(int gameObjectInstanceID) override
    {
        m_Destroyed.push_back(gameObjectInstanceID);
        DestroySingleObject(Object::IDToPointer(gameObjectInstanceID));
        // The script goes with its game object.
        for (int script : m_Scripts)
            if (Object* object = Object::IDToPointer(script))
                DestroySingleObject(object);
    }

    std::vector<int> m_Created;
    std::vector<int> m_Scripts;
    std::vector<int> m_Destroyed;
};

int s_CoroutinesResumed = 0;
void CountResumedCoroutine(AsyncOperation&)
{
    ++s_CoroutinesResumed;
}

class UserAuthorizationManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterClassTableForTests();
        SetUserAuthorizationDialogFactory(&m_Factory);
        AsyncOperation::SetCoroutineInvoker(&CountResumedCoroutine);
        s_CoroutinesResumed = 0;
        Manager().Reset();
    }
    void TearDown() override
    {
        for (AsyncOperation* operation : m_Operations)
            operation->Release();
        Manager().Reset();
        Manager().GetAuthorizationDialog();
        SetUserAuthorizationDialogFactory(nullptr);
        AsyncOperation::SetCoroutineInvoker(nullptr);
    }
    static UserAuthorizationManager& Manager() { return GetUserAuthorizationManager(); }
    AsyncOperation* Request(int modes)
    {
        AsyncOperation* operation = Manager().RequestUserAuthorization(modes);
        m_Operations.push_back(operation);
        return operation;
    }
    int DialogScriptID()
    {
        Object* script = Manager().GetAuthorizationDialog();
        return script != nullptr ? script->GetInstanceID() : 0;
    }

    FakeDialogFactory m_Factory;
    std::vector<AsyncOperation*> m_Operations;
};

TEST_F(UserAuthorizationManagerTest, GrantedModesCompleteAtOnceWithoutADialog)
{
    for (int modes : { 1, 2, 3 })
    {
        AsyncOperation* operation = Request(modes);
        EXPECT_TRUE(operation->IsDone()) << modes;
        EXPECT_EQ(0.0f, operation->GetProgress());
        EXPECT_EQ(1, operation->GetRefCount()) << "only the caller holds a done operation";
    }
    EXPECT_EQ(0, Manager().GetAuthorizationRequestMode());
    EXPECT_EQ(nullptr, Manager().GetAuthorizationDialog());
    EXPECT_TRUE(m_Factory.m_Created.empty());
}

TEST_F(UserAuthorizationManagerTest, AModeThatMustAskStaysPendingAndShowsOneDialog)
{
    AsyncOperation* operation = Request(4 | kUserAuthorizationWebCam);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(2, operation->GetRefCount()) << "the caller and the manager";
    EXPECT_EQ(5, Manager().GetAuthorizationRequestMode());

    Object* script = Manager().GetAuthorizationDialog();
    ASSERT_NE(nullptr, script);
    EXPECT_EQ(kClassIDMonoBehaviour, script->GetClassID());
    EXPECT_EQ(script, Manager().GetAuthorizationDialog());
    ASSERT_EQ(1u, m_Factory.m_Created.size());
    EXPECT_EQ(1, Object::IDToPointer(m_Factory.m_Created[0])->GetHideFlags());
}

TEST_F(UserAuthorizationManagerTest, ASecondRequestIsRefusedAndTheFirstStaysPending)
{
    AsyncOperation* first = Request(4);
    ConsoleCapture console;
    AsyncOperation* second = Request(8);

    EXPECT_NE(std::string::npos, console.Get().find("A RequestUserAuthorization is already pending."));
    EXPECT_TRUE(second->IsDone());
    EXPECT_FALSE(first->IsDone());
    EXPECT_EQ(4, Manager().GetAuthorizationRequestMode());
}

TEST_F(UserAuthorizationManagerTest, TheDialogsReplyCompletesTheRequest)
{
    struct Case
    {
        bool granted;
        int expectedGranted;
    };
    const Case cases[] = { { true, 3 | 4 }, { false, 3 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.granted);
        Manager().Reset();
        s_CoroutinesResumed = 0;
        AsyncOperation* operation = Request(4);
        const int dialog = DialogScriptID();

        EXPECT_TRUE(Manager().ReplyToUserAuthorizationRequest(c.granted, false, dialog));

        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(1, operation->GetRefCount()) << "the manager let go of it";
        EXPECT_EQ(1, s_CoroutinesResumed);
        EXPECT_EQ(c.expectedGranted, Manager().GetGrantedModes());
        EXPECT_EQ(c.granted, Manager().HasUserAuthorization(4));
        // The next GUI pass removes the dialog.
        EXPECT_EQ(nullptr, Manager().GetAuthorizationDialog());
        EXPECT_EQ(m_Factory.m_Created.back(), m_Factory.m_Destroyed.back());
        EXPECT_EQ(nullptr, Object::IDToPointer(dialog));
    }
}

TEST_F(UserAuthorizationManagerTest, RepliesFromAnythingButThePendingDialogChangeNothing)
{
    // A script that asks for a permission and answers its own request, with or without a dialog
    // on screen, with a made-up or foreign id, or with no request pending at all.
    AsyncOperation* operation = Request(4);
    EXPECT_FALSE(Manager().ReplyToUserAuthorizationRequest(true, false, 0)) << "before any dialog exists";
    const int dialog = DialogScriptID();
    Object* intruder = ProduceTableObject(kClassIDMonoBehaviour);
    ConsoleCapture console;
    EXPECT_FALSE(Manager().ReplyToUserAuthorizationRequest(true, false, 0));
    EXPECT_FALSE(Manager().ReplyToUserAuthorizationRequest(true, false, intruder->GetInstanceID()));
    EXPECT_FALSE(Manager().ReplyToUserAuthorizationRequest(true, false, m_Factory.m_Created[0]));

    EXPECT_NE(std::string::npos, console.Get().find("only the authorization dialog can answer"));
    EXPECT_FALSE(operation->IsDone());
    EXPECT_FALSE(Manager().HasUserAuthorization(4));
    EXPECT_EQ(0, s_CoroutinesResumed);

    EXPECT_TRUE(Manager().ReplyToUserAuthorizationRequest(false, false, dialog));
    EXPECT_FALSE(Manager().ReplyToUserAuthorizationRequest(true, false, dialog)) << "no request pending any more";
    EXPECT_EQ(3, Manager().GetGrantedModes());
    DestroySingleObject(intruder);
}

TEST_F(UserAuthorizationManagerTest, AVanishedDialogIsMadeAgain)
{
    Request(4);
    Object* first = Manager().GetAuthorizationDialog();
    ASSERT_NE(nullptr, first);
    DestroySingleObject(first);

    Object* second = Manager().GetAuthorizationDialog();
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(2u, m_Factory.m_Created.size());
    EXPECT_TRUE(Manager().ReplyToUserAuthorizationRequest(true, false, second->GetInstanceID()));
}

TEST_F(UserAuthorizationManagerTest, ResetForgetsGrantsAndThePendingRequest)
{
    AsyncOperation* operation = Request(4);
    const int dialog = DialogScriptID();
    Manager().ReplyToUserAuthorizationRequest(true, false, dialog);
    Request(8);

    Manager().Reset();

    EXPECT_EQ(3, Manager().GetGrantedModes());
    EXPECT_EQ(0, Manager().GetAuthorizationRequestMode());
    EXPECT_TRUE(operation->IsDone());
    EXPECT_TRUE(m_Operations.back()->IsDone());
    EXPECT_EQ(1, m_Operations.back()->GetRefCount());
}
} // namespace
