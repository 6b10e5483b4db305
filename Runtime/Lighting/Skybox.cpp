#include "Runtime/Lighting/Skybox.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/ForwardLightSetup.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/Records/SharedLightData.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

IMPLEMENT_OBJECT_CLASS(Skybox)

int Skybox::m_DisableSun = 0;

namespace
{
const TransferMetaFlags kSkyboxSimpleEditorFlag = 0x800;

struct SkyboxSunSlots
{
    int lightColor = -1;
    int lightPosition = -1;

    SkyboxSunSlots()
    {
        InitializeBuiltinShaderParamNames();
        IsVectorBuiltinParam("_LightColor0", &lightColor);
        IsVectorBuiltinParam("_WorldSpaceLightPos0", &lightPosition);
    }
};

const SkyboxSunSlots& SkyboxSunSlotsInstance()
{
    static const SkyboxSunSlots s_Slots;
    return s_Slots;
}
} // namespace

void RegisterClass_Skybox()
{
    Object::RegisterInitializeClassCallback(
        kClassIDSkybox, &Skybox::RegisterClass, &Skybox::InitializeClass, nullptr, &Skybox::CleanupClass);
}

Skybox::Skybox(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

Skybox::~Skybox() { }

Velto::Material* Skybox::GetMaterial() const
{
    return m_CustomSkybox.Resolve();
}

void Skybox::SetMaterial(Velto::Material* material)
{
    m_CustomSkybox = material;
}

SkyboxSun Skybox::ComputeSun()
{
    SkyboxSun sun;
    const RenderSettings* settings = GetRenderSettingsPtr();
    const LightListElement* light = settings != nullptr ? settings->GetSun() : nullptr;
    if (light == nullptr)
        return sun;
    const SharedLightData& data = light->GetLightData();
    if (m_DisableSun == 0)
        sun.color = data.m_VertexLight.color;
    sun.direction = -data.GetDirection();
    return sun;
}

void Skybox::SetupSun()
{
    const SkyboxSun sun = ComputeSun();
    const SkyboxSunSlots& slots = SkyboxSunSlotsInstance();
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    values.SetVectorParam(slots.lightColor, Vector4f(sun.color.r, sun.color.g, sun.color.b, sun.color.a));
    values.SetVectorParam(slots.lightPosition, Vector4f(sun.direction.x, sun.direction.y, sun.direction.z, 0.0f));
    SetupVertexLightShaderParams(0, nullptr, GetSharedPassContext());
}

template<class TransferFunction>
void Skybox::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox", kSkyboxSimpleEditorFlag);
}

IMPLEMENT_OBJECT_SERIALIZE(Skybox)
