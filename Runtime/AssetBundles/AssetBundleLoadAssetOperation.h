#pragma once

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Loading/LoadOperation.h"

#include <string>

// Loads one asset, one asset with its sub-assets, or the main asset of an open bundle on the
// preload thread; the script asks for the results once it is done. The bundle must stay loaded
// until then.
class AssetBundleLoadAssetOperation : public LoadOperation
{
public:
    // Queued unless nothing needs loading, in which case it is done at once. One reference for the
    // caller.
    static AssetBundleLoadAssetOperation* LoadAsset(
        AssetBundle& bundle, const std::string& name, _MonoClass* type, bool withSubAssets);

    void Perform() override;

    Object* GetLoadedAsset();
    void GetAllLoadedAssets(dynamic_array<Object*>& out) { GetLoadedAssets(out, false); }
    void GetLoadedAssets(dynamic_array<Object*>& out, bool firstOnly);

private:
    AssetBundleLoadAssetOperation(AssetBundle& bundle, const std::string& name, _MonoClass* type, bool withSubAssets);
    void PreparePreloadAssets(bool withSubAssets);

    AssetBundle* m_Bundle;
    std::string m_Name;
    _MonoClass* m_Type;
    AssetBundle::Range m_Range;
    bool m_MainAssetMode;
};
