#include "Modules/Physics/Cloth.h"

#include "Modules/Physics/MeshCooking.h"
#include "Modules/Physics/PhysicsConversions.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Platform/PhysicsKit/PxCloth.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/SceneGraph/BehaviourManager.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace physx;

namespace
{
const float kClothUnlimited = std::numeric_limits<float>::max();

// The random part of every cloth's external acceleration, one sequence for all cloths.
Rand& ClothRandom()
{
    static Rand s_ClothRand(1);
    return s_ClothRand;
}

void LogClothSetterError(const char* message)
{
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeError);
}

// The value clamped to [0, 1] with the error that says which end it crossed.
float ClampClothUnit(float value)
{
    if (value < 0.0f)
    {
        LogClothSetterError("value must be greater than or equal to 0");
        return 0.0f;
    }
    if (value > 1.0f)
    {
        LogClothSetterError("value must be smaller than or equal to 1");
        return 1.0f;
    }
    return value;
}

float ClampClothNotNegative(float value)
{
    if (value < 0.0f)
    {
        LogClothSetterError("value must be greater than or equal to 0");
        return 0.0f;
    }
    return value;
}

Vector3f ReadClothVector(const void* base, unsigned stride, unsigned index)
{
    Vector3f value;
    std::memcpy(&value, static_cast<const uint8_t*>(base) + static_cast<size_t>(stride) * index, sizeof(value));
    return value;
}

void WriteClothVector(void* base, unsigned stride, unsigned index, const Vector3f& value)
{
    std::memcpy(static_cast<uint8_t*>(base) + static_cast<size_t>(stride) * index, &value, sizeof(value));
}

PxTransform PoseOf(const Velto::Transform& transform)
{
    return ToPxTransform(transform.GetPosition(), transform.GetRotation());
}

AABB ToAABB(const PxBounds3& bounds)
{
    return AABB(ToVector3f(bounds.getCenter()), ToVector3f(bounds.getExtents()));
}
} // namespace

namespace Velto
{
IMPLEMENT_OBJECT_CLASS(Cloth)
IMPLEMENT_OBJECT_SERIALIZE(Cloth)

Cloth::Cloth(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Coefficients(label)
    , m_Cloth(nullptr)
    , m_Fabric(nullptr)
    , m_ClothScene(nullptr)
    , m_NumParticles(0)
    , m_NumMeshVertices(0)
    , m_VertexToParticle(label)
    , m_Triangles(label)
    , m_Vertices(label)
    , m_Normals(label)
    , m_CollisionSpheres(label)
    , m_OutPositions(nullptr)
    , m_OutNormals(nullptr)
    , m_OutStride(0)
    , m_WorldBounds(Vector3f::zero, Vector3f::zero)
    , m_Fade(0.0f)
    , m_FadeTarget(1.0f)
    , m_FadeTime(0.1f)
    , m_SuspendCount(0)
    , m_SleptBySuspension(false)
    , m_AccelerationsChanged(false)
    , m_ResetParticles(true)
    , m_HasFixedParticles(false)
    , m_LastRootPosition(Vector3f::zero)
    , m_LateUpdateNode(this)
{
    ResetConfiguration();
}

Cloth::~Cloth()
{
    Cleanup();
}

void Cloth::ResetConfiguration()
{
    m_StretchingStiffness = 1.0f;
    m_BendingStiffness = 0.0f;
    m_UseTethers = true;
    m_UseGravity = true;
    m_Damping = 0.0f;
    m_ExternalAcceleration = Vector3f::zero;
    m_RandomAcceleration = Vector3f::zero;
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1.0f;
    m_Friction = 0.5f;
    m_CollisionMassScale = 0.0f;
    m_UseContinuousCollision = true;
    m_UseVirtualParticles = true;
    m_SolverFrequency = 120;
    m_SleepThreshold = 0.1f;
}

void Cloth::Reset()
{
    Super::Reset();
    ResetConfiguration();
}

SkinnedMeshRenderer* Cloth::FindRenderer() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr
        ? static_cast<SkinnedMeshRenderer*>(gameObject->QueryComponentImplementation(kClassIDSkinnedMeshRenderer))
        : nullptr;
}

Transform* Cloth::RootBone() const
{
    SkinnedMeshRenderer* renderer = FindRenderer();
    Transform* root = renderer != nullptr ? renderer->GetActualRootBone() : nullptr;
    GameObject* gameObject = GetGameObjectPtr();
    return root != nullptr ? root : (gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr);
}

void Cloth::AddToManager()
{
    GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, 0);
}

