#include "Modules/Umbra/OcclusionPortal.h"

#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS(OcclusionPortal)
IMPLEMENT_OBJECT_SERIALIZE(OcclusionPortal)
IMPLEMENT_OBJECT_CLASS(OcclusionArea)
IMPLEMENT_OBJECT_SERIALIZE(OcclusionArea)

OcclusionPortal::OcclusionPortal(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Open(true)
    , m_Center(0.0f, 0.0f, 0.0f)
    , m_Size(1.0f, 1.0f, 1.0f)
    , m_PortalIndex(-1)
{
}

OcclusionPortal::~OcclusionPortal() { }

bool OcclusionPortal::CalculatePortalEnabled() const
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return true;
    return m_Open;
}

void OcclusionPortal::SetIsOpen(bool open)
{
    m_Open = open;
    if (m_PortalIndex != -1)
        Velto::GetRendererScene().SetOcclusionPortalEnabled(
            static_cast<unsigned>(m_PortalIndex), CalculatePortalEnabled());
}

void OcclusionPortal::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_PortalIndex != -1)
        Velto::GetRendererScene().SetOcclusionPortalEnabled(
            static_cast<unsigned>(m_PortalIndex), CalculatePortalEnabled());
}

void OcclusionPortal::Deactivate(Velto::DeactivateOperation operation)
{
    if (m_PortalIndex != -1)
        Velto::GetRendererScene().SetOcclusionPortalEnabled(static_cast<unsigned>(m_PortalIndex), true);
    Super::Deactivate(operation);
}

OcclusionArea::OcclusionArea(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Size(1.0f, 1.0f, 1.0f)
    , m_Center(0.0f, 0.0f, 0.0f)
    , m_IsViewVolume(true)
{
}

OcclusionArea::~OcclusionArea() { }

void OcclusionArea::Reset()
{
    Super::Reset();
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_IsViewVolume = true;
}

Vector3f OcclusionArea::GetGlobalCenter() const
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    return transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
}

Vector3f OcclusionArea::GetGlobalExtents() const
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    return Vector3f(std::fabs(scale.x * m_Size.x * 0.5f), std::fabs(scale.y * m_Size.y * 0.5f),
        std::fabs(scale.z * m_Size.z * 0.5f));
}

void RegisterClass_OcclusionPortal()
{
    Object::RegisterInitializeClassCallback(
        kClassIDOcclusionPortal, &OcclusionPortal::RegisterClass, nullptr, nullptr, nullptr);
}

void RegisterClass_OcclusionArea()
{
    Object::RegisterInitializeClassCallback(
        kClassIDOcclusionArea, &OcclusionArea::RegisterClass, nullptr, nullptr, nullptr);
}
