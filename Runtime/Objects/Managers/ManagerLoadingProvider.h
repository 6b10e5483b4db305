#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

class Object;

// What loading the global managers asks of the persistent manager beyond resolving references
// (which goes through PersistentObjectProvider). The persistent manager installs itself when it
// is created; with none installed no manager can be loaded.
class ManagerLoadingProvider
{
public:
    virtual ~ManagerLoadingProvider() { }
    // The positive instance id of (path relative to the data folder, local identifier), the same
    // for the same pair for the life of the process; loads nothing.
    virtual int GetInstanceIDFromPathAndFileID(const char* path, long long localIdentifier) = 0;
    // Loads and integrates the listed objects.
    virtual void LoadObjectsThreaded(const int* instanceIDs, int count) = 0;
    // Loads every object of the file; 0 on success.
    virtual int LoadFileCompletely(const char* path) = 0;
    // Loaded objects' ids continue from at least 10000, run-time ones from -10000.
    virtual void DoneLoadingManagers() = 0;
    // Appends the instance ids that a preload-data object lists; the class belongs to the loading
    // layer, so the object is only ever handed back to it.
    virtual void GetPreloadDataInstanceIDs(Object& preloadData, dynamic_array<int>& instanceIDs) = 0;
};

ManagerLoadingProvider* GetManagerLoadingProvider();
// Null uninstalls.
void SetManagerLoadingProvider(ManagerLoadingProvider* provider);
