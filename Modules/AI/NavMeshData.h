#pragma once

#include "Modules/AI/NavMesh/HeightMeshData.h"
#include "Modules/AI/NavMesh/NavMesh.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cstdint>
#include <type_traits>
#include <vector>

template<bool kSwap>
class StreamedBinaryRead;

// Tile blobs are read in place by the mesh, whose records hold floats and 32-bit words.
typedef dynamic_array<uint8_t, 16> NavMeshTileBytes;

// Converts a tile blob read from a stream of the other byte order, header first, logging each step
// that fails; the blob stays as converted so far and the mesh refuses it when it is added.
void SwapNavMeshTileBlobAfterRead(NavMeshTileBytes& data);

// True for the readers that meet a stream of the other byte order.
template<class TransferFunction>
bool ReadsOtherByteOrder(const TransferFunction& transfer)
{
    return std::is_same<TransferFunction, StreamedBinaryRead<true>>::value
        || (TransferFunction::IsReading() && transfer.ConvertEndianess());
}

// One tile blob, exactly as the mesh reads it (possibly empty: skipped when loading).
struct NavMeshTileData
{
    DECLARE_SERIALIZE(NavMeshTileData)
    NavMeshTileBytes m_MeshData;

    NavMeshTileData()
        : m_MeshData(kMemAI)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MeshData, "m_MeshData");
        transfer.Align();
        if (ReadsOtherByteOrder(transfer) && !m_MeshData.empty())
            SwapNavMeshTileBlobAfterRead(m_MeshData);
    }
};

// The five bake parameters as the data stores them; the mesh takes them as they are.
struct NavMeshParams : dtNavMeshParams
{
    DECLARE_SERIALIZE(NavMeshParams)
    NavMeshParams()
        : dtNavMeshParams { 0, 0, 0, 0, 0 }
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(tileSize, "tileSize");
        transfer.Transfer(walkableHeight, "walkableHeight");
        transfer.Transfer(walkableRadius, "walkableRadius");
        transfer.Transfer(walkableClimb, "walkableClimb");
        transfer.Transfer(cellSize, "cellSize");
    }
};

// An off-mesh link the bake generated; bit 0 of m_LinkDirection makes it two-way.
struct AutoOffMeshLinkData
{
    DECLARE_SERIALIZE(AutoOffMeshLinkData)
    Vector3f m_Start = Vector3f(0, 0, 0);
    Vector3f m_End = Vector3f(0, 0, 0);
    float m_Radius = 0;
    uint16_t m_LinkType = 0;
    uint8_t m_Area = 0;
    uint8_t m_LinkDirection = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_End, "m_End");
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_LinkType, "m_LinkType");
        transfer.Transfer(m_Area, "m_Area");
        transfer.Transfer(m_LinkDirection, "m_LinkDirection");
    }
};
static_assert(sizeof(AutoOffMeshLinkData) == 32, "a generated link is 32 bytes");

// One scene's baked navigation: tile blobs, bake parameters, height meshes, terrain heightmaps
// and generated links. The mesh reads the blobs in place, so the asset outlives its tiles: the
// manager keeps loaded data from the unused-asset collection and purges it before it goes.
class NavMeshData : public NamedObject
{
    DECLARE_OBJECT_CLASS(NavMeshData, NamedObject)

    NavMeshData(MemLabelIdentifier label, ObjectCreationMode mode);
    ~NavMeshData() override;

    void MainThreadCleanup() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_NavMeshTiles, "m_NavMeshTiles");
        transfer.Transfer(m_NavMeshParams, "m_NavMeshParams");
        transfer.Transfer(m_Heightmaps, "m_Heightmaps");
        transfer.Transfer(m_HeightMeshes, "m_HeightMeshes");
        transfer.Transfer(m_OffMeshLinks, "m_OffMeshLinks");
    }

    const std::vector<NavMeshTileData>& GetNavMeshTiles() const { return m_NavMeshTiles; }
    std::vector<NavMeshTileData>& GetNavMeshTiles() { return m_NavMeshTiles; }
    const NavMeshParams& GetNavMeshParams() const { return m_NavMeshParams; }
    void SetNavMeshParams(const NavMeshParams& params) { m_NavMeshParams = params; }
    const dynamic_array<HeightmapData>& GetHeightmaps() const { return m_Heightmaps; }
    dynamic_array<HeightmapData>& GetHeightmaps() { return m_Heightmaps; }
    const std::vector<HeightMeshData>& GetHeightMeshes() const { return m_HeightMeshes; }
    std::vector<HeightMeshData>& GetHeightMeshes() { return m_HeightMeshes; }
    const dynamic_array<AutoOffMeshLinkData>& GetOffMeshLinks() const { return m_OffMeshLinks; }
    dynamic_array<AutoOffMeshLinkData>& GetOffMeshLinks() { return m_OffMeshLinks; }

private:
    std::vector<NavMeshTileData> m_NavMeshTiles;
    NavMeshParams m_NavMeshParams;
    dynamic_array<HeightmapData> m_Heightmaps;
    std::vector<HeightMeshData> m_HeightMeshes;
    dynamic_array<AutoOffMeshLinkData> m_OffMeshLinks;
};

void RegisterClass_NavMeshData();
