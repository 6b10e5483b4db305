#include "Modules/AI/NavMeshAreas.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/ReadThroughTypeTree.h"

#include <vector>

namespace
{
// Areas as a file stores them: any number of records.
struct StoredNavMeshAreas
{
    DECLARE_SERIALIZE(NavMeshAreas)
    std::vector<NavMeshAreas::NavMeshAreaData> areas;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(areas, "areas");
    }
};

NavMeshAreas::NavMeshAreaData Area(const char* name, float cost)
{
    NavMeshAreas::NavMeshAreaData area;
    area.name = name;
    area.cost = cost;
    return area;
}
} // namespace

class NavMeshAreasTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PrepareManagerContextForTests();
        m_Areas = static_cast<NavMeshAreas*>(ProduceTableObject(kClassIDNavMeshAreas));
        m_Areas->Reset();
    }
    void TearDown() override { DestroySingleObject(m_Areas); }

    NavMeshAreas* m_Areas = nullptr;
};

TEST_F(NavMeshAreasTest, ResetNamesTheFirstThreeAreasAndGivesTheirCosts)
{
    const char* names[] = { "Walkable", "Not Walkable", "Jump" };
    const float costs[] = { 1, 1, 2 };
    for (int area = 0; area < 3; ++area)
    {
        EXPECT_EQ(VeltoStr(names[area]), m_Areas->GetAreaName(area));
        EXPECT_EQ(costs[area], m_Areas->GetAreaCost(area));
    }
    for (int area = 3; area < kNavMeshAreaCount; ++area)
        EXPECT_EQ(1.0f, m_Areas->GetAreaCost(area));
    EXPECT_EQ(3u, m_Areas->GetAreaNames().size());
}

TEST_F(NavMeshAreasTest, NamesAnswerTheirAreaAndTheFormerDefaultNameWarns)
{
    struct Case
    {
        const char* name;
        int area;
        const char* logged;
    };
    const Case cases[] = {
        { "Jump", 2, kNothingLogged },
        { "Not Walkable", 1, kNothingLogged },
        { "jump", -1, kNothingLogged },
        { "", 3, kNothingLogged }, // the first area without a name
        { "Default", 0, "The area name 'Default' is obsolete, please use 'Walkable' instead." },
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        EXPECT_EQ(c.area, m_Areas->GetAreaFromName(c.name)) << c.name;
        EXPECT_TRUE(console.Logged(c.logged)) << c.name;
    }
}

TEST_F(NavMeshAreasTest, AreasOutOfRangeAreRefusedWithTheirError)
{
    for (int area : { 32, -1 })
    {
        ConsoleCapture console;
        m_Areas->SetAreaCost(area, 5.0f);
        EXPECT_TRUE(console.Logged("Index out of bounds")) << area;
        console.Clear();
        EXPECT_EQ(0.0f, m_Areas->GetAreaCost(area)) << area;
        EXPECT_TRUE(console.Logged("Index out of bounds")) << area;
    }
    for (int area = 0; area < kNavMeshAreaCount; ++area)
        EXPECT_EQ(area == 2 ? 2.0f : 1.0f, m_Areas->GetAreaCost(area));
    m_Areas->SetAreaCost(31, 4.0f);
    EXPECT_EQ(4.0f, m_Areas->GetAreaCost(31));
}

TEST_F(NavMeshAreasTest, StoredRecordsReplaceTheFirstAreasAndDefaultBecomesWalkable)
{
    StoredNavMeshAreas stored;
    stored.areas = { Area("Default", 3), Area("Water", 5) };
    ReadThroughTypeTree(stored, *m_Areas);
    EXPECT_EQ(VeltoStr("Walkable"), m_Areas->GetAreaName(0));
    EXPECT_EQ(3.0f, m_Areas->GetAreaCost(0));
    EXPECT_EQ(VeltoStr("Water"), m_Areas->GetAreaName(1));
    // Records the stream lacks keep their values.
    EXPECT_EQ(VeltoStr("Jump"), m_Areas->GetAreaName(2));
    EXPECT_EQ(2.0f, m_Areas->GetAreaCost(2));

    StoredNavMeshAreas tooMany;
    for (int i = 0; i < 40; ++i)
        tooMany.areas.push_back(Area("Many", float(i)));
    ReadThroughTypeTree(tooMany, *m_Areas);
    EXPECT_EQ(31.0f, m_Areas->GetAreaCost(31));
}
