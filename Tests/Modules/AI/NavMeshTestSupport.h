#pragma once

#include "Modules/AI/NavMesh/NavMesh.h"
#include "Tools/DataWriter/NavMeshFixtures.h"

#include <memory>
#include <vector>

// A mesh the test owns, with the blobs it was given kept alive beside it.
struct NavMeshTestMesh
{
    NavMeshTestMesh(float tileSize = 10.0f, float cellSize = 0.25f)
    {
        dtNavMeshParams params = { tileSize, 2.0f, 0.5f, 0.75f, cellSize };
        mesh.init(params);
    }
    dtStatus Add(const NavMeshFixtures::Tile& tile, int layer = 0, dtRef* ref = nullptr)
    {
        blobs.push_back(std::make_unique<std::vector<uint8_t>>(NavMeshFixtures::WriteTile(tile)));
        std::vector<uint8_t>& blob = *blobs.back();
        return mesh.addTile(blob.data(), int(blob.size()), 0, layer, ref);
    }
    // Number of links of a polygon, and of those the ones leaving its tile.
    int LinkCount(dtRef ref, bool externalOnly = false) const
    {
        int count = 0;
        for (const dtLink* link = mesh.getFirstLink(ref); link; link = mesh.getNextLink(link))
            count += !externalOnly || link->side != kNoSide;
        return count;
    }

    dtNavMesh mesh;
    std::vector<std::unique_ptr<std::vector<uint8_t>>> blobs;
};
