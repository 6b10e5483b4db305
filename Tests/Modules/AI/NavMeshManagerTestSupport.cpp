#include "Tests/Modules/AI/NavMeshManagerTestSupport.h"

#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

void NavMeshManagerTest::SetUp()
{
    PrepareManagerContextForTests();
    m_SavedSlots = gPlayerLoopCallbacks;
    m_HadManager = GetNavMeshManagerPtr() != nullptr;
    CleanupNavMeshManager();
    InitializeNavMeshManager();
}

void NavMeshManagerTest::TearDown()
{
    for (NavMeshData* data : m_Data)
        DestroySingleObject(data);
    m_Data.clear();
    CleanupNavMeshManager();
    if (m_HadManager)
        InitializeNavMeshManager();
    gPlayerLoopCallbacks = m_SavedSlots;
}

NavMeshData& NavMeshManagerTest::MakeData(
    const std::vector<NavMeshFixtures::Tile>& tiles, const NavMeshFixtures::AgentParams& agent)
{
    NavMeshData* data = static_cast<NavMeshData*>(ProduceTableObject(kClassIDNavMeshData));
    NavMeshFixtures::FillNavMeshData(*data, tiles, agent);
    m_Data.push_back(data);
    return *data;
}