void Cloth::RemoveFromManager()
{
    GetLateBehaviourManager().RemoveBehaviour(m_LateUpdateNode);
}

void Cloth::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ApplyConfiguration();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive() && GetEnabled())
    {
        if (m_Cloth != nullptr)
            m_AccelerationsChanged = true;
        else
            Create();
    }
    else
        Cleanup();
    m_SuspendCount = 0;
    if (!GetEnabled())
        SetSuspended(true);
}

void Cloth::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    Super::SetEnabled(enabled);
    SetSuspended(!enabled);
    if (enabled)
    {
        m_ResetParticles = true;
        m_Fade = 0.0f;
        m_FadeTarget = 1.0f;
        m_FadeTime = 0.1f;
        Create();
    }
    else
        Cleanup();
}

void Cloth::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

void Cloth::Cleanup()
{
    // Without the physics object the kit already freed its cloths and fabrics.
    if (GetDynamicsSDK() == nullptr)
    {
        m_Cloth = nullptr;
        m_Fabric = nullptr;
    }
    if (m_Cloth != nullptr)
    {
        m_Cloth->release();
        m_Cloth = nullptr;
    }
    if (m_Fabric != nullptr)
    {
        m_Fabric->release();
        m_Fabric = nullptr;
    }
    m_ClothScene = nullptr;
    if (SkinnedMeshRenderer* renderer = FindRenderer())
    {
        if (renderer->GetCloth() == this)
            renderer->SetCloth(nullptr);
    }
    m_NumParticles = 0;
    m_NumMeshVertices = 0;
}

