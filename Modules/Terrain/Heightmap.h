#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <vector>

class TerrainData;

// Told when the height map's kit height field is rebuilt or its terrain data goes away; the
// terrain colliders are its users.
class HeightmapUser
{
public:
    virtual void HeightFieldRebuilt() = 0;
    virtual void HeightmapGone() = 0;

protected:
    ~HeightmapUser() { }
};

// A square grid of 16-bit heights (0 to 32766 span the terrain's height) with the size of one cell
// in scale (x and z) and the full height (y); the kit height field made from it on demand.
class Heightmap
{
public:
    static const int kMaxHeight = 32766;

    Heightmap() = default;
    ~Heightmap();
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;

    // resolution samples per side (at least 2), all heights 0.
    void SetResolution(int resolution);
    int GetResolution() const { return m_Resolution; }
    void SetHeight(int x, int z, int16_t height);
    int16_t GetHeight(int x, int z) const;
    const dynamic_array<int16_t>& GetHeights() const { return m_Heights; }
    dynamic_array<int16_t>& GetHeightsForTransfer() { return m_Heights; }
    void SetScale(const Vector3f& scale);
    const Vector3f& GetScale() const { return m_Scale; }
    // Width, height and length of the terrain.
    Vector3f GetSize() const;
    // The height at (x, z) given as fractions of the width and length, interpolated between samples.
    float GetInterpolatedHeight(float x, float z) const;

    // Made through the physics module on first request; null without one.
    void* GetPxHeightField();
    // Drops the kit height field and has every user build its shape again from a new one.
    void RecreateShapes();
    void ReleasePxHeightField();

    void AddUser(HeightmapUser& user);
    void RemoveUser(HeightmapUser& user);
    // Every user hears that the terrain data goes.
    void NotifyGone();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Heights, "m_Heights");
        transfer.Align();
        transfer.Transfer(m_PrecomputedError, "m_PrecomputedError");
        transfer.Transfer(m_MinMaxPatchHeights, "m_MinMaxPatchHeights");
        transfer.Transfer(m_Resolution, "m_Width");
        transfer.Transfer(m_StoredHeight, "m_Height");
        transfer.Transfer(m_Thickness, "m_Thickness");
        transfer.Transfer(m_Levels, "m_Levels");
        transfer.Transfer(m_Scale, "m_Scale");
        if (transfer.IsReading())
            Validate();
    }
    static const char* GetTypeString() { return "Heightmap"; }

private:
    // Stored heights that do not fill the grid are dropped for a flat grid of the stored size.
    void Validate();

    dynamic_array<int16_t> m_Heights { kMemTerrain };
    // The renderer's level-of-detail data, kept as stored.
    dynamic_array<float> m_PrecomputedError { kMemTerrain };
    dynamic_array<float> m_MinMaxPatchHeights { kMemTerrain };
    int m_Resolution = 0;
    // The grid is square: the stored height (sample rows) is kept but the width rules.
    int m_StoredHeight = 0;
    float m_Thickness = 1.0f;
    int m_Levels = 0;
    Vector3f m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
    void* m_HeightField = nullptr;
    std::vector<HeightmapUser*> m_Users;
};
