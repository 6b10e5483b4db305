#include "Modules/ParticleSystem/Modules/ShapeModule.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemParticles.h"
#include "Modules/ParticleSystem/ParticleSystemRandom.h"
#include "Modules/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Meshes/Geometry/TriangleAreas.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/TriangleLists.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/ObjectModel/UserList.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kDegreesToRadians = 3.14159265f / 180.0f;

float ShapeClamp(float value, float low, float high)
{
    // NaN takes the lower limit.
    return value >= low ? std::min(value, high) : low;
}

float AtLeast(float value, float low)
{
    return value >= low ? value : low;
}

Vector3f PointInsideUnitDisc(Rand& rand)
{
    const Vector2f p = RandomPointInsideUnitCircle(rand);
    return Vector3f(p.x, p.y, 0.0f);
}

Vector3f ConeDirection(const Vector3f& basePoint, float angle)
{
    const float s = std::sin(angle);
    return Vector3f(s * basePoint.x, s * basePoint.y, std::cos(angle));
}

// Writes particle i from its shape-local position and direction.
void EmitterStoreData(const Matrix4x4f& emitterMatrix, const Vector3f& emitterScale, ParticleSystemParticles& particles,
    std::size_t i, Vector3f position, Vector3f direction, Rand& rand, bool randomDirection, bool setAxis)
{
    if (randomDirection)
        direction = RandomUnitVector(rand);
    direction = NormalizeSafe(direction, Vector3f(0, 0, 0));
    position = Scale(position, emitterScale);
    const float speed = Magnitude(particles.velocity[i]);
    const Vector3f offset = emitterMatrix.MultiplyVector3(position);
    particles.position[i] += offset;
    particles.velocity[i] = emitterMatrix.MultiplyVector3(direction * speed);
    if (!particles.usesAxisOfRotation || !setAxis)
        return;
    Vector3f axis = Cross(-direction, Vector3f(0, 0, 1));
    if (SqrMagnitude(axis) <= 0.01f)
        axis = Cross(-offset, Vector3f(0, 0, 1));
    if (SqrMagnitude(axis) <= 0.01f)
        axis = Vector3f(0, 1, 0);
    particles.axisOfRotation[i] = axis / Magnitude(axis);
}

bool IsMeshShape(int type)
{
    return type == kShapeMesh || type == kShapeMeshRenderer || type == kShapeSkinnedMeshRenderer;
}

const ColorRGBA32 kWhite32(255, 255, 255, 255);

// The held vertex data as the placements read it: positions always, normals and colours when the
// mesh has them in a readable form.
struct MeshVertexReader
{
    explicit MeshVertexReader(const VertexData& vertices, bool useColors)
    {
        const ChannelInfo& position = vertices.GetChannel(kShaderChannelVertex);
        if (vertices.GetDataPtr() == nullptr || position.format != kVertexFormatFloat || position.dimension < 3)
            return;
        positions = vertices.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        const ChannelInfo& normal = vertices.GetChannel(kShaderChannelNormal);
        if (normal.format == kVertexFormatFloat && normal.dimension >= 3)
            normals = vertices.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
        const ChannelInfo& color = vertices.GetChannel(kShaderChannelColor);
        if (useColors && color.format == kVertexFormatColor && color.dimension == 4)
            colors = vertices.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
        vertexCount = vertices.GetVertexCount();
    }

    // With a skin pose, vertex i as posed by its blended bone matrix.
    Vector3f Position(unsigned i) const
    {
        return pose == nullptr ? positions[i] : BlendedPose(i).MultiplyPoint3(positions[i]);
    }
    Vector3f Normal(unsigned i) const
    {
        const Vector3f normal = normals.IsNull() ? Vector3f(0, 0, 0) : normals[i];
        return pose == nullptr ? normal : BlendedPose(i).MultiplyVector3(normal);
    }
    // The weighted sum of the vertex's bone matrices; bones outside the pose are left out.
    Matrix4x4f BlendedPose(unsigned i) const
    {
        Matrix4x4f blended;
        for (int e = 0; e < 16; ++e)
            blended.m_Data[e] = 0.0f;
        const BoneInfluence& influence = skin[i];
        for (int k = 0; k < 4; ++k)
        {
            const int bone = influence.boneIndex[k];
            if (bone < 0 || bone >= boneCount || influence.weight[k] == 0.0f)
                continue;
            for (int e = 0; e < 16; ++e)
                blended.m_Data[e] += pose[bone].m_Data[e] * influence.weight[k];
        }
        return blended;
    }
    bool HasColors() const { return !colors.IsNull(); }
    ColorRGBAf Color(unsigned i) const { return ColorRGBAf(colors[i]); }

