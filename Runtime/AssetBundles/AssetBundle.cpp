#include "Runtime/AssetBundles/AssetBundle.h"

#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Serialization/SerializedFileFormat.h"

#include <algorithm>

const char* const AssetBundle::kAssetBundleRootPath = "archive:/";

AssetBundle::AssetBundle(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_ArchiveStorage(nullptr)
    , m_CachePathIsFromCache(false)
    , m_RuntimeCompatibility(1)
    , m_IsStreamedSceneAssetBundle(false)
{
    m_InstanceIDLookup.set_empty_key(0x7FFFFFFF);
    m_InstanceIDLookup.set_deleted_key(0x7FFFFFFE);
    SetHideFlags(61);
    GetAssetBundleManager().AddLiveAssetBundle(this);
}

AssetBundle::~AssetBundle()
{
    // A bundle that goes without UnloadAssetBundle (a script's Destroy, the clean-up of all
    // objects at shut-down) must not stay registered nor keep its archive mounted.
    if (AssetBundleManager* manager = GetAssetBundleManagerPtr())
        manager->RemoveLiveAssetBundle(this);
    if (m_ArchiveStorage != nullptr)
        ReleaseAssetBundleResources(*this, false);
}

void AssetBundle::Reset()
{
    Super::Reset();
    m_RuntimeCompatibility = 1;
    m_MainAsset = AssetInfo();
    m_PreloadTable.clear();
    m_Container.clear();
    m_AssetBundleName = "";
    m_Dependencies.clear();
    m_IsStreamedSceneAssetBundle = false;
    BuildLookupAndNameContainerFromPathContainer();
}

void AssetBundle::BuildLookupAndNameContainerFromPathContainer()
{
    m_NameContainer.clear();
    m_InstanceIDLookup.clear();
    for (const auto& entry : m_Container)
    {
        std::string key = GetFileNameWithoutExtension(std::string(entry.first.c_str()));
        m_NameContainer.insert(std::make_pair(VeltoStr(key.c_str()), entry.second));
        const int id = entry.second.asset.GetInstanceID();
        if (id != 0x7FFFFFFF && id != 0x7FFFFFFE && m_InstanceIDLookup.find(id) == m_InstanceIDLookup.end())
            m_InstanceIDLookup[id] = &entry.second;
    }
}

AssetBundle::Range AssetBundle::GetPathRange(const std::string& name) const
{
    const VeltoStr path = NormaliseAssetBundlePath(VeltoStr(name.c_str()));
    Range range = m_Container.equal_range(path);
    if (range.first != range.second || path.find('/') != VeltoStr::npos)
        return range;
    if (!GetPathNameExtension(std::string(path.c_str())).empty())
    {
        for (const auto& entry : m_Container)
        {
            if (GetLastPathNameComponent(std::string(entry.first.c_str())) == path.c_str())
                return m_Container.equal_range(entry.first);
        }
        return Range(m_Container.end(), m_Container.end());
    }
    return m_NameContainer.equal_range(path);
}

void AssetBundle::AppendPreloadRun(const AssetInfo& info, dynamic_array<int>& out) const
{
    // The run comes from the bundle's own data: clip it to the table before walking it, so a
    // run of two billion entries costs nothing.
    const int64_t tableSize = static_cast<int64_t>(m_PreloadTable.size());
    const int64_t begin = std::max<int64_t>(info.preloadIndex, 0);
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(info.preloadIndex) + info.preloadSize, tableSize);
    for (int64_t i = begin; i < end; ++i)
        out.push_back(m_PreloadTable[static_cast<size_t>(i)].GetInstanceID());
}

VeltoStr NormaliseAssetBundlePath(VeltoStr path)
{
    for (char& c : path)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        else if (c == '\\')
            c = '/';
    }
    return path;
}

const AssetBundle::AssetInfo* AssetBundle::FindAssetInfo(int instanceID) const
{
    const auto found = m_InstanceIDLookup.find(instanceID);
    return found != m_InstanceIDLookup.end() ? found->second : nullptr;
}

bool AssetBundle::GetPreloadData(int instanceID, dynamic_array<int>& out) const
{
    const AssetInfo* info = FindAssetInfo(instanceID);
    if (info == nullptr)
        return false;
    AppendPreloadRun(*info, out);
    return true;
}

