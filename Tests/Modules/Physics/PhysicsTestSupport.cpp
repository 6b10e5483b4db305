#include "Tests/Modules/Physics/PhysicsTestSupport.h"

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

void PhysicsKitTest::SetUp()
{
    PrepareManagerContextForTests();
    m_SavedSlots = gPlayerLoopCallbacks;
    physx::PxKitSetBackend(m_Backend);
    physx::PxKitClearCallLog();
    physx::PxKitClearScriptedReports();
    // A kit the process started already (the engine's own class initialisation) makes way for the
    // test's and comes back afterwards.
    m_KitWasStarted = physx::PxGetFoundation() != nullptr;
    if (m_KitWasStarted)
        PhysicsManager::CleanupClass();
    PhysicsManager::InitializeClass();
}

void PhysicsKitTest::TearDown()
{
    if (m_Manager != nullptr)
    {
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        DestroySingleObject(m_Manager);
        m_Manager = nullptr;
    }
    PhysicsManager::CleanupClass();
    physx::PxKitClearCallLog();
    physx::PxKitClearScriptedReports();
    physx::PxKitSetBackend(physx::PxKitBackend::kBullet);
    if (m_KitWasStarted)
        PhysicsManager::InitializeClass();
    gPlayerLoopCallbacks = m_SavedSlots;
}

PhysicsManager& PhysicsKitTest::MakeManager()
{
    Object* object = Object::Produce(kClassIDPhysicsManager, 0, kMemBaseObject, kCreateObjectDefault);
    m_Manager = static_cast<PhysicsManager*>(object);
    SetManagerPtrInContext(kPhysicsManager, m_Manager);
    m_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    return *m_Manager;
}

void PhysicsKitTest::RestartKit()
{
    PhysicsManager::CleanupClass();
    PhysicsManager::InitializeClass();
}