void Cloth::Create()
{
    Cleanup();
    SkinnedMeshRenderer* renderer = FindRenderer();
    if (renderer == nullptr)
    {
        DebugStringToFile("Cannot initialize Cloth: Missing SkinnedMeshRenderer component", 0, __FILE__, __LINE__,
            kLogModeError, GetInstanceID());
        return;
    }
    renderer->SetCloth(this);
    Mesh* mesh = renderer->GetMesh();
    Transform* rootBone = RootBone();
    if (mesh == nullptr || GetDynamicsSDK() == nullptr || rootBone == nullptr)
        return;
    Transform& root = *rootBone;
    m_LastRootPosition = root.GetPosition();
    // Coefficients belong to the mesh they were made for.
    Mesh* previous = m_Mesh;
    if (previous != nullptr
        && (previous != mesh || (m_NumMeshVertices != 0 && previous->GetVertexCount() != m_NumMeshVertices)))
        m_Coefficients.clear();
    m_Mesh = mesh;

    if (!ExtractDataFromMesh(*mesh, m_Vertices, m_Triangles, m_VertexToParticle))
    {
        DebugStringToFile("Cannot initialize Cloth: Unable to extract collision mesh", 0, __FILE__, __LINE__,
            kLogModeError, GetInstanceID());
        return;
    }
    m_NumParticles = static_cast<unsigned>(m_Vertices.size());
    m_NumMeshVertices = static_cast<unsigned>(m_VertexToParticle.size());
    // A triangle with a repeated corner has no area: the last triangle takes its place, and that
    // place is looked at again.
    for (size_t t = 0; t + 2 < m_Triangles.size();)
    {
        uint16_t* triangle = &m_Triangles[t];
        if (triangle[0] == triangle[1] || triangle[1] == triangle[2] || triangle[0] == triangle[2])
        {
            const size_t last = m_Triangles.size() - 3;
            std::copy(&m_Triangles[last], &m_Triangles[last] + 3, triangle);
            m_Triangles.resize_uninitialized(last);
            continue;
        }
        t += 3;
    }
    UpdateNormals();

    PxScene* scene = PhysicsManager::GetClothingScene();
    if (scene == nullptr)
        return;
    const PxVec3 gravity = scene->getGravity();
    const Quaternionf rootRotation = root.GetRotation();
    const ClothConstrainCoefficients freeCoefficient = { kClothUnlimited, kClothUnlimited };
    m_Coefficients.resize_initialized(m_NumParticles, freeCoefficient);

    const Matrix3x3f scale = root.GetWorldScale();
    dynamic_array<PxClothParticle> particles(kMemTempAlloc);
    particles.resize_uninitialized(m_NumParticles);
    m_HasFixedParticles = false;
    bool anyFree = false;
    for (unsigned i = 0; i < m_NumParticles; ++i)
    {
        particles[i].pos = ToPxVec3(scale.MultiplyVector3(m_Vertices[i]));
        particles[i].invWeight = m_Coefficients[i].maxDistance > 0.0f ? 1.0f : 0.0f;
        m_HasFixedParticles |= particles[i].invWeight == 0.0f;
        anyFree |= particles[i].invWeight != 0.0f;
    }
    if (!anyFree)
    {
        DebugStringToFile("All cloth particles are fixed so the Cloth component is not initialized", 0, __FILE__,
            __LINE__, kLogModeLog, GetInstanceID());
        return;
    }

    PxClothMeshDesc desc;
    desc.points.data = &particles[0].pos;
    desc.points.stride = sizeof(PxClothParticle);
    desc.points.count = m_NumParticles;
    desc.invMasses.data = &particles[0].invWeight;
    desc.invMasses.stride = sizeof(PxClothParticle);
    desc.invMasses.count = m_NumParticles;
    desc.triangles.data = m_Triangles.data();
    desc.triangles.stride = 3 * sizeof(uint16_t);
    desc.triangles.count = static_cast<PxU32>(m_Triangles.size() / 3);
    desc.flags = PxMeshFlag::e16_BIT_INDICES;
    const PxVec3 gravityDirection = ToPxQuat(rootRotation).rotateInv(gravity);
    m_Fabric = PxClothFabricCreate(*GetDynamicsSDK(), desc, gravityDirection, true);
    if (m_Fabric == nullptr)
    {
        DebugStringToFile("Cannot initialize Cloth: Could not create PhysX PxClothFabric", 0, __FILE__, __LINE__,
            kLogModeError, GetInstanceID());
        return;
    }
    m_Cloth = GetDynamicsSDK()->createCloth(PxTransform(), *m_Fabric, particles.data(), 0);
    if (m_Cloth == nullptr)
    {
        m_Fabric->release();
        m_Fabric = nullptr;
        return;
    }
    SetupColliders();
    m_Cloth->userData = this;
    scene->addActor(*m_Cloth);
    m_ClothScene = scene;
    m_OutPositions = nullptr;
    m_OutNormals = nullptr;
    m_OutStride = 0;
    m_WorldBounds = ToAABB(m_Cloth->getWorldBounds(1.0f));
    ApplyConfiguration();
}

void Cloth::ApplyConfiguration()
{
    SetBendingStiffness(m_BendingStiffness);
    SetStretchingStiffness(m_StretchingStiffness);
    SetUseTethers(m_UseTethers);
    SetUseGravity(m_UseGravity);
    SetDamping(m_Damping);
    SetWorldAccelerationScale(m_WorldAccelerationScale);
    SetFriction(m_Friction);
    SetCollisionMassScale(m_CollisionMassScale);
    SetUseContinuousCollision(m_UseContinuousCollision);
    SetUseVirtualParticles(m_UseVirtualParticles);
    SetSolverFrequency(m_SolverFrequency);
    SetSleepThreshold(m_SleepThreshold);
}

