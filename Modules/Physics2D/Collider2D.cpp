#include "Modules/Physics2D/Collider2D.h"

#include "Modules/Physics2D/Physics2DManager.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/Physics2DState.h"
#include "Modules/Physics2D/PhysicsComponentUtility2D.h"
#include "Modules/Physics2D/PhysicsUtility2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include "box2d/b2_body.h"
#include "box2d/b2_contact.h"
#include "box2d/b2_fixture.h"
#include "box2d/b2_shape.h"
#include "box2d/b2_world.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const int kColliderPositionChanged = 1;
const int kColliderRotationChanged = 2;
const int kColliderScaleChanged = 8;
const int kColliderParentChanged = 0x20;
const int kColliderAwakeFlag0x10 = 0x10;

void OnCollider2DTransformChanged(void* receiver, int, MessageData& data)
{
    static_cast<Collider2D*>(receiver)->TransformChanged(data.GetData<int>());
}

void OnCollider2DLayerChanged(void* receiver, int, MessageData&)
{
    static_cast<Collider2D*>(receiver)->LayerChanged();
}

bool IsWorldLocked2D()
{
    const b2World* world = GetPhysicsWorld2D();
    return world == nullptr || world->IsLocked();
}

// The rotation about z by the z twist of q, inverted, with the translation -R^-1 p.
Matrix4x4f InverseZFrame(const Quaternionf& rotation, const Vector3f& position)
{
    const Quaternionf inverse = Conjugate(ZRotFromFullRot(rotation));
    Matrix4x4f matrix;
    matrix.SetTR(Vector3f(0.0f, 0.0f, 0.0f), inverse);
    const Vector3f translation = inverse * position;
    matrix.SetPosition(Vector3f(-translation.x, -translation.y, -translation.z));
    return matrix;
}

bool MatricesClose(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int index = 0; index < 16; ++index)
        if (!(std::fabs(a[index] - b[index]) <= 0.00001f))
            return false;
    return true;
}
} // namespace

uint32_t HashColliderPair(uint32_t a, uint32_t b)
{
    const uint32_t c = a * 4097u + 0x7ED55D16u;
    const uint32_t x = (b ^ 0xC761C23Cu) ^ c ^ (c >> 19);
    return (33u * x + 0xE9F8CC1Du) ^ ((33u * x + 0x165667B1u) << 9);
}

ColliderPair2D::ColliderPair2D(Collider2D* a, Collider2D* b)
{
    const int idA = a != nullptr ? a->GetInstanceID() : 0;
    const int idB = b != nullptr ? b->GetInstanceID() : 0;
    if (idA <= idB)
    {
        first = a;
        second = b;
        firstID = idA;
        secondID = idB;
    }
    else
    {
        first = b;
        second = a;
        firstID = idB;
        secondID = idA;
    }
}

IMPLEMENT_OBJECT_CLASS(Collider2D)
IMPLEMENT_OBJECT_SERIALIZE(Collider2D)

void RegisterClass_Collider2D()
{
    Object::RegisterInitializeClassCallback(kClassIDCollider2D, &Collider2D::RegisterClass,
        &Collider2D::InitializeClass, nullptr, &Collider2D::CleanupClass);
}

void Collider2D::InitializeClass()
{
    RegisterMessageHandlers();
}

void Collider2D::RegisterMessageHandlers()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDCollider2D, kTransformChanged, &OnCollider2DTransformChanged, MessageIdentifier::kIntParameter);
    Velto::GameObject::RegisterMessageHandler(kClassIDCollider2D, kLayerChanged, &OnCollider2DLayerChanged, 0);
}

Collider2D::Collider2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Density(1.0f)
    , m_IsTrigger(false)
    , m_UsedByEffector(false)
    , m_Offset(0.0f, 0.0f)
    , m_CreatedRigidbodyScale(1.0f, 1.0f, 1.0f)
    , m_ErrorState(kNoError)
{
}

Collider2D::~Collider2D() = default;

void Collider2D::Reset()
{
    Super::Reset();
    m_Material = PPtr<PhysicsMaterial2D>();
    m_Density = 1.0f;
    m_IsTrigger = false;
    m_UsedByEffector = false;
    m_Offset = Vector2f(0.0f, 0.0f);
}

