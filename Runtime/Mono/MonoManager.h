#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstdint>
#include <string>
#include <vector>

// What one assembly reload carries from its beginning to its end: the behaviours whose managed
// instances were dropped, and when the reload started.
struct DomainReloadingData
{
    DomainReloadingData();
    dynamic_array<int> m_BehaviourInstanceIDs;
    int64_t m_StartNanoseconds;
};

// Knows the game's managed assemblies: index 0 the engine's, 1 a second system slot the player
// never loads, 2 and up the game's script assemblies.
class MonoManager : public ScriptingManager
{
    DECLARE_OBJECT_CLASS(MonoManager, GlobalGameManager)

    enum ReloadResult
    {
        kEverythingLoaded = 0,
        kFailedLoadingScriptAssemblies = 1,
        kFailedLoadingEngineAssembly = 2
    };

    MonoManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~MonoManager() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    DECLARE_OBJECT_SERIALIZE()

    // The runtime scripts, then the assembly names.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void RebuildClassIDToScriptingClass() override;
    virtual void RebuildCommonMonoClasses();

    void SetAssemblyNames(const std::vector<std::string>& names) { m_AssemblyNames = names; }
    const std::vector<std::string>& GetAssemblyNames() const { return m_AssemblyNames; }

    // Empty for an index past the names, and for a name that could leave the assembly folder.
    std::string GetAssemblyPath(int index) const;
    MonoImage* GetImage(int index) const;
    bool IsEngineAssemblyLoaded() const { return GetImage(0) != nullptr; }
    // The name of a loaded slot, else empty.
    std::string GetAssemblyName(int index) const;
    MonoAssembly* GetAssembly(int index) const;
    int GetAssemblyIndexFromImage(MonoImage* image) const;
    int GetAssemblyIndexFromAssemblyName(const std::string& name) const;

    MonoClass* GetMonoClass(const char* name, const char* nameSpace) const;
    MonoClass* GetMonoClassWithAssemblyName(
        const char* className, const char* nameSpace, const char* assemblyName) const;
    MonoClass* GetBuiltinMonoClass(
        const char* name, const char* nameSpace = "VeltoEngine", bool optional = false) const;

    // Begin drops what the old assemblies made and loads the engine's assembly (a failure there
    // gives kFailedLoadingEngineAssembly and loads nothing else); End loads the masked script
    // assemblies and rebuilds the class maps.
    int ReloadAssembly();
    int BeginReloadAssembly(DomainReloadingData& data);
    int EndReloadAssembly(const DomainReloadingData& data, const std::vector<bool>& mask);
    int LoadAssemblies(const std::vector<bool>& mask);
    std::vector<bool> GetSystemAssemblyMask(bool load) const;
    std::vector<bool> GetAvailableDllAssemblyMask() const;
    void UnloadSystemAssemblies();
    void CleanupClassIDMaps();

    void SetScripts(const std::vector<PPtr<Object>>& scripts) { m_Scripts = scripts; }

private:
    std::vector<MonoImage*> m_ScriptImages;
    std::vector<PPtr<Object>> m_Scripts;
    std::vector<std::string> m_AssemblyNames;
    std::vector<MonoVTable*> m_ClassIDToVTable;
};

template<class TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Scripts, "m_Scripts");
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}

MonoManager& GetMonoManager();
MonoManager* GetMonoManagerPtr();
extern MonoVTable** gClassIDToVTable;
MonoObject* MonoInstantiateScriptingWrapperForClassID(int classID);
void RegisterClass_MonoManager();
