#include "Modules/Terrain/Heightmap.h"

#include "Modules/Terrain/TerrainData.h"
#include "Platform/PhysicsKit/PxMeshes.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Interfaces/IPhysics.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The float the stored samples are multiplied by to give fractions of the full height.
const float kHeightmapNormalize = 1.0f / Heightmap::kMaxHeight;
const float kHeightmapRadiansToDegrees = 0.5f / 3.14159265358979f * 360.0f;

int HeightmapHighestBit(unsigned value)
{
    int bit = -1;
    while (value != 0)
    {
        value >>= 1;
        ++bit;
    }
    return bit;
}

unsigned HeightmapNextPowerOfTwo(unsigned value)
{
    unsigned power = 1;
    while (power < value && power < 0x80000000u)
        power <<= 1;
    return value == 0 ? 0 : power;
}

int HeightmapLevelsFor(int resolution)
{
    return std::max(1, HeightmapHighestBit(HeightmapNextPowerOfTwo(static_cast<unsigned>(resolution / 17))));
}

// A fractional grid position cut into its cell and the place inside it; positions past the grid
// (or no number at all) keep to its edges.
void HeightmapCell(float u, int side, int& cell, float& t)
{
    float f = u * static_cast<float>(side - 1);
    if (!(f >= 0.0f))
        f = 0.0f;
    f = std::min(f, static_cast<float>(side - 1));
    cell = static_cast<int>(f);
    t = f - static_cast<float>(cell);
}

int16_t HeightmapToSample(float height)
{
    const float value = std::floor(height * Heightmap::kMaxHeight + 0.5f);
    if (!(value > 0.0f))
        return 0;
    return static_cast<int16_t>(std::min(value, static_cast<float>(Heightmap::kMaxHeight)));
}

// The Sobel normal at (x, y) of the world heights height(a, b) gives.
template<class Height>
Vector3f HeightmapSobel(int x, int y, float scaleX, float scaleZ, Height height)
{
    const float gx = (height(x + 1, y - 1) + 2.0f * height(x + 1, y) + height(x + 1, y + 1))
        - (height(x - 1, y - 1) + 2.0f * height(x - 1, y) + height(x - 1, y + 1));
    const float gz = (height(x - 1, y + 1) + 2.0f * height(x, y + 1) + height(x + 1, y + 1))
        - (height(x - 1, y - 1) + 2.0f * height(x, y - 1) + height(x + 1, y - 1));
    return NormalizeFast(Vector3f(-gx / scaleX, 8.0f, -gz / scaleZ));
}

void HeightmapFillSample(physx::PxHeightFieldSample& sample, int16_t height)
{
    sample.height = height;
    // The tessellation flag set, material 0.
    sample.materialIndex0 = 128;
    sample.materialIndex1 = 0;
}
} // namespace

Heightmap::Heightmap(TerrainData* owner)
    : m_Owner(owner)
{
}

Heightmap::~Heightmap()
{
    m_Users.clear();
    CleanupPhysics();
}

int16_t Heightmap::GetRawHeight(int x, int y) const
{
    if (m_Heights.empty())
        return 0;
    x = std::min(std::max(x, 0), m_Width - 1);
    y = std::min(std::max(y, 0), m_Height - 1);
    return m_Heights[SampleIndex(x, y)];
}

float Heightmap::GetHeight(int x, int y) const
{
    return static_cast<float>(GetRawHeight(x, y)) * m_Scale.y / kMaxHeight;
}

void Heightmap::GetHeights(int xBase, int yBase, int width, int height, float* out) const
{
    if (m_Heights.empty())
        return;
    const long long last = static_cast<long long>(m_Heights.size()) - 1;
    for (int j = 0; j < height; ++j)
    {
        for (int i = 0; i < width; ++i)
        {
            const long long index = static_cast<long long>(yBase + j)
                + static_cast<long long>(xBase + i) * static_cast<long long>(m_Height);
            out[i + j * width]
                = m_Heights[static_cast<size_t>(std::min(std::max(index, 0LL), last))] * kHeightmapNormalize;
        }
    }
}

