#pragma once

#include "Modules/AI/NavMeshData.h"
#include "Modules/AI/NavMeshManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Tools/DataWriter/NavMeshFixtures.h"

#include <gtest/gtest.h>

#include <vector>

// A navigation manager of the test's own, in place of any the process had, with the data assets
// the test makes destroyed before it goes.
class NavMeshManagerTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    NavMeshData& MakeData(
        const std::vector<NavMeshFixtures::Tile>& tiles, const NavMeshFixtures::AgentParams& agent = {});
    NavMeshManager& Manager() { return GetNavMeshManager(); }

    std::vector<NavMeshData*> m_Data;

private:
    PlayerLoopCallbacks m_SavedSlots;
    bool m_HadManager = false;
};
