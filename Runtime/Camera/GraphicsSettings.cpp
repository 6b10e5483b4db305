#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"

#include <algorithm>

GraphicsSettings::GraphicsSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

GraphicsSettings::~GraphicsSettings() { }

IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)

void GraphicsSettings::Reset()
{
    Super::Reset();
    SmartReset();
}

void GraphicsSettings::SmartReset()
{
    m_Deferred.m_Mode = 1;
    m_DeferredReflections.m_Mode = 1;
    m_LegacyDeferred.m_Mode = 1;
    m_ShaderSettings.useScreenSpaceShadows = false;
}

GraphicsSettings::BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(int type)
{
    switch (type)
    {
    case kDeferredReflections:
        return m_DeferredReflections;
    case kLegacyDeferredLighting:
        return m_LegacyDeferred;
    default:
        return m_Deferred;
    }
}

bool GraphicsSettings::IsAlwaysIncludedShader(PPtr<Shader> shader) const
{
    const int id = shader.GetInstanceID();
    return std::any_of(m_AlwaysIncludedShaders.begin(), m_AlwaysIncludedShaders.end(),
        [id](const PPtr<Shader>& included) { return included.GetInstanceID() == id; });
}

Shader* GraphicsSettings::BuiltinShaderSettings::CreateMaterialIfNeeded(
    Velto::Material** material, int minimumPasses) const
{
    Shader* shader = m_Shader;
    if (shader == nullptr)
        return nullptr;
    RavidoDev::IntShader* runtime = shader->GetRuntimeShader();
    if (runtime != nullptr && runtime->GetSubShaderCount() > 0
        && runtime->GetActiveSubShader().GetPassCount() >= minimumPasses)
    {
        if (*material == nullptr)
            *material = Velto::Material::CreateMaterial(shader, kCameraLayerHideAndDontSave);
        else if ((*material)->GetShader() != shader)
            (*material)->SetShader(shader);
        return shader;
    }
    DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, shader->GetInstanceID(),
        "This custom render path shader needs to have at least %i passes.", minimumPasses);
    return nullptr;
}

void GraphicsSettings::InitializeClass()
{
    RenderManager::InitializeClass();
}

void GraphicsSettings::CleanupClass()
{
    RenderManager::CleanupClass();
}

GraphicsSettings* GetGraphicsSettingsPtr()
{
    Object* manager = GetManagerFromContext(kGraphicsSettings);
    return manager != nullptr && manager->IsDerivedFrom(kClassIDGraphicsSettings)
        ? static_cast<GraphicsSettings*>(manager)
        : nullptr;
}

GraphicsSettings& GetGraphicsSettings()
{
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    Assert(settings != nullptr);
    return *settings;
}

IMPLEMENT_OBJECT_CLASS(GraphicsSettings)

void RegisterClass_GraphicsSettings()
{
    Object::RegisterInitializeClassCallback(kClassIDGraphicsSettings, &GraphicsSettings::RegisterClass,
        &GraphicsSettings::InitializeClass, nullptr, &GraphicsSettings::CleanupClass);
}

void GraphicsSettings::WarmupPreloadedShaders()
{
    for (const PPtr<ShaderVariantCollection>& reference : m_PreloadedShaders)
        if (ShaderVariantCollection* collection = reference)
            collection->WarmupShaders();
}
