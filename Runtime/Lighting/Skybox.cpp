#include "Runtime/Lighting/Skybox.h"

#include "Runtime/Camera/Batching/ApplyBuiltinInstanceProperty.h"
#include "Runtime/Camera/Batching/PerObjectSetup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Interfaces/IVRDevice.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/Lighting/ForwardLightSetup.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/Records/SharedLightData.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/SkyboxGenerator.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/Shader.h"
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
// The faces of a six-face skybox, one pass each.
const int kSkyboxFaceCount = 6;
// How far in front of the far plane the sky is drawn.
const float kSkyboxFarScale = 10.0f;
const float kSkyboxStereoFarScale = 0.99f * 0.57735026f;

// Position, colour and texture coordinate 0 of the one stream; coordinates of dimension uvSize.
VertexDeclaration* SkyboxVertexDeclaration(int uvSize)
{
    VertexChannelsInfo channels;
    channels.channels[kShaderChannelVertex] = { 0, 0, kVertexFormatFloat, 3 };
    channels.channels[kShaderChannelColor] = { 0, 12, kVertexFormatColor, 4 };
    channels.channels[kShaderChannelTexCoord0] = { 0, 16, kVertexFormatFloat, static_cast<uint8_t>(uvSize) };
    return GetGfxDevice().GetVertexDeclaration(channels);
}

void DrawSkyboxVertices(
    GfxBuffer* buffer, unsigned stride, int uvSize, unsigned first, unsigned count, const ChannelAssigns& channels)
{
    if (buffer == nullptr || count == 0)
        return;
    const VertexStreamSource stream = { buffer, stride };
    DrawBuffersRange range = {};
    range.topology = kPrimitiveTriangles;
    range.firstVertex = first;
    range.vertexCount = count;
    range.instanceCount = 1;
    GetGfxDevice().DrawBuffers(nullptr, &stream, 1, &range, 1, SkyboxVertexDeclaration(uvSize), channels);
}

// The projection that puts the sky just in front of the far plane whatever its distance.
Matrix4x4f SkyboxProjection(const Camera& camera)
{
    const float nearValue = camera.GetNear() * 0.01f;
    Matrix4x4f projection = Matrix4x4f::identity;
    if (!camera.GetOrthographic())
        projection = camera.GetSkyboxProjectionMatrix(nearValue);
    projection.Get(2, 2) = -0.999999f;
    projection.Get(3, 2) = -1.0f;
    projection.Get(2, 3) = nearValue * -1.999999f;
    return projection;
}

// Sets up pass index of the shader's active subshader; the channels to draw with, or null when
// the pass is not an ordinary one or its set-up failed.
const ChannelAssigns* SetupSkyboxPass(Velto::Material& material, Shader& shader, int index)
{
    RavidoDev::IntShader* runtime = shader.GetRuntimeShader();
    RavidoDev::Pass* pass = runtime->GetActiveSubShader().GetPass(index);
    if (pass->GetPassType() != RavidoDev::Pass::kPassNormal)
        return nullptr;
    return material.SetPassFast(pass, GetSharedPassContext(), &shader, runtime->GetActiveSubShaderIndex());
}

void RenderSkyboxSingleFace(Velto::Material& material, Shader& shader, int face)
{
    if (face >= shader.GetRuntimeShader()->GetActiveSubShader().GetPassCount())
        return;
    // The mesh is made and uploaded before the pass is set: its first upload would otherwise land
    // between the pass and its draw, and that draw would be lost.
    GfxBuffer* vertices = SkyboxGenerator::GetSixFaceSkyboxVB();
    if (const ChannelAssigns* channels = SetupSkyboxPass(material, shader, face))
        DrawSkyboxVertices(vertices, sizeof(SkyboxGenerator::SixFaceSkyboxVertex), 2,
            face * SkyboxGenerator::kVerticesPerFace, SkyboxGenerator::kVerticesPerFace, *channels);
}

void RenderSkyboxAllFaces(Velto::Material& material, Shader& shader)
{
    RavidoDev::SubShader& subShader = shader.GetRuntimeShader()->GetActiveSubShader();
    GfxBuffer* vertices = SkyboxGenerator::GetCubemapSkyboxVB();
    for (int i = 0; i < subShader.GetPassCount(); ++i)
    {
        const int mode = subShader.GetPass(i)->GetLightMode();
        if (mode != RavidoDev::kPassAlways && mode != RavidoDev::kPassVertex && mode != RavidoDev::kPassForwardBase)
            continue;
        if (const ChannelAssigns* channels = SetupSkyboxPass(material, shader, i))
            DrawSkyboxVertices(vertices, sizeof(SkyboxGenerator::CubemapSkyboxVertex), 3, 0,
                static_cast<unsigned>(SkyboxGenerator::GetCubemapSkyboxVertexCount()), *channels);
    }
}

