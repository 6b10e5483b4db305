#include "Modules/Terrain/ImposterRenderTexture.h"

#include "Modules/Terrain/TreeDatabase.h"
#include "Runtime/Camera/Batching/PassSelection.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Core/Math/ScalarMath.h"
#include "Runtime/GfxDevice/DrawUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/RenderTexture.h"

#include <cmath>
#include <limits>

namespace
{
const int kImposterHideFlags = 61;
const float kImposterTwoPi = 6.28318530717958647692f;
const float kImposterAngleThreshold = 0.0017453292f;
const float kImposterRadiansToDegrees = 57.2957763671875f;

Camera* CreateImposterCamera()
{
    Velto::GameObject& gameObject
        = Velto::CreateGameObjectWithHideFlags("Imposter Camera", true, kImposterHideFlags, "Camera", nullptr);
    return static_cast<Camera*>(gameObject.QueryComponentImplementation(kClassIDCamera));
}

void DestroyImposterCamera(Camera& camera)
{
    if (camera.GetGameObjectPtr() != nullptr)
        Velto::DestroyObjectHighLevel(camera.GetGameObjectPtr());
}

ImposterRenderTexture::CreateCameraFunction s_CreateImposterCamera = &CreateImposterCamera;
ImposterRenderTexture::DestroyCameraFunction s_DestroyImposterCamera = &DestroyImposterCamera;
} // namespace

void ImposterRenderTexture::SetCameraFunctions(CreateCameraFunction create, DestroyCameraFunction destroy)
{
    s_CreateImposterCamera = create != nullptr ? create : &CreateImposterCamera;
    s_DestroyImposterCamera = destroy != nullptr ? destroy : &DestroyImposterCamera;
}

float ImposterRenderTexture::DeltaAngleRad(float a, float b)
{
    const float difference = b - a;
    float d = difference - std::floor(difference / kImposterTwoPi) * kImposterTwoPi;
    if (d > kImposterTwoPi * 0.5f)
        d -= kImposterTwoPi;
    return d;
}

int ImposterRenderTexture::AtlasWidthFor(float totalWidth)
{
    // The pictures' aspects come from their meshes' bounds: a sum of the maximum width or more
    // (endless or no number too) takes the maximum, as it did when it converted, and one below a
    // texel takes 0, before the doubling below could pass the int range.
    const float rounded = totalWidth + 0.5f;
    if (!(rounded < static_cast<float>(kMaximumWidth)))
        return kMaximumWidth;
    if (rounded < 1.0f)
        return 0;
    const int w = static_cast<int>(rounded);
    int p = 1;
    while (p < w)
        p *= 2;
    const int width = w - p / 2 < p - w ? p / 2 : p;
    return width < kMaximumWidth ? width : kMaximumWidth;
}

void ImposterRenderTexture::BillboardParamsForPitch(float pitch, float& out1, float& out2)
{
    float a = pitch * (0.5f * 360.0f / 3.1415927f);
    if (a > 90.0f)
        a -= 360.0f;
    out1 = 1.0f - std::cos(a / 360.0f * kImposterTwoPi);
    const float magnitude = std::fabs(a);
    if (magnitude < 40.0f)
    {
        out2 = 0.1f;
        return;
    }
    float s = (magnitude - 40.0f) / 50.0f;
    s = s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
    const float smooth = 3.0f * s * s - 2.0f * s * s * s;
    out2 = smooth > 0.1f ? smooth : 0.1f;
}

ImposterRenderTexture::ImposterRenderTexture(TreeDatabase& database)
    : m_Database(&database)
    , m_Camera(nullptr)
    , m_Texture(nullptr)
    , m_Supported(GetGraphicsCaps().hasRenderToTexture)
    , m_AngleX(std::numeric_limits<float>::infinity())
    , m_AngleY(std::numeric_limits<float>::infinity())
    , m_BillboardHeight(kBillboardHeight)
    , m_MaxWidth(kMaximumWidth)
    , m_AtlasWidth(0)
    , m_CameraMatrix(Matrix4x4f::identity)
{
    if (!m_Supported)
        return;
    const std::vector<TreeDatabase::Prototype>& prototypes = database.GetPrototypes();
    float total = 0.0f;
    for (const TreeDatabase::Prototype& prototype : prototypes)
        total += 1.0f + m_BillboardHeight * prototype.getBillboardAspect();
    m_AtlasWidth = AtlasWidthFor(total);
    // One texel of margin each side keeps neighbouring pictures from bleeding into each other.
    const float texel = 1.0f / m_AtlasWidth;
    float x = 0.0f;
    for (const TreeDatabase::Prototype& prototype : prototypes)
    {
        const float span = m_BillboardHeight * prototype.getBillboardAspect() / total;
        m_Areas.push_back(Rectf(x + texel, 0.0f, span - 2.0f * texel, 1.0f));
        x += span;
    }

    m_Texture = VELTO_NEW(RenderTexture, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(m_Texture);
    m_Texture->Reset();
    m_Texture->SetHideFlags(kImposterHideFlags);
    m_Texture->SetName("Tree Imposter Texture");
    m_Texture->SetWidth(m_AtlasWidth);
    m_Texture->SetHeight(m_BillboardHeight);
    m_Texture->SetColorFormat(0);
    m_Texture->SetDepthFormat(static_cast<DepthBufferFormat>(1));
    m_Texture->SetMipMap(true);
    m_Texture->SetMipMapBias(-1.0f);
    m_Texture->SetSRGBReadWrite(false);
    m_Texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);

    m_Camera = s_CreateImposterCamera();
    if (m_Camera == nullptr)
        return;
    m_Camera->SetTargetTexture(m_Texture);
    m_Camera->SetClearFlags(2);
    m_Camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.2f, 0.2f, 0.0f));
    m_Camera->SetOrthographic(true);
    m_Camera->SetCullingMask(0);
    m_Camera->SetEnabled(false);
}

