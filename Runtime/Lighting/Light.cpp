#include "Runtime/Lighting/Light.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Interfaces/IAnimation.h"
#include "Runtime/Core/Interfaces/IAnimationBinding.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/FlareManager.h"
#include "Runtime/Lighting/HaloManager.h"
#include "Runtime/Lighting/LightingGeometry.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Serialization/AllowNameConversion.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

IMPLEMENT_OBJECT_CLASS(Light)

namespace
{
// The stored form of a light's shadow settings.
struct LightShadowSettingsData
{
    ShadowSettings settings;

    static const char* GetTypeString() { return "ShadowSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(settings.m_Type, "m_Type");
        transfer.Transfer(settings.m_Resolution, "m_Resolution");
        transfer.Transfer(settings.m_Strength, "m_Strength");
        transfer.Transfer(settings.m_Bias, "m_Bias");
        transfer.Transfer(settings.m_NormalBias, "m_NormalBias");
        transfer.Transfer(settings.m_NearPlane, "m_NearPlane");
    }
};

void OnLightTransformChanged(void* receiver, int, MessageData&)
{
    static_cast<Light*>(receiver)->TransformChanged();
}

// Marks the fields a simple editor view shows.
const TransferMetaFlags kLightSimpleEditorFlag = 0x800;

// Colliders of the built-in layers 1 and 2 do not hide a light's flare.
const uint32_t kLightFlareIgnoreLayers = 6;

const char* const kLightSpotCookieNotSquare = "Spotlight cookies must be square (width and height must be equal)";

const int kLightAnimationBindingType = 25;
const int kLightBoolValueType = 100001;
const int kLightFloatValueType = 100002;

enum LightAnimatedProperty
{
    kLightAnimColorR,
    kLightAnimColorG,
    kLightAnimColorB,
    kLightAnimColorA,
    kLightAnimCookieSize,
    kLightAnimDrawHalo,
    kLightAnimIntensity,
    kLightAnimRange,
    kLightAnimShadowStrength,
    kLightAnimShadowBias,
    kLightAnimShadowNormalBias,
    kLightAnimSpotAngle,
    kLightAnimPropertyCount
};

const char* const kLightAnimatedPaths[kLightAnimPropertyCount]
    = { "m_Color.r", "m_Color.g", "m_Color.b", "m_Color.a", "m_CookieSize", "m_DrawHalo", "m_Intensity", "m_Range",
          "m_Shadows.m_Strength", "m_Shadows.m_Bias", "m_Shadows.m_NormalBias", "m_SpotAngle" };

// The light's animatable values, known to clips by the hashes of their paths.
class LightPropertyBinding final : public IAnimationBinding
{
public:
    LightPropertyBinding()
    {
        for (int i = 0; i < kLightAnimPropertyCount; ++i)
            m_Hashes[i] = CRCDone(CRCFeed(CRCBegin(), kLightAnimatedPaths[i], strlen(kLightAnimatedPaths[i])));
    }

    float GetFloatValue(const VeltoEngine::Animation::BoundCurve& bound) const override
    {
        const SharedLightData& data = static_cast<Light*>(bound.targetObject)->GetLightData();
        switch (PropertyOf(bound))
        {
        case kLightAnimColorR:
            return data.m_Color.r;
        case kLightAnimColorG:
            return data.m_Color.g;
        case kLightAnimColorB:
            return data.m_Color.b;
        case kLightAnimColorA:
            return data.m_Color.a;
        case kLightAnimCookieSize:
            return data.m_CookieSize;
        case kLightAnimDrawHalo:
            return data.m_DrawHalo ? 1.0f : 0.0f;
        case kLightAnimIntensity:
            return data.m_Intensity;
        case kLightAnimRange:
            return data.m_Range;
        case kLightAnimShadowStrength:
            return data.m_Shadows.m_Strength;
        case kLightAnimShadowBias:
            return data.m_Shadows.m_Bias;
        case kLightAnimShadowNormalBias:
            return data.m_Shadows.m_NormalBias;
        case kLightAnimSpotAngle:
            return data.m_SpotAngle;
        default:
            return 0.0f;
        }
    }

