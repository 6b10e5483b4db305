#include "Runtime/Camera/Scene/LODGroup.h"

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/LODGroupManager.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS(LODGroup)
IMPLEMENT_OBJECT_SERIALIZE(LODGroup)

namespace
{
void OnLODGroupTransformChanged(void* receiver, int, MessageData& data)
{
    static_cast<LODGroup*>(receiver)->OnTransformChanged(data.GetData<int>());
}

const char* RendererNameOf(const BaseRenderer* renderer)
{
    const Object* object = dynamic_cast<const Object*>(renderer);
    return object != nullptr ? object->GetName() : "";
}

float LargestAbsoluteComponent(const Vector3f& value)
{
    const float x = std::fabs(value.x);
    const float y = std::fabs(value.y);
    const float z = std::fabs(value.z);
    return x > y ? (x > z ? x : z) : (y > z ? y : z);
}
} // namespace

void RegisterClass_LODGroup()
{
    Object::RegisterInitializeClassCallback(
        kClassIDLODGroup, &LODGroup::RegisterClass, &LODGroup::InitializeClass, nullptr, &LODGroup::CleanupClass);
}

void LODGroup::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDLODGroup, kTransformChanged, &OnLODGroupTransformChanged, MessageIdentifier::kIntParameter);
}

LODGroup::LODGroup(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_LocalReferencePoint(0.0f, 0.0f, 0.0f)
    , m_Size(1.0f)
    , m_FadeMode(kFadeModeNone)
    , m_AnimateCrossFading(false)
    , m_LODGroupIndex(-1)
    , m_Enabled(true)
    , m_CachedRenderers(kMemDynamicArray)
{
}

LODGroup::~LODGroup()
{
    Cleanup();
}

void LODGroup::MainThreadCleanup()
{
    Cleanup();
    Super::MainThreadCleanup();
}

void LODGroup::Reset()
{
    Super::Reset();
    m_LocalReferencePoint = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = 1.0f;
}

void LODGroup::SmartReset()
{
    Super::SmartReset();
    static const float kHeights[] = { 0.6f, 0.3f, 0.1f };
    m_LODs.clear();
    for (float height : kHeights)
    {
        LOD lod;
        lod.screenRelativeHeight = height;
        m_LODs.push_back(lod);
    }
}

void LODGroup::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_LODs.size() > kMaximumLODLevels)
        m_LODs.resize(kMaximumLODLevels);
}

void LODGroup::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateEnabledState(IsActive());
    SyncLODGroupManager();
}

void LODGroup::Deactivate(Velto::DeactivateOperation operation)
{
    UpdateEnabledState(false);
    Super::Deactivate(operation);
}

Vector3f LODGroup::GetWorldReferencePoint() const
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    return transform != nullptr ? transform->TransformPoint(m_LocalReferencePoint) : m_LocalReferencePoint;
}

float LODGroup::GetWorldSpaceSize() const
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    return transform != nullptr ? m_Size * LargestAbsoluteComponent(transform->GetWorldScaleLossy()) : m_Size;
}

void LODGroup::Create()
{
    if (m_Enabled)
        m_LODGroupIndex = GetLODGroupManager().AddLODGroup(*this, GetWorldReferencePoint(), GetWorldSpaceSize());
    else
        m_LODGroupIndex = 0;
    RegisterCachedRenderers();
}

void LODGroup::Cleanup()
{
    if (m_LODGroupIndex == -1)
        return;
    ClearCachedRenderers();
    if (m_LODGroupIndex != 0)
        GetLODGroupManager().RemoveLODGroup(m_LODGroupIndex);
    m_LODGroupIndex = -1;
}

void LODGroup::SetSceneNodeLOD(BaseRenderer& renderer, uint16_t groupIndex, uint32_t mask)
{
    Velto::RendererScene& scene = Velto::GetRendererScene();
    const int handle = renderer.GetSceneHandle();
    if (!scene.IsValidHandle(handle) || scene.GetRenderer(handle) != &renderer)
        return;
    SceneNode& node = scene.GetRendererNode(handle);
    node.lodManagerIndex = 0;
    node.lodGroupIndex = groupIndex;
    node.lodLevelMask = mask;
}

void LODGroup::RegisterCachedRenderers()
{
    const int count = GetLODCount() < kMaximumLODLevels ? GetLODCount() : kMaximumLODLevels;
    for (int level = 0; level < count; ++level)
    {
        const uint32_t bit = 1u << level;
        for (const LODRenderer& entry : m_LODs[level].renderers)
        {
            BaseRenderer* renderer = entry.renderer.ResolveRenderer();
            if (renderer == nullptr)
                continue;
            LODGroup* bound = renderer->GetLODGroup();
            if (bound != nullptr && bound != this)
            {
                DebugStringToFileFormatted(kLogModeWarning, __FILE__, __LINE__, GetInstanceID(),
                    "Renderer '%s' is registered with more than one LODGroup ('%s' and '%s').",
                    RendererNameOf(renderer), GetName(), bound->GetName());
                continue;
            }
            if (bound == this)
            {
                const int handle = renderer->GetSceneHandle();
                Velto::RendererScene& scene = Velto::GetRendererScene();
                if (scene.IsValidHandle(handle) && scene.GetRenderer(handle) == renderer)
                    scene.GetRendererNode(handle).lodLevelMask |= bit;
                continue;
            }
            renderer->SetLODGroup(this);
            SetSceneNodeLOD(*renderer, static_cast<uint16_t>(m_LODGroupIndex), bit);
            m_CachedRenderers.push_back(renderer);
        }
    }
}