void Cloth::ApplyStretchStiffness()
{
    if (m_Cloth == nullptr)
        return;
    for (PxClothFabricPhaseType::Enum type : { PxClothFabricPhaseType::eVERTICAL, PxClothFabricPhaseType::eHORIZONTAL })
    {
        PxClothStretchConfig config = m_Cloth->getStretchConfig(type);
        config.stiffness = m_StretchingStiffness;
        m_Cloth->setStretchConfig(type, config);
    }
}

void Cloth::SetStretchingStiffness(float value)
{
    if (value <= 0.0f)
    {
        LogClothSetterError("value must be greater than 0");
        value = 0.0f;
    }
    else if (value > 1.0f)
    {
        LogClothSetterError("value must be smaller than or equal to 1");
        value = 1.0f;
    }
    m_StretchingStiffness = value;
    ApplyStretchStiffness();
}

void Cloth::SetBendingStiffness(float value)
{
    m_BendingStiffness = ClampClothUnit(value);
    if (m_Cloth == nullptr)
        return;
    PxClothStretchConfig config = m_Cloth->getStretchConfig(PxClothFabricPhaseType::eBENDING);
    config.stiffness = m_BendingStiffness;
    m_Cloth->setStretchConfig(PxClothFabricPhaseType::eBENDING, config);
}

void Cloth::ApplyTethers()
{
    if (m_Cloth == nullptr)
        return;
    PxClothTetherConfig config;
    config.stiffness = m_UseTethers && m_HasFixedParticles ? 1.0f : 0.0f;
    config.stretchLimit = 1.0f;
    m_Cloth->setTetherConfig(config);
}

void Cloth::SetUseTethers(bool value)
{
    m_UseTethers = value;
    ApplyTethers();
}

void Cloth::SetUseGravity(bool value)
{
    m_UseGravity = value;
    if (m_Cloth != nullptr)
        m_Cloth->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, !value);
}

void Cloth::SetDamping(float value)
{
    m_Damping = ClampClothUnit(value);
    if (m_Cloth != nullptr)
        m_Cloth->setDampingCoefficient(PxVec3(m_Damping));
}

void Cloth::SetWorldAccelerationScale(float value)
{
    m_WorldAccelerationScale = value;
    if (m_Cloth != nullptr)
        m_Cloth->setInertiaScale(value);
}

void Cloth::SetFriction(float value)
{
    m_Friction = ClampClothUnit(value);
    if (m_Cloth != nullptr)
        m_Cloth->setFrictionCoefficient(m_Friction);
}

void Cloth::SetCollisionMassScale(float value)
{
    m_CollisionMassScale = ClampClothNotNegative(value);
    if (m_Cloth != nullptr)
        m_Cloth->setCollisionMassScale(m_CollisionMassScale);
}

void Cloth::SetUseContinuousCollision(bool value)
{
    m_UseContinuousCollision = value;
    if (m_Cloth != nullptr)
        m_Cloth->setClothFlag(PxClothFlag::eSWEPT_CONTACT, value);
}

void Cloth::SetUseVirtualParticles(bool value)
{
    m_UseVirtualParticles = value;
    if (m_Cloth == nullptr)
        return;
    const PxVec3 weights(1.0f / 3.0f);
    if (!value)
        return m_Cloth->setVirtualParticles(0, nullptr, 1, &weights);
    const size_t triangles = m_Triangles.size() / 3;
    dynamic_array<PxU32> indices(kMemTempAlloc);
    indices.resize_uninitialized(triangles * 4);
    for (size_t t = 0; t < triangles; ++t)
    {
        indices[4 * t] = m_Triangles[3 * t];
        indices[4 * t + 1] = m_Triangles[3 * t + 1];
        indices[4 * t + 2] = m_Triangles[3 * t + 2];
        indices[4 * t + 3] = 0;
    }
    m_Cloth->setVirtualParticles(static_cast<PxU32>(triangles), indices.data(), 1, &weights);
}

