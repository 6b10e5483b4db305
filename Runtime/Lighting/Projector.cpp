#include "Runtime/Lighting/Projector.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/LightingGeometry.h"
#include "Runtime/Meshes/Geometry/PlaneIntersection.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Serialization/AllowNameConversion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS(Projector)

namespace
{
// Marks the fields a simple editor view shows.
const TransferMetaFlags kProjectorSimpleEditorFlag = 0x800;
// Opaque geometry is drawn at this queue; a projector drawn there would be overdrawn.
const int kProjectorOpaqueQueue = 2000;
const int kProjectorDefaultQueue = 2501;
const float kProjectorMinDepth = 0.01f;
const float kProjectorMinMagnitude = 1e-8f;

// The stored form of the ignored layers.
struct ProjectorLayerMask
{
    uint32_t m_Bits;

    static const char* GetTypeString() { return "BitField"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits");
    }
};

// Keeps a value away from zero so the projection it feeds stays invertible.
float AwayFromZero(float value)
{
    if (std::fabs(value) >= kProjectorMinMagnitude)
        return value;
    return value < 0.0f ? -kProjectorMinMagnitude : kProjectorMinMagnitude;
}

Matrix4x4f ProjectorScale(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}

Matrix4x4f ProjectorTranslate(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

// Where the three per-object projector matrices live among the device's built-in values.
struct ProjectorMatrixSlots
{
    int projector = 0;
    int distance = 0;
    int clip = 0;
};

const ProjectorMatrixSlots& GetProjectorMatrixSlots()
{
    static const ProjectorMatrixSlots s_Slots = []
    {
        InitializeBuiltinShaderParamNames();
        ProjectorMatrixSlots slots;
        IsMatrixBuiltinParam("_Projector", &slots.projector);
        IsMatrixBuiltinParam("_ProjectorDistance", &slots.distance);
        IsMatrixBuiltinParam("_ProjectorClip", &slots.clip);
        return slots;
    }();
    return s_Slots;
}

// Sub-meshes whose shader is tagged "IGNOREPROJECTOR" "true" are left alone.
bool IgnoresProjectors(const PPtr<Velto::Material>& reference)
{
    const Velto::Material* material = reference;
    const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const RavidoDev::IntShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr && runtime->GetTag(shadertag::kIgnoreProjector, true) == shadertag::kTrue;
}

Matrix4x4f ProjectorProduct(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f m = a;
    m *= b;
    return m;
}

// The identity with its first row reading the local z, so x carries the depth.
Matrix4x4f ProjectorDepthToX()
{
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = 0.0f;
    m.Get(0, 2) = 1.0f;
    return m;
}
} // namespace

void RegisterClass_Projector()
{
    Object::RegisterInitializeClassCallback(
        kClassIDProjector, &Projector::RegisterClass, &Projector::InitializeClass, nullptr, &Projector::CleanupClass);
}

void Projector::InitializeClass()
{
    RegisterAllowNameConversion(GetClassStringStatic(), "m_IsOrthoGraphic", "m_Orthographic");
    RegisterAllowNameConversion(GetClassStringStatic(), "m_OrthoGraphicSize", "m_OrthographicSize");
}

Projector::Projector(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_NearClipPlane(0.1f)
    , m_FarClipPlane(100.0f)
    , m_FieldOfView(60.0f)
    , m_AspectRatio(1.0f)
    , m_Orthographic(false)
    , m_OrthographicSize(10.0f)
    , m_IgnoreLayers(0)
    , m_Registered(false)
{
}

Projector::~Projector()
{
    // A projector destroyed while registered must not stay in the camera renderables.
    if (m_Registered)
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->RemoveCameraRenderable(this);
}

void Projector::Reset()
{
    Super::Reset();
    m_NearClipPlane = 0.1f;
    m_FarClipPlane = 100.0f;
    m_FieldOfView = 60.0f;
    m_AspectRatio = 1.0f;
    m_Orthographic = false;
    m_OrthographicSize = 10.0f;
    m_IgnoreLayers = 0;
}

void Projector::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Orthographic)
    {
        float depth = m_FarClipPlane - m_NearClipPlane;
        if (std::fabs(depth) < kProjectorMinDepth)
            m_FarClipPlane = m_NearClipPlane + (depth < 0.0f ? -kProjectorMinDepth : kProjectorMinDepth);
    }
    else
    {
        if (m_NearClipPlane < kProjectorMinDepth)
            m_NearClipPlane = kProjectorMinDepth;
        if (m_FarClipPlane < m_NearClipPlane + kProjectorMinDepth)
            m_FarClipPlane = m_NearClipPlane + kProjectorMinDepth;
    }
    m_FieldOfView = AwayFromZero(m_FieldOfView);
    m_AspectRatio = AwayFromZero(m_AspectRatio);
    m_OrthographicSize = AwayFromZero(m_OrthographicSize);
}

Velto::Material* Projector::GetMaterial() const
{
    return m_Material.Resolve();
}

void Projector::SetMaterial(Velto::Material* material)
{
    m_Material = material;
    // The queue follows the material.
    if (m_Registered)
        AddToManager();
}

int Projector::GetRegisteredQueue() const
{
    Velto::Material* material = m_Material.Resolve();
    if (material == nullptr)
        return kProjectorDefaultQueue;
    int queue = material->GetActualRenderQueue();
    return queue == kProjectorOpaqueQueue ? kProjectorDefaultQueue : queue;
}

