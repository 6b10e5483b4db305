#pragma once

class AssetBundle;

// Ends a loaded bundle: forgets its registration, detaches (or, with unloadAllLoadedObjects,
// deletes) the objects loaded from its files, destroys the bundle object, closes its files,
// unmounts its archive and releases its cache or temporary folder. A second call logs an error.
void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects);

// The part of the unload that releases what the bundle holds besides itself: its files' objects
// (deleted or detached), its file streams, its mount, its reader reference and its folder. The
// bundle object stays; its archive storage is cleared.
void ReleaseAssetBundleResources(AssetBundle& bundle, bool unloadAllLoadedObjects);
