#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Player/WebScripting.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
struct Delivered
{
    std::string object;
    std::string method;
    VariantValue argument;
};

// Stands in for the scripts: answers whether the object has the method, and records each call.
class RecordingReceiver : public WebMessageReceiver
{
public:
    bool SendMessage(Velto::GameObject& object, const char* methodName, const VariantValue& argument) override
    {
        if (methodName != receiverMethod)
            return false;
        delivered.push_back(Delivered { object.GetName(), methodName, argument });
        if (sendFromInside)
        {
            sendFromInside = false;
            VeltoSendMessage("Canvas/Panel", "OnMsg", "from inside");
        }
        return true;
    }

    std::string receiverMethod = "OnMsg";
    bool sendFromInside = false;
    std::vector<Delivered> delivered;
};

// Canvas (root) / Panel, both active, with the receiver installed.
class WebScriptingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Canvas = m_Factory.Make("Canvas");
        m_Panel = m_Factory.Make("Panel", m_Canvas.transform);
        m_Hidden = m_Factory.Make("Hidden");
        m_Canvas.gameObject->SetActiveRecursivelyDeprecated(true);
        SetWebMessageReceiver(&m_Receiver);
    }
    void TearDown() override
    {
        SetWebMessageReceiver(nullptr);
        WebScripting::Destroy();
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const Delivered& d : m_Receiver.delivered)
            texts.push_back(d.argument.stringValue.c_str());
        return texts;
    }

    SceneNodeFactory m_Factory;
    TestSceneNode m_Canvas, m_Panel, m_Hidden;
    RecordingReceiver m_Receiver;
};

TEST_F(WebScriptingTest, MessagesArriveInOrderInOnePassAsStringsAndTheQueueEmpties)
{
    VeltoSendMessage("Canvas/Panel", "OnMsg", "hi");
    VeltoSendMessage("Canvas/Panel", "OnMsg", "there");
    VeltoSendMessage("Canvas/Panel", "OnMsg", "");
    EXPECT_EQ(3, WebScripting::Get().GetQueuedMessageCount());
    ConsoleCapture console;
    WebScripting::Get().ProcessSendMessages();
    EXPECT_TRUE(console.Logged(kNothingLogged));
    EXPECT_EQ((std::vector<std::string> { "hi", "there", "" }), Texts());
    ASSERT_EQ(3u, m_Receiver.delivered.size());
    for (const Delivered& d : m_Receiver.delivered)
    {
        EXPECT_EQ("Panel", d.object);
        EXPECT_EQ(VariantValue::kString, d.argument.type);
        EXPECT_EQ(-1, d.argument.intValue);
        EXPECT_EQ(-1.0f, d.argument.floatValue);
    }
    // An empty text is a present, empty string, not an absent one.
    EXPECT_TRUE(m_Receiver.delivered[2].argument.stringValue.IsPresent());
    EXPECT_EQ(0, WebScripting::Get().GetQueuedMessageCount());
    WebScripting::Get().ProcessSendMessages();
    EXPECT_EQ(3u, m_Receiver.delivered.size());
}

TEST_F(WebScriptingTest, MissingObjectsAndReceiversPrintTheirLineAndTheMessageIsDropped)
{
    struct Case
    {
        const char* object;
        const char* method;
        const char* line;
    };
    const Case cases[] = {
        { "Canvas/Nothing", "OnMsg", "SendMessage: object Canvas/Nothing not found!\n" },
        // Inactive objects are not found.
        { "Hidden", "OnMsg", "SendMessage: object Hidden not found!\n" },
        { nullptr, "OnMsg", "SendMessage: object  not found!\n" },
        { "Canvas/Panel", "OnOther",
            "SendMessage: object Canvas/Panel does not have receiver for function OnOther!\n" },
        { "Canvas", nullptr, "SendMessage: object Canvas does not have receiver for function !\n" },
    };
    for (const Case& c : cases)
    {
        VeltoSendMessage(c.object, c.method, "x");
        ConsoleCapture console;
        WebScripting::Get().ProcessSendMessages();
        EXPECT_EQ(c.line, console.Get()) << (c.object ? c.object : "(null)");
        EXPECT_EQ(0, WebScripting::Get().GetQueuedMessageCount());
    }
    EXPECT_TRUE(m_Receiver.delivered.empty());

    // Without an installed receiver no object has one.
    SetWebMessageReceiver(nullptr);
    VeltoSendMessage("Canvas/Panel", "OnMsg", "x");
    ConsoleCapture console;
    WebScripting::Get().ProcessSendMessages();
    EXPECT_TRUE(console.Contains("does not have receiver for function OnMsg"));
}

TEST_F(WebScriptingTest, AMessageSentDuringDeliveryWaitsForTheNextPass)
{
    m_Receiver.sendFromInside = true;
    VeltoSendMessage("Canvas/Panel", "OnMsg", "first");
    WebScripting::Get().ProcessSendMessages();
    EXPECT_EQ((std::vector<std::string> { "first" }), Texts());
    EXPECT_EQ(1, WebScripting::Get().GetQueuedMessageCount());
    WebScripting::Get().ProcessSendMessages();
    EXPECT_EQ((std::vector<std::string> { "first", "from inside" }), Texts());
}

TEST_F(WebScriptingTest, SendersOnOtherThreadsLoseNothingAndKeepTheirOwnOrder)
{
    const int kThreads = 4;
    const int kEach = 200;
    std::vector<std::thread> senders;
    for (int thread = 0; thread < kThreads; ++thread)
        senders.emplace_back(
            [thread]
            {
                for (int i = 0; i < kEach; ++i)
                    VeltoSendMessage(
                        "Canvas/Panel", "OnMsg", (std::to_string(thread) + ":" + std::to_string(i)).c_str());
            });
    // Delivery runs while the senders send.
    for (int pass = 0; pass < 50; ++pass)
        WebScripting::Get().ProcessSendMessages();
    for (std::thread& sender : senders)
        sender.join();
    WebScripting::Get().ProcessSendMessages();

    std::vector<int> next(kThreads, 0);
    for (const std::string& text : Texts())
    {
        const size_t colon = text.find(':');
        const int thread = std::stoi(text.substr(0, colon));
        const int index = std::stoi(text.substr(colon + 1));
        EXPECT_EQ(next[thread], index) << text;
        next[thread] = index + 1;
    }
    for (int thread = 0; thread < kThreads; ++thread)
        EXPECT_EQ(kEach, next[thread]) << thread;
}

TEST(WebScriptingExternalCalls, FetchCutsToTheBufferAndEmptiesTheText)
{
    WebScripting& web = WebScripting::Get();
    web.ExternalCall("alpha");
    web.ExternalCall("beta");
    EXPECT_EQ(9, web.ExternalCallsLength());
    char buffer[5];
    web.FetchExternalCalls(0, buffer);
    EXPECT_EQ(9, web.ExternalCallsLength());
    web.FetchExternalCalls(static_cast<int>(sizeof(buffer)), buffer);
    EXPECT_STREQ("alph", buffer);
    EXPECT_EQ(0, web.ExternalCallsLength());
    web.ExternalCall("gamma");
    web.ClearExternalCalls();
    EXPECT_EQ(0, web.ExternalCallsLength());
    WebScripting::Destroy();
}
} // namespace