Object* AssetBundle::GetImpl(int classID, const std::string& name) const
{
    const Range range = GetPathRange(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        Object* object = it->second.asset.Resolve();
        if (object != nullptr && object->IsDerivedFrom(static_cast<ClassIDType>(classID)))
            return object;
    }
    return nullptr;
}

void AssetBundle::DebugPrintContents() const
{
    for (const auto& entry : m_Container)
        printf_console("- %s\n", entry.first.c_str());
}

IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

IMPLEMENT_OBJECT_CLASS(AssetBundle)

AssetBundle* InstanceIDToAssetBundle(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->IsDerivedFrom(kClassIDAssetBundle) ? static_cast<AssetBundle*>(object)
                                                                           : nullptr;
}

void RegisterClass_AssetBundle()
{
    Object::RegisterInitializeClassCallback(
        kClassIDAssetBundle, &AssetBundle::RegisterClass, nullptr, nullptr, nullptr);
}

std::string GetFileNameWithoutExtension(const std::string& path)
{
    const std::string last = GetLastPathNameComponent(path);
    const size_t dot = last.rfind('.');
    return dot == std::string::npos ? last : last.substr(0, dot);
}

namespace
{
bool BeginsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, strlen(prefix), prefix) == 0;
}

void RunPreload(AssetBundle& bundle, dynamic_array<int>& ids, bool scriptsOnly)
{
    GetAssetBundleManager().CollectPreloadDataDependencies(&bundle, bundle.m_Dependencies, scriptsOnly, ids);
    for (int id : ids)
        InstanceIDToObject(id);
}

void LoadPreloadRun(AssetBundle& bundle, const AssetBundle::AssetInfo& info, bool scriptsOnly)
{
    dynamic_array<int> ids;
    bundle.GetPreloadData(info.asset.GetInstanceID(), ids);
    RunPreload(bundle, ids, scriptsOnly);
}

} // namespace

std::string GetAssetBundlePrefix(const std::string& firstFilePath)
{
    if (BeginsWith(firstFilePath, "CustomAssetBundle") || BeginsWith(firstFilePath, "CAB"))
        return firstFilePath + "/";
    if (BeginsWith(firstFilePath, "BuildPlayer"))
        return GetFileNameWithoutExtension(firstFilePath) + "/";
    return std::string();
}

std::string GetAbsoluteAssetBundlePrefix(const std::string& firstFilePath)
{
    return std::string(AssetBundle::kAssetBundleRootPath) + GetAssetBundlePrefix(firstFilePath);
}

bool IsAssetBundleFilename(const std::string& name)
{
    return BeginsWith(name, "BuildPlayer-") || BeginsWith(name, "CustomAssetBundle") || BeginsWith(name, "CAB");
}

bool IsSerializedFileAssetFilePath(const std::string& path)
{
    const std::string extension = GetPathNameExtension(path);
    return extension.empty() || extension == "assets" || extension == "sharedAssets";
}

void GetAllAssetNamesFromAssetBundle(const AssetBundle& bundle, std::vector<VeltoStr>& out)
{
    if (bundle.m_IsStreamedSceneAssetBundle)
        return;
    const VeltoStr* previous = nullptr;
    for (const auto& entry : bundle.m_Container)
    {
        if (previous != nullptr && *previous == entry.first)
            continue;
        out.push_back(entry.first);
        previous = &entry.first;
    }
}

void GetAllScenePathsFromAssetBundle(const AssetBundle& bundle, std::vector<VeltoStr>& out)
{
    if (!bundle.m_IsStreamedSceneAssetBundle)
        return;
    for (const auto& entry : bundle.m_Container)
        out.push_back(entry.first);
}

void GetAllSceneNamesFromAssetBundle(const AssetBundle& bundle, std::vector<VeltoStr>& out)
{
    if (!bundle.m_IsStreamedSceneAssetBundle)
        return;
    for (const auto& entry : bundle.m_Container)
        out.push_back(VeltoStr(GetFileNameWithoutExtension(std::string(entry.first.c_str())).c_str()));
}

bool AssetMatchesScriptingType(Object& object, MonoClass* type)
{
    if (type == nullptr)
        return true;
    MonoObject* wrapper = Scripting::ScriptingWrapperFor(&object);
    if (wrapper == nullptr)
        return false;
    MonoClass* klass = scripting_object_get_class(wrapper);
    return klass == type || scripting_class_is_subclass_of(klass, type);
}