float Heightmap::GetInterpolatedHeight(float u, float v) const
{
    if (m_Heights.empty())
        return 0.0f;
    int ix, iy;
    float tx, ty;
    HeightmapCell(u, m_Width, ix, tx);
    HeightmapCell(v, m_Height, iy, ty);
    const float h00 = GetHeight(ix, iy), h10 = GetHeight(ix + 1, iy);
    const float h01 = GetHeight(ix, iy + 1), h11 = GetHeight(ix + 1, iy + 1);
    // The cell splits along its diagonal from (ix, iy) to (ix + 1, iy + 1).
    if (tx > ty)
        return h00 + (h10 - h00) * tx + (h11 - h10) * ty;
    return h00 + (h11 - h01) * tx + (h01 - h00) * ty;
}

Vector3f Heightmap::GetInterpolatedNormal(float u, float v) const
{
    if (m_Heights.empty())
        return Vector3f(0.0f, 1.0f, 0.0f);
    int ix, iy;
    float tx, ty;
    HeightmapCell(u, m_Width, ix, tx);
    HeightmapCell(v, m_Height, iy, ty);
    const Vector3f a = CalculateNormalSobel(ix, iy), b = CalculateNormalSobel(ix + 1, iy);
    const Vector3f c = CalculateNormalSobel(ix, iy + 1), d = CalculateNormalSobel(ix + 1, iy + 1);
    return NormalizeFast(Lerp(Lerp(a, b, tx), Lerp(c, d, tx), ty));
}

float Heightmap::GetSteepness(float u, float v) const
{
    const float y = std::min(std::max(GetInterpolatedNormal(u, v).y, -1.0f), 1.0f);
    return std::acos(y) * kHeightmapRadiansToDegrees;
}

Vector3f Heightmap::GetSize() const
{
    return Vector3f(m_Scale.x * static_cast<float>(std::max(m_Width - 1, 0)), m_Scale.y,
        m_Scale.z * static_cast<float>(std::max(m_Height - 1, 0)));
}

int Heightmap::GetAdjustedSize(int size)
{
    // A script may ask for any size: a side past the int range ends at its largest value.
    const int64_t side = (int64_t(16) << HeightmapLevelsFor(std::max(size, 0))) + 1;
    return static_cast<int>(std::min<int64_t>(side, std::numeric_limits<int>::max()));
}

AABB Heightmap::GetBounds(int x, int y, int level) const
{
    const int index = GetPatchIndex(x, y, level);
    float lowest = 0.0f, highest = 0.0f;
    if (index >= 0 && static_cast<size_t>(index) * 2 + 1 < m_MinMaxPatchHeights.size())
    {
        lowest = m_MinMaxPatchHeights[static_cast<size_t>(index) * 2];
        highest = m_MinMaxPatchHeights[static_cast<size_t>(index) * 2 + 1];
    }
    const float span = static_cast<float>((1 << level) * 16);
    const Vector3f low(x * span * m_Scale.x, lowest * m_Scale.y, y * span * m_Scale.z);
    const Vector3f high((x + 1) * span * m_Scale.x, highest * m_Scale.y, (y + 1) * span * m_Scale.z);
    Vector3f extent = (high - low) * 0.5f;
    // Flat patches keep some volume for culling.
    extent.y = std::max(extent.y, 0.0001f);
    return AABB((low + high) * 0.5f, extent);
}

int Heightmap::GetPatchIndex(int x, int y, int level) const
{
    int index = 0;
    for (int l = 0; l < level; ++l)
    {
        const int side = 1 << (m_Levels - l);
        index += side * side;
    }
    return index + y * (1 << (m_Levels - level)) + x;
}

void Heightmap::GetPatchRegion(int index, int& x, int& y, int& patchesPerSide) const
{
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int side = 1 << (m_Levels - level);
        if (index < side * side)
        {
            x = index % side;
            y = index / side;
            patchesPerSide = side;
            return;
        }
        index -= side * side;
    }
}

float Heightmap::GetMaximumHeightError(int x, int y, int level) const
{
    const int index = GetPatchIndex(x, y, level);
    if (index < 0 || static_cast<size_t>(index) >= m_PrecomputedError.size())
        return 0.0f;
    return m_PrecomputedError[static_cast<size_t>(index)];
}

void Heightmap::GetPatchData(int x, int y, int level, float* out) const
{
    const int step = 1 << level;
    const int x0 = x * 16 * step, y0 = y * 16 * step;
    for (int i = 0; i < kPatchSize; ++i)
    {
        for (int j = 0; j < kPatchSize; ++j)
            out[i * kPatchSize + j] = GetHeight(x0 + i * step, y0 + j * step);
    }
}

