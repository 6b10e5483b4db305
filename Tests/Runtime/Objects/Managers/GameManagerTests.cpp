#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
// A scene manager that may or may not be written into builds.
class TestLevelManager : public LevelGameManager
{
public:
    TestLevelManager(ClassIDType classID, bool forBuild)
        : LevelGameManager(kMemBaseObject, kCreateObjectDefault)
        , m_ClassID(classID)
        , m_ForBuild(forBuild)
    {
    }
    ClassIDType GetClassIDVirtualInternal() const override { return m_ClassID; }
    bool ShouldWriteForBuild() const override { return m_ForBuild; }

private:
    ClassIDType m_ClassID;
    bool m_ForBuild;
};

class GameManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareManagerContextForTests();
        ClearManagerContextForTests();
    }
    void TearDown() override
    {
        ClearManagerContextForTests();
        for (Object* object : m_Made)
            DestroySingleObject(object);
    }
    Object* Make(ClassIDType classID)
    {
        Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(object);
        return object;
    }
    TestLevelManager* MakeLevelManager(ClassIDType classID, bool forBuild)
    {
        TestLevelManager* manager = VELTO_NEW(TestLevelManager, kMemBaseObject)(classID, forBuild);
        Object::AllocateAndAssignInstanceID(manager);
        m_Made.push_back(manager);
        return manager;
    }
    std::vector<Object*> m_Made;
};

TEST_F(GameManagerTest, BaseClassesRegisterWithTheirPlaceInTheClassTree)
{
    struct Case
    {
        ClassIDType classID;
        ClassIDType baseID;
        bool isAbstract;
    };
    const Case cases[] = {
        { kClassIDEditorExtension, kClassIDObject, false },
        { kClassIDNamedObject, kClassIDEditorExtension, true },
        { kClassIDGameManager, kClassIDObject, true },
        { kClassIDLevelGameManager, kClassIDGameManager, true },
        { kClassIDGlobalGameManager, kClassIDGameManager, true },
        { kClassIDTagManager, kClassIDGlobalGameManager, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.classID);
        const Object::RTTI* record = Object::ClassIDToRTTI(c.classID);
        ASSERT_NE(nullptr, record);
        ASSERT_NE(nullptr, record->base);
        EXPECT_EQ(c.baseID, record->base->classID);
        EXPECT_EQ(c.isAbstract, record->isAbstract);
        EXPECT_TRUE(Object::IsDerivedFromClassID(c.classID, kClassIDObject));
    }
    EXPECT_TRUE(Object::IsDerivedFromClassID(kClassIDTagManager, kClassIDGameManager));
    EXPECT_FALSE(Object::IsDerivedFromClassID(kClassIDTagManager, kClassIDLevelGameManager));
    EXPECT_EQ(nullptr, Object::Produce(kClassIDGlobalGameManager, 0, kMemBaseObject, kCreateObjectDefault));

    // Named assets and scene objects are made 16-byte aligned.
    Object* extension = Make(kClassIDEditorExtension);
    ASSERT_NE(nullptr, extension);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(extension) % 16);
    EXPECT_EQ(kClassIDEditorExtension, extension->GetClassID());
}

TEST_F(GameManagerTest, ManagersAreNamedByTheirClass)
{
    Object* tags = Make(kClassIDTagManager);
    tags->SetName("Renamed");
    EXPECT_EQ(std::string("TagManager"), tags->GetName());
    TestLevelManager* scene = MakeLevelManager(kClassIDRenderSettings, true);
    scene->SetName("Renamed");
    EXPECT_EQ(std::string("RenderSettings"), scene->GetName());
}

TEST_F(GameManagerTest, DestroyingAManagerEmptiesEverySlotHoldingIt)
{
    Object* tags = Make(kClassIDTagManager);
    Object* other = Make(kClassIDTagManager);
    SetManagerPtrInContext(kTagManager, tags);
    SetManagerPtrInContext(kAudioManager, tags);
    SetManagerPtrInContext(kTimeManager, other);
    m_Made.erase(m_Made.begin());
    DestroySingleObject(tags);
    EXPECT_EQ(nullptr, GetManagerFromContext(kTagManager));
    EXPECT_EQ(nullptr, GetManagerFromContext(kAudioManager));
    EXPECT_EQ(other, GetManagerFromContext(kTimeManager));
}

TEST_F(GameManagerTest, CollectLevelGameManagersWalksTheSlotsInOrder)
{
    TestLevelManager* lightmaps = MakeLevelManager(kClassIDLightmapSettings, true);
    TestLevelManager* render = MakeLevelManager(kClassIDRenderSettings, false);
    TestLevelManager* scene = MakeLevelManager(kClassIDSceneSettings, true);
    SetManagerPtrInContext(kLightmapSettings, lightmaps);
    SetManagerPtrInContext(kRenderSettings, render);
    SetManagerPtrInContext(kSceneSettings, scene);
    SetManagerPtrInContext(kTagManager, Make(kClassIDTagManager));

    dynamic_array<int> all;
    all.push_back(7);
    CollectLevelGameManagers(all, false);
    ASSERT_EQ(4u, all.size());
    EXPECT_EQ(7, all[0]);
    EXPECT_EQ(scene->GetInstanceID(), all[1]);
    EXPECT_EQ(render->GetInstanceID(), all[2]);
    EXPECT_EQ(lightmaps->GetInstanceID(), all[3]);

    dynamic_array<int> forBuild;
    CollectLevelGameManagers(forBuild, true);
    ASSERT_EQ(2u, forBuild.size());
    EXPECT_EQ(scene->GetInstanceID(), forBuild[0]);
    EXPECT_EQ(lightmaps->GetInstanceID(), forBuild[1]);
}
} // namespace