ImposterRenderTexture::~ImposterRenderTexture()
{
    if (m_Camera != nullptr)
        s_DestroyImposterCamera(*m_Camera);
    m_Camera = nullptr;
    if (m_Texture != nullptr)
        DestroySingleObject(m_Texture);
    m_Texture = nullptr;
}

bool ImposterRenderTexture::UpdateImposters(const Camera& camera)
{
    if (!m_Supported || m_Camera == nullptr || m_Texture == nullptr)
        return false;
    const Velto::Transform* cameraTransform = camera.GetGameObject().QueryComponentTransform();
    if (cameraTransform == nullptr)
        return false;
    const Vector3f euler = QuaternionToEuler(cameraTransform->GetRotation(), math::kOrderZXY);
    if (m_Texture->IsCreated() && IsFinite(m_AngleX) && IsFinite(m_AngleY)
        && std::fabs(DeltaAngleRad(m_AngleX, euler.x)) < kImposterAngleThreshold
        && std::fabs(DeltaAngleRad(m_AngleY, euler.y)) < kImposterAngleThreshold)
        return false;
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame())
        device.BeginFrame();
    if (!m_Texture->IsCreated())
        m_Texture->Create();
    m_AngleX = euler.x;
    m_AngleY = euler.y;
    Velto::Transform* transform = m_Camera->GetGameObject().QueryComponentTransform();
    transform->SetLocalEulerAngles(
        Vector3f(euler.x * kImposterRadiansToDegrees, euler.y * kImposterRadiansToDegrees, 0.0f), math::kOrderZXY);
    // The camera's cached view follows its transform only when transform changes are handed out;
    // the pictures are taken at once, so it is told here.
    m_Camera->TransformChanged();
    m_CameraMatrix = m_Camera->GetCameraToWorldMatrix();

    RenderManager& manager = GetRenderManager();
    Camera* previous = manager.GetCurrentCamera();
    ShaderPassContext& context = GetSharedPassContext();
    m_Camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    m_Camera->SetClearFlags(2);
    manager.SetCurrentCamera(m_Camera);
    m_Camera->SetupRender(context, Camera::kRenderFlagSetRenderTarget);
    m_Camera->ClearNoSkybox(false, context);
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Database->GetPrototypes();
    for (size_t i = 0; i < prototypes.size() && i < m_Areas.size(); ++i)
        UpdateImposter(m_Areas[i], static_cast<int>(i));
    manager.SetCurrentCamera(previous);
    if (previous != nullptr)
        previous->StandaloneSetup(context);
    return false;
}

void ImposterRenderTexture::UpdateImposter(const Rectf& area, int prototypeIndex)
{
    const TreeDatabase::Prototype& prototype = m_Database->GetPrototypes()[static_cast<size_t>(prototypeIndex)];
    Mesh* mesh = prototype.m_Mesh;
    if (prototype.m_BillboardMaterials.empty() || mesh == nullptr)
        return;
    // The pictures may be taken before anything else drew the mesh.
    mesh->CreateMeshIfNeeded();
    Velto::Transform* transform = m_Camera->GetGameObject().QueryComponentTransform();
    const Vector3f centre(0.0f, prototype.m_BoundsTop - prototype.m_BoundsHeight * 0.5f, 0.0f);
    const Vector3f forward = transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
    transform->SetPosition(centre - forward * (2.0f * (prototype.m_BoundsHeight + prototype.m_BillboardWidth)));
    m_Camera->TransformChanged();
    m_Camera->SetClearFlags(4);
    m_Camera->SetNormalizedViewportRect(area);
    m_Camera->SetAspect(prototype.getBillboardAspect());
    const float size
        = prototype.m_BoundsHeight > prototype.m_BillboardWidth ? prototype.m_BoundsHeight : prototype.m_BillboardWidth;
    m_Camera->SetOrthographicSize(size * 0.5f);
    ShaderPassContext& context = GetSharedPassContext();
    m_Camera->SetupRender(context, Camera::kRenderFlagSetRenderTarget);
    for (size_t i = 0; i < prototype.m_BillboardMaterials.size(); ++i)
    {
        Velto::Material* material = prototype.m_BillboardMaterials[i];
        if (material == nullptr)
            continue;
        for (int pass = 0; pass < material->GetPassCount(); ++pass)
        {
            if (!CheckShouldRenderPass(pass, *material))
                continue;
            // Drawn with the imposter camera's view as set up above, not the view of the camera
            // the renderers draw for.
            GetGfxDevice().SetWorldMatrix(Matrix4x4f::identity);
            const ChannelAssigns* channels = material->SetPassSlow(pass, context, 0);
            if (channels != nullptr)
                DrawUtil::DrawMeshRaw(*channels, *mesh, static_cast<int>(i), 0, nullptr);
        }
    }
}

void ImposterRenderTexture::GetBillboardParams(float& out1, float& out2) const
{
    BillboardParamsForPitch(m_AngleX, out1, out2);
}
