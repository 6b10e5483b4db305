#include "Modules/Terrain/Heightmap.h"

#include "Platform/PhysicsKit/PxMeshes.h"
#include "Runtime/Core/Interfaces/IPhysics.h"

#include <algorithm>
#include <cmath>

Heightmap::~Heightmap()
{
    ReleasePxHeightField();
}

void Heightmap::SetResolution(int resolution)
{
    m_Resolution = std::max(resolution, 2);
    m_StoredHeight = m_Resolution;
    m_Heights.clear();
    m_Heights.resize_initialized(static_cast<size_t>(m_Resolution) * static_cast<size_t>(m_Resolution), 0);
    RecreateShapes();
}

void Heightmap::SetHeight(int x, int z, int16_t height)
{
    if (x < 0 || z < 0 || x >= m_Resolution || z >= m_Resolution)
        return;
    m_Heights[static_cast<size_t>(z) * static_cast<size_t>(m_Resolution) + static_cast<size_t>(x)]
        = std::min<int16_t>(std::max<int16_t>(height, 0), kMaxHeight);
}

int16_t Heightmap::GetHeight(int x, int z) const
{
    x = std::min(std::max(x, 0), m_Resolution - 1);
    z = std::min(std::max(z, 0), m_Resolution - 1);
    return m_Resolution > 0
        ? m_Heights[static_cast<size_t>(z) * static_cast<size_t>(m_Resolution) + static_cast<size_t>(x)]
        : 0;
}

void Heightmap::SetScale(const Vector3f& scale)
{
    m_Scale = scale;
    RecreateShapes();
}

Vector3f Heightmap::GetSize() const
{
    const float cells = static_cast<float>(std::max(m_Resolution - 1, 0));
    return Vector3f(m_Scale.x * cells, m_Scale.y, m_Scale.z * cells);
}

float Heightmap::GetInterpolatedHeight(float x, float z) const
{
    if (m_Resolution < 2 || !std::isfinite(x) || !std::isfinite(z))
        return 0.0f;
    const float cells = static_cast<float>(m_Resolution - 1);
    const float fx = std::min(std::max(x, 0.0f), 1.0f) * cells;
    const float fz = std::min(std::max(z, 0.0f), 1.0f) * cells;
    const int x0 = std::min(static_cast<int>(fx), m_Resolution - 2);
    const int z0 = std::min(static_cast<int>(fz), m_Resolution - 2);
    const float tx = fx - x0, tz = fz - z0;
    const float h00 = GetHeight(x0, z0), h10 = GetHeight(x0 + 1, z0);
    const float h01 = GetHeight(x0, z0 + 1), h11 = GetHeight(x0 + 1, z0 + 1);
    const float bottom = h00 + (h10 - h00) * tx;
    const float top = h01 + (h11 - h01) * tx;
    return (bottom + (top - bottom) * tz) * m_Scale.y / kMaxHeight;
}

void* Heightmap::GetPxHeightField()
{
    if (m_HeightField != nullptr || m_Resolution < 2)
        return m_HeightField;
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return nullptr;
    // Rows run along x and columns along z, as the kit's height field lays them.
    std::vector<physx::PxHeightFieldSample> samples(static_cast<size_t>(m_Resolution) * m_Resolution);
    for (int x = 0; x < m_Resolution; ++x)
    {
        for (int z = 0; z < m_Resolution; ++z)
            samples[static_cast<size_t>(x) * m_Resolution + z].height = GetHeight(x, z);
    }
    physx::PxHeightFieldDesc desc;
    desc.nbRows = static_cast<physx::PxU32>(m_Resolution);
    desc.nbColumns = static_cast<physx::PxU32>(m_Resolution);
    desc.samples.data = samples.data();
    desc.samples.stride = sizeof(physx::PxHeightFieldSample);
    desc.samples.count = static_cast<physx::PxU32>(samples.size());
    m_HeightField = physics->CreateNxHeightField(&desc);
    return m_HeightField;
}

void Heightmap::ReleasePxHeightField()
{
    if (m_HeightField == nullptr)
        return;
    if (IPhysics* physics = GetIPhysics())
        physics->ReleaseHeightField(m_HeightField);
    m_HeightField = nullptr;
}

void Heightmap::RecreateShapes()
{
    ReleasePxHeightField();
    // A user may leave the list while it rebuilds.
    const std::vector<HeightmapUser*> users = m_Users;
    for (HeightmapUser* user : users)
        user->HeightFieldRebuilt();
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
    for (HeightmapUser* user : users)
        user->HeightmapGone();
    m_Users.clear();
}

void Heightmap::Validate()
{
    if (m_Resolution < 2 || m_Resolution > 4097
        || m_Heights.size() != static_cast<size_t>(m_Resolution) * static_cast<size_t>(m_Resolution))
    {
        const int resolution = std::min(std::max(m_Resolution, 2), 4097);
        m_Resolution = resolution;
        m_Heights.clear();
        m_Heights.resize_initialized(static_cast<size_t>(resolution) * static_cast<size_t>(resolution), 0);
    }
    for (int16_t& height : m_Heights)
        height = std::min<int16_t>(std::max<int16_t>(height, 0), kMaxHeight);
    m_StoredHeight = m_Resolution;
}
