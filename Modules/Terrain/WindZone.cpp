#include "Modules/Terrain/WindZone.h"

#include "Modules/ParticleSystem/Modules/VelocityModules.h"
#include "Runtime/Core/Misc/RuntimeStatic.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(WindZone)
IMPLEMENT_OBJECT_SERIALIZE(WindZone)

namespace
{
RuntimeStatic<WindManager> s_WindManager(kMemTerrain, RuntimeStatic<WindManager>::kInitializeOnFirstUse);

void ListParticleWindZones(dynamic_array<ParticleWindZoneSource>& out)
{
    for (WindZone* zone : WindManager::GetInstance().GetList())
    {
        const Velto::Transform* transform
            = zone->GetGameObjectPtr() != nullptr ? zone->GetGameObject().QueryComponentTransform() : nullptr;
        if (transform == nullptr)
            continue;
        ParticleWindZoneSource source;
        source.position = transform->GetPosition();
        source.direction = transform->TransformDirection(Vector3f(0, 0, 1));
        source.mode = zone->m_Mode;
        source.radius = zone->m_Radius;
        source.windMain = zone->m_WindMain;
        source.windPulseMagnitude = zone->m_WindPulseMagnitude;
        source.windPulseFrequency = zone->m_WindPulseFrequency;
        out.push_back(source);
    }
}
} // namespace

void RegisterClass_WindZone()
{
    Object::RegisterInitializeClassCallback(kClassIDWindZone, &WindZone::RegisterClass, nullptr, nullptr, nullptr);
}

WindZone::WindZone(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Mode(kDirectional)
    , m_Radius(20.0f)
    , m_WindMain(1.0f)
    , m_WindTurbulence(1.0f)
    , m_WindPulseMagnitude(0.5f)
    , m_WindPulseFrequency(0.01f)
{
}

WindZone::~WindZone()
{
    WindManager::GetInstance().Remove(*this);
}

void WindZone::AddToManager()
{
    WindManager::GetInstance().Add(*this);
}

void WindZone::RemoveFromManager()
{
    WindManager::GetInstance().Remove(*this);
}

WindManager& WindManager::GetInstance()
{
    return *s_WindManager.EnsureInitialized();
}

void WindManager::Add(WindZone& zone)
{
    if (std::find(m_Zones.begin(), m_Zones.end(), &zone) == m_Zones.end())
        m_Zones.push_back(&zone);
}

void WindManager::Remove(WindZone& zone)
{
    WindZone** found = std::find(m_Zones.begin(), m_Zones.end(), &zone);
    if (found != m_Zones.end())
        m_Zones.erase(found);
}

void InstallParticleWindZones()
{
    SetParticleWindZoneListFunction(&ListParticleWindZones);
}

void UninstallParticleWindZones()
{
    SetParticleWindZoneListFunction(nullptr);
}