    StrideIterator<Vector3f> positions;
    StrideIterator<Vector3f> normals;
    StrideIterator<ColorRGBA32> colors;
    unsigned vertexCount = 0;
    const Matrix4x4f* pose = nullptr;
    const BoneInfluence* skin = nullptr;
    int boneCount = 0;
};

// The triangle holding the running area x, largest first; the first when rounding leaves x above the sum.
const MeshTriangleData& PickTriangleByArea(const dynamic_array<MeshTriangleData>& triangles, float x)
{
    float sum = 0.0f;
    for (const MeshTriangleData& triangle : triangles)
    {
        sum += triangle.area;
        if (sum >= x)
            return triangle;
    }
    return triangles[0];
}
} // namespace

ShapeModule::MeshLink::~MeshLink()
{
    if (user != nullptr)
        VELTO_DELETE(user, kMemParticles);
    if (shared != nullptr)
        shared->Release();
}

void ShapeModule::MeshLink::Unlink()
{
    if (user != nullptr)
        user->Clear();
}

void ShapeModule::AwakeFromLoad(ParticleSystem* system, const ParticleSystemReadOnlyState& readOnly)
{
    m_Link.Unlink();
    m_Link.owner = system;
    UpdateCachedMesh();
    ResetSeed(readOnly);
}

void ShapeModule::MainThreadCleanup()
{
    m_Link.Unlink();
    m_CachedMesh = nullptr;
}

Mesh* ShapeModule::ResolveSourceMesh(AABB* bounds) const
{
    if (type == kShapeSkinnedMeshRenderer)
    {
        SkinnedMeshRenderer* renderer = skinnedMeshRenderer;
        if (renderer != nullptr && bounds != nullptr)
            renderer->GetLocalAABB(*bounds);
        return renderer != nullptr ? renderer->GetMesh() : nullptr;
    }
    if (type == kShapeMeshRenderer)
    {
        MeshRenderer* renderer = meshRenderer;
        if (renderer != nullptr && bounds != nullptr)
            renderer->GetLocalAABB(*bounds);
        return renderer != nullptr ? static_cast<Mesh*>(renderer->GetSharedMesh()) : nullptr;
    }
    Mesh* source = mesh;
    if (source != nullptr && bounds != nullptr)
        *bounds = source->GetBounds();
    return source;
}

void ShapeModule::UpdateCachedMesh()
{
    m_CachedMeshBounds = AABB::zero;
    m_CachedMesh = ResolveSourceMesh(&m_CachedMeshBounds);
    if (m_CachedMesh == nullptr)
        m_CachedMeshBounds = AABB::zero;
    else
    {
        // Without an owner there is no object to tell; the owner links in at its awake.
        if (m_Link.owner != nullptr)
        {
            if (m_Link.user == nullptr)
                m_Link.user = VELTO_NEW(UserListNode, kMemParticles)(m_Link.owner);
            m_CachedMesh->GetObjectUsers().AddUser(*m_Link.user);
        }
        meshMaterialIndex = std::min(std::max(meshMaterialIndex, 0), std::max(m_CachedMesh->GetSubMeshCount() - 1, 0));
    }
    DidModifyMeshData();
}

void ShapeModule::ForgetMesh()
{
    m_CachedMesh = nullptr;
    m_Triangles.clear();
    m_TotalTriangleArea = 0.0f;
}

