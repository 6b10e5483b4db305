#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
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

bool GraphicsSettings::IsAlwaysIncludedShader(PPtr<Object> shader) const
{
    const int id = shader.GetInstanceID();
    return std::any_of(m_AlwaysIncludedShaders.begin(), m_AlwaysIncludedShaders.end(),
        [id](const PPtr<Object>& included) { return included.GetInstanceID() == id; });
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
    Object::RegisterInitializeClassCallback(
        kClassIDGraphicsSettings, &GraphicsSettings::RegisterClass, nullptr, nullptr, nullptr);
}

void GraphicsSettings::WarmupPreloadedShaders()
{
    for (const PPtr<Object>& reference : m_PreloadedShaders)
        if (ShaderVariantCollection* collection
            = dynamic_cast<ShaderVariantCollection*>(InstanceIDToObject(reference.GetInstanceID())))
            collection->WarmupShaders();
}
