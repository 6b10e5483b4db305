#include "Tests/Modules/ParticlesLegacy/LegacyParticlesTestSupport.h"

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

#include <algorithm>

namespace
{
void OnLegacyParticleCollision(void* receiver, int, MessageData& data)
{
    ParticleCollisionRecorder& recorder = *static_cast<ParticleCollisionRecorder*>(receiver);
    recorder.m_Others.push_back(static_cast<Velto::GameObject*>(data.GetData<Object*>()));
    if (recorder.m_OnMessage)
        recorder.m_OnMessage();
}

void EmptyActiveEmitterList()
{
    // Emitters other tests left active belong to objects that are gone by now.
    ASSERT_EQ(ParticleEmitter::GetActiveEmitterCount(), 0u);
}
} // namespace

void ParticleCollisionRecorder::RegisterHandlers()
{
    if (Velto::GameObject::HasMessageHandler())
    {
        const MessageHandler& handler = Velto::GameObject::GetMessageHandler();
        if (kParticleCollisionEvent.messageID >= 0 && kParticleCollisionEvent.messageID < handler.GetMessageCount()
            && kRecorderClassID < handler.GetClassCount()
            && handler.HasMessageCallback(kRecorderClassID, kParticleCollisionEvent.messageID))
            return;
    }
    Velto::GameObject::InitializeMessageIdentifiers();
    Velto::GameObject::RegisterMessageHandler(
        kRecorderClassID, kParticleCollisionEvent, &OnLegacyParticleCollision, kClassIDGameObject);
    Velto::GameObject::InitializeMessageHandlers();
}

bool PlaneRaycast::Raycast(const Ray& ray, float distance, int layerMask, QueryTriggerInteraction, RaycastHit& hit)
{
    ++m_Rays;
    const Plane* best = nullptr;
    float bestDistance = distance;
    for (const Plane& plane : m_Planes)
    {
        if ((layerMask & (1 << plane.layer)) == 0)
            continue;
        const float facing = Dot(plane.normal, ray.GetDirection());
        if (facing >= 0.0f)
            continue;
        const float along = Dot(plane.normal, plane.point - ray.GetOrigin()) / facing;
        if (along < 0.0f || along > bestDistance)
            continue;
        best = &plane;
        bestDistance = along;
    }
    if (best == nullptr)
        return false;
    hit = RaycastHit();
    hit.m_HitPoint = ray.GetPoint(bestDistance);
    hit.m_HitNormal = best->normal;
    hit.m_HitDistance = bestDistance;
    hit.m_TriangleIndex = static_cast<int>(m_HitPlanes.size());
    m_HitPlanes.push_back(best);
    return true;
}

Velto::GameObject* PlaneRaycast::GetGameObjectForRaycastHit(const RaycastHit& hit)
{
    const size_t index = static_cast<size_t>(hit.m_TriangleIndex);
    return index < m_HitPlanes.size() ? m_HitPlanes[index]->gameObject : nullptr;
}

void LegacyParticlesTest::SetUp()
{
    PrepareManagerContextForTests();
    m_Nodes.reset(new SceneNodeFactory());
    ParticleCollisionRecorder::RegisterHandlers();
    EmptyActiveEmitterList();
    m_WasPlaying = IsWorldPlaying();
    SetIsWorldPlaying(true);
    m_PreviousTime = GetManagerPtrFromContext(kTimeManager);
    m_Time = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerPtrInContext(kTimeManager, m_Time);
    SetDeltaTime(0.1f);
}

void LegacyParticlesTest::TearDown()
{
    for (auto it = m_Components.rbegin(); it != m_Components.rend(); ++it)
        DestroyComponent(**it);
    m_Components.clear();
    m_TestNodes.clear();
    m_Nodes.reset();
    SetManagerPtrInContext(kTimeManager, m_PreviousTime);
    DestroySingleObject(m_Time);
    SetIsWorldPlaying(m_WasPlaying);
    EmptyActiveEmitterList();
}

TestSceneNode& LegacyParticlesTest::MakeNode(const char* name)
{
    m_TestNodes.emplace_back(new TestSceneNode(m_Nodes->Make(name)));
    m_TestNodes.back()->gameObject->Activate();
    return *m_TestNodes.back();
}

Velto::Component& LegacyParticlesTest::AttachComponent(TestSceneNode& node, Velto::Component* component)
{
    Object::AllocateAndAssignInstanceID(component);
    m_Components.push_back(component);
    node.gameObject->AddComponentInternal(component);
    return *component;
}

void LegacyParticlesTest::DestroyComponent(Velto::Component& component)
{
    std::vector<Velto::Component*>::iterator found = std::find(m_Components.begin(), m_Components.end(), &component);
    if (found == m_Components.end())
        return;
    m_Components.erase(found);
    component.Deactivate(Velto::kWillDestroySingleComponentDeactivate);
    component.MainThreadCleanup();
    RemoveComponentFromGameObjectInternal(component);
    Object::EraseObjectFromMap(component.GetInstanceID());
    Velto::Component* doomed = &component;
    VELTO_DELETE(doomed, kMemBaseObject);
}

void LegacyParticlesTest::RunFrame(float deltaTime)
{
    SetDeltaTime(deltaTime);
    ParticleEmitter::UpdateAllParticleSystems();
}

void LegacyParticlesTest::SetDeltaTime(float deltaTime)
{
    if (deltaTime == 0.0f)
    {
        m_Time->SetTime(m_Time->GetCurTime());
        m_Time->SetTime(m_Time->GetCurTime());
    }
    else
        m_Time->SetDeltaTimeHack(deltaTime);
}

Particle MakeParticle(const Vector3f& position, float energy, float size)
{
    Particle particle = {};
    particle.position = position;
    particle.size = size;
    particle.energy = energy;
    particle.startEnergy = energy;
    particle.color = ColorRGBA32(255, 255, 255, 255);
    return particle;
}
