#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

// What the scene code reads of the build settings: the scene list of the build and the data
// file of each scene. The build-settings manager installs its implementation.
class BuildSettingsQuery
{
public:
    virtual ~BuildSettingsQuery() { }

    virtual int GetSceneCount() const = 0;
    virtual VeltoStr GetScenePath(int buildIndex) const = 0;
    // "level%d" with the index.
    virtual VeltoStr GetLevelName(int buildIndex) const = 0;
    // The build index of a scene given by name or path (case and extension ignored); -1 for none.
    virtual int GetSceneIndex(const char* name) const = 0;
};

BuildSettingsQuery* GetBuildSettingsQuery();
void SetBuildSettingsQuery(BuildSettingsQuery* query);
