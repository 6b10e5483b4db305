#include "Runtime/Core/Threads/AtomicList.h"

#include <gtest/gtest.h>

TEST(AtomicList, AddTouchResetAndClearFollowTheTag)
{
    AtomicList list;
    list.Init();
    EXPECT_EQ(nullptr, list.Peek());
    EXPECT_EQ(0u, list.Tag());

    AtomicNode a = {}, b = {}, c = {};
    a._next = &b;
    EXPECT_TRUE(list.Add(&a, &b, 0));
    EXPECT_TRUE(list.Add(&c, &c, 0));
    EXPECT_EQ(&c, list.Peek());
    EXPECT_EQ(&a, c.Next());
    EXPECT_EQ(nullptr, b.Next());

    EXPECT_EQ(&c, list.Touch(5));
    EXPECT_EQ(nullptr, list.Peek());
    EXPECT_EQ(5u, list.Tag());

    list.Reset(&b, 7);
    unsigned int tag = 0;
    EXPECT_EQ(&b, list.Load(tag));
    EXPECT_EQ(7u, tag);
    EXPECT_EQ(nullptr, list.Clear(&b, 6)) << "a stale tag changes nothing";
    EXPECT_EQ(nullptr, list.Clear(&a, 7)) << "another head changes nothing";
    EXPECT_EQ(&b, list.Peek());
    EXPECT_EQ(&b, list.Clear(&b, 7));
    EXPECT_EQ(nullptr, list.Peek());
    EXPECT_EQ(8u, list.Tag());
    AtomicList::Relax();
}
