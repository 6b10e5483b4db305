#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_Calls;

void TriggerHandler(void*, int, MessageData&)
{
    g_Calls.push_back("trigger");
}
void BaseTriggerHandler(void*, int, MessageData&)
{
    g_Calls.push_back("base trigger");
}
void BaseQuitHandler(void*, int, MessageData&)
{
    g_Calls.push_back("base quit");
}
void ScriptCatchAll(void*, int messageID, MessageData&)
{
    g_Calls.push_back("script " + std::to_string(messageID));
}
bool AcceptEverything(void*, int, MessageData&)
{
    return true;
}

class MessageHandlerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Calls.clear();
        m_Handler.InitializeMessageIdentifiers();
        m_Forwarders.resize(kMaxClassID);
    }
    MessageHandler m_Handler;
    MessageForwarders m_Forwarders;
};

TEST_F(MessageHandlerTest, NumbersTheMessagesInNameOrder)
{
    EXPECT_EQ(70, m_Handler.GetMessageCount());
    EXPECT_EQ(0, kForceRecreateCollider.messageID);
    EXPECT_EQ(69, kOnWillRenderObject.messageID);
    EXPECT_LT(kAnimatorIK.messageID, kAnimatorMove.messageID);
    EXPECT_EQ(-1, kDestroyedComponentNotification.messageID);
    EXPECT_EQ(-1, m_Handler.MessageNameToID("OnDestroyedComponent"));
    EXPECT_EQ(kJointBreak.messageID, m_Handler.MessageNameToID("OnJointBreak"));
    EXPECT_STREQ("OnJointBreak", m_Handler.MessageIDToName(kJointBreak.messageID));
    EXPECT_EQ(100002, m_Handler.MessageIDToParameter(kJointBreak.messageID));
    MessageIdentifier copy = m_Handler.MessageIDToMessageIdentifier(kServerInitialized.messageID);
    EXPECT_STREQ("NetworkPlayer", copy.scriptParamClassName);
    EXPECT_EQ(kServerInitialized.messageID, copy.messageID);

    for (int id = 1; id < m_Handler.GetMessageCount(); ++id)
        EXPECT_LT(std::string(m_Handler.MessageIDToName(id - 1)), std::string(m_Handler.MessageIDToName(id)));
}

TEST_F(MessageHandlerTest, HandlerExpectingTheWrongPayloadGetsNoBit)
{
    struct Case
    {
        int classID;
        int payload;
        bool bit;
    };
    const Case cases[] = {
        { kClassIDRigidbody, 100000, false },
        { kClassIDCharacterJoint, 0, true },
        { kClassIDHingeJoint, 100002, true },
    };
    for (const Case& c : cases)
        m_Forwarders[c.classID].RegisterMessageCallback(kJointBreak.messageID, &TriggerHandler, c.payload);

    ConsoleCapture console;
    m_Handler.Initialize(m_Forwarders);
    for (const Case& c : cases)
        EXPECT_EQ(c.bit, m_Handler.HasMessageCallback(c.classID, kJointBreak.messageID)) << c.classID;

    const std::string expected = "The message: OnJointBreak in the class with classID: 54 uses a parameter type that "
                                 "is different from the message's parameter type: 100000 != 100002.";
    const std::string log = console.Get();
    ASSERT_NE(std::string::npos, log.find(expected)) << log;
    EXPECT_EQ(std::string::npos, log.find("uses a parameter type", log.find(expected) + expected.size()))
        << "one error line";
}

TEST_F(MessageHandlerTest, DerivedClassesKeepTheirOwnHandlersAndInheritTheRest)
{
    MessageForwarder base;
    base.RegisterMessageCallback(kEnterTrigger.messageID, &BaseTriggerHandler, 0);
    base.RegisterMessageCallback(kPlayerQuit.messageID, &BaseQuitHandler, 0);
    MessageForwarder& derived = m_Forwarders[kClassIDBoxCollider];
    derived.RegisterMessageCallback(kEnterTrigger.messageID, &TriggerHandler, kClassIDCollider);
    derived.AddBaseMessages(base);
    m_Handler.Initialize(m_Forwarders);

    MessageData data;
    m_Handler.HandleMessage(nullptr, kClassIDBoxCollider, kEnterTrigger.messageID, data);
    m_Handler.HandleMessage(nullptr, kClassIDBoxCollider, kPlayerQuit.messageID, data);
    EXPECT_EQ(std::vector<std::string>({ "trigger", "base quit" }), g_Calls);
    EXPECT_TRUE(m_Handler.HasMessageCallback(kClassIDBoxCollider, kPlayerQuit.messageID));
    EXPECT_FALSE(m_Handler.HasMessageCallback(kClassIDBoxCollider, kSceneWasLoaded.messageID));
}

