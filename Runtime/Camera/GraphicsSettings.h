#pragma once

#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"

#include <vector>

// Hide flags of the materials the camera layer makes for itself: hidden, never saved or unloaded.
enum
{
    kCameraLayerHideAndDontSave = 61
};
namespace Velto
{
class Material;
}

// The game-wide rendering settings of the global managers file (context slot 6): the shaders of
// the deferred passes, the shaders always included in a build, the shader collections to warm up
// at start-up and whether directional shadows are collected on the screen. The player reads them
// whole; the deferred passes that would use them are not part of it yet.
class GraphicsSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(GraphicsSettings, GlobalGameManager)

    struct BuiltinShaderSettings
    {
        DECLARE_SERIALIZE(BuiltinShaderSettings)
        int m_Mode = 1;
        PPtr<Shader> m_Shader;

        // The shader in use, with the material made for it (or switched to it) when its active
        // sub-shader has enough passes; null, with an error, when it has too few.
        Shader* CreateMaterialIfNeeded(Velto::Material** material, int minimumPasses) const;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Mode, "m_Mode");
            transfer.Transfer(m_Shader, "m_Shader");
        }
    };

    struct PlatformShaderSettings
    {
        DECLARE_SERIALIZE(PlatformShaderSettings)
        bool useScreenSpaceShadows = false;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(useScreenSpaceShadows, "useScreenSpaceShadows");
            transfer.Align();
        }
    };

    enum BuiltinShaderType
    {
        kDeferredShading = 0,
        kDeferredReflections = 1,
        kLegacyDeferredLighting = 2
    };

    GraphicsSettings(MemLabelIdentifier label, ObjectCreationMode mode);
    ~GraphicsSettings() override;

    void Reset() override;
    // The three modes back to 1 and no screen-space shadows.
    void SmartReset();
    static void InitializeClass();
    static void CleanupClass();
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Types other than the three select the deferred shading settings.
    BuiltinShaderSettings& GetBuiltinShaderSettings(int type);
    bool IsAlwaysIncludedShader(PPtr<Shader> shader) const;
    // Warms every preloaded shader variant collection that resolves.
    void WarmupPreloadedShaders();

    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_DeferredReflections;
    BuiltinShaderSettings m_LegacyDeferred;
    std::vector<PPtr<Shader>> m_AlwaysIncludedShaders;
    std::vector<PPtr<ShaderVariantCollection>> m_PreloadedShaders;
    PlatformShaderSettings m_ShaderSettings;
};

GraphicsSettings& GetGraphicsSettings();
// Null before the global managers are loaded.
GraphicsSettings* GetGraphicsSettingsPtr();
void RegisterClass_GraphicsSettings();

template<class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_Deferred, "m_Deferred");
    transfer.Transfer(m_DeferredReflections, "m_DeferredReflections");
    transfer.Transfer(m_LegacyDeferred, "m_LegacyDeferred");
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
    transfer.Transfer(m_PreloadedShaders, "m_PreloadedShaders");
    transfer.Transfer(m_ShaderSettings, "m_ShaderSettings");
}
