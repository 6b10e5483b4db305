#include "Runtime/Objects/SceneGraph/GameObject.h"

#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Runtime/Objects/ComponentTestSupport.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"

#include <gtest/gtest.h>

using namespace Velto;

namespace
{
class GameObjectTransferTest : public GameObjectTest
{
protected:
    // Writes the source, then reads it into the target through the safe reader, with the stored
    // type tree claiming the given layout version.
    void SafeRead(GameObject& source, int storedVersion, GameObject& target)
    {
        EnsureSerializationStatics();
        TypeTree tree;
        GenerateTypeTree(source, &tree);
        tree.Nodes()[0].m_Version = static_cast<int16_t>(storedVersion);
        dynamic_array<uint8_t> bytes;
        ASSERT_TRUE(WriteObjectToVector(source, &bytes));
        MemoryCacheReader memory(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), 0, kMemDefault);
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        target.VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
        EXPECT_FALSE(reader.GetCachedReader().IsOutOfBounds());
    }
};
} // namespace

TEST_F(GameObjectTransferTest, SafeReadKeepsFieldsAndTurnsOldStoredObjectsOn)
{
    struct Case
    {
        int version;
        bool persistent;
        bool expectedActive;
    };
    const Case cases[] = { { 4, true, false }, { 3, true, true }, { 3, false, false } };
    for (const Case& c : cases)
    {
        GameObject& source = Make("stored");
        AddComponent(source, kClassIDMeshFilter);
        source.SetLayer(6);
        source.SetTag(2);
        source.SetSelfActive(false);
        GameObject& target = Make("target");
        target.SetSelfActive(false);
        target.SetIsPersistent(c.persistent);
        SafeRead(source, c.version, target);
        target.SetIsPersistent(false);

        EXPECT_STREQ("stored", target.GetName());
        EXPECT_EQ(6u, target.GetLayer());
        EXPECT_EQ(2u, target.GetTag());
        EXPECT_EQ(c.expectedActive, target.IsSelfActive()) << "version " << c.version;
        // The list names the source's components; the target must not keep it past the test.
        ASSERT_EQ(2, target.GetComponentCount());
        EXPECT_EQ(source.GetComponentPtrAtIndex(1), target.GetComponentPtrAtIndex(1));
        target.GetComponentContainerInternal().clear();
    }
}

TEST_F(GameObjectTransferTest, AStoredComponentClassGivesWayToTheComponentsOwn)
{
    // A damaged list entry claims the mesh filter is a renderer: a query for renderers would hand
    // the filter out as one.
    GameObject& source = Make("stored");
    AddComponent(source, kClassIDMeshFilter);
    source.GetComponentContainerInternal()[1].first = kClassIDMeshRenderer;
    GameObject& target = Make("target");
    SafeRead(source, 4, target);
    source.GetComponentContainerInternal()[1].first = kClassIDMeshFilter;

    ASSERT_EQ(2, target.GetComponentCount());
    EXPECT_EQ(kClassIDMeshFilter, target.GetComponentClassIDAtIndex(1));
    EXPECT_EQ(nullptr, target.QueryComponentImplementation(kClassIDRenderer));
    EXPECT_EQ(source.GetComponentPtrAtIndex(1), target.QueryComponentImplementation(kClassIDMeshFilter));
    target.GetComponentContainerInternal().clear();
}