TEST_F(MessageHandlerTest, AMessageSwitchedOffForOneClassComesBackOnlyWhereAHandlerExists)
{
    m_Forwarders[kClassIDSphereCollider].RegisterMessageCallback(
        kTransformChanged.messageID, &TriggerHandler, MessageIdentifier::kIntParameter);
    m_Forwarders[kClassIDBoxCollider].RegisterMessageCallback(
        kTransformChanged.messageID, &TriggerHandler, MessageIdentifier::kIntParameter);
    // A handler of the wrong payload type stays without its bit when switched on.
    m_Forwarders[kClassIDRigidbody].RegisterMessageCallback(kTransformChanged.messageID, &TriggerHandler, 56);
    ConsoleCapture console;
    m_Handler.Initialize(m_Forwarders);

    const int message = kTransformChanged.messageID;
    m_Handler.SetMessageEnabled(kClassIDSphereCollider, message, false);
    EXPECT_FALSE(m_Handler.HasMessageCallback(kClassIDSphereCollider, message));
    EXPECT_TRUE(m_Handler.HasMessageCallback(kClassIDBoxCollider, message)) << "other classes keep theirs";
    m_Handler.SetMessageEnabled(kClassIDSphereCollider, message, true);
    EXPECT_TRUE(m_Handler.HasMessageCallback(kClassIDSphereCollider, message));

    const struct
    {
        int classID;
        int messageID;
    } neverOn[] = { { kClassIDCamera, message }, { kClassIDRigidbody, message } };
    for (const auto& c : neverOn)
    {
        m_Handler.SetMessageEnabled(c.classID, c.messageID, true);
        EXPECT_FALSE(m_Handler.HasMessageCallback(c.classID, c.messageID)) << c.classID;
    }
    // Ids outside the table change nothing.
    for (const auto& ids : { std::make_pair(-1, message), std::make_pair(m_Handler.GetClassCount(), message),
             std::make_pair(int(kClassIDSphereCollider), -1),
             std::make_pair(int(kClassIDSphereCollider), m_Handler.GetMessageCount()) })
        m_Handler.SetMessageEnabled(ids.first, ids.second, false);
    EXPECT_TRUE(m_Handler.HasMessageCallback(kClassIDSphereCollider, message));
}

TEST_F(MessageHandlerTest, CatchAllHandlerOnlyReceivesMessagesForScripts)
{
    MessageForwarder& script = m_Forwarders[kClassIDMonoBehaviour];
    script.RegisterAllMessagesCallback(&ScriptCatchAll, &AcceptEverything);
    m_Handler.Initialize(m_Forwarders);

    EXPECT_TRUE(m_Handler.HasMessageCallback(kClassIDMonoBehaviour, kSceneWasLoaded.messageID));
    EXPECT_FALSE(m_Handler.HasMessageCallback(kClassIDMonoBehaviour, kDidModifyMesh.messageID)); // option 0
    EXPECT_TRUE(m_Handler.WillHandleMessage(nullptr, kClassIDMonoBehaviour, kSceneWasLoaded.messageID));
    EXPECT_FALSE(m_Handler.WillHandleMessage(nullptr, kClassIDMonoBehaviour, kDidModifyMesh.messageID));

    MessageForwarder withoutCheck;
    withoutCheck.RegisterAllMessagesCallback(&ScriptCatchAll, nullptr);
    EXPECT_FALSE(withoutCheck.WillHandleMessage(nullptr, kSceneWasLoaded));
    EXPECT_TRUE(withoutCheck.HasMessageCallback(kSceneWasLoaded));

    MessageData data;
    data.SetData(3, MessageIdentifier::kIntParameter);
    m_Handler.HandleMessage(nullptr, kClassIDMonoBehaviour, kSceneWasLoaded.messageID, data);
    EXPECT_EQ(std::vector<std::string>({ "script " + std::to_string(kSceneWasLoaded.messageID) }), g_Calls);
    EXPECT_EQ(3, data.GetData<int>());
}

TEST(MessageIdentifier, TableHoldsTheRegisteredMessagesAndConflictsAreReported)
{
    MessageIdentifier::RegisteredMessages& registered = MessageIdentifier::GetRegisteredMessages();
    ASSERT_EQ(static_cast<size_t>(kMessageTableCount), registered.size());
    EXPECT_EQ(&kEnterTrigger, registered[0]);
    EXPECT_EQ(&kUpdateCollider2D, registered[70]);
    EXPECT_EQ(1u, MessageIdentifier::GetSortedMessages(true).size());

    MessageIdentifier conflicting("OnJointBreak", 0, 100000, "NetworkPlayer");
    registered.push_back(&conflicting);
    ConsoleCapture console;
    MessageIdentifier::SortedMessages sorted = MessageIdentifier::GetSortedMessages(false);
    registered.pop_back();
    const std::string log = console.Get();
    const std::string parameter = "There are conflicting definitions of the message: OnJointBreak. The parameter of "
                                  "one message has to be the same across all definitions of that message.";
    const size_t first = log.find(parameter);
    ASSERT_NE(std::string::npos, first);
    EXPECT_NE(std::string::npos, log.find(parameter, first + 1)) << "payload and script type both differ";
    EXPECT_NE(std::string::npos, log.find("There are conflicting options of the message: OnJointBreak"));
    EXPECT_EQ(100002, sorted.at("OnJointBreak").parameterClassId) << "the first definition stays";
}
} // namespace