ColorRGBA32 ShapeModule::SubMeshColor(int subMesh) const
{
    if (!useMeshColors || (type != kShapeMeshRenderer && type != kShapeSkinnedMeshRenderer))
        return kWhite32;
    Renderer* renderer = type == kShapeMeshRenderer
        ? static_cast<Renderer*>(static_cast<MeshRenderer*>(meshRenderer))
        : static_cast<Renderer*>(static_cast<SkinnedMeshRenderer*>(skinnedMeshRenderer));
    if (renderer == nullptr || subMesh >= renderer->GetMaterialCount())
        return kWhite32;
    Velto::Material* material = renderer->GetMaterial(subMesh);
    if (material == nullptr)
        return kWhite32;
    static const RavidoDev::FastPropertyName kColor("_Color"), kTintColor("_TintColor");
    if (material->HasProperty(kColor))
        return ColorRGBA32(material->GetColor(kColor));
    if (material->HasProperty(kTintColor))
        return ColorRGBA32(material->GetColor(kTintColor));
    return kWhite32;
}

bool ShapeModule::AppendSubMeshTriangles(const Mesh& source, int subMesh, ColorRGBA32 color)
{
    const uint16_t* indices = source.GetSubMeshBuffer16(subMesh);
    const int topology = source.GetSubMesh(subMesh).topology;
    if (indices == nullptr || (topology != kPrimitiveTriangles && topology != kPrimitiveTriangleStrip))
        return false;
    const uint32_t count = source.GetSubMeshIndexCountInBuffer(subMesh);
    dynamic_array<uint16_t> strip(kMemTempAlloc);
    if (topology == kPrimitiveTriangleStrip)
    {
        AppendStripAsTriangles(indices, count, strip);
        indices = strip.data();
    }
    const uint32_t triangles = (topology == kPrimitiveTriangleStrip ? strip.size() : count) / 3;
    StrideIterator<Vector3f> positions = source.GetVertexBegin();
    const unsigned vertexCount = source.GetVertexCount();
    for (uint32_t t = 0; t < triangles; ++t)
    {
        MeshTriangleData triangle;
        triangle.color = color;
        for (int k = 0; k < 3; ++k)
            triangle.indices[k] = indices[t * 3 + k];
        // Indices past the vertices (data a reader let through) are never placed on.
        if (triangle.indices[0] >= vertexCount || triangle.indices[1] >= vertexCount
            || triangle.indices[2] >= vertexCount)
            continue;
        triangle.area = TriangleArea3D(
            positions[triangle.indices[0]], positions[triangle.indices[1]], positions[triangle.indices[2]]);
        m_Triangles.push_back(triangle);
        m_TotalTriangleArea += triangle.area;
    }
    return true;
}

void ShapeModule::DidModifyMeshData()
{
    m_Triangles.clear();
    m_TotalTriangleArea = 0.0f;
    if (m_CachedMesh == nullptr || m_CachedMesh->GetSubMeshCount() == 0)
        return;
    const Mesh& source = *m_CachedMesh;
    if (source.GetVertexBegin().IsNull())
        return;
    const int first = useMeshMaterialIndex ? meshMaterialIndex : 0;
    const int end = useMeshMaterialIndex ? meshMaterialIndex + 1 : source.GetSubMeshCount();
    for (int subMesh = std::max(first, 0); subMesh < std::min(end, source.GetSubMeshCount()); ++subMesh)
    {
        if (!AppendSubMeshTriangles(source, subMesh, SubMeshColor(subMesh)))
        {
            ForgetMesh();
            return;
        }
    }
    std::sort(m_Triangles.begin(), m_Triangles.end(),
        [](const MeshTriangleData& a, const MeshTriangleData& b) { return a.area > b.area; });
}

void ShapeModule::DidDeleteMesh(ParticleSystem*)
{
    m_CachedMesh = nullptr;
}

