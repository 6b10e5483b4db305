#include "Tests/Runtime/Objects/ManagerTestSupport.h"

#include "Modules/AI/NavMeshAreas.h"
#include "Modules/AI/NavMeshData.h"
#include "Modules/AI/NavMeshSettings.h"
#include "Modules/CloudWebServices/CloudWebServicesManager.h"
#include "Modules/Networking/MasterServerInterface.h"
#include "Modules/Networking/NetworkManager.h"
#include "Modules/Networking/NetworkView.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/VeltoAds/VeltoAdsSettings.h"
#include "Modules/VeltoAnalytics/VeltoAnalyticsManager.h"
#include "Modules/VeltoConnect/VeltoConnectSettings.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/ObjectModel/EditorExtension.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"

void RegisterManagerClassesForTests()
{
    EditorExtension::RegisterClass();
    NamedObject::RegisterClass();
    LevelGameManager::RegisterClass();
    GlobalGameManager::RegisterClass();
    TagManager::RegisterClass();
    PlayerSettings::RegisterClass();
    BuildSettings::RegisterClass();
    TimeManager::RegisterClass();
    InputManager::RegisterClass();
    QualitySettings::RegisterClass();
    PreloadData::RegisterClass();
    ResourceManager::RegisterClass();
    AssetBundle::RegisterClass();
    AssetBundleManifest::RegisterClass();
    // Only the class: the physics tests start and stop the kit themselves.
    PhysicsManager::RegisterClass();
    // Only the classes: the navigation tests make and remove the manager themselves.
    NavMeshAreas::RegisterClass();
    NavMeshData::RegisterClass();
    NavMeshSettings::RegisterClass();
    CloudWebServicesManager::RegisterClass();
    VeltoAdsSettings::RegisterClass();
    VeltoAnalyticsManager::RegisterClass();
    VeltoConnectSettings::RegisterClass();
    NetworkManager::RegisterClass();
    NetworkView::RegisterClass();
    MasterServerInterface::RegisterClass();
}

void PrepareManagerContextForTests()
{
    EnsureSerializationStatics();
    RegisterClassTableForTests();
    ManagerContextInitializeClasses();
}

void ClearManagerContextForTests()
{
    for (int slot = 0; slot < kManagerCount; ++slot)
        SetManagerPtrInContext(slot, nullptr);
}

int InMemoryPersistentManager::s_NextInstanceID = 2;

InMemoryPersistentManager::InMemoryPersistentManager()
{
    SetPersistentObjectProvider(this);
    SetManagerLoadingProvider(this);
}

InMemoryPersistentManager::~InMemoryPersistentManager()
{
    UnloadAll();
    SetManagerLoadingProvider(nullptr);
    SetPersistentObjectProvider(nullptr);
    for (auto& file : m_Files)
    {
        file.second.second->Release();
        VELTO_DELETE(file.second.first, kMemFile);
    }
}

bool InMemoryPersistentManager::AddFile(const char* path, const dynamic_array<uint8_t>& bytes)
{
    dynamic_array<uint8_t>* copy = VELTO_NEW(dynamic_array<uint8_t>, kMemFile)(bytes);
    SerializedFile* file = VELTO_NEW(SerializedFile, kMemSerialization)();
    if (file->InitializeRead(VELTO_NEW(MemoryCacheReader, kMemFile)(*copy), 0) != 0)
    {
        file->Release();
        VELTO_DELETE(copy, kMemFile);
        return false;
    }
    m_Files[path] = std::make_pair(copy, file);
    return true;
}

void InMemoryPersistentManager::UnloadAll()
{
    for (int instanceID : m_LoadedIDs)
    {
        if (Object* object = Object::IDToPointer(instanceID))
            DestroySingleObject(object);
    }
    m_LoadedIDs.clear();
}

SerializedFile* InMemoryPersistentManager::FindFile(const std::string& path) const
{
    auto found = m_Files.find(path);
    return found != m_Files.end() ? found->second.second : nullptr;
}

