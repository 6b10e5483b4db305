#include "Runtime/Objects/SceneGraph/SceneBuildInfo.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Objects/Managers/BuildSettingsQuery.h"
#include "Runtime/Objects/SceneGraph/SceneLoadingServices.h"

namespace
{
BuildSettingsQuery* s_BuildSettingsQuery = nullptr;

bool FillFromBuildSettings(const BuildSettingsQuery* settings, int buildIndex, SceneBuildInfo& info)
{
    if (settings == nullptr || buildIndex < 0 || buildIndex >= settings->GetSceneCount())
        return false;
    info.scenePath = settings->GetScenePath(buildIndex);
    info.dataFileToLoad = settings->GetLevelName(buildIndex);
    info.buildIndex = buildIndex;
    return true;
}
} // namespace

BuildSettingsQuery* GetBuildSettingsQuery()
{
    return s_BuildSettingsQuery;
}

void SetBuildSettingsQuery(BuildSettingsQuery* query)
{
    s_BuildSettingsQuery = query;
}

bool GetHasLateBoundSceneFromAssetBundle(const char* name)
{
    SceneLoadingServices* services = GetSceneLoadingServices();
    if (services == nullptr)
        return false;
    const VeltoStr path = services->GetAssetBundleScenePath(name);
    return !path.empty() && services->HasMemoryOrCachedSerializedFile(path);
}

bool GetSceneBuildInfo(const char* name, int buildIndex, SceneBuildInfo& info)
{
    info.scenePath.clear();
    info.dataFileToLoad.clear();
    info.sharedAssetsFile.clear();
    info.buildIndex = -1;
    const BuildSettingsQuery* settings = GetBuildSettingsQuery();

    if (buildIndex != -1)
    {
        // An index past the build list is refused without a message.
        if (!FillFromBuildSettings(settings, buildIndex, info))
            return false;
    }
    else
    {
        if (GetHasLateBoundSceneFromAssetBundle(name))
        {
            const VeltoStr path = GetSceneLoadingServices()->GetAssetBundleScenePath(name);
            info.scenePath = path;
            info.dataFileToLoad = path;
            info.sharedAssetsFile = path + ".sharedAssets";
            return true;
        }
        if (settings != nullptr)
            FillFromBuildSettings(settings, settings->GetSceneIndex(name), info);
    }

    if (info.scenePath.empty() && info.dataFileToLoad.empty())
    {
        DebugStringToFile(Format("Scene '%s' (%d) couldn't be loaded because it has not been added to the build "
                                 "settings or the AssetBundle has not been loaded.\nTo add a scene to the build "
                                 "settings use the menu File->Build Settings...",
                              name != nullptr ? name : "", buildIndex),
            0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    info.sharedAssetsFile = Format("sharedassets%d.assets", info.buildIndex);
    return true;
}