float Heightmap::InterpolatePatchHeight(const float* patch, float u, float v)
{
    const float fx = u * kPatchSize, fy = v * kPatchSize;
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const int ix1 = std::min(ix + 1, kPatchSize - 1), iy1 = std::min(iy + 1, kPatchSize - 1);
    const float tx = fx - ix, ty = fy - iy;
    const float bottom
        = patch[ix * kPatchSize + iy] + (patch[ix1 * kPatchSize + iy] - patch[ix * kPatchSize + iy]) * tx;
    const float top
        = patch[ix * kPatchSize + iy1] + (patch[ix1 * kPatchSize + iy1] - patch[ix * kPatchSize + iy1]) * tx;
    return bottom + (top - bottom) * ty;
}

float Heightmap::Bilerp(const float corners[4], float u, float v)
{
    if (u > v)
        return corners[0] + (corners[1] - corners[0]) * u + (corners[3] - corners[1]) * v;
    return corners[0] + (corners[3] - corners[2]) * u + (corners[2] - corners[0]) * v;
}

Vector3f Heightmap::CalculateNormalSobel(int x, int y) const
{
    return CalculateNormalSobel(
        x, y, m_Width, m_Height, m_Heights.data(), Vector3f(m_Scale.x, m_Scale.y / kMaxHeight, m_Scale.z));
}

Vector3f Heightmap::CalculateNormalSobel(
    int x, int y, int width, int height, const int16_t* heights, const Vector3f& scale)
{
    if (width <= 0 || height <= 0 || heights == nullptr)
        return Vector3f(0.0f, 1.0f, 0.0f);
    return HeightmapSobel(x, y, scale.x, scale.z,
        [&](int a, int b)
        {
            a = std::min(std::max(a, 0), width - 1);
            b = std::min(std::max(b, 0), height - 1);
            return heights[static_cast<size_t>(b) + static_cast<size_t>(a) * static_cast<size_t>(height)] * scale.y;
        });
}

float Heightmap::GetHeightRespectingNeighbors(int x, int y, const HeightmapNeighbors* neighbors) const
{
    const Heightmap* current = this;
    if (neighbors != nullptr)
    {
        if (x < 0 && neighbors->left != nullptr)
        {
            current = neighbors->left;
            x += current->m_Width - 1;
        }
        else if (x >= m_Width && neighbors->right != nullptr)
        {
            x += 1 - m_Width;
            current = neighbors->right;
        }
        if (y < 0 && neighbors->bottom != nullptr)
        {
            current = neighbors->bottom;
            y += current->m_Height - 1;
        }
        else if (y >= current->m_Height && neighbors->top != nullptr)
        {
            y += 1 - current->m_Height;
            current = neighbors->top;
        }
    }
    return current->GetHeight(x, y);
}

Vector3f Heightmap::CalculateNormalSobelRespectingNeighbors(int x, int y, const HeightmapNeighbors* neighbors) const
{
    return HeightmapSobel(
        x, y, m_Scale.x, m_Scale.z, [&](int a, int b) { return GetHeightRespectingNeighbors(a, b, neighbors); });
}

void Heightmap::FillPatchVertices(StrideIterator<Vector3f> positions, StrideIterator<Vector3f> normals,
    StrideIterator<Vector2f> uvs, int x, int y, int level, const HeightmapNeighbors* neighbors) const
{
    const int step = 1 << level;
    const float toU = 1.0f / static_cast<float>(std::max(m_Width - 1, 1));
    const float toV = 1.0f / static_cast<float>(std::max(m_Height - 1, 1));
    for (int i = 0; i < kPatchSize; ++i)
    {
        for (int j = 0; j < kPatchSize; ++j)
        {
            const int vertex = i * kPatchSize + j;
            const int sx = (16 * x + i) * step, sy = (16 * y + j) * step;
            positions[vertex] = Vector3f(sx * m_Scale.x, GetHeight(sx, sy), sy * m_Scale.z);
            if (!uvs.IsNull())
                uvs[vertex] = Vector2f(sx * toU, sy * toV);
            if (!normals.IsNull())
                normals[vertex] = CalculateNormalSobelRespectingNeighbors(sx, sy, neighbors);
        }
    }
}

void Heightmap::ExtractRawHeightData(dynamic_array<int16_t>& out, int xBase, int yBase, int width, int height) const
{
    out.resize_uninitialized(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int i = 0; i < width; ++i)
        std::copy_n(m_Heights.begin() + SampleIndex(xBase + i, yBase), height,
            out.begin() + static_cast<size_t>(i) * static_cast<size_t>(height));
}