void ShapeModule::AcquireMeshData(const Matrix4x4f& worldToLocal)
{
    if (!IsMeshShape(type) || m_Link.shared != nullptr)
        return;
    if ((type == kShapeMeshRenderer && meshRenderer.GetInstanceID() == 0)
        || (type == kShapeSkinnedMeshRenderer && skinnedMeshRenderer.GetInstanceID() == 0))
    {
        m_CachedMesh = nullptr;
        m_CachedMeshBounds = AABB::zero;
        return;
    }
    // Scripts set the source fields directly, and a renderer's mesh can be swapped: a source that
    // now names another mesh is taken up here rather than at the next load.
    if (m_CachedMesh == nullptr || ResolveSourceMesh(nullptr) != m_CachedMesh)
        UpdateCachedMesh();
    if (m_CachedMesh == nullptr)
        return;
    m_Link.shared = m_CachedMesh->AcquireSharedMeshData();
    m_SkinPose.clear();
    SkinnedMeshRenderer* renderer = type == kShapeSkinnedMeshRenderer ? skinnedMeshRenderer : nullptr;
    const int bones = static_cast<int>(m_Link.shared->skinning.bindPose.size());
    if (renderer == nullptr || bones == 0
        || m_Link.shared->skinning.skin.size() != m_Link.shared->vertexData.GetVertexCount())
        return;
    m_SkinPose.resize_uninitialized(static_cast<std::size_t>(bones));
    // A pose that cannot be taken (bones missing) leaves the mesh unskinned.
    if (!renderer->CalculateSkinningMatrices(worldToLocal, m_SkinPose.data(), bones))
        m_SkinPose.clear();
}

void ShapeModule::ReleaseMeshData()
{
    if (m_Link.shared == nullptr)
        return;
    m_Link.shared->Release();
    m_Link.shared = nullptr;
    m_SkinPose.clear();
}

void ShapeModule::StartOnMesh(const ParticleSystemState& state, ParticleSystemParticles& particles,
    const Matrix4x4f& emitterMatrix, std::size_t fromIndex, bool setAxis)
{
    if (m_CachedMesh == nullptr || m_Link.shared == nullptr || m_Triangles.empty())
        return;
    MeshVertexReader vertices(m_Link.shared->vertexData, useMeshColors);
    if (!m_SkinPose.empty())
    {
        vertices.pose = m_SkinPose.data();
        vertices.skin = m_Link.shared->skinning.skin.data();
        vertices.boneCount = static_cast<int>(m_SkinPose.size());
    }
    // The table's indices were checked against the mesh's vertices; a hold on data of another
    // size (or without float positions) leaves the particles unplaced rather than reading past it.
    if (vertices.positions.IsNull() || vertices.vertexCount != m_CachedMesh->GetVertexCount())
        return;
    Rand& rand = m_Random;
    const int triangleCount = static_cast<int>(m_Triangles.size());
    for (std::size_t i = fromIndex; i < particles.array_size(); ++i)
    {
        Vector3f position, normal;
        ColorRGBA32 color;
        if (placementMode == kMeshPlacementVertex)
        {
            const int v = RangedRandom(rand, 0, 3 * triangleCount);
            const MeshTriangleData& triangle = m_Triangles[static_cast<std::size_t>(v / 3)];
            const unsigned index = triangle.indices[v % 3];
            position = vertices.Position(index);
            normal = vertices.Normal(index);
            color = vertices.HasColors() ? vertices.colors[index] : triangle.color;
        }
        else
        {
            const MeshTriangleData& triangle
                = PickTriangleByArea(m_Triangles, RangedRandom(rand, 0.0f, m_TotalTriangleArea));
            float a = rand.GetFloat(), b = rand.GetFloat();
            if (a + b > 1.0f)
            {
                a = 1.0f - a;
                b = 1.0f - b;
            }
            float c = 1.0f - a - b;
            if (placementMode == kMeshPlacementEdge)
            {
                // The corner opposite the chosen edge gives its weight to the edge's two ends.
                switch (RangedRandom(rand, 0, 3))
                {
                case 0:
                    b += a * 0.5f, c += a * 0.5f, a = 0.0f;
                    break;
                case 1:
                    a += b * 0.5f, c += b * 0.5f, b = 0.0f;
                    break;
                default:
                    a += c * 0.5f, b += c * 0.5f, c = 0.0f;
                    break;
                }
            }
            const unsigned i0 = triangle.indices[0], i1 = triangle.indices[1], i2 = triangle.indices[2];
            position = vertices.Position(i0) * a + vertices.Position(i1) * b + vertices.Position(i2) * c;
            normal = vertices.Normal(i0) * a + vertices.Normal(i1) * b + vertices.Normal(i2) * c;
            color = vertices.HasColors()
                ? ColorRGBA32(vertices.Color(i0) * a + vertices.Color(i1) * b + vertices.Color(i2) * c)
                : triangle.color;
        }
        position += normal * meshNormalOffset;
        particles.color[i] = particles.color[i] * color;
        EmitterStoreData(
            emitterMatrix, state.shapeScale, particles, i, position, normal, rand, randomDirection, setAxis);
    }
}