void Cloth::SetSolverFrequency(unsigned value)
{
    if (value == 0)
    {
        LogClothSetterError("value must be greater than or equal to 1");
        value = 1;
    }
    m_SolverFrequency = value;
    if (m_Cloth != nullptr)
        m_Cloth->setSolverFrequency(static_cast<float>(value));
}

void Cloth::SetSleepThreshold(float value)
{
    m_SleepThreshold = ClampClothNotNegative(value);
    if (m_Cloth != nullptr)
        m_Cloth->setSleepLinearVelocity(m_SleepThreshold);
}

void Cloth::SetExternalAcceleration(const Vector3f& value)
{
    if (value == m_ExternalAcceleration)
        return;
    m_ExternalAcceleration = value;
    m_AccelerationsChanged = true;
}

void Cloth::SetRandomAcceleration(const Vector3f& value)
{
    if (value == m_RandomAcceleration)
        return;
    m_RandomAcceleration = value;
    m_AccelerationsChanged = true;
}

void Cloth::SetWorldVelocityScale(float value)
{
    if (value == m_WorldVelocityScale)
        return;
    m_WorldVelocityScale = value;
    m_AccelerationsChanged = true;
}

void Cloth::SetCoefficients(const ClothConstrainCoefficients* coefficients)
{
    if (coefficients != nullptr && !m_Coefficients.empty())
        std::copy(coefficients, coefficients + m_Coefficients.size(), m_Coefficients.begin());
}

void Cloth::SetEnabledFading(bool enabled, float time)
{
    if (enabled)
    {
        if (!GetEnabled())
            SetEnabled(true);
        m_FadeTarget = 1.0f;
    }
    else
        m_FadeTarget = 0.0f;
    // A time that is no duration fades at once rather than turning the fade value into a NaN.
    m_FadeTime = std::isfinite(time) && time > 0.0f ? time : 0.0f;
}

void Cloth::ClearTransformMotion()
{
    Transform* root = RootBone();
    if (root == nullptr)
        return;
    if (m_Cloth != nullptr)
        m_Cloth->setGlobalPose(PoseOf(*root));
    m_LastRootPosition = root->GetPosition();
}

void Cloth::UpdateNormals()
{
    m_Normals.resize_initialized(m_Vertices.size(), Vector3f::zero);
    std::fill(m_Normals.begin(), m_Normals.end(), Vector3f::zero);
    for (size_t t = 0; t + 2 < m_Triangles.size(); t += 3)
    {
        const uint16_t a = m_Triangles[t], b = m_Triangles[t + 1], c = m_Triangles[t + 2];
        if (a >= m_Vertices.size() || b >= m_Vertices.size() || c >= m_Vertices.size())
            continue;
        const Vector3f normal = Cross(m_Vertices[b] - m_Vertices[a], m_Vertices[c] - m_Vertices[a]);
        m_Normals[a] += normal;
        m_Normals[b] += normal;
        m_Normals[c] += normal;
    }
    for (Vector3f& normal : m_Normals)
    {
        const float length = Magnitude(normal);
        normal = length > Vector3f::epsilon ? normal / length : Vector3f::zero;
    }
}