void Heightmap::SetHeights(int xBase, int yBase, int width, int height, const float* heights, bool delayLodComputation)
{
    if (m_Heights.empty() || width <= 0 || height <= 0 || heights == nullptr)
        return;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    physx::PxHeightFieldSample* samples = static_cast<physx::PxHeightFieldSample*>(
        VELTO_MALLOC(kMemTempAlloc, count * sizeof(physx::PxHeightFieldSample)));
    const long long last = static_cast<long long>(m_Heights.size()) - 1;
    for (int i = 0; i < width; ++i)
    {
        for (int j = 0; j < height; ++j)
        {
            const int16_t value = HeightmapToSample(heights[i + j * width]);
            const long long index = static_cast<long long>(yBase + j)
                + static_cast<long long>(xBase + i) * static_cast<long long>(m_Height);
            m_Heights[static_cast<size_t>(std::min(std::max(index, 0LL), last))] = value;
            HeightmapFillSample(samples[static_cast<size_t>(i) * height + j], value);
        }
    }
    if (m_HeightField != nullptr)
    {
        physx::PxHeightFieldDesc desc;
        InitPxHeightFieldDesc(desc, width, height, samples);
        m_HeightField->modifySamples(yBase, xBase, desc, false);
        RecreateShapes();
    }
    VELTO_FREE(kMemTempAlloc, samples);
    PrecomputeError(xBase, yBase, width, height, delayLodComputation);
    NotifyOwner(delayLodComputation ? TerrainData::kChangedHeightsDelayed : TerrainData::kChangedHeights);
}

int Heightmap::GetClampedResolution(int resolution)
{
    return GetAdjustedSize(std::min(std::max(resolution, 0), kMaxResolution));
}

void Heightmap::SetResolution(int resolution)
{
    m_Levels = HeightmapLevelsFor(std::min(std::max(resolution, 0), kMaxResolution));
    m_Width = m_Height = (16 << m_Levels) + 1;
    m_Heights.clear();
    m_Heights.resize_initialized(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height), 0);
    const size_t patches = static_cast<size_t>(GetTotalPatchCount());
    m_PrecomputedError.clear();
    m_PrecomputedError.resize_initialized(patches, 0.0f);
    m_MinMaxPatchHeights.clear();
    m_MinMaxPatchHeights.resize_initialized(patches * 2, 0.0f);
    UpdatePhysics();
    RecreateShapes();
    NotifyOwner(TerrainData::kChangedHeights);
}

void Heightmap::SetSize(const Vector3f& size)
{
    if (m_Width < 2 || m_Height < 2)
        return;
    m_Scale = Vector3f(size.x / (m_Width - 1), size.y, size.z / (m_Height - 1));
    PrecomputeError(0, 0, m_Width, m_Height, false);
    UpdatePhysics();
    RecreateShapes();
    NotifyOwner(TerrainData::kChangedHeights);
}

void Heightmap::SetScale(const Vector3f& scale)
{
    m_Scale = scale;
    PrecomputeError(0, 0, m_Width, m_Height, false);
    UpdatePhysics();
    RecreateShapes();
    NotifyOwner(TerrainData::kChangedHeights);
}

void Heightmap::SetThickness(float thickness)
{
    if (thickness == m_Thickness)
        return;
    m_Thickness = thickness;
    UpdatePhysics();
    RecreateShapes();
    NotifyOwner(TerrainData::kChangedHeights);
}

void Heightmap::PrecomputeError(int xBase, int yBase, int width, int height, bool markInvalid)
{
    if (m_PrecomputedError.size() != static_cast<size_t>(GetTotalPatchCount()))
        return;
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int side = 1 << (m_Levels - level);
        const int step = 1 << level;
        for (int y = 0; y < side; ++y)
        {
            for (int x = 0; x < side; ++x)
            {
                const int px = x * 16 * step, py = y * 16 * step;
                // One step of margin, and far bounds inclusive: a sample on a patch's edge is
                // drawn by its neighbour too.
                if (px + 17 * step < xBase || px > xBase + width || py + 17 * step < yBase || py > yBase + height)
                    continue;
                m_PrecomputedError[static_cast<size_t>(GetPatchIndex(x, y, level))]
                    = markInvalid ? std::numeric_limits<float>::infinity() : ComputeMaximumHeightError(x, y, level);
                RecalculateMinMaxHeight(x, y, level);
            }
        }
    }
}

