#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Meshes/Mesh/StrideIterator.h"

#include <cstdint>
#include <vector>

class TerrainData;
namespace physx
{
class PxHeightField;
struct PxHeightFieldDesc;
struct PxHeightFieldSample;
} // namespace physx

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

// The height maps of the terrains placed beside one, so that samples one step past an edge, and
// the normals along it, come from the neighbour. Any of them may be null.
struct HeightmapNeighbors
{
    const class Heightmap* left = nullptr;
    const class Heightmap* right = nullptr;
    const class Heightmap* bottom = nullptr;
    const class Heightmap* top = nullptr;
};

// A square grid of 16-bit heights (0 to 32766 span the terrain's height). Sample (x, y) lives at
// y + x * height: all samples of one x are contiguous. The grid is (16 << levels) + 1 samples a
// side and is cut into patches of 17 x 17 samples per level of detail; each patch keeps the
// largest height error it makes when drawn at its own resolution and its height range.
class Heightmap
{
public:
    static constexpr int kMaxHeight = 32766;
    static constexpr int kPatchSize = 17;
    static constexpr int kPatchSamples = kPatchSize * kPatchSize;
    static constexpr int kMaxResolution = 34816;

    explicit Heightmap(TerrainData* owner = nullptr);
    ~Heightmap();
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;

    // Queries. Sample coordinates outside the grid clamp to its edge.
    int GetResolution() const { return m_Width; }
    // Samples along x and along z.
    int GetWidth() const { return m_Width; }
    int GetDepth() const { return m_Height; }
    int GetLevels() const { return m_Levels; }
    float GetThickness() const { return m_Thickness; }
    const Vector3f& GetScale() const { return m_Scale; }
    const dynamic_array<int16_t>& GetHeights() const { return m_Heights; }
    int16_t GetRawHeight(int x, int y) const;
    float GetHeight(int x, int y) const;
    // Writes the normalised heights of a block to out[i + j * width]; the index into the grid
    // clamps to its last sample.
    void GetHeights(int xBase, int yBase, int width, int height, float* out) const;
    float GetInterpolatedHeight(float u, float v) const;
    Vector3f GetInterpolatedNormal(float u, float v) const;
    // Degrees from upright.
    float GetSteepness(float u, float v) const;
    Vector3f GetSize() const;
    // The side SetResolution makes for a requested side, without its upper clamp.
    static int GetAdjustedSize(int size);
    // The side SetResolution makes: the adjusted size of a side clamped to 0 .. kMaxResolution.
    static int GetClampedResolution(int resolution);
    AABB GetBounds() const { return GetBounds(0, 0, m_Levels); }
    AABB GetBounds(int x, int y, int level) const;
    int GetPatchIndex(int x, int y, int level) const;
    int GetTotalPatchCount() const { return GetPatchIndex(0, 0, m_Levels) + 1; }
    void GetPatchRegion(int index, int& x, int& y, int& patchesPerSide) const;
    float GetMaximumHeightError(int x, int y, int level) const;
    // The 17 x 17 world heights one patch draws, out[i * 17 + j].
    void GetPatchData(int x, int y, int level, float* out) const;
    static float InterpolatePatchHeight(const float* patch, float u, float v);
    static float Bilerp(const float corners[4], float u, float v);
    Vector3f CalculateNormalSobel(int x, int y) const;
    static Vector3f CalculateNormalSobel(
        int x, int y, int width, int height, const int16_t* heights, const Vector3f& scale);
    float GetHeightRespectingNeighbors(int x, int y, const HeightmapNeighbors* neighbors) const;
    Vector3f CalculateNormalSobelRespectingNeighbors(int x, int y, const HeightmapNeighbors* neighbors) const;
    // The 289 vertices of one patch, in terrain space.
    void FillPatchVertices(StrideIterator<Vector3f> positions, StrideIterator<Vector3f> normals,
        StrideIterator<Vector2f> uvs, int x, int y, int level, const HeightmapNeighbors* neighbors) const;
    void ExtractRawHeightData(dynamic_array<int16_t>& out, int xBase, int yBase, int width, int height) const;

    // Edits; each ends by telling the terrain data's users.
    void SetHeights(int xBase, int yBase, int width, int height, const float* heights, bool delayLodComputation);
    void SetResolution(int resolution);
    void SetSize(const Vector3f& size);
    // The distance between samples and the full height directly.
    void SetScale(const Vector3f& scale);
    void SetThickness(float thickness);
    void PrecomputeError(int xBase, int yBase, int width, int height, bool markInvalid);
    // Recomputes every patch a delayed edit left out of date; out lists them.
    void RecomputeInvalidPatches(dynamic_array<int>& out);
    void RecalculateMinMaxHeight(int x, int y, int level);
    float ComputeMaximumHeightError(int x, int y, int level) const;

    // Physics. The kit's rows run along x and its columns along y.
    void InitPxHeightFieldDesc(
        physx::PxHeightFieldDesc& desc, int rows, int columns, physx::PxHeightFieldSample* samples) const;
    // Fills desc with a full sample array the caller frees (FreeDescSamples); false when that
    // memory is not to be had.
    bool BuildDesc(physx::PxHeightFieldDesc& desc) const;
    static void FreeDescSamples(physx::PxHeightFieldDesc& desc);
    void CreatePhysics();
    void UpdatePhysics();
    void CleanupPhysics();
    physx::PxHeightField* GetPxHeightField();
    // Every collider builds its shape again against the current height field.
    void RecreateShapes();
    // After loading: checks the stored grid against itself (its owner's id in the log), then
    // makes the height field and lets the colliders rebuild.
    void AwakeFromLoad();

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
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_Thickness, "m_Thickness");
        transfer.Transfer(m_Levels, "m_Levels");
        transfer.Transfer(m_Scale, "m_Scale");
        // Sides no grid has are repaired where they are read: the loading thread's base map pass
        // reads the grid's size before the asset wakes, and such a side would overflow there.
        if constexpr (TransferFunction::IsReading())
        {
            if (!SidesFitAGrid())
                ValidateLoaded();
        }
    }
    static const char* GetTypeString() { return "Heightmap"; }

private:
    size_t SampleIndex(int x, int y) const
    {
        return static_cast<size_t>(y) + static_cast<size_t>(x) * static_cast<size_t>(m_Height);
    }
    // A loaded grid that does not hold together is repaired, with an error naming the asset.
    void ValidateLoaded();
    // Whether both sides lie between 0 and the largest side of any grid.
    bool SidesFitAGrid() const;
    void NotifyOwner(int flags);

    TerrainData* m_Owner;
    dynamic_array<int16_t> m_Heights { kMemTerrain };
    // One entry per patch; +infinity marks one a delayed edit left out of date.
    dynamic_array<float> m_PrecomputedError { kMemTerrain };
    // Two entries per patch, its lowest and highest height as fractions of the full height.
    dynamic_array<float> m_MinMaxPatchHeights { kMemTerrain };
    std::vector<HeightmapUser*> m_Users;
    int m_Width = 0;
    int m_Height = 0;
    int m_Levels = 0;
    float m_Thickness = 1.0f;
    Vector3f m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
    physx::PxHeightField* m_HeightField = nullptr;
};