void Projector::AddToManager()
{
    // Without a render manager (a program that draws nothing) there is nothing to join.
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return;
    manager->RemoveCameraRenderable(this);
    manager->AddCameraRenderable(this, GetRegisteredQueue());
    m_Registered = true;
}

void Projector::RemoveFromManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCameraRenderable(this);
    m_Registered = false;
}

Matrix4x4f Projector::CalculateProjectionMatrix() const
{
    Matrix4x4f projection;
    if (m_Orthographic)
    {
        float size = m_OrthographicSize;
        projection.SetOrtho(-size * m_AspectRatio, size * m_AspectRatio, -size, size, m_NearClipPlane, m_FarClipPlane);
    }
    else
    {
        projection.SetPerspective(AwayFromZero(m_FieldOfView), m_AspectRatio, m_NearClipPlane, m_FarClipPlane);
    }
    return projection;
}

void Projector::SetupProjectorSettings(Velto::Material* material, ProjectorRenderSettings& settings) const
{
    const Matrix4x4f projection = CalculateProjectionMatrix();
    Matrix4x4f worldToLocal;
    worldToLocal.SetIdentity();
    Velto::GameObject* gameObject = GetGameObjectPtr();
    if (Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr)
        worldToLocal = transform->GetWorldToLocalMatrixNoScale();
    const Matrix4x4f flipZ = ProjectorScale(1.0f, 1.0f, -1.0f);

    settings.projectorMatrix = ProjectorTranslate(0.5f, 0.5f, 0.0f);
    settings.projectorMatrix *= projection;
    settings.projectorMatrix *= flipZ;
    settings.projectorMatrix *= ProjectorScale(0.5f, 0.5f, 1.0f);
    settings.projectorMatrix *= worldToLocal;

    settings.distanceMatrix = ProjectorDepthToX();
    settings.distanceMatrix *= ProjectorScale(1.0f / m_FarClipPlane, 1.0f / m_FarClipPlane, 1.0f / m_FarClipPlane);
    settings.distanceMatrix *= worldToLocal;

    const float clipScale = 1.0f / (m_FarClipPlane - m_NearClipPlane);
    settings.clipMatrix = ProjectorDepthToX();
    settings.clipMatrix *= ProjectorScale(clipScale, clipScale, clipScale);
    settings.clipMatrix *= ProjectorTranslate(0.0f, 0.0f, -m_NearClipPlane);
    settings.clipMatrix *= worldToLocal;

    settings.fullProjection = projection;
    settings.fullProjection *= flipZ;
    settings.fullProjection *= worldToLocal;

    settings.material = material;
    settings.subshaderIndex = 0;
    settings.passCount = material != nullptr ? material->GetPassCount() : 0;
}

void Projector::RenderRenderable(Camera& camera, const CullResults* cullResults, ShaderPassContext& passContext)
{
    Velto::Material* material = m_Material.Resolve();
    if (material == nullptr || cullResults == nullptr || cullResults->replacementShader != nullptr)
        return;
    Velto::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && (camera.GetCullingMask() & LayerBitOf(gameObject->GetLayer())) == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    ProjectorRenderSettings settings;
    SetupProjectorSettings(material, settings);
    Plane planes[6];
    ExtractProjectionPlanes(settings.fullProjection, planes);
    const ProjectorMatrixSlots& slots = GetProjectorMatrixSlots();
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();

    for (const VisibleNode& node : cullResults->nodes)
    {
        BaseRenderer* renderer = node.renderer;
        if (renderer == nullptr || !IntersectAABBFrustumFull(node.transform.worldAABB, planes)
            || (m_IgnoreLayers & LayerBitOf(static_cast<uint32_t>(renderer->GetLayer()))) != 0)
            continue;
        // The renderer's cached placement is what its draw reads.
        if (renderer->IsTransformDirty())
            renderer->GetTransformInfo();
        const Matrix4x4f& world = node.transform.worldMatrix;
        builtins.SetMatrixParam(slots.projector, ProjectorProduct(settings.projectorMatrix, world));
        builtins.SetMatrixParam(slots.distance, ProjectorProduct(settings.distanceMatrix, world));
        builtins.SetMatrixParam(slots.clip, ProjectorProduct(settings.clipMatrix, world));
        device.SetWorldMatrixAndType(world, static_cast<TransformType>(node.transform.transformType));
        for (int pass = 0; pass < settings.passCount; ++pass)
        {
            const ChannelAssigns* channels = material->SetPassSlow(pass, passContext, settings.subshaderIndex);
            if (channels == nullptr)
                continue;
            for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
                if (!IgnoresProjectors(renderer->GetMaterial(slot)))
                    renderer->Render(renderer->GetSubsetIndex(slot), *channels);
        }
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

template<class TransferFunction>
void Projector::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane", kProjectorSimpleEditorFlag);
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane", kProjectorSimpleEditorFlag);
    transfer.Transfer(m_FieldOfView, "m_FieldOfView", kProjectorSimpleEditorFlag);
    transfer.Transfer(m_AspectRatio, "m_AspectRatio");
    transfer.Transfer(m_Orthographic, "m_Orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "m_OrthographicSize");
    transfer.Transfer(m_Material, "m_Material", kProjectorSimpleEditorFlag);
    ProjectorLayerMask ignore = { m_IgnoreLayers };
    transfer.Transfer(ignore, "m_IgnoreLayers");
    if (TransferFunction::IsReading())
        m_IgnoreLayers = ignore.m_Bits;
}

IMPLEMENT_OBJECT_SERIALIZE(Projector)