void Heightmap::RecomputeInvalidPatches(dynamic_array<int>& out)
{
    out.clear();
    if (m_PrecomputedError.size() != static_cast<size_t>(GetTotalPatchCount()))
        return;
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int side = 1 << (m_Levels - level);
        for (int y = 0; y < side; ++y)
        {
            for (int x = 0; x < side; ++x)
            {
                const int index = GetPatchIndex(x, y, level);
                if (!(m_PrecomputedError[static_cast<size_t>(index)] > std::numeric_limits<float>::max()))
                    continue;
                m_PrecomputedError[static_cast<size_t>(index)] = ComputeMaximumHeightError(x, y, level);
                RecalculateMinMaxHeight(x, y, level);
                out.push_back(index);
            }
        }
    }
}

void Heightmap::RecalculateMinMaxHeight(int x, int y, int level)
{
    const int index = GetPatchIndex(x, y, level);
    if (index < 0 || static_cast<size_t>(index) * 2 + 1 >= m_MinMaxPatchHeights.size())
        return;
    float patch[kPatchSamples];
    GetPatchData(x, y, level, patch);
    float lowest = std::numeric_limits<float>::infinity();
    float highest = -std::numeric_limits<float>::infinity();
    for (float height : patch)
    {
        lowest = std::min(lowest, height);
        highest = std::max(highest, height);
    }
    const float toFraction = m_Scale.y != 0.0f ? 1.0f / m_Scale.y : 0.0f;
    m_MinMaxPatchHeights[static_cast<size_t>(index) * 2] = lowest * toFraction;
    m_MinMaxPatchHeights[static_cast<size_t>(index) * 2 + 1] = highest * toFraction;
}

float Heightmap::ComputeMaximumHeightError(int x, int y, int level) const
{
    if (level == 0)
        return 0.0f;
    float patch[kPatchSamples];
    GetPatchData(x, y, level, patch);
    const int step = 1 << level;
    const int fine = 16 * step;
    const float toCoarse = 1.0f / static_cast<float>(kPatchSize * step);
    float largest = 0.0f;
    for (int i = 0; i <= fine; ++i)
    {
        for (int j = 0; j <= fine; ++j)
        {
            const float interpolated = InterpolatePatchHeight(patch, i * toCoarse, j * toCoarse);
            const float actual = GetHeight(x * fine + i, y * fine + j);
            largest = std::max(largest, std::fabs(actual - interpolated));
        }
    }
    return largest;
}

void Heightmap::InitPxHeightFieldDesc(
    physx::PxHeightFieldDesc& desc, int rows, int columns, physx::PxHeightFieldSample* samples) const
{
    desc.nbRows = static_cast<physx::PxU32>(rows);
    desc.nbColumns = static_cast<physx::PxU32>(columns);
    desc.samples.data = samples;
    desc.samples.stride = sizeof(physx::PxHeightFieldSample);
    desc.samples.count = static_cast<physx::PxU32>(rows * columns);
    desc.thickness = -m_Thickness;
    desc.convexEdgeThreshold = 4.0f;
}

bool Heightmap::BuildDesc(physx::PxHeightFieldDesc& desc) const
{
    const size_t count = static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height);
    physx::PxHeightFieldSample* samples = static_cast<physx::PxHeightFieldSample*>(
        VELTO_MALLOC_NULL(kMemTempAlloc, count * sizeof(physx::PxHeightFieldSample)));
    if (samples == nullptr)
    {
        DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__,
            m_Owner != nullptr ? m_Owner->GetInstanceID() : 0,
            "Insufficient memory for allocating terrain physics data of %lld bytes",
            static_cast<long long>(count * sizeof(physx::PxHeightFieldSample)));
        return false;
    }
    InitPxHeightFieldDesc(desc, m_Width, m_Height, samples);
    for (int x = 0; x < m_Width; ++x)
    {
        for (int y = 0; y < m_Height; ++y)
            HeightmapFillSample(samples[SampleIndex(x, y)], m_Heights[SampleIndex(x, y)]);
    }
    return true;
}

void Heightmap::FreeDescSamples(physx::PxHeightFieldDesc& desc)
{
    VELTO_FREE(kMemTempAlloc, const_cast<void*>(desc.samples.data));
    desc.samples.data = nullptr;
}