    void SetFloatValue(const VeltoEngine::Animation::BoundCurve& bound, float value) const override
    {
        Light& light = *static_cast<Light*>(bound.targetObject);
        const int property = PropertyOf(bound);
        switch (property)
        {
        case kLightAnimColorR:
        case kLightAnimColorG:
        case kLightAnimColorB:
        case kLightAnimColorA:
        {
            ColorRGBAf color = light.GetColor();
            (&color.r)[property - kLightAnimColorR] = value;
            light.SetColor(color);
            break;
        }
        case kLightAnimCookieSize:
            light.UnshareLightData().m_CookieSize = value;
            light.CheckConsistency();
            light.Precalc();
            break;
        case kLightAnimDrawHalo:
            light.SetDrawHalo(value != 0.0f);
            break;
        case kLightAnimIntensity:
            light.SetIntensity(value);
            break;
        case kLightAnimRange:
            light.SetRange(std::max(value, 0.0f));
            break;
        case kLightAnimShadowStrength:
            light.UnshareLightData().m_Shadows.m_Strength = value;
            break;
        case kLightAnimShadowBias:
            light.UnshareLightData().m_Shadows.m_Bias = value;
            break;
        case kLightAnimShadowNormalBias:
            light.UnshareLightData().m_Shadows.m_NormalBias = value;
            break;
        case kLightAnimSpotAngle:
            light.UnshareLightData().m_SpotAngle = value;
            light.CheckConsistency();
            light.Precalc();
            break;
        default:
            break;
        }
    }

    // Lights hold no animatable object references.
    void SetPPtrValue(const VeltoEngine::Animation::BoundCurve&, int) const override { }
    int GetPPtrValue(const VeltoEngine::Animation::BoundCurve&) const override { return 0; }

    int GenerateBinding(const VeltoStr& attribute, bool, VeltoEngine::Animation::GenericBinding& binding) const override
    {
        binding.attribute = CRCDone(CRCFeed(CRCBegin(), attribute.c_str(), strlen(attribute.c_str())));
        return IndexOf(binding.attribute) >= 0 ? 1 : 0;
    }

    int BindValue(Object&, const VeltoEngine::Animation::GenericBinding& binding,
        VeltoEngine::Animation::BoundCurve& bound) const override
    {
        if (binding.isPPtrCurve)
            return -1;
        bound.targetPtr = reinterpret_cast<void*>(static_cast<uintptr_t>(binding.attribute));
        return GetClassIDForAttribute(binding.attribute);
    }

    int GetClassIDForAttribute(uint32_t hash) const
    {
        const int index = IndexOf(hash);
        if (index < 0)
            return -1;
        return index == kLightAnimDrawHalo ? kLightBoolValueType : kLightFloatValueType;
    }

private:
    int IndexOf(uint32_t hash) const
    {
        for (int i = 0; i < kLightAnimPropertyCount; ++i)
            if (m_Hashes[i] == hash)
                return i;
        return -1;
    }
    int PropertyOf(const VeltoEngine::Animation::BoundCurve& bound) const
    {
        return IndexOf(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bound.targetPtr)));
    }

    uint32_t m_Hashes[kLightAnimPropertyCount];
};

LightPropertyBinding* s_LightPropertyBinding = nullptr;
} // namespace

void InitializeLightAnimationBindingInterface()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || s_LightPropertyBinding != nullptr)
        return;
    s_LightPropertyBinding = VELTO_NEW(LightPropertyBinding, kMemRenderer)();
    animation->RegisterIAnimationBinding(kClassIDLight, kLightAnimationBindingType, s_LightPropertyBinding);
}

void CleanupLightAnimationBindingInterface()
{
    if (s_LightPropertyBinding == nullptr)
        return;
    if (IAnimation* animation = GetIAnimation())
        animation->UnregisterIAnimationBinding(s_LightPropertyBinding);
    VELTO_DELETE(s_LightPropertyBinding, kMemRenderer);
}

void RegisterClass_Light()
{
    Object::RegisterInitializeClassCallback(
        kClassIDLight, &Light::RegisterClass, &Light::InitializeClass, nullptr, &Light::CleanupClass);
}

void Light::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDLight, kTransformChanged, &OnLightTransformChanged, MessageIdentifier::kIntParameter);
    RegisterAllowNameConversion(GetClassStringStatic(), "m_IndirectIntensity", "m_BounceIntensity");
    // The animation module starts before the classes, so its interface is there in the player.
    InitializeLightAnimationBindingInterface();
}

void Light::CleanupClass()
{
    CleanupLightAnimationBindingInterface();
}

