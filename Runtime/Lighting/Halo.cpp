#include "Runtime/Lighting/Halo.h"

#include "Runtime/Lighting/HaloManager.h"
#include "Runtime/Lighting/LightingGeometry.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

IMPLEMENT_OBJECT_CLASS(Halo)
IMPLEMENT_OBJECT_CLASS(HaloLayer)

namespace
{
const TransferMetaFlags kHaloSimpleEditorFlag = 0x800;

void OnHaloTransformChanged(void* receiver, int, MessageData&)
{
    static_cast<Halo*>(receiver)->TransformChanged();
}
} // namespace

void RegisterClass_Halo()
{
    Object::RegisterInitializeClassCallback(
        kClassIDHalo, &Halo::RegisterClass, &Halo::InitializeClass, nullptr, &Halo::CleanupClass);
}

void RegisterClass_HaloLayer()
{
    Object::RegisterInitializeClassCallback(kClassIDHaloLayer, &HaloLayer::RegisterClass, nullptr, nullptr, nullptr);
}

void Halo::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDHalo, kTransformChanged, &OnHaloTransformChanged, MessageIdentifier::kIntParameter);
}

Halo::Halo(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Color(128, 128, 128, 255)
    , m_Size(5.0f)
    , m_Handle(0)
{
}

Halo::~Halo()
{
    if (m_Handle != 0)
        if (HaloManager* manager = GetHaloManager())
            manager->DeleteHalo(m_Handle);
}

void Halo::Reset()
{
    Super::Reset();
    m_Color = ColorRGBA32(128, 128, 128, 255);
    m_Size = 5.0f;
}

void Halo::UpdateHalo()
{
    HaloManager* manager = GetHaloManager();
    if (m_Handle == 0 || manager == nullptr)
        return;
    Velto::GameObject* gameObject = GetGameObjectPtr();
    Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    const uint32_t layers = gameObject != nullptr ? LayerBitOf(gameObject->GetLayer()) : 1u;
    manager->UpdateHalo(m_Handle, position, m_Color, m_Size, layers);
}

void Halo::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kDidLoadFromDisk) == 0)
        UpdateHalo();
    GetHaloMaterial();
}

void Halo::AddToManager()
{
    HaloManager* manager = GetHaloManager();
    if (manager == nullptr)
        return;
    m_Handle = manager->AddHalo();
    UpdateHalo();
}

void Halo::RemoveFromManager()
{
    if (HaloManager* manager = GetHaloManager())
        manager->DeleteHalo(m_Handle);
    m_Handle = 0;
}

void Halo::TransformChanged()
{
    UpdateHalo();
}

template<class TransferFunction>
void Halo::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Color, "m_Color", kHaloSimpleEditorFlag);
    transfer.Transfer(m_Size, "m_Size", kHaloSimpleEditorFlag);
}

IMPLEMENT_OBJECT_SERIALIZE(Halo)

HaloLayer::~HaloLayer() { }

IMPLEMENT_OBJECT_SERIALIZE(HaloLayer)
