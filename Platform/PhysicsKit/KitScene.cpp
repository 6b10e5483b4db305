#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/KitWorld.h"
#include "Platform/PhysicsKit/PxCloth.h"
#include "Platform/PhysicsKit/PxPhysics.h"
#include "Platform/PhysicsKit/PxScene.h"

#include <algorithm>

namespace physx
{
namespace
{
// Runs one step of a scene on the dispatcher and then lets go of the step's continuation.
class KitStepTask : public PxBaseTask
{
public:
    KitStepTask(PxScene& scene, PxBaseTask* continuation)
        : m_Scene(scene)
        , m_Continuation(continuation)
    {
    }
    void run() override { m_Scene.RunStep(); }
    const char* getName() const override { return "Kit Step Task"; }
    void release() override
    {
        PxBaseTask* continuation = m_Continuation;
        KitDelete(this);
        if (continuation != nullptr)
            continuation->removeReference();
    }

private:
    PxScene& m_Scene;
    PxBaseTask* m_Continuation;
};

bool KitActorMatches(const PxRigidActor& actor, PxActorTypeSelectionFlags types)
{
    const bool isStatic = actor.getConcreteType() == PxConcreteType::eRIGID_STATIC;
    return (types & (isStatic ? PxActorTypeSelectionFlag::eRIGID_STATIC : PxActorTypeSelectionFlag::eRIGID_DYNAMIC))
        != 0;
}
} // namespace

PxScene::PxScene(PxPhysics& physics, const PxSceneDesc& desc)
    : m_Physics(&physics)
    , m_KitId(KitNextId())
    , m_Desc(desc)
    , m_TaskManager(desc.cpuDispatcher)
{
    if (!KitIsRecording())
        m_World = KitNew<KitWorld>("KitWorld", *this);
}

PxScene::~PxScene()
{
    while (!m_Actors.empty())
        removeActor(*m_Actors.back(), false);
    while (!m_Cloths.empty())
        removeActor(*m_Cloths.back());
    KitDelete(m_World);
}

void PxScene::release()
{
    KIT_RECORD("PxScene::release", m_KitId);
    std::vector<PxScene*>& scenes = m_Physics->m_Scenes;
    scenes.erase(std::remove(scenes.begin(), scenes.end(), this), scenes.end());
    KitDelete(this);
}

void PxScene::addActor(PxRigidActor& actor)
{
    KIT_RECORD("PxScene::addActor", m_KitId, std::to_string(actor.getKitId()));
    if (actor.m_Scene != nullptr)
        return PX_KIT_INVALID_PARAMETER("PxScene::addActor: the actor is in a scene already");
    actor.m_Scene = this;
    m_Actors.push_back(&actor);
    if (m_World != nullptr)
        m_World->AddActor(actor);
}

void PxScene::removeActor(PxRigidActor& actor, bool wakeOnLostTouch)
{
    KIT_RECORD("PxScene::removeActor", m_KitId,
        KitJoin({ std::to_string(actor.getKitId()), wakeOnLostTouch ? "true" : "false" }));
    if (actor.m_Scene != this)
        return PX_KIT_INVALID_PARAMETER("PxScene::removeActor: the actor is not in this scene");
    if (m_World != nullptr)
        m_World->RemoveActor(actor);
    KitEraseFromList(m_Actors, &actor);
    actor.m_Scene = nullptr;
}

PxU32 PxScene::getNbActors(PxActorTypeSelectionFlags types) const
{
    KIT_RECORD("PxScene::getNbActors", m_KitId, std::to_string(types));
    PxU32 count = 0;
    for (const PxRigidActor* actor : m_Actors)
        count += KitActorMatches(*actor, types) ? 1 : 0;
    if ((types & PxActorTypeSelectionFlag::eCLOTH) != 0)
        count += static_cast<PxU32>(m_Cloths.size());
    return count;
}

PxU32 PxScene::getActors(PxActorTypeSelectionFlags types, PxRigidActor** buffer, PxU32 size, PxU32 start) const
{
    KIT_RECORD("PxScene::getActors", m_KitId, KitJoin({ std::to_string(types), std::to_string(size) }));
    PxU32 index = 0, written = 0;
    for (PxRigidActor* actor : m_Actors)
    {
        if (!KitActorMatches(*actor, types))
            continue;
        if (index++ >= start && written < size)
            buffer[written++] = actor;
    }
    return written;
}

void PxScene::addActor(PxCloth& cloth)
{
    KIT_RECORD("PxScene::addActor", m_KitId, std::to_string(cloth.getKitId()));
    if (cloth.m_Scene != nullptr)
        return PX_KIT_INVALID_PARAMETER("PxScene::addActor: the cloth is in a scene already");
    cloth.m_Scene = this;
    m_Cloths.push_back(&cloth);
}

void PxScene::removeActor(PxCloth& cloth)
{
    KIT_RECORD("PxScene::removeActor", m_KitId, std::to_string(cloth.getKitId()));
    if (cloth.m_Scene != this)
        return PX_KIT_INVALID_PARAMETER("PxScene::removeActor: the cloth is not in this scene");
    m_Cloths.erase(std::remove(m_Cloths.begin(), m_Cloths.end(), &cloth), m_Cloths.end());
    cloth.m_Scene = nullptr;
}

PxU32 PxScene::getActors(PxActorTypeSelectionFlags types, PxCloth** buffer, PxU32 size, PxU32 start) const
{
    KIT_RECORD("PxScene::getActors", m_KitId, KitJoin({ std::to_string(types), std::to_string(size) }));
    if ((types & PxActorTypeSelectionFlag::eCLOTH) == 0)
        return 0;
    PxU32 written = 0;
    for (PxU32 i = start; i < m_Cloths.size() && written < size; ++i)
        buffer[written++] = m_Cloths[i];
    return written;
}

void PxScene::setGravity(const PxVec3& gravity)
{
    KIT_RECORD("PxScene::setGravity", m_KitId, KitText(gravity));
    if (!gravity.isFinite())
        return PX_KIT_INVALID_PARAMETER("PxScene::setGravity: the gravity must be finite");
    m_Desc.gravity = gravity;
    if (m_World == nullptr)
        return;
    m_World->SetGravity(gravity);
    for (PxRigidActor* actor : m_Actors)
    {
        if (PxRigidDynamic* dynamic = actor->isRigidDynamic())
            m_World->PushSettings(*dynamic);
    }
}

void PxScene::setBounceThresholdVelocity(PxReal velocity)
{
    KIT_RECORD("PxScene::setBounceThresholdVelocity", m_KitId, KitText(velocity));
    if (!PxIsFinite(velocity) || velocity < 0.0f)
        return PX_KIT_INVALID_PARAMETER(
            "PxScene::setBounceThresholdVelocity: the velocity must be finite and not negative");
    m_Desc.bounceThresholdVelocity = velocity;
}

void PxScene::setSimulationEventCallback(PxSimulationEventCallback* callback)
{
    KIT_RECORD("PxScene::setSimulationEventCallback", m_KitId, callback != nullptr ? "callback" : "null");
    m_Desc.simulationEventCallback = callback;
}

void PxScene::resetFiltering(PxRigidActor& actor)
{
    KIT_RECORD("PxScene::resetFiltering", m_KitId, std::to_string(actor.getKitId()));
    if (m_World != nullptr)
        m_World->ResetFiltering(actor);
}

void PxScene::simulate(PxReal elapsedTime, PxBaseTask* completionTask, void*, PxU32 scratchSize, bool controlSimulation)
{
    KIT_RECORD("PxScene::simulate", m_KitId,
        KitJoin({ KitText(elapsedTime), completionTask != nullptr ? "task" : "none", std::to_string(scratchSize),
            controlSimulation ? "true" : "false" }));
    if (!PxIsFinite(elapsedTime) || elapsedTime <= 0.0f || m_Simulating)
        return PX_KIT_INVALID_PARAMETER("PxScene::simulate: the time must be positive, and the last step fetched");
    m_Simulating = true;
    m_PendingStep = elapsedTime;
    if (completionTask != nullptr)
        completionTask->addReference();
    KitStepTask* step = KitNew<KitStepTask>("KitStepTask", *this, completionTask);
    if (step == nullptr)
        return;
    if (m_Desc.cpuDispatcher != nullptr)
        m_Desc.cpuDispatcher->submitTask(*step);
    else
    {
        step->run();
        step->release();
    }
}

void PxScene::RunStep()
{
    if (m_World != nullptr && m_PendingStep > 0.0f)
    {
        m_World->Step(m_PendingStep);
        for (PxCloth* cloth : m_Cloths)
            cloth->Step(m_PendingStep, m_Desc.gravity);
    }
    m_PendingStep = 0.0f;
}

bool PxScene::fetchResults(bool block, PxU32* errorState)
{
    KIT_RECORD("PxScene::fetchResults", m_KitId, block ? "true" : "false");
    if (errorState != nullptr)
        *errorState = 0;
    if (!m_Simulating)
        return false;
    RunStep();
    m_Simulating = false;
    PxSimulationEventCallback* callback = m_Desc.simulationEventCallback;
    if (m_World != nullptr)
    {
        m_World->DeliverReports(callback);
        return true;
    }
    std::vector<KitScriptedContact> contacts;
    contacts.swap(KitScriptedContacts());
    std::vector<PxTriggerPair> triggers;
    triggers.swap(KitScriptedTriggers());
    std::vector<PxConstraintInfo> breaks;
    breaks.swap(KitScriptedBreaks());
    if (callback == nullptr)
        return true;
    if (!breaks.empty())
        callback->onConstraintBreak(breaks.data(), static_cast<PxU32>(breaks.size()));
    for (const KitScriptedContact& contact : contacts)
        callback->onContact(contact.header, contact.pairs.data(), static_cast<PxU32>(contact.pairs.size()));
    if (!triggers.empty())
        callback->onTrigger(triggers.data(), static_cast<PxU32>(triggers.size()));
    return true;
}

PxU32 PxContactPair::extractContacts(PxContactPairPoint* userBuffer, PxU32 bufferSize) const
{
    const PxU32 count = std::min<PxU32>(std::min<PxU32>(contactCount, kPxMaxContactPairPoints), bufferSize);
    std::copy(points, points + count, userBuffer);
    return count;
}
} // namespace physx
