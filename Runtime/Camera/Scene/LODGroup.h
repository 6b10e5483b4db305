#pragma once

#include "Runtime/Camera/Scene/RendererPPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/SceneGraph/Component.h"

#include <vector>

class BaseRenderer;

// Up to eight levels of detail of one object: each level a set of renderers and the relative
// screen height down to which it is drawn. The scene's LOD group manager chooses the level per
// camera; culling then draws the renderers whose level bits meet the chosen mask.
class LODGroup : public Velto::Component
{
    DECLARE_OBJECT_CLASS(LODGroup, Velto::Component)

public:
    enum LODFadeMode
    {
        kFadeModeNone = 0,
        kFadeModeCrossFade = 1,
        kFadeModeSpeedTree = 2
    };
    enum
    {
        kMaximumLODLevels = 8
    };

    struct LODRenderer
    {
        DECLARE_SERIALIZE(LODRenderer)
        RendererPPtr renderer;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(renderer, "renderer");
        }
    };

    struct LOD
    {
        DECLARE_SERIALIZE(LOD)
        float screenRelativeHeight = 0.0f;
        // Fraction (0-1) of the level's height range used for the cross-fade.
        float fadeTransitionWidth = 0.0f;
        std::vector<LODRenderer> renderers;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
            transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
            transfer.Transfer(renderers, "renderers");
        }
    };

    // The level record of stored version 1, which kept a fade mode per level.
    struct LODStruct50
    {
        DECLARE_SERIALIZE(LODStruct50)
        float screenRelativeHeight = 0.0f;
        int fadeMode = 0;
        float fadeTransitionWidth = 0.0f;
        std::vector<LODRenderer> renderers;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
            transfer.Transfer(fadeMode, "fadeMode");
            transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
            transfer.Transfer(renderers, "renderers");
        }
    };

    LODGroup(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LODGroup() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SmartReset() override;
    void Deactivate(Velto::DeactivateOperation operation) override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();
    static void CleanupClass() { }

    // Registers with the scene's manager (index 0 while disabled) and binds the level renderers.
    void Create();
    // Unbinds the renderers and leaves the manager.
    void Cleanup();
    void RegisterCachedRenderers();
    void ClearCachedRenderers();
    void UpdateEnabledState(bool active);
    void SyncLODGroupManager();
    void UpdateLODGroupParameters();
    // The manager moved this group to another index: rewrites its renderers' scene nodes.
    void NotifyLODGroupIndexChange(int index);
    void OnTransformChanged(int changeMask);

    // The group's index and the levels (bit i for level i) whose lists hold the renderer.
    void GetLODGroupIndexAndMask(const BaseRenderer* renderer, unsigned* index, unsigned* mask) const;
    // A renderer bound to this group is going away.
    void RemoveFromCachedRenderers(BaseRenderer* renderer);

    int GetLODGroupIndex() const { return m_LODGroupIndex; }
    int GetLODCount() const { return static_cast<int>(m_LODs.size()); }
    const LOD& GetLOD(int level) const { return m_LODs[level]; }
    const std::vector<LOD>& GetLODArray() const { return m_LODs; }
    void SetLODArray(const std::vector<LOD>& lods);
    // The last level has exactly one renderer, and it is a billboard renderer.
    bool IsLastLODBillboard() const;

    const Vector3f& GetLocalReferencePoint() const { return m_LocalReferencePoint; }
    void SetLocalReferencePoint(const Vector3f& point);
    float GetSize() const { return m_Size; }
    void SetSize(float size);
    int GetFadeMode() const { return m_FadeMode; }
    void SetFadeMode(int mode);
    bool GetAnimateCrossFading() const { return m_AnimateCrossFading; }
    void SetAnimateCrossFading(bool animate);
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    int GetCachedRendererCount() const { return static_cast<int>(m_CachedRenderers.size()); }

    Vector3f GetWorldReferencePoint() const;
    float GetWorldSpaceSize() const;

private:
    void SetSceneNodeLOD(BaseRenderer& renderer, uint16_t groupIndex, uint32_t mask);

    Vector3f m_LocalReferencePoint;
    float m_Size;
    int m_FadeMode;
    bool m_AnimateCrossFading;
    std::vector<LOD> m_LODs;
    // Index in the scene's manager; 0 while registered but disabled, -1 while not registered.
    int m_LODGroupIndex;
    bool m_Enabled;
    dynamic_array<BaseRenderer*> m_CachedRenderers;
};

// Forces the level for every camera (a negative level, or 32 and above, ends forcing).
void ForceLODLevel(const LODGroup& group, int level);
void RegisterClass_LODGroup();

template<class TransferFunction>
void LODGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint");
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_FadeMode, "m_FadeMode");
    transfer.Transfer(m_AnimateCrossFading, "m_AnimateCrossFading");
    transfer.Align();
    if (transfer.IsOldVersion(1))
    {
        std::vector<LODStruct50> old;
        transfer.Transfer(old, "m_LODs");
        m_LODs.resize(old.size());
        for (size_t level = 0; level < old.size(); ++level)
        {
            m_LODs[level].screenRelativeHeight = old[level].screenRelativeHeight;
            m_LODs[level].fadeTransitionWidth = old[level].fadeTransitionWidth;
            m_LODs[level].renderers = old[level].renderers;
        }
        // The old modes were numbered the other way round.
        if (!old.empty())
        {
            if (old[0].fadeMode == 2)
                m_FadeMode = kFadeModeCrossFade;
            else if (old[0].fadeMode == 1)
                m_FadeMode = kFadeModeSpeedTree;
        }
    }
    else
        transfer.Transfer(m_LODs, "m_LODs");
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Align();
}