namespace
{
// The entries of the range whose asset passes the type, each loaded with its run; stops after the
// first when firstOnly.
void LoadMatchingAssets(
    AssetBundle& bundle, AssetBundle::Range range, MonoClass* type, bool firstOnly, std::vector<Object*>& out)
{
    for (auto it = range.first; it != range.second; ++it)
    {
        LoadPreloadRun(bundle, it->second, true);
        Object* object = it->second.asset.Resolve();
        if (object == nullptr || !AssetMatchesScriptingType(*object, type))
            continue;
        LoadPreloadRun(bundle, it->second, false);
        out.push_back(object);
        if (firstOnly)
            return;
    }
}
} // namespace

Object* LoadNamedObjectFromAssetBundle(AssetBundle& bundle, const std::string& name, MonoClass* type)
{
    std::vector<Object*> found;
    LoadMatchingAssets(bundle, bundle.GetPathRange(name), type, true, found);
    return found.empty() ? nullptr : found.front();
}

void LoadAssetWithSubAssetFromAssetBundle(
    AssetBundle& bundle, const std::string& name, MonoClass* type, std::vector<Object*>& out)
{
    LoadMatchingAssets(bundle, name.empty() ? bundle.GetAll() : bundle.GetPathRange(name), type, false, out);
}

Object* LoadMainObjectFromAssetBundle(AssetBundle& bundle)
{
    LoadPreloadRun(bundle, bundle.m_MainAsset, true);
    const int mainID = bundle.m_MainAsset.asset.GetInstanceID();
    if (Object* loaded = Object::IDToPointer(mainID))
        return loaded;
    if (bundle.m_MainAsset.preloadSize > 0)
    {
        dynamic_array<int> run;
        bundle.AppendPreloadRun(bundle.m_MainAsset, run);
        for (int id : run)
            InstanceIDToObject(id);
        return bundle.m_MainAsset.asset.Resolve();
    }
    if (mainID == 0)
    {
        ErrorStringMsg("AssetBundle %s doesn't have main asset!", bundle.m_AssetBundleName.c_str());
        return nullptr;
    }
    return bundle.m_MainAsset.asset.Resolve();
}

int PrepareMainAssetPreloadList(AssetBundle& bundle, dynamic_array<int>& list)
{
    const int mainID = bundle.m_MainAsset.asset.GetInstanceID();
    if (mainID != 0 && Object::IDToPointer(mainID) != nullptr)
        return 0;
    if (bundle.m_MainAsset.preloadSize > 0)
    {
        bundle.AppendPreloadRun(bundle.m_MainAsset, list);
        return mainID;
    }
    if (mainID == 0)
        ErrorStringMsg("AssetBundle %s doesn't have main asset!", bundle.m_AssetBundleName.c_str());
    return 0;
}

bool TestAssetBundleCompatibility(AssetBundle& bundle, const std::string& bundleName, std::string& error)
{
    error.clear();
    if (bundle.m_RuntimeCompatibility != 0)
        return true;
    error = Format("The AssetBundle '%s' could not be loaded because it is not compatible with this newer version "
                   "of the Velto runtime. Rebuild the AssetBundle to fix this error.",
        bundleName.c_str())
                .c_str();
    return false;
}

bool TestAssetBundleCompatibility(
    const std::string& serializedFilePath, const std::string& bundleName, std::string& error)
{
    SerializedFile* file = GetPersistentManager().GetSerializedFileInternal(VeltoStr(serializedFilePath.c_str()));
    if (file == nullptr || file->HasTypeTrees())
        return true;
    BuildSettings* settings = GetBuildSettingsPtr();
    for (const auto& type : file->GetTypes())
    {
        const bool isScript = IsTypeIDScript(type.first);
        Hash128 expected;
        if (settings != nullptr)
            expected
                = isScript ? settings->GetHashOfScript(type.second.scriptID) : settings->GetHashOfClass(type.first);
        if (expected == type.second.typeHash)
            continue;
        error
            = Format(isScript ? "The AssetBundle '%s' could not be loaded because it references scripts that are not "
                                "compatible with the currently loaded ones. Rebuild the AssetBundle to fix this error."
                              : "The AssetBundle '%s' could not be loaded because it contains run-time classes of "
                                "incompatible version. Rebuild the AssetBundle to fix this error.",
                bundleName.c_str())
                  .c_str();
        return false;
    }
    return true;
}