Object* InMemoryPersistentManager::ReadObject(int instanceID)
{
    if (Object* loaded = Object::IDToPointer(instanceID))
        return loaded;
    auto record = m_Records.find(instanceID);
    if (record == m_Records.end())
        return nullptr;
    SerializedFile* file = FindFile(record->second.first);
    const long long localID = record->second.second;
    if (file == nullptr || !file->IsAvailable(localID))
        return nullptr;
    Object* object = Object::Produce(file->GetClassID(localID), instanceID, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    m_LoadedIDs.push_back(instanceID);
    const std::string previousPath = m_ReadingPath;
    m_ReadingPath = record->second.first;
    file->ReadObject(localID, kCreateObjectDefault, true, nullptr, nullptr, *object);
    m_ReadingPath = previousPath;
    object->AwakeFromLoad(kDidLoadFromDisk);
    return object;
}

bool InMemoryPersistentManager::IsObjectAvailable(int instanceID)
{
    auto record = m_Records.find(instanceID);
    if (record == m_Records.end())
        return false;
    SerializedFile* file = FindFile(record->second.first);
    return file != nullptr && file->IsAvailable(record->second.second);
}

void InMemoryPersistentManager::InstanceIDToLocalSerializedObjectIdentifier(
    int instanceID, LocalSerializedObjectIdentifier& result)
{
    result = LocalSerializedObjectIdentifier();
    auto record = m_Records.find(instanceID);
    if (record != m_Records.end())
        result.localIdentifierInFile = record->second.second;
}

void InMemoryPersistentManager::LocalSerializedObjectIdentifierToInstanceID(
    const LocalSerializedObjectIdentifier& id, int& result)
{
    // These fixtures keep their references inside the file being read.
    result = 0;
    if (id.localIdentifierInFile != 0 && id.localSerializedFileIndex == 0 && !m_ReadingPath.empty())
        result = GetInstanceIDFromPathAndFileID(m_ReadingPath.c_str(), id.localIdentifierInFile);
}

void InMemoryPersistentManager::MakeObjectUnpersistent(int instanceID, UnpersistMode)
{
    auto record = m_Records.find(instanceID);
    if (record != m_Records.end())
    {
        m_IDs.erase(record->second);
        m_Records.erase(record);
    }
    if (Object* object = Object::IDToPointer(instanceID))
        object->SetIsPersistent(false);
}

int InMemoryPersistentManager::GetInstanceIDFromPathAndFileID(const char* path, long long localIdentifier)
{
    const FileAndIdentifier key(path, localIdentifier);
    auto found = m_IDs.find(key);
    if (found != m_IDs.end())
        return found->second;
    const int instanceID = s_NextInstanceID;
    s_NextInstanceID += 2;
    m_IDs[key] = instanceID;
    m_Records[instanceID] = key;
    return instanceID;
}

void InMemoryPersistentManager::LoadObjectsThreaded(const int* instanceIDs, int count)
{
    for (int i = 0; i < count; ++i)
    {
        m_ThreadedLoads.push_back(instanceIDs[i]);
        ReadObject(instanceIDs[i]);
    }
}

int InMemoryPersistentManager::LoadFileCompletely(const char* path)
{
    m_CompletedFiles.push_back(path);
    SerializedFile* file = FindFile(path);
    if (file == nullptr)
        return 1;
    dynamic_array<long long> ids;
    file->GetAllFileIDsUnchecked(ids);
    for (long long localID : ids)
        ReadObject(GetInstanceIDFromPathAndFileID(path, localID));
    return m_LoadFileCompletelyResult;
}

void InMemoryPersistentManager::DoneLoadingManagers()
{
    if (s_NextInstanceID < 10000)
        s_NextInstanceID = 10000;
    Object::DoneLoadingManagers();
    m_DoneLoadingManagers = true;
}

void InMemoryPersistentManager::GetPreloadDataInstanceIDs(Object& preloadData, dynamic_array<int>& instanceIDs)
{
    auto record = m_Records.find(preloadData.GetInstanceID());
    if (record == m_Records.end())
        return;
    SerializedFile* file = FindFile(record->second.first);
    PreloadDataRecord stored;
    if (file == nullptr || !file->ReadObject(record->second.second, stored, "PreloadData"))
        return;
    const std::string path = record->second.first;
    for (const StoredReference& reference : stored.m_Assets)
    {
        if (reference.m_FileID == 0 && reference.m_PathID != 0)
            instanceIDs.push_back(GetInstanceIDFromPathAndFileID(path.c_str(), reference.m_PathID));
    }
}
