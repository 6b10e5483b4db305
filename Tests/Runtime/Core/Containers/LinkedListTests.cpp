#include "Runtime/Core/Containers/LinkedList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Item;
typedef ListNode<Item> ItemNode;

struct Item
{
    explicit Item(int v)
        : value(v)
        , node(this)
    {
    }
    int value;
    ItemNode node;
};

// Walks the list forwards and checks every back link on the way, so a ring whose links
// disagree (a node still pointing at its old root, say) fails here.
std::vector<int> Values(List<ItemNode>& list)
{
    std::vector<int> values;
    ListElement* previous = nullptr;
    for (List<ItemNode>::iterator it = list.begin(); it != list.end(); ++it)
    {
        ListElement* expectedPrev = previous != nullptr ? previous : list.end().GetElement();
        EXPECT_EQ(expectedPrev, it->GetPrev());
        previous = &*it;
        values.push_back((*it)->value);
    }
    if (previous != nullptr)
    {
        EXPECT_EQ(list.end().GetElement(), previous->GetNext());
    }
    return values;
}

class ListTest : public testing::Test
{
protected:
    Item m_A { 1 }, m_B { 2 }, m_C { 3 }, m_D { 4 };
    List<ItemNode> m_List;
    List<ItemNode> m_Other;
};
} // namespace

TEST(ListElement, RemoveFromListOfAnUnlinkedElementAnswersFalseAndChangesNothing)
{
    ListElement element;
    EXPECT_FALSE(element.RemoveFromList());
    EXPECT_FALSE(element.IsInList());
    EXPECT_EQ(nullptr, element.GetPrev());
    EXPECT_EQ(nullptr, element.GetNext());
}

TEST(ListElement, InsertBeforeItselfDoesNothing)
{
    ListElement element;
    element.InsertInList(&element);
    EXPECT_FALSE(element.IsInList());
}

TEST(ListElement, CopyBelongsToNoList)
{
    Item item(1);
    List<ItemNode> list;
    list.push_back(item.node);
    ItemNode copy(item.node);
    EXPECT_FALSE(copy.IsInList());
    EXPECT_TRUE(item.node.IsInList());
}

TEST_F(ListTest, PushBackAndPushFrontOrderTheNodes)
{
    m_List.push_back(m_B.node);
    m_List.push_back(m_C.node);
    m_List.push_front(m_A.node);
    EXPECT_EQ(std::vector<int>({ 1, 2, 3 }), Values(m_List));
    EXPECT_EQ(&m_A.node, &m_List.front());
    EXPECT_EQ(&m_C.node, &m_List.back());
    EXPECT_EQ(3u, m_List.size_slow());
}

TEST_F(ListTest, PushingALinkedNodeMovesIt)
{
    m_List.push_back(m_A.node);
    m_List.push_back(m_B.node);
    m_List.push_back(m_C.node);

    m_List.push_back(m_A.node);
    EXPECT_EQ(std::vector<int>({ 2, 3, 1 }), Values(m_List));
    m_List.push_front(m_A.node);
    EXPECT_EQ(std::vector<int>({ 1, 2, 3 }), Values(m_List));
    m_List.push_front(m_A.node); // already the front
    EXPECT_EQ(std::vector<int>({ 1, 2, 3 }), Values(m_List));

    m_Other.push_back(m_B.node);
    EXPECT_EQ(std::vector<int>({ 1, 3 }), Values(m_List));
    EXPECT_EQ(std::vector<int>({ 2 }), Values(m_Other));
}

TEST_F(ListTest, RemoveFromListJoinsTheNeighbours)
{
    m_List.push_back(m_A.node);
    m_List.push_back(m_B.node);
    m_List.push_back(m_C.node);
    EXPECT_TRUE(m_B.node.RemoveFromList());
    EXPECT_FALSE(m_B.node.IsInList());
    EXPECT_EQ(std::vector<int>({ 1, 3 }), Values(m_List));

    EXPECT_TRUE(m_A.node.RemoveFromList());
    EXPECT_TRUE(m_C.node.RemoveFromList());
    EXPECT_TRUE(m_List.empty());
}

TEST_F(ListTest, InsertAndEraseAtAnIterator)
{
    m_List.push_back(m_A.node);
    m_List.push_back(m_C.node);
    List<ItemNode>::iterator position = m_List.begin();
    ++position;
    m_List.insert(position, m_B.node);
    m_List.insert(m_List.end(), m_D.node);
    EXPECT_EQ(std::vector<int>({ 1, 2, 3, 4 }), Values(m_List));

    List<ItemNode>::iterator next = m_List.erase(m_List.begin());
    EXPECT_EQ(&m_B.node, &*next);
    EXPECT_FALSE(m_A.node.IsInList());
    EXPECT_EQ(std::vector<int>({ 2, 3, 4 }), Values(m_List));
}

TEST_F(ListTest, ClearUnlinksEveryNodeAndLeavesTheListUsable)
{
    m_List.push_back(m_A.node);
    m_List.push_back(m_B.node);
    m_List.clear();
    EXPECT_TRUE(m_List.empty());
    EXPECT_FALSE(m_A.node.IsInList());
    EXPECT_EQ(nullptr, m_A.node.GetNext());
    EXPECT_FALSE(m_B.node.IsInList());

    m_List.push_back(m_C.node);
    EXPECT_EQ(std::vector<int>({ 3 }), Values(m_List));
}

TEST_F(ListTest, SwapExchangesContentsAndRepointsTheEndsAtTheirNewRoot)
{
    struct Case
    {
        int firstCount;
        int otherCount;
    };
    const Case cases[] = { { 2, 2 }, { 3, 1 }, { 2, 0 }, { 0, 2 }, { 0, 0 } };
    Item* items[] = { &m_A, &m_B, &m_C, &m_D };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.firstCount << " and " << c.otherCount << " nodes");
        m_List.clear();
        m_Other.clear();
        std::vector<int> firstValues, otherValues;
        int next = 0;
        for (int i = 0; i < c.firstCount; ++i, ++next)
        {
            m_List.push_back(items[next]->node);
            firstValues.push_back(items[next]->value);
        }
        for (int i = 0; i < c.otherCount; ++i, ++next)
        {
            m_Other.push_back(items[next]->node);
            otherValues.push_back(items[next]->value);
        }

        m_List.swap(m_Other);
        EXPECT_EQ(otherValues, Values(m_List));
        EXPECT_EQ(firstValues, Values(m_Other));
        EXPECT_EQ(c.otherCount == 0, m_List.empty());
        EXPECT_EQ(c.firstCount == 0, m_Other.empty());

        // Both lists stay fully usable: appending links at each one's own end.
        Item extra(9);
        m_List.push_back(extra.node);
        EXPECT_EQ(9, Values(m_List).back());
        m_Other.push_front(extra.node);
        EXPECT_EQ(9, Values(m_Other).front());
        extra.node.RemoveFromList();
    }
    m_List.clear();
    m_Other.clear();
}

TEST_F(ListTest, ConstIterationVisitsTheNodesInOrder)
{
    m_List.push_back(m_A.node);
    m_List.push_back(m_B.node);
    const List<ItemNode>& view = m_List;
    std::vector<int> values;
    for (const ItemNode& node : view)
        values.push_back(node.GetData()->value);
    EXPECT_EQ(std::vector<int>({ 1, 2 }), values);
    m_List.clear();
}
