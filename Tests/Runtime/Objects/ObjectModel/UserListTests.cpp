#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/UserList.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace
{
// Every list entry must be mirrored by its partner, whichever kind it is.
void ExpectLinksConsistent(const UserList& list)
{
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const UserListBase::Entry back = list.GetEntryInOther(i);
        EXPECT_EQ(&list, back.other) << "entry " << i;
        EXPECT_EQ(i, back.indexInOther) << "entry " << i;
    }
}

TEST(UserList, RemovingTheFirstOfThreeMovesTheLastIntoItsSlot)
{
    UserList asset(nullptr);
    UserList first(nullptr), second(nullptr);
    UserListNode third(nullptr);
    asset.AddUser(first);
    asset.AddUser(second);
    asset.AddUser(third);

    asset.RemoveIndex(0);
    // The caller of RemoveIndex unlinks the removed partner itself; here we only drop our side.
    first.RemoveIndex(0);

    ASSERT_EQ(2, asset.GetSize());
    EXPECT_EQ(&third, asset.GetEntry(0).other);
    EXPECT_EQ(0, third.GetIndex());
    EXPECT_EQ(&second, asset.GetEntry(1).other);
    EXPECT_EQ(1, second.GetEntry(0).indexInOther);
    ExpectLinksConsistent(asset);
    EXPECT_EQ(0, first.GetSize());
}

TEST(UserList, ListToListLinksAreMirroredAndSurviveRemovalOnEitherSide)
{
    UserList a(nullptr), b(nullptr), c(nullptr);
    a.AddUser(b);
    a.AddUser(c);
    b.AddUser(c);
    ExpectLinksConsistent(a);
    ExpectLinksConsistent(b);
    ExpectLinksConsistent(c);

    b.Clear();
    EXPECT_EQ(0, b.GetSize());
    ASSERT_EQ(1, a.GetSize());
    EXPECT_EQ(&c, a.GetEntry(0).other);
    ASSERT_EQ(1, c.GetSize());
    EXPECT_EQ(&a, c.GetEntry(0).other);
    ExpectLinksConsistent(a);
    ExpectLinksConsistent(c);
}

TEST(UserList, NodesMoveBetweenListsAndClearingUnlinksThem)
{
    UserList oldList(nullptr), newList(nullptr), bystander(nullptr);
    UserListNode node(nullptr), other(nullptr);
    oldList.AddUser(node);
    oldList.AddUser(other);
    oldList.AddUser(bystander);

    // Adding to another list leaves the first one.
    newList.AddUser(node);
    EXPECT_EQ(&newList, node.GetList());
    EXPECT_EQ(2, oldList.GetSize());
    ExpectLinksConsistent(oldList);

    oldList.Clear();
    EXPECT_FALSE(other.IsConnected());
    EXPECT_EQ(-1, other.GetIndex());
    EXPECT_EQ(0, bystander.GetSize());
    // The node in the other list is untouched.
    EXPECT_EQ(&newList, node.GetList());
    EXPECT_EQ(0, node.GetIndex());

    node.Clear();
    EXPECT_FALSE(node.IsConnected());
    EXPECT_EQ(0, newList.GetSize());
}

TEST(UserList, DestroyingEitherEndUnlinksTheOther)
{
    UserList list(nullptr);
    {
        UserListNode temporary(nullptr);
        list.AddUser(temporary);
    }
    EXPECT_EQ(0, list.GetSize());

    UserListNode survivor(nullptr);
    {
        UserList temporary(nullptr);
        temporary.AddUser(survivor);
    }
    EXPECT_FALSE(survivor.IsConnected());
}

// Users that receive a message may unlink themselves (or a neighbour) while the list is walked.
class UserListMessageTest : public testing::Test
{
protected:
    static void Receive(void* receiver, int, MessageData&)
    {
        Object* owner = static_cast<Object*>(receiver);
        s_Received.push_back(owner);
        auto action = s_OnReceive.find(owner);
        if (action != s_OnReceive.end())
            action->second();
    }

    void SetUp() override
    {
        RegisterClassTableForTests();
        s_Received.clear();
        s_OnReceive.clear();
        Velto::GameObject::InitializeMessageIdentifiers();
        Velto::GameObject::RegisterMessageHandler(kClassID, kDidModifyValidity, &Receive, 0);
        Velto::GameObject::InitializeMessageHandlers();
        for (int i = 0; i < 4; ++i)
            m_Owners.push_back(ProduceTableObject(kClassID));
    }
    void TearDown() override
    {
        Velto::GameObject::CleanupMessageHandlers();
        for (Object* owner : m_Owners)
            DestroySingleObject(owner);
    }

    static const int kClassID = kClassIDAnimationClip; // a stand-in class of the table
    static std::vector<Object*> s_Received;
    static std::map<Object*, std::function<void()>> s_OnReceive;
    std::vector<Object*> m_Owners;
};
std::vector<Object*> UserListMessageTest::s_Received;
std::map<Object*, std::function<void()>> UserListMessageTest::s_OnReceive;

TEST_F(UserListMessageTest, EveryUserIsMessagedOnceLastFirst)
{
    UserList asset(m_Owners[0]);
    UserList a(m_Owners[1]), b(m_Owners[2]);
    UserListNode c(m_Owners[3]);
    asset.AddUser(a);
    asset.AddUser(b);
    asset.AddUser(c);

    asset.SendMessage(kDidModifyValidity);

    EXPECT_EQ((std::vector<Object*> { m_Owners[3], m_Owners[2], m_Owners[1] }), s_Received);
}

TEST_F(UserListMessageTest, UsersLeavingDuringDeliveryAreNeitherSkippedNorMessagedTwice)
{
    struct Case
    {
        const char* name;
        int leavingUser; // 0, 1 or 2: which of the three users leaves when messaged
    };
    const Case cases[] = { { "last leaves", 2 }, { "middle leaves", 1 }, { "first leaves", 0 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_Received.clear();
        s_OnReceive.clear();
        UserList asset(m_Owners[0]);
        UserListNode users[3] = { UserListNode(m_Owners[1]), UserListNode(m_Owners[2]), UserListNode(m_Owners[3]) };
        for (UserListNode& user : users)
            asset.AddUser(user);
        UserListNode& leaving = users[c.leavingUser];
        s_OnReceive[leaving.GetOwner()] = [&leaving] { leaving.Clear(); };

        asset.SendMessage(kDidModifyValidity);

        std::vector<Object*> expected { m_Owners[3], m_Owners[2], m_Owners[1] };
        EXPECT_EQ(expected, s_Received);
        EXPECT_EQ(2, asset.GetSize());
        ExpectLinksConsistent(asset);
    }
}
} // namespace
