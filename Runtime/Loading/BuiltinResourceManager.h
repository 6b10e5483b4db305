#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

#include <vector>

class Object;

// The engine's own resources in the built-in resources file, found by (name, class). The table is
// filled once at engine graphics start-up; before that only a few names may be asked for.
class BuiltinResourceManager
{
public:
    struct Resource
    {
        const char* name;
        int classID;
        long long fileID;
        int instanceID;
        bool userVisible; // given at registration, not read by the player
    };

    BuiltinResourceManager();

    void InitializeResources();
    bool AreResourcesInitialized() const { return m_AllowAllResources; }
    void RegisterResource(long long fileID, const char* name, int classID, bool userVisible);
    // The shader name is not kept.
    void RegisterShader(long long fileID, const char* name, const char* shaderName, bool userVisible);

    // 0 when (name, class) is not listed.
    int GetResourceInstanceID(int classID, const char* name) const;
    Object* GetResource(int classID, const char* name);
    std::vector<Object*> GetAllResources();
    void DestroyAllResources();
    const std::vector<Resource>& GetResources() const { return m_Resources; }
    const VeltoStr& GetResourcePath() const { return m_ResourcePath; }

private:
    void RegisterResourceInternal(long long fileID, const char* name, int classID, bool userVisible);

    std::vector<Resource> m_Resources;
    VeltoStr m_ResourcePath;
    bool m_AllowAllResources;
};

BuiltinResourceManager& GetBuiltinResourceManager();
// Builds the table (engine graphics start-up).
void InitializeAllResources();

// The table of the built-in resources file, kept as data in one place.
struct BuiltinResourceRow
{
    long long fileID;
    const char* name;
    int classID;
};
extern const BuiltinResourceRow kBuiltinResourceRows[];
extern const int kBuiltinResourceRowCount;
