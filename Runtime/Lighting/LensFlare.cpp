#include "Runtime/Lighting/LensFlare.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Lighting/FlareManager.h"
#include "Runtime/Lighting/LightingGeometry.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

IMPLEMENT_OBJECT_CLASS(LensFlare)
IMPLEMENT_OBJECT_CLASS(FlareLayer)

namespace
{
const TransferMetaFlags kLensFlareSimpleEditorFlag = 0x800;
// Colliders of the built-in layers 1 and 2 do not hide a flare.
const uint32_t kLensFlareDefaultIgnoreLayers = 6;

void OnLensFlareTransformChanged(void* receiver, int, MessageData&)
{
    static_cast<LensFlare*>(receiver)->TransformChanged();
}

Camera* CameraOfFlareLayer(const FlareLayer& layer)
{
    Velto::GameObject* gameObject = layer.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Camera*>(gameObject->QueryComponentImplementation(kClassIDCamera))
                                 : nullptr;
}
} // namespace

void RegisterClass_LensFlare()
{
    Object::RegisterInitializeClassCallback(
        kClassIDLensFlare, &LensFlare::RegisterClass, &LensFlare::InitializeClass, nullptr, &LensFlare::CleanupClass);
}

void RegisterClass_FlareLayer()
{
    Object::RegisterInitializeClassCallback(kClassIDFlareLayer, &FlareLayer::RegisterClass, nullptr, nullptr, nullptr);
}

void LensFlare::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDLensFlare, kTransformChanged, &OnLensFlareTransformChanged, MessageIdentifier::kIntParameter);
}

LensFlare::LensFlare(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Color(1.0f, 1.0f, 1.0f, 0.0f)
    , m_Brightness(1.0f)
    , m_FadeSpeed(3.0f)
    , m_IgnoreLayers(kLensFlareDefaultIgnoreLayers)
    , m_Directional(false)
    , m_Handle(-1)
{
}

LensFlare::~LensFlare()
{
    // A flare destroyed while registered frees its slot.
    if (m_Handle != -1)
        if (FlareManager* manager = GetFlareManagerPtr())
            manager->DeleteFlare(m_Handle);
}

void LensFlare::Reset()
{
    Super::Reset();
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 0.0f);
    m_Brightness = 1.0f;
    m_FadeSpeed = 3.0f;
    m_IgnoreLayers = kLensFlareDefaultIgnoreLayers;
    m_Directional = false;
}

void LensFlare::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_Handle != -1 && (mode & kDidLoadFromDisk) == 0)
        UpdateFlare();
}

void LensFlare::AddToManager()
{
    m_Handle = GetFlareManager().AddFlare();
    UpdateFlare();
}

void LensFlare::RemoveFromManager()
{
    if (m_Handle != -1)
        GetFlareManager().DeleteFlare(m_Handle);
    m_Handle = -1;
}

void LensFlare::UpdateFlare()
{
    if (m_Handle == -1)
        return;
    Velto::GameObject* gameObject = GetGameObjectPtr();
    Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    Vector3f position(0.0f, 0.0f, 0.0f);
    if (transform != nullptr)
        position = m_Directional ? transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)) : transform->GetPosition();
    const uint32_t layers = gameObject != nullptr ? LayerBitOf(gameObject->GetLayer()) : 1u;
    GetFlareManager().UpdateFlare(m_Handle, m_Flare.Resolve(), position, m_Directional, m_Brightness, m_Color,
        m_FadeSpeed, layers, m_IgnoreLayers);
}

void LensFlare::TransformChanged()
{
    if (m_Handle != -1)
        UpdateFlare();
}

Flare* LensFlare::GetFlare() const
{
    return m_Flare.Resolve();
}

void LensFlare::SetFlare(Flare* flare)
{
    m_Flare = flare;
    UpdateFlare();
}

void LensFlare::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    UpdateFlare();
}

void LensFlare::SetBrightness(float brightness)
{
    m_Brightness = brightness;
    UpdateFlare();
}

void LensFlare::SetFadeSpeed(float speed)
{
    m_FadeSpeed = speed;
    UpdateFlare();
}

template<class TransferFunction>
void LensFlare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Flare, "m_Flare", kLensFlareSimpleEditorFlag);
    transfer.Transfer(m_Color, "m_Color", kLensFlareSimpleEditorFlag);
    transfer.Transfer(m_Brightness, "m_Brightness");
    transfer.Transfer(m_FadeSpeed, "m_FadeSpeed");
    // Stored like a camera's mask, with its upgrade of sixteen-layer masks.
    CameraLayerMask ignore;
    ignore.m_Bits = m_IgnoreLayers;
    transfer.Transfer(ignore, "m_IgnoreLayers");
    transfer.Transfer(m_Directional, "m_Directional");
    if (TransferFunction::IsReading())
        m_IgnoreLayers = ignore.m_Bits;
}

IMPLEMENT_OBJECT_SERIALIZE(LensFlare)

FlareLayer::~FlareLayer() { }

void FlareLayer::AddToManager()
{
    if (Camera* camera = CameraOfFlareLayer(*this))
        GetFlareManager().AddCamera(*camera);
}

void FlareLayer::RemoveFromManager()
{
    if (Camera* camera = CameraOfFlareLayer(*this))
        if (FlareManager* manager = GetFlareManagerPtr())
            manager->RemoveCamera(*camera);
}

IMPLEMENT_OBJECT_SERIALIZE(FlareLayer)
