#include "Runtime/Core/Misc/RuntimeStatic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
struct Counted
{
    static int s_Constructed;
    static int s_Destroyed;
    int value = 42;
    Counted() { ++s_Constructed; }
    ~Counted() { ++s_Destroyed; }
};
int Counted::s_Constructed = 0;
int Counted::s_Destroyed = 0;

class RuntimeStaticTest : public testing::Test
{
protected:
    void SetUp() override { Counted::s_Constructed = Counted::s_Destroyed = 0; }

    std::unique_ptr<RuntimeInitializeAndCleanupRegistry> m_Registry { new RuntimeInitializeAndCleanupRegistry() };
    RuntimeStatic<Counted> m_Holder { kMemManager };
};
} // namespace

TEST_F(RuntimeStaticTest, HolderIsEmptyUntilSetup)
{
    EXPECT_FALSE(m_Holder.IsInitialized());
    EXPECT_EQ(kMemManager, m_Holder.GetLabel());
    EXPECT_EQ(16u, m_Holder.GetAlignment());
    EXPECT_STREQ("", m_Holder.GetAreaName());
}

TEST_F(RuntimeStaticTest, SchemeDecidesWhenTheObjectIsBuilt)
{
    struct Case
    {
        RuntimeStatic<Counted>::InitilizationScheme scheme;
        bool builtBySetup;
        bool builtByInitializations;
    };
    const Case cases[] = {
        { RuntimeStatic<Counted>::kInitializeImmediately, true, true },
        { RuntimeStatic<Counted>::kInitializeOnRuntimeInitialize, false, true },
        { RuntimeStatic<Counted>::kInitializeOnFirstUse, false, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "scheme " << c.scheme);
        RuntimeInitializeAndCleanupRegistry registry;
        RuntimeStatic<Counted> holder(kMemManager);
        Counted::s_Constructed = Counted::s_Destroyed = 0;

        holder.Setup("Area", "Object", c.scheme, 0, registry);
        EXPECT_EQ(c.builtBySetup, holder.IsInitialized());
        ASSERT_EQ(1, registry.GetRecordCount());
        EXPECT_EQ(c.scheme == RuntimeStatic<Counted>::kInitializeOnRuntimeInitialize,
            registry.GetRecord(0).m_Initialize != nullptr);

        registry.ExecuteInitializations();
        EXPECT_EQ(c.builtByInitializations, holder.IsInitialized());

        Counted* instance = holder.EnsureInitialized();
        ASSERT_NE(nullptr, instance);
        EXPECT_EQ(instance, holder.EnsureInitialized());
        EXPECT_EQ(42, holder->value);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(instance) % 16);
        EXPECT_EQ(1, Counted::s_Constructed);

        registry.ExecuteCleanup();
        EXPECT_FALSE(holder.IsInitialized());
        EXPECT_EQ(1, Counted::s_Destroyed);
    }
}

TEST_F(RuntimeStaticTest, StaticDestroyOfAnObjectNeverBuiltOnlyLeavesItNull)
{
    m_Holder.Setup("Area", "Object", RuntimeStatic<Counted>::kInitializeOnFirstUse, 0, *m_Registry);
    m_Registry->ExecuteCleanup();
    EXPECT_FALSE(m_Holder.IsInitialized());
    EXPECT_EQ(0, Counted::s_Destroyed);
}

TEST_F(RuntimeStaticTest, StaticDestroyThenFirstUseBuildsAFreshObject)
{
    m_Holder.Setup("Area", "Object", RuntimeStatic<Counted>::kInitializeImmediately, 0, *m_Registry);
    RuntimeStatic<Counted>::StaticDestroy(&m_Holder);
    EXPECT_FALSE(m_Holder.IsInitialized());
    m_Holder.EnsureInitialized();
    EXPECT_EQ(2, Counted::s_Constructed);
    RuntimeStatic<Counted>::StaticDestroy(&m_Holder);
    EXPECT_EQ(2, Counted::s_Destroyed);
}

TEST_F(RuntimeStaticTest, RegistersItsOrderAndItselfAsUserData)
{
    m_Holder.Setup("Area", "Object", RuntimeStatic<Counted>::kInitializeOnRuntimeInitialize, -1, *m_Registry);
    const OrderedCallback& record = m_Registry->GetRecord(0);
    EXPECT_EQ(-1, record.m_Order);
    EXPECT_EQ(&m_Holder, record.m_UserData);
    EXPECT_EQ(&RuntimeStatic<Counted>::StaticDestroy, record.m_Cleanup);
    m_Registry->ExecuteCleanup();
}

TEST_F(RuntimeStaticTest, NamesAreCutTo31CharactersAndNullIsEmpty)
{
    struct Case
    {
        const char* given;
        const char* kept;
    };
    const Case cases[] = {
        { nullptr, "" },
        { "", "" },
        { "AssetBundle", "AssetBundle" },
        { "0123456789012345678901234567890", "0123456789012345678901234567890" }, // 31: kept whole
        { "01234567890123456789012345678901", "0123456789012345678901234567890" }, // 32: cut
        { "0123456789012345678901234567890123456789", "0123456789012345678901234567890" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.given ? c.given : "(null)");
        RuntimeInitializeAndCleanupRegistry registry;
        RuntimeStatic<Counted> holder(kMemManager);
        holder.Setup(c.given, c.given, RuntimeStatic<Counted>::kInitializeOnFirstUse, 0, registry);
        EXPECT_STREQ(c.kept, holder.GetAreaName());
        EXPECT_STREQ(c.kept, holder.GetObjectName());
    }
}