void Heightmap::CreatePhysics()
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return;
    CleanupPhysics();
    if (m_Width < 2 || m_Height < 2 || m_Heights.size() != static_cast<size_t>(m_Width) * m_Height)
        return;
    physx::PxHeightFieldDesc desc;
    if (!BuildDesc(desc))
        return;
    // The kit copies the samples.
    m_HeightField = static_cast<physx::PxHeightField*>(physics->CreateNxHeightField(&desc));
    FreeDescSamples(desc);
}

void Heightmap::UpdatePhysics()
{
    if (m_HeightField != nullptr)
        CreatePhysics();
}

void Heightmap::CleanupPhysics()
{
    if (m_HeightField == nullptr)
        return;
    if (IPhysics* physics = GetIPhysics())
        physics->ReleaseHeightField(m_HeightField);
    m_HeightField = nullptr;
}

physx::PxHeightField* Heightmap::GetPxHeightField()
{
    if (m_HeightField == nullptr)
        CreatePhysics();
    return m_HeightField;
}

void Heightmap::RecreateShapes()
{
    // A user may leave the list while it rebuilds.
    const std::vector<HeightmapUser*> users = m_Users;
    for (HeightmapUser* user : users)
    {
        if (std::find(m_Users.begin(), m_Users.end(), user) != m_Users.end())
            user->HeightFieldRebuilt();
    }
}

void Heightmap::AwakeFromLoad()
{
    ValidateLoaded();
    CreatePhysics();
    RecreateShapes();
}

void Heightmap::AddUser(HeightmapUser& user)
{
    if (std::find(m_Users.begin(), m_Users.end(), &user) == m_Users.end())
        m_Users.push_back(&user);
}

void Heightmap::RemoveUser(HeightmapUser& user)
{
    m_Users.erase(std::remove(m_Users.begin(), m_Users.end(), &user), m_Users.end());
}

void Heightmap::NotifyGone()
{
    const std::vector<HeightmapUser*> users = m_Users;
    m_Users.clear();
    for (HeightmapUser* user : users)
        user->HeightmapGone();
}

void Heightmap::NotifyOwner(int flags)
{
    if (m_Owner != nullptr)
        m_Owner->NotifyUsers(flags);
}

bool Heightmap::SidesFitAGrid() const
{
    const int largest = GetAdjustedSize(kMaxResolution);
    return m_Width >= 0 && m_Height >= 0 && m_Width <= largest && m_Height <= largest;
}

void Heightmap::ValidateLoaded()
{
    // Queries trust the grid's sides and the patch arrays' lengths, so what loading brought must
    // hold together before anything reads it.
    const int owner = m_Owner != nullptr ? m_Owner->GetInstanceID() : 0;
    const bool levelsFit = m_Levels >= 1 && m_Levels <= HeightmapLevelsFor(kMaxResolution);
    const int side = levelsFit ? (16 << m_Levels) + 1 : -1;
    const bool samplesFit = levelsFit && m_Width == side && m_Height == side
        && m_Heights.size() == static_cast<size_t>(side) * static_cast<size_t>(side);
    if (!samplesFit)
    {
        DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, owner,
            "Terrain heightmap of %d x %d samples at %d levels holds %u samples: it is replaced by a flat grid",
            m_Width, m_Height, m_Levels, static_cast<unsigned>(m_Heights.size()));
        // The users hear of the whole load once the asset is awake; the repair tells nobody.
        TerrainData* const savedOwner = m_Owner;
        m_Owner = nullptr;
        SetResolution(0);
        m_Owner = savedOwner;
    }
    for (int16_t& height : m_Heights)
        height = std::min<int16_t>(std::max<int16_t>(height, 0), kMaxHeight);
    const size_t patches = static_cast<size_t>(GetTotalPatchCount());
    if (m_PrecomputedError.size() != patches || m_MinMaxPatchHeights.size() != patches * 2)
    {
        if (samplesFit)
            DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, owner,
                "Terrain heightmap holds %u patch errors and %u patch bounds for %u patches: they are recomputed",
                static_cast<unsigned>(m_PrecomputedError.size()), static_cast<unsigned>(m_MinMaxPatchHeights.size()),
                static_cast<unsigned>(patches));
        m_PrecomputedError.clear();
        m_PrecomputedError.resize_initialized(patches, 0.0f);
        m_MinMaxPatchHeights.clear();
        m_MinMaxPatchHeights.resize_initialized(patches * 2, 0.0f);
        PrecomputeError(0, 0, m_Width, m_Height, false);
    }
}
