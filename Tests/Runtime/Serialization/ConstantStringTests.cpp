#include "Runtime/Serialization/ConstantString.h"

#include "Tests/Runtime/Serialization/SerializationTestSupport.h"

#include <cstring>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <string>
#include <thread>
#include <vector>

class ConstantStringTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureSerializationStatics(); }
};

TEST_F(ConstantStringTest, CommonTextsAreSharedWithoutAllocation)
{
    const std::string text = "int";
    ConstantString s;
    s.assign(text.c_str(), kMemString);
    EXPECT_EQ(s.c_str(), CommonString::gLiteral_int);
    EXPECT_FALSE(s.owns_heap_text());

    s.create_empty();
    EXPECT_EQ(s.c_str(), CommonString::gLiteralEmpty);
    EXPECT_TRUE(IsCommonString(s.c_str()));

    s.cleanup();
    EXPECT_EQ(s.c_str(), nullptr);
}

TEST_F(ConstantStringTest, HeapTextIsCountedAndFreedOnce)
{
    ConstantString a;
    a.assign("Hello", kMemString);
    ASSERT_TRUE(a.owns_heap_text());
    EXPECT_STREQ(a.c_str(), "Hello");
    EXPECT_EQ(GetRefCount(a.GetHeaderForTests()), 1u);
    EXPECT_EQ(GetLabel(a.GetHeaderForTests()), kMemString);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a.c_str() - 4) % 16, 0u);
    {
        ConstantString b(a);
        EXPECT_EQ(b.c_str(), a.c_str()); // copies never copy text
        EXPECT_EQ(GetRefCount(a.GetHeaderForTests()), 2u);
        b = b; // self-assignment keeps text and count
        EXPECT_EQ(GetRefCount(a.GetHeaderForTests()), 2u);
    }
    EXPECT_EQ(GetRefCount(a.GetHeaderForTests()), 1u);
    a.assign(a.c_str(), kMemString); // assigning its own text keeps it alive
    EXPECT_STREQ(a.c_str(), "Hello");
}

TEST_F(ConstantStringTest, HeaderLabelHelpersKeepTheCount)
{
    AllocatedStringHeader header = 0x1234;
    SetLabel(header, kMemSerialization);
    EXPECT_EQ(GetRefCount(header), 0x1234u);
    EXPECT_EQ(GetLabel(header), kMemSerialization);
}

TEST_F(ConstantStringTest, ReferenceCountSaturatesInsteadOfWrapping)
{
    ConstantString original;
    original.assign("shared text", kMemString);
    std::vector<ConstantString> holders(70000);
    for (ConstantString& holder : holders)
        holder = original;
    EXPECT_EQ(GetRefCount(original.GetHeaderForTests()), static_cast<uint32_t>(kConstantStringSaturatedRefCount));
    holders.clear();
    // A saturated text is never freed: it is still readable through the first holder.
    EXPECT_STREQ(original.c_str(), "shared text");
    EXPECT_EQ(GetRefCount(original.GetHeaderForTests()), static_cast<uint32_t>(kConstantStringSaturatedRefCount));
#if defined(__SANITIZE_ADDRESS__)
    // Never freeing a saturated text is the point; it is not a leak to report.
    __lsan_ignore_object(original.c_str() - sizeof(AllocatedStringHeader));
#endif
}

TEST_F(ConstantStringTest, CopiesMayBeMadeAndReleasedOnManyThreads)
{
    ConstantString original;
    original.assign("threaded", kMemString);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&original]
            {
                for (int i = 0; i < 2000; ++i)
                {
                    ConstantString copy(original);
                    EXPECT_STREQ(copy.c_str(), "threaded");
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(GetRefCount(original.GetHeaderForTests()), 1u);
}