void Collider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Density = Clamp2D(m_Density, 0.0f, kMaxDensity);
    if (!IsFinite2D(m_Offset))
        m_Offset = Vector2f(0.0f, 0.0f);
}

void Collider2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (!IsActive())
        return;
    if (mode == kDefaultAwakeFromLoad
        || (mode & (kInstantiateOrCreateFromCodeAwakeFromLoad | kColliderAwakeFlag0x10)) != 0)
    {
        RecreateCollider(true, nullptr);
        if (Rigidbody2D* rigidbody = GetAttachedRigidbody(false))
            rigidbody->SetSleeping(false);
    }
}

void Collider2D::AddToManager()
{
    if (m_Fixtures.empty())
        CreateInternal(nullptr);
}

void Collider2D::RemoveFromManager()
{
    Cleanup(false);
}

void Collider2D::Deactivate(Velto::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup(false);
    if (Physics2DManager* manager = GetPhysicsManager2D())
    {
        manager->DestroyColliderCollisions(this);
        manager->DestroyColliderIgnoreCollisions(this);
    }
}

void Collider2D::MainThreadCleanup()
{
    Cleanup(false);
    if (Physics2DManager* manager = GetPhysicsManager2D())
    {
        manager->DestroyColliderCollisions(this);
        manager->DestroyColliderIgnoreCollisions(this);
    }
    Super::MainThreadCleanup();
}

void Collider2D::Cleanup(bool recreating)
{
    m_ErrorState = kNoError;
    if (!m_Fixtures.empty() && !IsWorldLocked2D())
    {
        if (Physics2DManager* manager = GetPhysicsManager2D())
            manager->SetColliderCollisions(this, recreating ? 5 : 0);
        b2Body* body = m_Fixtures.front()->GetBody();
        for (b2Fixture* fixture : m_Fixtures)
            body->DestroyFixture(fixture, false);
        if (body->GetType() != b2_staticBody)
            body->ResetMassData();
        m_Fixtures.clear();
    }
    m_ColliderTransformation.SetIdentity();
}

void Collider2D::RecreateCollider(bool recreating, Rigidbody2D* exclude)
{
    WakeAllBodyContacts();
    const bool usable = IsActive() && GetEnabled();
    Cleanup(recreating && usable);
    if (usable)
        CreateInternal(exclude);
}

void Collider2D::WakeAllBodyContacts()
{
    b2Body* body = GetAttachedBody();
    if (body == nullptr)
        return;
    for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
    {
        if (edge->contact->IsIgnored())
            continue;
        edge->contact->GetFixtureA()->GetBody()->SetAwake(true);
        edge->contact->GetFixtureB()->GetBody()->SetAwake(true);
    }
}

Vector3f Collider2D::AttachedRigidbodyScale(b2Body* body) const
{
    const Rigidbody2D* rigidbody
        = body != nullptr ? reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer) : nullptr;
    const Velto::Transform* transform = rigidbody != nullptr ? Transform2DOf(*rigidbody) : nullptr;
    return transform != nullptr ? transform->GetLocalScale() : Vector3f(1.0f, 1.0f, 1.0f);
}

void Collider2D::GetColliderMaterialState(float& friction, float& bounciness) const
{
    const PhysicsMaterial2D* material = m_Material;
    if (material == nullptr)
    {
        const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
        material
            = settings != nullptr ? static_cast<const PhysicsMaterial2D*>(settings->GetDefaultMaterial()) : nullptr;
    }
    friction = material != nullptr ? material->GetFriction() : PhysicsMaterial2D::kDefaultFriction;
    bounciness = material != nullptr ? material->GetBounciness() : 0.0f;
}

void Collider2D::FinalizeCreate(
    const Matrix4x4f& matrix, b2FixtureDef& def, b2Body* body, const std::vector<b2Shape*>* shapes)
{
    if (!IsActive() || !GetEnabled() || body == nullptr || IsWorldLocked2D())
        return;
    GetColliderMaterialState(def.friction, def.restitution);
    const Rigidbody2D* rigidbody = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
    def.density = rigidbody != nullptr && rigidbody->GetUseAutoMass() ? m_Density : 1.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    def.isSensor = m_IsTrigger;
    if (shapes != nullptr)
    {
        for (b2Shape* shape : *shapes)
        {
            def.shape = shape;
            if (b2Fixture* fixture = body->CreateFixture(&def, false))
                m_Fixtures.push_back(fixture);
        }
    }
    else if (b2Fixture* fixture = body->CreateFixture(&def, true))
        m_Fixtures.push_back(fixture);
    body->ResetMassData();
    m_ColliderTransformation = matrix;
    m_CreatedRigidbodyScale = AttachedRigidbodyScale(body);
}