void Cloth::SetupColliders()
{
    if (m_Cloth == nullptr)
        return;
    m_UniqueSpheres.clear();
    m_Capsules.clear();
    auto placeOf = [this](const PPtr<SphereCollider>& sphere)
    {
        const auto found = std::find(m_UniqueSpheres.begin(), m_UniqueSpheres.end(), sphere);
        return static_cast<uint32_t>(found - m_UniqueSpheres.begin());
    };
    for (const ClothSphereColliderPair& pair : m_SphereColliders)
    {
        const uint32_t first = placeOf(pair.first);
        SphereCollider* firstSphere = pair.first;
        if (firstSphere != nullptr && first == m_UniqueSpheres.size())
            m_UniqueSpheres.push_back(pair.first);
        const uint32_t second = placeOf(pair.second);
        SphereCollider* secondSphere = pair.second;
        if (secondSphere != nullptr && second == m_UniqueSpheres.size())
            m_UniqueSpheres.push_back(pair.second);
        if (firstSphere != nullptr && secondSphere != nullptr && firstSphere != secondSphere)
        {
            m_Capsules.push_back(first);
            m_Capsules.push_back(second);
        }
    }
    uint32_t next = static_cast<uint32_t>(m_UniqueSpheres.size());
    for (const PPtr<CapsuleCollider>& capsule : m_CapsuleColliders)
    {
        if (static_cast<CapsuleCollider*>(capsule) == nullptr)
            continue;
        m_Capsules.push_back(next);
        m_Capsules.push_back(next + 1);
        next += 2;
    }
    UpdateColliders();
    m_Cloth->setCollisionSpheres(reinterpret_cast<const PxClothCollisionSphere*>(m_CollisionSpheres.data()),
        static_cast<PxU32>(m_CollisionSpheres.size()));
    for (size_t i = 0; i + 1 < m_Capsules.size(); i += 2)
        m_Cloth->addCollisionCapsule(m_Capsules[i], m_Capsules[i + 1]);
}

void Cloth::UpdateColliders()
{
    static_assert(sizeof(Vector4f) == sizeof(PxClothCollisionSphere), "spheres go to the kit as they are");
    m_CollisionSpheres.clear();
    Transform* root = RootBone();
    if (root == nullptr)
        return;
    const Matrix4x4f toRoot = root->GetWorldToLocalMatrixNoScale();
    const Vector3f one(1.0f, 1.0f, 1.0f);
    for (const PPtr<SphereCollider>& reference : m_UniqueSpheres)
    {
        SphereCollider* sphere = reference;
        if (sphere == nullptr)
            continue;
        const Vector3f centre = toRoot.MultiplyPoint3(sphere->GetGlobalCenter());
        m_CollisionSpheres.push_back(Vector4f(centre.x, centre.y, centre.z, sphere->GetScaledRadius(one)));
    }
    for (const PPtr<CapsuleCollider>& reference : m_CapsuleColliders)
    {
        CapsuleCollider* capsule = reference;
        if (capsule == nullptr)
            continue;
        const Vector2f extents = capsule->GetGlobalExtents(one);
        Matrix4x4f pose;
        MultiplyMatrices3x4(toRoot, capsule->CalculateTransform(), pose);
        const float half = extents.y * 0.5f;
        for (float end : { half, -half })
        {
            const Vector3f centre = pose.MultiplyPoint3(Vector3f(end, 0.0f, 0.0f));
            m_CollisionSpheres.push_back(Vector4f(centre.x, centre.y, centre.z, extents.x));
        }
    }
}

