#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

// The files of a built game's scene: "level%d" and "sharedassets%d.assets" by build index, or
// the scene of a loaded asset bundle.
struct SceneBuildInfo
{
    VeltoStr scenePath;
    VeltoStr dataFileToLoad;
    VeltoStr sharedAssetsFile;
    int buildIndex = -1;
};

// By build index when it is not -1, else by name; false (with an error for an unknown name) when
// the scene is not part of the build.
bool GetSceneBuildInfo(const char* name, int buildIndex, SceneBuildInfo& info);
bool GetHasLateBoundSceneFromAssetBundle(const char* name);