Light::Light(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , LightListElement(label)
    , m_BounceIntensity(1.0f)
    , m_HaloHandle(0)
    , m_FlareHandle(-1)
{
}

Light::~Light()
{
    if (LightManager* manager = GetLightManagerPtr())
        manager->RemoveLight(this);
    DeleteHaloAndFlare();
}

void Light::MainThreadCleanup()
{
    Super::MainThreadCleanup();
    CleanupLightData();
}

void Light::Reset()
{
    Super::Reset();
    UnshareLightData().Reset();
    m_BounceIntensity = 1.0f;
}

void Light::CheckConsistency()
{
    Super::CheckConsistency();
    SharedLightData& data = UnshareLightData();
    // A cookie must suit the light: a cube map for a point light, a square 2D image for a spot.
    if (Texture* cookie = m_Cookie.Resolve())
    {
        const bool cube = cookie->GetClassID() == kClassIDCubemap;
        if (data.m_Type == kLightPoint)
        {
            if (!cube)
                m_Cookie = nullptr;
        }
        else if (cube)
            m_Cookie = nullptr;
        else if (data.m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            DebugStringToFile(kLightSpotCookieNotSquare, 0, __FILE__, __LINE__, kLogModeError, data.m_InstanceID);
            m_Cookie = nullptr;
        }
    }
    data.m_Cookie = m_Cookie.Resolve();
    data.CheckConsistency();
}

void Light::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UnshareLightData().m_InstanceID = GetInstanceID();
    if ((mode & kDidLoadFromDisk) == 0 && IsEnabledAndActive())
        UpdateTransform();
    Precalc();
}

void Light::Precalc()
{
    SharedLightData& data = UnshareLightData();
    data.m_Cookie = m_Cookie.Resolve();
    data.Precalc();
    SetupHalo();
    SetupFlare();
}

void Light::UpdateTransform()
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    if (transform != nullptr)
        UnshareLightData().SetTransform(transform->GetLocalToWorldMatrixNoScale());
}

void Light::TransformChanged()
{
    if (!IsAddedToManager())
        return;
    UpdateTransform();
    Precalc();
}

void Light::AddToManager()
{
    UpdateTransform();
    if (LightManager* manager = GetLightManagerPtr())
        manager->AddLight(this);
    SetupHalo();
    SetupFlare();
}

void Light::RemoveFromManager()
{
    if (LightManager* manager = GetLightManagerPtr())
        manager->RemoveLight(this);
    DeleteHaloAndFlare();
}

void Light::DeleteHaloAndFlare()
{
    if (m_HaloHandle != 0)
        if (HaloManager* manager = GetHaloManager())
            manager->DeleteHalo(m_HaloHandle);
    m_HaloHandle = 0;
    if (m_FlareHandle != -1)
        if (FlareManager* manager = GetFlareManagerPtr())
            manager->DeleteFlare(m_FlareHandle);
    m_FlareHandle = -1;
}

void Light::SetupHalo()
{
    const SharedLightData& data = GetLightData();
    HaloManager* manager = GetHaloManager();
    Velto::GameObject* gameObject = GetGameObjectPtr();
    if (!data.m_DrawHalo || !IsEnabledAndActive() || gameObject == nullptr || manager == nullptr)
    {
        if (m_HaloHandle != 0 && manager != nullptr)
            manager->DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
        return;
    }
    const RenderSettings* settings = GetRenderSettingsPtr();
    const float strength = settings != nullptr ? settings->GetHaloStrength() : 0.5f;
    if (m_HaloHandle == 0)
        m_HaloHandle = manager->AddHalo();
    if (m_HaloHandle == 0)
        return;
    const float scale = data.m_Intensity * LinearToGammaSpace(strength);
    const ColorRGBA32 color(data.m_Color * scale);
    const Vector3f position = data.m_LocalToWorld.GetPosition();
    manager->UpdateHalo(m_HaloHandle, position, color, strength * data.m_Range, LayerBitOf(gameObject->GetLayer()));
}

void Light::SetupFlare()
{
    const SharedLightData& data = GetLightData();
    Flare* flare = m_Flare.Resolve();
    Velto::GameObject* gameObject = GetGameObjectPtr();
    if (flare == nullptr || !IsEnabledAndActive() || gameObject == nullptr)
    {
        if (m_FlareHandle != -1)
            if (FlareManager* manager = GetFlareManagerPtr())
                manager->DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
        return;
    }
    FlareManager& manager = GetFlareManager();
    const RenderSettings* settings = GetRenderSettingsPtr();
    const bool directional = data.m_Type == kLightDirectional;
    const Vector3f position = directional ? data.m_LocalToWorld.GetAxisZ() : data.m_LocalToWorld.GetPosition();
    if (m_FlareHandle == -1)
        m_FlareHandle = manager.AddFlare();
    manager.UpdateFlare(m_FlareHandle, flare, position, directional,
        settings != nullptr ? settings->GetFlareStrength() : 1.0f, data.m_Color * data.m_Intensity,
        settings != nullptr ? settings->GetFlareFadeSpeed() : 3.0f, LayerBitOf(gameObject->GetLayer()),
        kLightFlareIgnoreLayers);
}