void ShapeModule::CheckConsistency()
{
    type = std::min(std::max(type, 0), static_cast<int>(kShapeMax));
    placementMode = std::min(std::max(placementMode, 0), 2);
    angle = ShapeClamp(angle, 0.0f, 90.0f);
    radius = AtLeast(radius, 0.01f);
    length = AtLeast(length, 0.0f);
    boxX = AtLeast(boxX, 0.0f);
    boxY = AtLeast(boxY, 0.0f);
    boxZ = AtLeast(boxZ, 0.0f);
    arc = ShapeClamp(arc, 0.0f, 360.0f);
    if (m_CachedMesh != nullptr)
        meshMaterialIndex = std::max(std::min(meshMaterialIndex, m_CachedMesh->GetSubMeshCount() - 1), 0);
}

void ShapeModule::ResetSeed(const ParticleSystemReadOnlyState& readOnly)
{
    m_Random.SetSeed(readOnly.randomSeed != 0 ? readOnly.randomSeed : GetGlobalRandomSeed());
}

void ShapeModule::Start(const ParticleSystemReadOnlyState&, const ParticleSystemState& state,
    ParticleSystemParticles& particles, const Matrix4x4f& emitterMatrix, std::size_t fromIndex, float, bool setAxis)
{
    if (IsMeshShape(type))
    {
        StartOnMesh(state, particles, emitterMatrix, fromIndex, setAxis);
        return;
    }
    const Vector3f& scale = state.shapeScale;
    const float coneAngle = angle * kDegreesToRadians;
    Rand& rand = m_Random;
    for (std::size_t i = fromIndex; i < particles.array_size(); ++i)
    {
        Vector3f position(0, 0, 0), direction(0, 0, 1);
        bool random = randomDirection;
        switch (type)
        {
        case kShapeSphere:
        case kShapeHemiSphere:
            position = RandomPointInsideUnitSphere(rand) * radius;
            break;
        case kShapeSphereShell:
        case kShapeHemiSphereShell:
            position = RandomUnitVector(rand) * radius;
            break;
        case kShapeCone:
        {
            const Vector3f base = PointInsideUnitDisc(rand);
            position = base * radius;
            direction = ConeDirection(randomDirection ? PointInsideUnitDisc(rand) : base, coneAngle);
            random = false;
            break;
        }
        case kShapeConeShell:
        {
            const Vector2f rim = NormalizeSafe(RandomUnitVector2(rand), Vector2f(1, 0));
            const Vector3f base(rim.x, rim.y, 0.0f);
            position = base * radius;
            direction = ConeDirection(randomDirection ? PointInsideUnitDisc(rand) : base, coneAngle);
            random = false;
            break;
        }
        case kShapeConeVolume:
        case kShapeConeVolumeShell:
        {
            Vector3f base;
            if (type == kShapeConeVolume)
                base = PointInsideUnitDisc(rand);
            else
            {
                const Vector2f rim = RandomUnitVector2(rand);
                base = Vector3f(rim.x, rim.y, 0.0f);
            }
            const float fraction = rand.GetFloat();
            direction = ConeDirection(base, coneAngle);
            position = base * radius + NormalizeSafe(direction, Vector3f(0, 0, 1)) * (fraction * length);
            break;
        }
        case kShapeBox:
        {
            const float px = RangedRandom(rand, -boxX * 0.5f, boxX * 0.5f);
            const float py = RangedRandom(rand, -boxY * 0.5f, boxY * 0.5f);
            const float pz = RangedRandom(rand, -boxZ * 0.5f, boxZ * 0.5f);
            position = Vector3f(px, py, pz);
            break;
        }
        case kShapeCircle:
        case kShapeCircleEdge:
        {
            const float a = RangedRandom(rand, 0.0f, arc * kDegreesToRadians);
            const float distance = type == kShapeCircle ? RangedRandom(rand, Vector3f::epsilon, radius) : radius;
            direction = Vector3f(std::cos(a), std::sin(a), 0.0f);
            position = direction * distance;
            break;
        }
        case kShapeSingleSidedEdge:
            position = Vector3f(RangedRandom(rand, -radius, radius), 0.0f, 0.0f);
            direction = Vector3f(0, 1, 0);
            break;
        default:
            break;
        }
        if (type == kShapeHemiSphere || type == kShapeHemiSphereShell)
            position.z = std::fabs(position.z);
        if (type <= kShapeHemiSphereShell)
            direction = position;
        EmitterStoreData(emitterMatrix, scale, particles, i, position, direction, rand, random, setAxis);
    }
}