void* CameraRoadSkyboxMaterial(const Camera& camera)
{
    return Skybox::GetSkyboxMaterialForCamera(camera);
}

void CameraRoadRenderSkybox(Camera& camera, void* material)
{
    Skybox::RenderSkybox(static_cast<Velto::Material*>(material), camera);
}
} // namespace

void RegisterClass_Skybox()
{
    Object::RegisterInitializeClassCallback(
        kClassIDSkybox, &Skybox::RegisterClass, &Skybox::InitializeClass, nullptr, &Skybox::CleanupClass);
}

void Skybox::InitializeClass()
{
    Camera::RoadHooks hooks = Camera::GetRoadHooks();
    hooks.getSkyboxMaterial = &CameraRoadSkyboxMaterial;
    hooks.renderSkybox = &CameraRoadRenderSkybox;
    Camera::SetRoadHooks(hooks);
}

void Skybox::CleanupClass()
{
    Camera::RoadHooks hooks = Camera::GetRoadHooks();
    hooks.getSkyboxMaterial = nullptr;
    hooks.renderSkybox = nullptr;
    Camera::SetRoadHooks(hooks);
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

void Skybox::ApplySunValues(const SkyboxSun& sun)
{
    const SkyboxSunSlots& slots = SkyboxSunSlotsInstance();
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    values.SetVectorParam(slots.lightColor, Vector4f(sun.color.r, sun.color.g, sun.color.b, sun.color.a));
    values.SetVectorParam(slots.lightPosition, Vector4f(sun.direction.x, sun.direction.y, sun.direction.z, 0.0f));
}

void Skybox::SetupSun()
{
    ApplySunValues(ComputeSun());
    SetupVertexLightShaderParams(0, nullptr, GetSharedPassContext());
    // The sky is not lit by the ambient probe of the object drawn before it.
    ApplyBuiltinInstanceProperty ambient;
    ambient.Init(GetGfxDevice());
    SphericalHarmonicsL2 zero;
    zero.SetZero();
    SetSHConstants(ambient, zero);
    ambient.Flush();
}

bool Skybox::IsSixFaceSkybox(Velto::Material& material)
{
    Shader* shader = material.GetShader();
    RavidoDev::IntShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || material.GetPassCount() != kSkyboxFaceCount)
        return false;
    for (int i = 0; i < runtime->GetSubShaderCount(); ++i)
        if (runtime->GetSubShader(i).HasLitPass())
            return false;
    return true;
}

void Skybox::RenderSkybox(Velto::Material* material, const Camera& camera)
{
    if (material == nullptr)
        return;
    Shader* shader = material->GetShader();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();

    IVRDevice* stereo = GetIVRDevice();
    const bool stereoSky = camera.GetStereoEnabled() && stereo != nullptr && !stereo->GetIsParallelProjection();
    const float scale = camera.GetFar() * (stereoSky ? kSkyboxStereoFarScale : kSkyboxFarScale);
    Matrix4x4f world;
    world.SetScale(Vector3f(scale, scale, scale));
    world.SetPosition(camera.GetPosition());
    device.SetWorldMatrix(world);
    if (!stereoSky)
        device.SetProjectionMatrix(SkyboxProjection(camera));

    SetupSun();
    if (IsSixFaceSkybox(*material))
        for (int face = 0; face < kSkyboxFaceCount; ++face)
            RenderSkyboxSingleFace(*material, *shader, face);
    else
        RenderSkyboxAllFaces(*material, *shader);

    device.SetWorldMatrix(savedWorld);
    device.SetViewMatrix(savedView);
    device.SetProjectionMatrix(savedProjection);
}

void Skybox::RenderSingleFace(Velto::Material& material, int face)
{
    Shader* shader = material.GetShader();
    if (shader != nullptr && shader->GetRuntimeShader() != nullptr)
        RenderSkyboxSingleFace(material, *shader, face);
}

void Skybox::RenderAllFaces(Velto::Material& material)
{
    Shader* shader = material.GetShader();
    if (shader != nullptr && shader->GetRuntimeShader() != nullptr)
        RenderSkyboxAllFaces(material, *shader);
}

Velto::Material* Skybox::GetSkyboxMaterialForCamera(const Camera& camera)
{
    if (const Velto::GameObject* gameObject = camera.GetGameObjectPtr())
    {
        const Skybox* skybox = static_cast<const Skybox*>(gameObject->QueryComponentImplementation(kClassIDSkybox));
        if (skybox != nullptr && skybox->GetEnabled())
            if (Velto::Material* material = skybox->GetMaterial())
                return material;
    }
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
}

template<class TransferFunction>
void Skybox::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox", kSkyboxSimpleEditorFlag);
}

IMPLEMENT_OBJECT_SERIALIZE(Skybox)
