#include "Runtime/Meshes/Renderers/BillboardRenderer.h"

#include "Runtime/Camera/Scene/BatchInstanceData.h"
#include "Runtime/Core/Math/AABBTransform.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Billboards/BillboardAsset.h"
#include "Runtime/Meshes/Billboards/BillboardGeometry.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/Material.h"

IMPLEMENT_OBJECT_CLASS(BillboardRenderer)
IMPLEMENT_OBJECT_SERIALIZE(BillboardRenderer)

namespace
{
// The Euler order whose y angle is the billboard's yaw.
const math::RotationOrder kBillboardYawOrder = static_cast<math::RotationOrder>(4);

void OnBillboardRendererDidDelete(void* receiver, int, MessageData&)
{
    if (BillboardRenderer* renderer = dynamic_cast<BillboardRenderer*>(static_cast<Velto::Component*>(receiver)))
        renderer->DidDeleteBillboard();
}

void OnBillboardRendererDidModifyBounds(void* receiver, int, MessageData&)
{
    if (BillboardRenderer* renderer = dynamic_cast<BillboardRenderer*>(static_cast<Velto::Component*>(receiver)))
        renderer->DidModifyBillboardBounds();
}
} // namespace

void RegisterClass_BillboardRenderer()
{
    Object::RegisterInitializeClassCallback(kClassIDBillboardRenderer, &BillboardRenderer::RegisterClass,
        &BillboardRenderer::InitializeClass, nullptr, &BillboardRenderer::CleanupClass);
}

void BillboardRenderer::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDBillboardRenderer, kDidDeleteBillboard, &OnBillboardRendererDidDelete, kClassIDBillboardAsset);
    Velto::GameObject::RegisterMessageHandler(kClassIDBillboardRenderer, kDidModifyBillboardBounds,
        &OnBillboardRendererDidModifyBounds, kClassIDBillboardAsset);
}

BillboardRenderer::BillboardRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererBillboard, label, mode)
    , m_Billboard()
    , m_UserNode(this)
    , m_CachedBillboard(nullptr)
    , m_Material()
    , m_WidthScale(1.0f)
    , m_HeightScale(1.0f)
    , m_Yaw(0.0f)
    , m_ExtraValue(0.0f)
{
    m_CastShadows = kShadowCastingOff;
    m_ReceiveShadows = false;
    m_UseLightProbes = 0;
    m_ReflectionProbeUsage = 0;
}

BillboardRenderer::~BillboardRenderer()
{
    m_UserNode.Clear();
}

void BillboardRenderer::MainThreadCleanup()
{
    m_UserNode.Clear();
    m_CachedBillboard = nullptr;
    Super::MainThreadCleanup();
}

void BillboardRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateCachedBillboard();
    BoundsChanged();
}

void BillboardRenderer::SetBillboard(PPtr<BillboardAsset> billboard)
{
    if (billboard == m_Billboard)
        return;
    m_Billboard = billboard;
    UpdateCachedBillboard();
}

void BillboardRenderer::UpdateCachedBillboard()
{
    BillboardAsset* asset = m_Billboard.Resolve();
    if (asset == m_CachedBillboard)
        return;
    m_CachedBillboard = asset;
    m_Material = asset != nullptr ? asset->GetMaterial() : PPtr<Velto::Material>();
    DidModifyBillboardBounds();
    m_UserNode.Clear();
    if (asset != nullptr)
        asset->GetObjectUsers().AddUser(m_UserNode);
}

void BillboardRenderer::DidDeleteBillboard()
{
    m_CachedBillboard = nullptr;
}

void BillboardRenderer::DidModifyBillboardBounds()
{
    m_TransformDirty = true;
    BoundsChanged();
}

int BillboardRenderer::GetMaterialCount() const
{
    return m_Material.GetInstanceID() != 0 ? 1 : 0;
}

PPtr<Velto::Material> BillboardRenderer::GetMaterial(int) const
{
    return m_Material;
}