void ShapeModule::CalculateProceduralBounds(
    MinMaxAABB& bounds, const Vector3f& emitterScale, const Vector2f& distances) const
{
    const float coneAngle = angle * kDegreesToRadians;
    const float s = std::sin(coneAngle);
    Vector3f lower, upper;
    switch (type)
    {
    case kShapeSphere:
    case kShapeSphereShell:
        lower = Vector3f(-radius, -radius, -radius);
        upper = -lower;
        break;
    case kShapeHemiSphere:
    case kShapeHemiSphereShell:
        lower = Vector3f(-radius, -radius, 0.0f);
        upper = Vector3f(radius, radius, radius);
        break;
    case kShapeCone:
    case kShapeConeShell:
        lower = Vector3f(-radius, -radius, 0.0f);
        upper = Vector3f(radius, radius, 0.0f);
        break;
    case kShapeBox:
        upper = Vector3f(boxX, boxY, boxZ) * 0.5f;
        lower = -upper;
        break;
    case kShapeConeVolume:
    case kShapeConeVolumeShell:
    {
        const float t = radius + length * s;
        lower = Vector3f(-t, -t, 0.0f);
        upper = Vector3f(t, t, length * std::cos(coneAngle));
        break;
    }
    case kShapeCircle:
    case kShapeCircleEdge:
        lower = Vector3f(-radius, -radius, -0.1f);
        upper = Vector3f(radius, radius, 0.1f);
        break;
    case kShapeSingleSidedEdge:
        lower = Vector3f(-radius, -0.1f, -0.1f);
        upper = Vector3f(radius, 0.1f, 0.1f);
        break;
    case kShapeMesh:
    case kShapeMeshRenderer:
    case kShapeSkinnedMeshRenderer:
        lower = m_CachedMeshBounds.CalculateMin();
        upper = m_CachedMeshBounds.CalculateMax();
        break;
    default:
        return;
    }
    lower = Scale(lower, emitterScale);
    upper = Scale(upper, emitterScale);

    float shortest = distances.x, longest = distances.y;
    Vector3f directionLower(-1, -1, -1), directionUpper(1, 1, 1);
    const bool cone = type == kShapeCone || type == kShapeConeShell;
    if (randomDirection && !cone)
    {
        shortest = std::max(shortest, 0.0f);
        longest = std::max(longest, 0.0f);
    }
    else if (type == kShapeHemiSphere || type == kShapeHemiSphereShell)
        directionLower.z = 0.0f;
    else if (cone || type == kShapeConeVolume || type == kShapeConeVolumeShell)
    {
        directionLower = Vector3f(-s, -s, 0.0f);
        directionUpper = Vector3f(s, s, 1.0f);
    }
    else if (type == kShapeBox)
    {
        directionLower = Vector3f(0, 0, 0);
        directionUpper = Vector3f(0, 0, 1);
    }
    else if (type == kShapeSingleSidedEdge)
    {
        directionLower = Vector3f(0, 0, 0);
        directionUpper = Vector3f(0, 1, 0);
    }

    bounds = MinMaxAABB(lower, upper);
    bounds.Encapsulate(lower + directionLower * longest);
    bounds.Encapsulate(upper + directionUpper * longest);
    const Vector3f a = directionLower * shortest, b = directionUpper * shortest;
    bounds.Encapsulate(Vector3f(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)));
    bounds.Encapsulate(Vector3f(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)));
}
