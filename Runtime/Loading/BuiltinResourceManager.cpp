#include "Runtime/Loading/BuiltinResourceManager.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <algorithm>
#include <cstring>

namespace
{
const char* const kBuiltinResourcesPath = "Library/velto default resources";
const int kShaderClassID = 48;

// The names that may be asked for before the table is built.
const char* const kEarlyResources[] = { "Internal-Halo.shader", "Internal-GUITexture.shader", "Soft.psd",
    "UI/UI-Default.shader", "UI/UI-DefaultFont.shader", "Normal-Diffuse.shader" };

bool ResourceLess(const BuiltinResourceManager::Resource& left, const BuiltinResourceManager::Resource& right)
{
    const int order = strcmp(left.name, right.name);
    return order != 0 ? order < 0 : left.classID < right.classID;
}
} // namespace

BuiltinResourceManager::BuiltinResourceManager()
    : m_AllowAllResources(false)
{
}

void BuiltinResourceManager::RegisterResourceInternal(long long fileID, const char* name, int classID, bool userVisible)
{
    const int instanceID
        = GetPersistentManager().GetInstanceIDFromPathAndFileID(VeltoStr(m_ResourcePath.c_str()), fileID);
    m_Resources.push_back(Resource { name, classID, fileID, instanceID, userVisible });
}

void BuiltinResourceManager::RegisterResource(long long fileID, const char* name, int classID, bool userVisible)
{
    RegisterResourceInternal(fileID, name, classID, userVisible);
}

void BuiltinResourceManager::RegisterShader(long long fileID, const char* name, const char*, bool userVisible)
{
    RegisterResourceInternal(fileID, name, kShaderClassID, userVisible);
}

void BuiltinResourceManager::InitializeResources()
{
    m_ResourcePath = kBuiltinResourcesPath;
    m_AllowAllResources = true;
    for (int i = 0; i < kBuiltinResourceRowCount; ++i)
    {
        const BuiltinResourceRow& row = kBuiltinResourceRows[i];
        if (row.classID == kShaderClassID)
            RegisterShader(row.fileID, row.name, row.name, true);
        else
            RegisterResource(row.fileID, row.name, row.classID, true);
    }
    std::sort(m_Resources.begin(), m_Resources.end(), ResourceLess);
}

int BuiltinResourceManager::GetResourceInstanceID(int classID, const char* name) const
{
    Resource key { name, classID, 0, 0, false };
    auto found = std::lower_bound(m_Resources.begin(), m_Resources.end(), key, ResourceLess);
    if (found == m_Resources.end() || strcmp(found->name, name) != 0 || found->classID != classID)
        return 0;
    return found->instanceID;
}

Object* BuiltinResourceManager::GetResource(int classID, const char* name)
{
    if (!m_AllowAllResources)
    {
        const bool early = std::any_of(std::begin(kEarlyResources), std::end(kEarlyResources),
            [name](const char* allowed) { return strcmp(allowed, name) == 0; });
        if (!early)
            return nullptr;
    }
    Object* object = InstanceIDToObject(GetResourceInstanceID(classID, name));
    if (object != nullptr && object->IsDerivedFrom(classID))
        return object;
    ErrorString((VeltoStr("The resource ") + name + " could not be loaded from the resource file!").c_str());
    return nullptr;
}

std::vector<Object*> BuiltinResourceManager::GetAllResources()
{
    std::vector<Object*> result;
    for (const Resource& resource : m_Resources)
        if (Object* object = InstanceIDToObject(resource.instanceID))
            result.push_back(object);
    return result;
}

void BuiltinResourceManager::DestroyAllResources()
{
    for (const Resource& resource : m_Resources)
        if (Object* object = Object::IDToPointer(resource.instanceID))
            DestroySingleObject(object);
    m_Resources.clear();
    // As before the table was built: a later start-up builds it again.
    m_AllowAllResources = false;
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    static BuiltinResourceManager s_Manager;
    return s_Manager;
}

void InitializeAllResources()
{
    GetBuiltinResourceManager().InitializeResources();
}