void BillboardRenderer::UpdateLocalAABB()
{
    m_TransformInfo.localAABB = m_CachedBillboard != nullptr
        ? m_CachedBillboard->GetBounds()
        : AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}

void BillboardRenderer::UpdateTransformInfo()
{
    const bool transformDirty = m_TransformDirty;
    Renderer::UpdateTransformInfo();
    if (!transformDirty)
        return;
    Velto::Transform* transform = GetTransform();
    if (transform == nullptr)
        return;
    const Vector3f scale = transform->GetWorldScaleLossy();
    m_WidthScale = scale.x;
    m_HeightScale = scale.y;
    m_Yaw = NormalizeBillboardYaw(QuaternionToEuler(transform->GetRotation(), kBillboardYawOrder).y);
    // The shader turns the billboard: the matrix keeps the position and the scale, no rotation,
    // and the depth scale follows the width.
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(m_WidthScale, m_HeightScale, m_WidthScale));
    matrix.SetPosition(transform->GetPosition());
    m_TransformInfo.worldMatrix = matrix;
    TransformAABB(m_TransformInfo.localAABB, matrix, m_TransformInfo.worldAABB);
}

void BillboardRenderer::Render(int, const ChannelAssigns& channels)
{
    if (m_CachedBillboard == nullptr)
        return;
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetShaderPropertiesShared(*m_CustomProperties);
    RenderInstance(channels);
}

void BillboardRenderer::RenderInstance(const ChannelAssigns& channels)
{
    BillboardBatchManager::Get().DrawSingleBillboard(
        channels, m_CachedBillboard->GetData(), 1.0f, 1.0f, m_Yaw, m_ExtraValue);
}

void RenderMultipleBillboards(
    const RenderMultipleMeshData& data, const ChannelAssigns& channels, BillboardDrawingFunction drawing)
{
    if (data.count <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    if (const ShaderPropertySheet* properties = data.instances[0].renderer->GetCustomProperties())
        device.SetShaderPropertiesShared(*properties);
    BillboardBatchManager& batches = BillboardBatchManager::Get();
    if (data.allowDynamicBatching)
        batches.BeginBatch(data.count);
    for (int index = 0; index < data.count; ++index)
    {
        const BatchInstanceData& instance = data.instances[index];
        if (instance.renderer == nullptr)
            continue;
        const BillboardDrawing billboard = drawing(*instance.renderer, data.allowDynamicBatching);
        if (billboard.data == nullptr)
            continue;
        if (data.allowDynamicBatching)
            batches.AddBatchInstance(*billboard.data, instance.worldMatrix.GetPosition(), billboard.widthScale,
                billboard.heightScale, billboard.yaw, billboard.extra);
        else
        {
            device.SetWorldMatrixAndType(instance.worldMatrix, static_cast<TransformType>(instance.transformType));
            batches.DrawSingleBillboard(
                channels, *billboard.data, billboard.widthScale, billboard.heightScale, billboard.yaw, billboard.extra);
        }
    }
    if (data.allowDynamicBatching)
        batches.EndBatchAndSubmit(channels);
}

void BillboardRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    // Drawn singly, the renderer's matrix carries its scale.
    RenderMultipleBillboards(data, channels,
        [](const BaseRenderer& base, bool batched)
        {
            BillboardDrawing drawing;
            const BillboardRenderer* renderer = dynamic_cast<const BillboardRenderer*>(&base);
            if (renderer == nullptr || renderer->m_CachedBillboard == nullptr)
                return drawing;
            drawing.data = &renderer->m_CachedBillboard->GetData();
            drawing.widthScale = batched ? renderer->m_WidthScale : 1.0f;
            drawing.heightScale = batched ? renderer->m_HeightScale : 1.0f;
            drawing.yaw = renderer->m_Yaw;
            drawing.extra = renderer->m_ExtraValue;
            return drawing;
        });
}
