#pragma once

#include "Platform/PhysicsKit/PxKitRecording.h"
#include "Platform/PhysicsKit/PxPhysics.h"

#include <cstdlib>
#include <string>
#include <vector>

// A kit of its own for a test: a foundation over the C allocator, an error callback that keeps
// what it was told, a dispatcher that runs tasks at once, a physics object and one scene with a
// filter shader that lets every pair touch and asks for every report. Everything is released, and
// the backend put back to Bullet, when it goes.
struct KitTestErrors : physx::PxErrorCallback
{
    void reportError(physx::PxErrorCode::Enum code, const char* message, const char*, int) override
    {
        codes.push_back(code);
        messages.push_back(message);
    }
    std::vector<int> codes;
    std::vector<std::string> messages;
};

struct KitTestAllocator : physx::PxAllocatorCallback
{
    void* allocate(size_t size, const char*, const char*, int) override
    {
        ++live;
        return aligned_alloc(16, (size + 15) / 16 * 16);
    }
    void deallocate(void* pointer) override
    {
        if (pointer != nullptr)
            --live;
        free(pointer);
    }
    int live = 0;
};

struct KitTestDispatcher : physx::PxCpuDispatcher
{
    void submitTask(physx::PxBaseTask& task) override
    {
        ++submitted;
        task.run();
        task.release();
    }
    physx::PxU32 getWorkerCount() const override { return 0; }
    int submitted = 0;
};

struct KitTestEvents : physx::PxSimulationEventCallback
{
    struct Contact
    {
        physx::PxShape* shape0;
        physx::PxShape* shape1;
        physx::PxPairFlags events;
        physx::PxU32 points;
    };
    void onConstraintBreak(physx::PxConstraintInfo*, physx::PxU32 count) override { breaks += static_cast<int>(count); }
    void onWake(physx::PxActor**, physx::PxU32) override { }
    void onSleep(physx::PxActor**, physx::PxU32) override { }
    void onContact(const physx::PxContactPairHeader&, const physx::PxContactPair* pairs, physx::PxU32 count) override
    {
        for (physx::PxU32 i = 0; i < count; ++i)
            contacts.push_back(
                Contact { pairs[i].shapes[0], pairs[i].shapes[1], pairs[i].events, pairs[i].contactCount });
    }
    void onTrigger(physx::PxTriggerPair* pairs, physx::PxU32 count) override
    {
        for (physx::PxU32 i = 0; i < count; ++i)
            triggers.push_back(pairs[i].status);
    }
    std::vector<Contact> contacts;
    std::vector<int> triggers;
    int breaks = 0;
};

physx::PxFilterFlags KitTestReportEverything(physx::PxFilterObjectAttributes attributes0, physx::PxFilterData,
    physx::PxFilterObjectAttributes attributes1, physx::PxFilterData, physx::PxPairFlags& flags, const void*,
    physx::PxU32);

class KitTestWorld
{
public:
    // The scene's flags default to the physics manager's switch for continuous detection.
    explicit KitTestWorld(physx::PxKitBackend backend, physx::PxU32 sceneFlags = physx::PxSceneFlag::eENABLE_CCD);
    ~KitTestWorld();
    bool IsMade() const { return scene != nullptr; }

    physx::PxRigidDynamic* AddBox(
        const physx::PxVec3& position, const physx::PxVec3& halfExtents, bool trigger = false);
    physx::PxRigidStatic* AddStaticBox(
        const physx::PxVec3& position, const physx::PxVec3& halfExtents, bool trigger = false);
    void Step(float dt, int count = 1);

    KitTestAllocator allocator;
    KitTestErrors errors;
    KitTestDispatcher dispatcher;
    KitTestEvents events;
    physx::PxFoundation* foundation = nullptr;
    physx::PxPhysics* physics = nullptr;
    physx::PxScene* scene = nullptr;
    physx::PxMaterial* material = nullptr;
};
