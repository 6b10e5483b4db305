#include "Tests/Platform/PhysicsKit/PhysicsKitTestSupport.h"

using namespace physx;

PxFilterFlags KitTestReportEverything(PxFilterObjectAttributes attributes0, PxFilterData,
    PxFilterObjectAttributes attributes1, PxFilterData, PxPairFlags& flags, const void*, PxU32)
{
    if (((attributes0 | attributes1) & PxFilterObjectFlag::eTRIGGER) != 0)
        flags = PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST;
    else
        flags = PxPairFlag::eRESOLVE_CONTACTS | PxPairFlag::eDETECT_DISCRETE_CONTACT | PxPairFlag::eNOTIFY_TOUCH_FOUND
            | PxPairFlag::eNOTIFY_TOUCH_PERSISTS | PxPairFlag::eNOTIFY_TOUCH_LOST | PxPairFlag::eNOTIFY_CONTACT_POINTS;
    return PxFilterFlag::eDEFAULT;
}

KitTestWorld::KitTestWorld(PxKitBackend backend, PxU32 sceneFlags)
{
    PxKitSetBackend(backend);
    PxKitClearCallLog();
    PxKitClearScriptedReports();
    foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
    if (foundation == nullptr)
        return;
    physics = PxCreateBasePhysics(PX_PHYSICS_VERSION, *foundation, PxTolerancesScale());
    if (physics == nullptr)
        return;
    PxSceneDesc desc(physics->getTolerancesScale());
    desc.gravity = PxVec3(0.0f, -9.81f, 0.0f);
    desc.cpuDispatcher = &dispatcher;
    desc.filterShader = &KitTestReportEverything;
    desc.simulationEventCallback = &events;
    desc.flags = sceneFlags;
    scene = physics->createScene(desc);
    material = physics->createMaterial(0.6f, 0.6f, 0.0f);
}

KitTestWorld::~KitTestWorld()
{
    if (physics != nullptr)
        physics->release();
    if (foundation != nullptr)
        foundation->release();
    PxKitClearCallLog();
    PxKitClearScriptedReports();
    PxKitSetBackend(PxKitBackend::kBullet);
}

PxRigidDynamic* KitTestWorld::AddBox(const PxVec3& position, const PxVec3& halfExtents, bool trigger)
{
    PxRigidDynamic* body = physics->createRigidDynamic(PxTransform(position));
    PxShape* shape = body->createShape(PxBoxGeometry(halfExtents), *material);
    if (trigger)
        shape->setFlags(PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE);
    PxRigidBodyExt::setMassAndUpdateInertia(*body, 1.0f);
    scene->addActor(*body);
    return body;
}

PxRigidStatic* KitTestWorld::AddStaticBox(const PxVec3& position, const PxVec3& halfExtents, bool trigger)
{
    PxRigidStatic* actor = physics->createRigidStatic(PxTransform(position));
    PxShape* shape = actor->createShape(PxBoxGeometry(halfExtents), *material);
    if (trigger)
        shape->setFlags(PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE);
    scene->addActor(*actor);
    return actor;
}

void KitTestWorld::Step(float dt, int count)
{
    for (int i = 0; i < count; ++i)
    {
        scene->simulate(dt);
        scene->fetchResults(true);
    }
}
