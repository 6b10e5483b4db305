#pragma once

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

#include <cstdint>
#include <vector>

class b2Body;
class b2Contact;
class b2Fixture;
struct b2Vec2;
class Collider2D;

// The layers an effector's colliders may touch, serialized as a bit field.
struct EffectorColliderMask2D
{
    static const char* GetTypeString() { return "BitField"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits");
    }
    uint32_t m_Bits = 0xFFFFFFFFu;
};

// The base of the effectors. The colliders of its game object that are used by the effector pass
// it their contacts: it may push the other bodies every fixed step, change the contacts' friction
// and bounce, or have them ignored. Its collider mask decides which other colliders its colliders
// touch at all.
class Effector2D : public Behaviour
{
    DECLARE_OBJECT_CLASS(Effector2D, Behaviour)

    Effector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Effector2D() override;

    static void InitializeClass() { }
    static void CleanupClass() { }

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()
    void AddToManager() override;
    void RemoveFromManager() override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // One contact as one effector sees it: its own collider's side and the other's.
    struct EffectorContact
    {
        b2Body* m_EffectorBody;
        Collider2D* m_EffectorCollider;
        b2Fixture* m_EffectorFixture;
        int m_EffectorChildIndex;
        b2Body* m_OtherBody;
        Collider2D* m_OtherCollider;
        b2Fixture* m_OtherFixture;
        int m_OtherChildIndex;
        b2Contact* m_Contact;
        bool m_EffectorIsFixtureA;
    };

    virtual void BeginContactCallback(EffectorContact& contact) = 0;
    virtual void PreSolveContactCallback(EffectorContact& contact) = 0;
    virtual void ContactUpdateCallback(float timeStep) = 0;
    virtual bool UseContactUpdate() const = 0;
    virtual bool IgnoreContacts() const { return false; }
    virtual bool RequiresCollider() const { return true; }
    virtual bool DesignedForTrigger() const = 0;
    virtual bool DesignedForNonTrigger() const = 0;
    virtual void RecalculateContacts();

    bool GetUseColliderMask() const { return m_UseColliderMask; }
    void SetUseColliderMask(bool use);
    int GetColliderMask() const { return static_cast<int>(m_ColliderMask.m_Bits); }
    void SetColliderMask(int mask);

    // The contact listener's and the contact filter's entry points.
    static void BeginContact(b2Contact* contact);
    static void PreSolveContact(b2Contact* contact);
    static void EndContact(b2Contact* contact);
    static bool CheckEffectorColliderMask(Collider2D* a, Collider2D* b);
    // Whether either collider serves an effector that decides collisions by its mask.
    static bool UsesEffectorColliderMask(const Collider2D* a, const Collider2D* b);
    // The effector of the collider's game object, or null.
    static Effector2D* EffectorOf(const Collider2D* collider);

    void RemoveContact(b2Contact* contact);
    void WakeAllContacts();
    const std::vector<EffectorContact>& GetContacts() const { return m_Contacts; }
    bool HasContacts() const { return !m_Contacts.empty(); }
    ListNode<Effector2D>& GetUpdateNode() { return m_UpdateNode; }

protected:
    // Apply a force at a point of a dynamic body, waking it first.
    static void ApplyForceWaking(b2Body* body, const b2Vec2& force, const b2Vec2& point);
    static void ApplyForceToCenterWaking(b2Body* body, const b2Vec2& force);
    // v /= 1 + dt drag, and the same for the angular velocity unless the rotation is fixed.
    static void ApplyDrag(b2Body* body, float timeStep, float drag, float angularDrag);
    // The centre of the world bounds of the fixture's child shape.
    static b2Vec2 ChildBoundsCenter(const b2Fixture* fixture, int childIndex);

    bool m_UseColliderMask;
    EffectorColliderMask2D m_ColliderMask;
    std::vector<EffectorContact> m_Contacts;
    ListNode<Effector2D> m_UpdateNode;
    Rand m_Random;
};

void RegisterClass_Effector2D();

template<class TransferFunction>
void Effector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseColliderMask, "m_UseColliderMask");
    transfer.Align();
    transfer.Transfer(m_ColliderMask, "m_ColliderMask");
}