void Collider2D::CalculateColliderTransformation(b2Body** body, Matrix4x4f& matrix, Rigidbody2D* exclude) const
{
    Velto::Transform* transform = Transform2DOf(*this);
    *body = GetPhysicsGroundBody2D();
    if (transform == nullptr)
    {
        matrix.SetIdentity();
        return;
    }
    const Matrix4x4f localToWorld = transform->GetLocalToWorldMatrix();
    Velto::GameObject* own = GetGameObjectPtr();
    Rigidbody2D* ownRigidbody
        = own != nullptr ? static_cast<Rigidbody2D*>(own->QueryComponentImplementation(kClassIDRigidbody2D)) : nullptr;
    if (ownRigidbody != nullptr && ownRigidbody != exclude && ownRigidbody->IsActive() && ownRigidbody->GetBody())
    {
        *body = ownRigidbody->GetBody();
        Matrix4x4f withoutTranslation = localToWorld;
        withoutTranslation.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        Matrix4x4f inverse;
        inverse.SetTR(Vector3f(0.0f, 0.0f, 0.0f), Conjugate(ZRotFromFullRot(transform->GetRotation())));
        matrix = inverse;
        matrix *= withoutTranslation;
        return;
    }
    for (Velto::Transform* parent = transform->GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        Velto::GameObject* gameObject = parent->GetGameObjectPtr();
        Rigidbody2D* rigidbody = gameObject != nullptr
            ? static_cast<Rigidbody2D*>(gameObject->QueryComponentImplementation(kClassIDRigidbody2D))
            : nullptr;
        if (rigidbody == nullptr || rigidbody == exclude || !rigidbody->IsActive() || rigidbody->GetBody() == nullptr)
            continue;
        *body = rigidbody->GetBody();
        matrix = InverseZFrame(parent->GetRotation(), parent->GetPosition());
        matrix *= localToWorld;
        return;
    }
    matrix = localToWorld;
}

void Collider2D::TransformChanged(int flags)
{
    const Physics2DManager* manager = GetPhysicsManager2D();
    if (!IsAddedToManager() || (manager != nullptr && !manager->GetTransformMessageEnabled()))
        return;
    if ((flags & kColliderParentChanged) != 0
        && GetAttachedRigidbody(false) != Rigidbody2D::FindRigidbody(GetGameObjectPtr(), nullptr))
    {
        RecreateCollider(true, nullptr);
        return;
    }
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    CalculateColliderTransformation(&body, matrix, nullptr);
    const Vector3f scale = AttachedRigidbodyScale(body);
    const Vector3f difference = scale - m_CreatedRigidbodyScale;
    if (std::fabs(difference.x) <= Vector3f::epsilon && std::fabs(difference.y) <= Vector3f::epsilon
        && std::fabs(difference.z) <= Vector3f::epsilon && MatricesClose(matrix, m_ColliderTransformation))
        return;
    if ((flags & (kColliderScaleChanged | kColliderPositionChanged | kColliderRotationChanged)) != 0)
        RecreateCollider(true, nullptr);
}

void Collider2D::RecalculateContacts()
{
    if (m_Fixtures.empty())
        return;
    for (b2Fixture* fixture : m_Fixtures)
        fixture->Refilter();
    m_Fixtures.front()->GetBody()->SetAwake(true);
}

void Collider2D::SetOffset(const Vector2f& offset)
{
    if (!IsFinite2D(offset))
        return;
    const Vector2f difference = offset - m_Offset;
    if (difference.x * difference.x + difference.y * difference.y <= Vector2f::epsilon * Vector2f::epsilon)
        return;
    m_Offset = offset;
    RecreateCollider(true, nullptr);
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (trigger == m_IsTrigger)
        return;
    m_IsTrigger = trigger;
    RecreateCollider(true, nullptr);
}