void Cloth::SetUpSkinnedBuffers(void* positions, void* normals, void*, unsigned stride)
{
    SkinnedMeshRenderer* renderer = FindRenderer();
    if (renderer == nullptr || positions == nullptr)
        return;
    Mesh* mesh = m_Mesh;
    if (renderer->GetMesh() != mesh || (mesh != nullptr && mesh->GetVertexCount() != m_NumMeshVertices))
        Create();
    Transform* rootBone = RootBone();
    if (m_Cloth == nullptr || rootBone == nullptr)
        return;
    Transform& root = *rootBone;
    const PxTransform rootPose = PoseOf(root);
    m_Cloth->setTargetPose(rootPose);
    const unsigned vertexCount
        = std::min<unsigned>(m_NumMeshVertices, static_cast<unsigned>(m_VertexToParticle.size()));

    if (m_ResetParticles || !IsWorldPlaying())
    {
        m_ResetParticles = false;
        PxClothParticleData* data = m_Cloth->lockParticleData(PxDataAccessFlag::eREADABLE);
        if (data != nullptr)
        {
            dynamic_array<PxClothParticle> copy(kMemTempAlloc);
            copy.assign(data->particles, data->particles + m_NumParticles);
            for (unsigned i = 0; i < vertexCount; ++i)
                copy[m_VertexToParticle[i]].pos = ToPxVec3(ReadClothVector(positions, stride, i));
            data->unlock();
            m_Cloth->setParticles(copy.data(), copy.data());
        }
        m_Cloth->setGlobalPose(rootPose);
        m_Cloth->clearInterpolation();
    }

    const Vector3f lossy = root.GetWorldScaleLossy();
    const float s = (lossy.x + lossy.y + lossy.z) / 3.0f;
    dynamic_array<PxClothParticleMotionConstraint> motion(kMemTempAlloc);
    motion.resize_initialized(m_NumParticles, PxClothParticleMotionConstraint());
    bool anyLimited = false;
    for (unsigned i = 0; i < vertexCount; ++i)
    {
        const unsigned k = m_VertexToParticle[i];
        const float maxDistance = m_Coefficients[k].maxDistance;
        motion[k].pos = ToPxVec3(ReadClothVector(positions, stride, i));
        motion[k].radius = maxDistance < kClothUnlimited ? maxDistance * s : kClothUnlimited;
        anyLimited |= motion[k].radius < kClothUnlimited;
    }
    if (anyLimited || m_Fade != 1.0f)
        m_Cloth->setMotionConstraints(motion.data());
    else if (m_Cloth->getNbMotionConstraints() != 0)
        m_Cloth->setMotionConstraints(nullptr);

    bool anySeparated = false;
    if (normals != nullptr && mesh != nullptr)
    {
        const float reach = Magnitude(mesh->GetBounds().m_Extent);
        dynamic_array<PxClothParticleSeparationConstraint> separation(kMemTempAlloc);
        separation.resize_initialized(m_NumParticles, PxClothParticleSeparationConstraint());
        for (unsigned i = 0; i < vertexCount; ++i)
        {
            const unsigned k = m_VertexToParticle[i];
            const float w = std::min(2.0f * m_Coefficients[k].maxDistance, reach);
            const float x = w + m_Coefficients[k].collisionSphereDistance;
            const Vector3f position = ReadClothVector(positions, stride, i);
            const Vector3f normal = ReadClothVector(normals, stride, i);
            separation[k].pos = ToPxVec3(position - normal * x);
            separation[k].radius = x < kClothUnlimited ? w * s : w;
            anySeparated |= x < kClothUnlimited;
        }
        if (anySeparated)
            m_Cloth->setSeparationConstraints(separation.data());
    }
    if (!anySeparated && m_Cloth->getNbSeparationConstraints() != 0)
        m_Cloth->setSeparationConstraints(nullptr);

    m_OutPositions = static_cast<float*>(positions);
    m_OutNormals = static_cast<float*>(normals);
    m_OutStride = stride;
    UpdateColliders();
    if (!m_CollisionSpheres.empty())
        m_Cloth->setCollisionSpheres(reinterpret_cast<const PxClothCollisionSphere*>(m_CollisionSpheres.data()),
            static_cast<PxU32>(m_CollisionSpheres.size()));
}

