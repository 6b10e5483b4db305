#include "Platform/TV/Player/QualityTargetsInstallation.h"

#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Textures/Texture.h"

namespace
{
class PlayerQualityTargets : public QualitySettingsTargets
{
public:
    void SetAnisoLimit(int mode) override { Texture::SetAnisoLimit(static_cast<Texture::AnisotropicFiltering>(mode)); }
    void SetMasterTextureLimit(int limit, bool reloadTextures) override
    {
        Texture::SetMasterTextureLimit(limit, reloadTextures);
    }
    bool HasLODGroupManager() override { return false; }
    void SetLODBias(float) override { }
    void SetMaximumLODLevel(int) override { }
    void ReapplyRequestedResolution() override
    {
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->ReapplyRequestedResolution();
    }
};

PlayerQualityTargets s_Targets;
} // namespace

void InstallPlayerQualityTargets()
{
    SetQualitySettingsTargets(&s_Targets);
}

void UninstallPlayerQualityTargets()
{
    SetQualitySettingsTargets(nullptr);
}