void Collider2D::SetMaterial(const PPtr<PhysicsMaterial2D>& material)
{
    if (material == m_Material)
        return;
    m_Material = material;
    UpdateColliderMaterialState();
}

void Collider2D::UpdateColliderMaterialState()
{
    float friction = 0.0f;
    float bounciness = 0.0f;
    GetColliderMaterialState(friction, bounciness);
    for (b2Fixture* fixture : m_Fixtures)
    {
        fixture->SetFriction(friction);
        fixture->SetRestitution(bounciness);
    }
}

void Collider2D::SetDensity(float density)
{
    Rigidbody2D* rigidbody = GetAttachedRigidbody(false);
    if (rigidbody == nullptr || !rigidbody->GetUseAutoMass())
    {
        DebugStringToFile(
            "Density cannot be set on the collider unless it is attached to a rigid-body that is using auto-mass.", 0,
            __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    m_Density = Clamp2D(density, 0.0f, kMaxDensity);
    UpdateColliderDensityState();
    rigidbody->ResetMassData();
    rigidbody->SetSleeping(false);
}

void Collider2D::UpdateColliderDensityState()
{
    const Rigidbody2D* rigidbody = GetAttachedRigidbody(false);
    const float density = rigidbody != nullptr && rigidbody->GetUseAutoMass() ? m_Density : 1.0f;
    for (b2Fixture* fixture : m_Fixtures)
        fixture->SetDensity(density);
}

Rigidbody2D* Collider2D::GetAttachedRigidbody(bool search) const
{
    b2Body* body = GetAttachedBody();
    if (body != nullptr && body->GetType() != b2_staticBody)
        return reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
    if (!search)
        return nullptr;
    for (Velto::Transform* transform = Transform2DOf(*this); transform != nullptr; transform = transform->GetParent())
    {
        Velto::GameObject* gameObject = transform->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        if (Velto::Component* rigidbody = gameObject->QueryComponentImplementation(kClassIDRigidbody2D))
            return static_cast<Rigidbody2D*>(rigidbody);
    }
    return nullptr;
}

b2Body* Collider2D::GetAttachedBody() const
{
    return m_Fixtures.empty() ? nullptr : m_Fixtures.front()->GetBody();
}

bool Collider2D::IsTouching(Collider2D* other)
{
    if (other == nullptr || other == this)
        return false;
    const Physics2DManager* manager = GetPhysicsManager2D();
    return manager != nullptr && manager->IsTouching(this, other);
}

bool Collider2D::IsTouchingLayers(int layerMask)
{
    const Physics2DManager* manager = GetPhysicsManager2D();
    return manager != nullptr && manager->IsTouchingLayers(this, layerMask);
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    if (!IsActive())
        return false;
    for (const b2Fixture* fixture : m_Fixtures)
        if (fixture->TestPoint(b2Vec2(point.x, point.y)))
            return true;
    return false;
}

AABB Collider2D::GetBounds() const
{
    const Velto::Transform* transform = Transform2DOf(*this);
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    if (m_Fixtures.empty())
        return AABB(position, Vector3f(0.0f, 0.0f, 0.0f));
    const float maximum = std::numeric_limits<float>::max();
    b2AABB bounds;
    bounds.lowerBound.Set(maximum, maximum);
    bounds.upperBound.Set(-maximum, -maximum);
    for (const b2Fixture* fixture : m_Fixtures)
    {
        const b2Shape* shape = fixture->GetShape();
        const b2Transform& xf = fixture->GetBody()->GetTransform();
        // The polygon and edge skin is not part of the collider's extent.
        const bool skinned = shape->GetType() == b2Shape::e_polygon || shape->GetType() == b2Shape::e_edge
            || shape->GetType() == b2Shape::e_chain;
        const float skin = skinned ? shape->m_radius : 0.0f;
        for (int child = 0; child < shape->GetChildCount(); ++child)
        {
            b2AABB box;
            shape->ComputeAABB(&box, xf, child);
            box.lowerBound += b2Vec2(skin, skin);
            box.upperBound -= b2Vec2(skin, skin);
            bounds.Combine(bounds, box);
        }
    }
    const b2Vec2 center = bounds.GetCenter();
    const b2Vec2 extents = bounds.GetExtents();
    return AABB(Vector3f(center.x, center.y, position.z), Vector3f(extents.x, extents.y, 0.0f));
}