void Cloth::ReadBackSkinnedBuffers()
{
    if (m_OutPositions == nullptr || m_Cloth == nullptr || !GetEnabled())
        return;
    PxClothParticleData* data = m_Cloth->lockParticleData(PxDataAccessFlag::eREADABLE);
    if (data == nullptr)
        return;
    dynamic_array<PxClothParticleMotionConstraint> motion(kMemTempAlloc);
    const bool blend = m_Fade != 1.0f && m_Cloth->getNbMotionConstraints() != 0;
    if (blend)
    {
        motion.resize_uninitialized(m_Cloth->getNbMotionConstraints());
        m_Cloth->getMotionConstraints(motion.data());
    }
    m_Vertices.resize_initialized(m_NumParticles, Vector3f::zero);
    for (unsigned k = 0; k < m_NumParticles; ++k)
    {
        const Vector3f simulated = ToVector3f(data->particles[k].pos);
        m_Vertices[k]
            = blend && k < motion.size() ? ToVector3f(motion[k].pos) * (1.0f - m_Fade) + simulated * m_Fade : simulated;
    }
    const unsigned vertexCount
        = std::min<unsigned>(m_NumMeshVertices, static_cast<unsigned>(m_VertexToParticle.size()));
    for (unsigned i = 0; i < vertexCount; ++i)
        WriteClothVector(m_OutPositions, m_OutStride, i, m_Vertices[m_VertexToParticle[i]]);
    if (m_OutNormals != nullptr)
    {
        UpdateNormals();
        for (unsigned i = 0; i < vertexCount; ++i)
            WriteClothVector(m_OutNormals, m_OutStride, i, m_Normals[m_VertexToParticle[i]]);
    }
    data->unlock();
    m_WorldBounds = ToAABB(m_Cloth->getWorldBounds(1.0f));
}

void Cloth::LateUpdate()
{
    Transform* root = RootBone();
    if (m_Cloth != nullptr && root != nullptr)
    {
        Rand& random = ClothRandom();
        const float u1 = random.GetFloat(), u2 = random.GetFloat(), u3 = random.GetFloat();
        Vector3f acceleration = m_ExternalAcceleration
            + Vector3f(m_RandomAcceleration.x * (1.0f - 2.0f * u1), m_RandomAcceleration.y * (1.0f - 2.0f * u2),
                m_RandomAcceleration.z * (1.0f - 2.0f * u3));
        const Vector3f position = root->GetPosition();
        const TimeManager* time = GetTimeManagerPtr();
        if (m_HasFixedParticles && time != nullptr)
        {
            const Vector3f velocity = (m_LastRootPosition - position) * time->GetInvDeltaTime();
            acceleration += velocity * (Magnitude(velocity) * m_WorldVelocityScale);
        }
        m_LastRootPosition = position;
        m_Cloth->setExternalAcceleration(ToPxVec3(acceleration));
    }
    if (m_Fade == 0.0f && m_FadeTarget == 0.0f)
        SetEnabled(false);
    else if (m_Fade != m_FadeTarget)
    {
        const TimeManager* time = GetTimeManagerPtr();
        const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
        if (m_FadeTime == 0.0f)
            m_Fade = m_FadeTarget;
        else if (m_Fade < m_FadeTarget)
            m_Fade = std::min(m_Fade + dt / m_FadeTime, m_FadeTarget);
        else
            m_Fade = std::max(m_Fade - dt / m_FadeTime, m_FadeTarget);
    }
    if (m_Cloth != nullptr && m_AccelerationsChanged && !m_SleptBySuspension)
        m_Cloth->wakeUp();
    m_AccelerationsChanged = false;
}

void Cloth::SetSuspended(bool suspended)
{
    m_SuspendCount += suspended ? 1 : -1;
    if (m_Cloth == nullptr)
        return;
    if (m_SuspendCount != 0 && !m_Cloth->isSleeping())
    {
        m_SleptBySuspension = true;
        m_Cloth->putToSleep();
    }
    else if (m_SleptBySuspension)
    {
        m_SleptBySuspension = false;
        m_Cloth->wakeUp();
    }
}
} // namespace Velto

void RegisterClass_Cloth()
{
    Object::RegisterInitializeClassCallback(kClassIDCloth, &Velto::Cloth::RegisterClass, nullptr, nullptr, nullptr);
}