void LODGroup::ClearCachedRenderers()
{
    for (uint32_t entry = 0; entry < m_CachedRenderers.size(); ++entry)
    {
        BaseRenderer* renderer = m_CachedRenderers[entry];
        renderer->SetLODGroup(nullptr);
        SetSceneNodeLOD(*renderer, 0, 0);
    }
    m_CachedRenderers.clear();
}

void LODGroup::RemoveFromCachedRenderers(BaseRenderer* renderer)
{
    for (uint32_t entry = 0; entry < m_CachedRenderers.size(); ++entry)
    {
        if (m_CachedRenderers[entry] != renderer)
            continue;
        m_CachedRenderers[entry] = m_CachedRenderers[m_CachedRenderers.size() - 1];
        m_CachedRenderers.pop_back();
        return;
    }
}

void LODGroup::NotifyLODGroupIndexChange(int index)
{
    m_LODGroupIndex = index;
    for (uint32_t entry = 0; entry < m_CachedRenderers.size(); ++entry)
    {
        unsigned groupIndex = 0;
        unsigned mask = 0;
        GetLODGroupIndexAndMask(m_CachedRenderers[entry], &groupIndex, &mask);
        SetSceneNodeLOD(*m_CachedRenderers[entry], static_cast<uint16_t>(groupIndex), mask);
    }
}

void LODGroup::GetLODGroupIndexAndMask(const BaseRenderer* renderer, unsigned* index, unsigned* mask) const
{
    const Object* object = dynamic_cast<const Object*>(renderer);
    const int instanceID = object != nullptr ? object->GetInstanceID() : 0;
    unsigned levels = 0;
    const int count = GetLODCount() < kMaximumLODLevels ? GetLODCount() : kMaximumLODLevels;
    for (int level = 0; level < count && instanceID != 0; ++level)
    {
        for (const LODRenderer& entry : m_LODs[level].renderers)
        {
            if (entry.renderer.GetInstanceID() == instanceID)
                levels |= 1u << level;
        }
    }
    *index = m_LODGroupIndex > 0 ? static_cast<unsigned>(m_LODGroupIndex) : 0;
    *mask = levels;
}

void LODGroup::UpdateEnabledState(bool active)
{
    Cleanup();
    if (active)
        Create();
}

void LODGroup::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    UpdateEnabledState(IsActive());
}

void LODGroup::SyncLODGroupManager()
{
    if (m_LODGroupIndex == -1)
        return;
    Cleanup();
    Create();
}

void LODGroup::UpdateLODGroupParameters()
{
    if (m_LODGroupIndex > 0)
        GetLODGroupManager().UpdateLODGroupParameters(
            m_LODGroupIndex, *this, GetWorldReferencePoint(), GetWorldSpaceSize());
}

void LODGroup::OnTransformChanged(int changeMask)
{
    if (m_LODGroupIndex <= 0)
        return;
    if ((changeMask & Velto::kScaleChanged) != 0)
        UpdateLODGroupParameters();
    else
        GetLODGroupManager().UpdateLODGroupPosition(m_LODGroupIndex, GetWorldReferencePoint());
}

void LODGroup::SetLODArray(const std::vector<LOD>& lods)
{
    m_LODs = lods;
    if (m_LODs.size() > kMaximumLODLevels)
        m_LODs.resize(kMaximumLODLevels);
    SyncLODGroupManager();
}

void LODGroup::SetLocalReferencePoint(const Vector3f& point)
{
    m_LocalReferencePoint = point;
    SyncLODGroupManager();
}

void LODGroup::SetSize(float size)
{
    m_Size = size;
    SyncLODGroupManager();
}

void LODGroup::SetFadeMode(int mode)
{
    if (mode == m_FadeMode)
        return;
    m_FadeMode = mode;
    UpdateLODGroupParameters();
}

void LODGroup::SetAnimateCrossFading(bool animate)
{
    if (animate == m_AnimateCrossFading)
        return;
    m_AnimateCrossFading = animate;
    UpdateLODGroupParameters();
}

bool LODGroup::IsLastLODBillboard() const
{
    if (m_LODs.empty() || m_LODs.back().renderers.size() != 1)
        return false;
    const Object* object = m_LODs.back().renderers[0].renderer.ResolveObject();
    return object != nullptr && object->IsDerivedFrom(kClassIDBillboardRenderer);
}

void ForceLODLevel(const LODGroup& group, int level)
{
    if (level >= group.GetLODCount() || group.GetLODGroupIndex() < 0)
    {
        WarningString("SetLODs: Attempting to force a LOD outside the number available LODs");
        return;
    }
    const uint32_t mask = level < 0 || level >= 32 ? 0u : 1u << level;
    GetLODGroupManager().SetForceLODLevelMask(group.GetLODGroupIndex(), mask);
}