Flare* Light::GetFlare() const
{
    return m_Flare.Resolve();
}

void Light::SetType(int type)
{
    UnshareLightData().m_Type = type;
    Precalc();
}

void Light::SetColor(const ColorRGBAf& color)
{
    SharedLightData& data = UnshareLightData();
    data.m_Color = color;
    data.KeepFiniteValues();
    Precalc();
}

void Light::SetIntensity(float intensity)
{
    SharedLightData& data = UnshareLightData();
    data.m_Intensity = std::min(std::max(intensity, 0.0f), 8.0f);
    data.KeepFiniteValues();
    Precalc();
}

void Light::SetRange(float range)
{
    SharedLightData& data = UnshareLightData();
    data.m_Range = range;
    data.KeepFiniteValues();
    Precalc();
}

void Light::SetSpotAngle(float angle)
{
    UnshareLightData().m_SpotAngle = angle;
    Precalc();
}

void Light::SetCookieSize(float size)
{
    UnshareLightData().m_CookieSize = size;
    Precalc();
}

Texture* Light::GetCookie() const
{
    return m_Cookie.Resolve();
}

void Light::SetCookie(Texture* cookie)
{
    UnshareLightData();
    if (m_Cookie.Resolve() == cookie)
        return;
    m_Cookie = cookie;
    CheckConsistency();
    Precalc();
}

void Light::SetFlare(int flareInstanceID)
{
    UnshareLightData();
    if (m_Flare.GetInstanceID() == flareInstanceID)
        return;
    m_Flare.SetInstanceID(flareInstanceID);
    if (IsEnabledAndActive())
        SetupFlare();
}

void Light::SetDrawHalo(bool draw)
{
    UnshareLightData().m_DrawHalo = draw;
    SetupHalo();
}

void Light::SetActuallyLightmapped(bool lightmapped)
{
    if (GetLightData().m_ActuallyLightmapped == lightmapped)
        return;
    UnshareLightData().m_ActuallyLightmapped = lightmapped;
}

template<class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    // Readers fill a copy, so a frame holding the current data keeps it.
    SharedLightData& data = TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer()
        ? UnshareLightData()
        : const_cast<SharedLightData&>(GetLightData());
    transfer.Transfer(data.m_Type, "m_Type", kLightSimpleEditorFlag);
    transfer.Transfer(data.m_Color, "m_Color", kLightSimpleEditorFlag);
    transfer.Transfer(data.m_Intensity, "m_Intensity");
    transfer.Transfer(data.m_Range, "m_Range", kLightSimpleEditorFlag);
    transfer.Transfer(data.m_SpotAngle, "m_SpotAngle", kLightSimpleEditorFlag);
    // Before version 3 a directional cookie's tile spanned twice the spot angle.
    if (transfer.IsVersionSmallerOrEqual(2))
        data.m_CookieSize = data.m_SpotAngle * 2.0f;
    else
        transfer.Transfer(data.m_CookieSize, "m_CookieSize");
    LightShadowSettingsData shadows = { data.m_Shadows };
    transfer.Transfer(shadows, "m_Shadows");
    transfer.Transfer(m_Cookie, "m_Cookie");
    transfer.Transfer(data.m_DrawHalo, "m_DrawHalo", kLightSimpleEditorFlag);
    transfer.Transfer(data.m_ActuallyLightmapped, "m_ActuallyLightmapped");
    transfer.Align();
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(data.m_RenderMode, "m_RenderMode");
    CameraLayerMask cullingMask;
    cullingMask.m_Bits = data.m_CullingMask;
    transfer.Transfer(cullingMask, "m_CullingMask");
    transfer.Transfer(data.m_Lightmapping, "m_Lightmapping");
    transfer.Transfer(m_BounceIntensity, "m_BounceIntensity");
    if (TransferFunction::IsReading())
    {
        data.m_Shadows = shadows.settings;
        data.m_CullingMask = cullingMask.m_Bits;
    }
    // Intensities were stored at half strength before version 6, in gamma space.
    if (transfer.IsVersionSmallerOrEqual(5))
    {
        data.m_Intensity *= 2.0f;
        if (GetActiveColorSpace() == kLinearColorSpace)
            data.m_Intensity = LinearToGammaSpace(data.m_Intensity);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Light)
