#include "Runtime/Objects/SceneGraph/TransformPath.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace Velto;

namespace
{
// world
//   A (first)          A (second)
//     C                  B
//                          D
class TransformPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_World = m_Factory.Make("world");
        m_FirstA = m_Factory.Make("A", m_World.transform);
        m_C = m_Factory.Make("C", m_FirstA.transform);
        m_SecondA = m_Factory.Make("A", m_World.transform);
        m_B = m_Factory.Make("B", m_SecondA.transform);
        m_D = m_Factory.Make("D", m_B.transform);
    }
    SceneNodeFactory m_Factory;
    TestSceneNode m_World, m_FirstA, m_C, m_SecondA, m_B, m_D;
};
} // namespace

TEST_F(TransformPathTest, RelativePaths)
{
    struct Case
    {
        const char* path;
        Transform* expected;
    };
    const Case cases[] = {
        { "A/B", m_B.transform }, // the first A has no B: the second is tried
        { "A/B/D", m_D.transform },
        { "A", m_FirstA.transform },
        { "", m_World.transform },
        { "A/X", nullptr },
        { "..", nullptr },
        { "../A", nullptr },
        { "..A", nullptr },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FindRelativeTransformWithPath(*m_World.transform, c.path, false)) << c.path;

    EXPECT_EQ(m_SecondA.transform, FindRelativeTransformWithPath(*m_B.transform, "..", false));
    EXPECT_EQ(m_C.transform, FindRelativeTransformWithPath(*m_B.transform, "../../A/C", false));
    // Inactive children are skipped when asked.
    EXPECT_EQ(nullptr, FindRelativeTransformWithPath(*m_World.transform, "A", true));
}

TEST_F(TransformPathTest, ActivePathsStartAtActiveGameObjects)
{
    m_World.gameObject->SetActiveRecursivelyDeprecated(true);
    EXPECT_EQ(m_D.transform, FindActiveTransformWithPath("world/A/B/D"));
    EXPECT_EQ(m_D.transform, FindActiveTransformWithPath("/world/A/B/D"));
    EXPECT_EQ(m_B.transform, FindActiveTransformWithPath("B"));
    // An absolute path's first name must be a root.
    EXPECT_EQ(nullptr, FindActiveTransformWithPath("/B"));
    EXPECT_EQ(nullptr, FindActiveTransformWithPath("/"));
    EXPECT_EQ(m_C.transform, FindRelativeTransformWithPath(*m_D.transform, "/world/A/C", false));
}

TEST_F(TransformPathTest, NamesAndPaths)
{
    EXPECT_EQ(m_FirstA.transform, FindTransformWithName(m_World.transform, "A"));
    EXPECT_EQ(m_D.transform, FindTransformWithName(m_World.transform, "D"));
    EXPECT_EQ(nullptr, FindTransformWithName(m_B.transform, "C"));

    EXPECT_STREQ("world/A/B/D", CalculateTransformPath(*m_D.transform, nullptr).c_str());
    EXPECT_STREQ("B/D", CalculateTransformPath(*m_D.transform, m_SecondA.transform).c_str());
    EXPECT_STREQ("", CalculateTransformPath(*m_D.transform, m_D.transform).c_str());

    std::string path;
    AppendTransformPath(path, "first");
    AppendTransformPath(path, "second");
    EXPECT_EQ("first/second", path);
}
