#include "Runtime/Mono/MonoManager.h"

#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogHandlers.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Mono/AssemblyImageCheck.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoInitialization.h"
#include "Runtime/Mono/MonoPathContainer.h"
#include "Runtime/Mono/MonoRuntimeAdditions.h"
#include "Runtime/Mono/MonoServices.h"
#include "Runtime/Mono/ScriptSymbolFile.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/Object.h"

#include <cstring>
#include <sys/time.h>

MonoVTable** gClassIDToVTable = nullptr;

namespace
{
const char* PluginForImport(const char* name)
{
    return GetMonoServices().findAndLoadPlugin(name, nullptr);
}

int64_t NowNanoseconds()
{
    timeval now;
    gettimeofday(&now, nullptr);
    return static_cast<int64_t>(now.tv_sec) * 1000000000LL + static_cast<int64_t>(now.tv_usec) * 1000LL;
}

// A damaged assembly is named with what is wrong with it, as a scripting error that the next
// reload removes.
void ReportDamagedAssembly(const std::string& path, const std::string& fault, int managerInstanceID)
{
    const std::string message = "The assembly \"" + path + "\" is damaged: " + fault + ".";
    DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeScriptingError, 0, managerInstanceID);
}

std::string DescribeUnsoundClass(MonoImage* image, int row)
{
    const MonoTableInfo* table = mono_image_get_table_info(image, MONO_TABLE_TYPEDEF);
    const char* nameSpace
        = mono_metadata_string_heap(image, mono_metadata_decode_row_col(table, row, MONO_TYPEDEF_NAMESPACE));
    const char* name = mono_metadata_string_heap(image, mono_metadata_decode_row_col(table, row, MONO_TYPEDEF_NAME));
    return std::string("its class ") + (*nameSpace != 0 ? std::string(nameSpace) + "." : std::string()) + name
        + " derives from an interface";
}

std::string DescribeUnloadableMethod(MonoImage* image, int row)
{
    const MonoTableInfo* table = mono_image_get_table_info(image, MONO_TABLE_METHOD);
    const char* name = mono_metadata_string_heap(image, mono_metadata_decode_row_col(table, row, MONO_METHOD_NAME));
    return std::string("the signature of its method ") + name + " (row " + std::to_string(row + 1)
        + ") names a type no loaded assembly has";
}

// The image of the assembly in bytes once loaded into the runtime, or null (with the lines of the
// failure printed). The runtime aborts the process on a damaged image instead of refusing it, so
// the bytes are checked first; a class deriving from an interface passes that check, yet the
// runtime asserts when it lays the class out, and a method whose signature names a type that
// resolves to nothing faults its compiler, so the loaded assembly's classes and methods are
// checked too. Either fails the assembly as one the runtime could not open or load.
MonoImage* LoadCheckedAssembly(
    const std::string& path, const std::string& absolute, std::string& bytes, int managerInstanceID)
{
    const std::string fault = CheckAssemblyImage(bytes.data(), bytes.size());
    MonoImageOpenStatus status = MONO_IMAGE_OK;
    MonoImage* image = nullptr;
    if (!fault.empty())
        ReportDamagedAssembly(path, fault, managerInstanceID);
    else
        image = mono_image_open_from_data_with_name(
            &bytes[0], static_cast<uint32_t>(bytes.size()), true, &status, false, absolute.c_str());
    if (image == nullptr)
    {
        printf_console("Failed loading assembly %s\n", path.c_str());
        return nullptr;
    }
    printf_console("Loading %s into Velto Child Domain\n", absolute.c_str());
    ScriptSymbolFile::OpenFor(image, absolute);
    MonoAssembly* assembly = mono_assembly_load_from_full(image, absolute.c_str(), &status, false);
    if (assembly == nullptr)
        mono_debug_close_image(image);
    mono_image_close(image);
    MonoImage* loaded = assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
    const int unsound = loaded != nullptr ? mono_velto_find_class_of_unsound_ancestry(loaded) : -1;
    const int unloadable
        = loaded != nullptr && unsound < 0 ? mono_velto_find_method_of_unloadable_signature(loaded) : -1;
    if (unsound >= 0)
        ReportDamagedAssembly(path, DescribeUnsoundClass(loaded, unsound), managerInstanceID);
    else if (unloadable >= 0)
        ReportDamagedAssembly(path, DescribeUnloadableMethod(loaded, unloadable), managerInstanceID);
    if (loaded == nullptr || unsound >= 0 || unloadable >= 0)
    {
        printf_console("Failed loading assembly '%s'\n", path.c_str());
        return nullptr;
    }
    mono_velto_apply_plugin_lookup(loaded);
    return loaded;
}

// A name from serialized data names a file inside the assembly folder, nothing else.
bool IsPlainFileName(const std::string& name)
{
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos
        && name.find("..") == std::string::npos;
}
} // namespace

MonoManager::MonoManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : ScriptingManager(label, mode)
{
    mono_set_find_plugin_callback(&PluginForImport);
    CleanupClassIDMaps();
}

MonoManager::~MonoManager()
{
    gClassIDToVTable = nullptr;
    gClassIDToClass = nullptr;
}

void MonoManager::MainThreadCleanup()
{
    gClassIDToVTable = nullptr;
    gClassIDToClass = nullptr;
    RegisterLogPreprocessor(nullptr);
    ScriptingManager::MainThreadCleanup();
}

IMPLEMENT_OBJECT_SERIALIZE(MonoManager)
IMPLEMENT_OBJECT_CLASS(MonoManager)

void RegisterClass_MonoManager()
{
    Object::RegisterInitializeClassCallback(
        kClassIDMonoManager, &MonoManager::RegisterClass, nullptr, nullptr, nullptr);
}

MonoManager& GetMonoManager()
{
    return *static_cast<MonoManager*>(GetManagerFromContext(kMonoManager));
}

MonoManager* GetMonoManagerPtr()
{
    return static_cast<MonoManager*>(GetManagerPtrFromContext(kMonoManager));
}

void MonoManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    ScriptingManager::AwakeFromLoad(mode);
    ReloadAssembly();
}

std::string MonoManager::GetAssemblyPath(int index) const
{
    const MonoPathContainer::Paths& paths = MonoPathContainer::GetMonoPaths();
    if (index < 0 || index >= static_cast<int>(m_AssemblyNames.size()) || paths.empty())
        return std::string();
    const std::string& name = m_AssemblyNames[static_cast<size_t>(index)];
    if (!IsPlainFileName(name))
        return std::string();
    if (index < 2)
        return AppendPathName(paths[0], name);
    return AppendPathName(AppendPathName(paths[0], "User"), name);
}

MonoImage* MonoManager::GetImage(int index) const
{
    return index >= 0 && index < static_cast<int>(m_ScriptImages.size()) ? m_ScriptImages[static_cast<size_t>(index)]
                                                                         : nullptr;
}

std::string MonoManager::GetAssemblyName(int index) const
{
    return GetImage(index) != nullptr && index < static_cast<int>(m_AssemblyNames.size())
        ? m_AssemblyNames[static_cast<size_t>(index)]
        : std::string();
}

MonoAssembly* MonoManager::GetAssembly(int index) const
{
    MonoImage* image = GetImage(index);
    return image != nullptr ? mono_image_get_assembly(image) : nullptr;
}

int MonoManager::GetAssemblyIndexFromAssemblyName(const std::string& name) const
{
    for (size_t index = 0; index < m_AssemblyNames.size(); ++index)
    {
        if (m_AssemblyNames[index] == name)
            return static_cast<int>(index);
    }
    return -1;
}

int MonoManager::GetAssemblyIndexFromImage(MonoImage* image) const
{
    for (size_t index = 0; index < m_ScriptImages.size(); ++index)
    {
        if (m_ScriptImages[index] == image)
            return static_cast<int>(index);
    }
    return -1;
}

MonoClass* MonoManager::GetMonoClass(const char* name, const char* nameSpace) const
{
    if (MonoClass* klass = mono_velto_class_from_name(mono_get_corlib(), nameSpace, name))
        return klass;
    for (MonoImage* image : m_ScriptImages)
    {
        if (image == nullptr)
            continue;
        if (MonoClass* klass = mono_velto_class_from_name(image, nameSpace, name))
            return klass;
    }
    return nullptr;
}

MonoClass* MonoManager::GetMonoClassWithAssemblyName(
    const char* className, const char* nameSpace, const char* assemblyName) const
{
    MonoImage* image = nullptr;
    if (strcmp(assemblyName, "mscorlib.dll") == 0)
        image = mono_get_corlib();
    else
    {
        bool listed = false;
        for (size_t index = 0; index < m_AssemblyNames.size(); ++index)
        {
            if (m_AssemblyNames[index] != assemblyName)
                continue;
            listed = true;
            image = GetImage(static_cast<int>(index));
            break;
        }
        if (!listed)
        {
            std::string name = assemblyName;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0)
                name.resize(name.size() - 4);
            MonoAssemblyName* parsed = mono_assembly_name_new(name.c_str());
            MonoAssembly* assembly = parsed != nullptr ? mono_assembly_loaded(parsed) : nullptr;
            if (parsed != nullptr)
                mono_assembly_name_free(parsed);
            image = assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
        }
    }
    return image != nullptr ? mono_velto_class_from_name(image, nameSpace, className) : nullptr;
}

MonoClass* MonoManager::GetBuiltinMonoClass(const char* name, const char* nameSpace, bool optional) const
{
    MonoImage* image = GetImage(0);
    MonoClass* klass = image != nullptr ? mono_velto_class_from_name(image, nameSpace, name) : nullptr;
    if (klass == nullptr && !optional)
        ErrorStringMsg("Mono Class %s couldn't be found! This might lead to random crashes later on!", name);
    return klass;
}

std::vector<bool> MonoManager::GetSystemAssemblyMask(bool load) const
{
    return std::vector<bool> { load, false };
}

std::vector<bool> MonoManager::GetAvailableDllAssemblyMask() const
{
    std::vector<bool> mask(m_AssemblyNames.size(), false);
    if (!mask.empty())
        mask[0] = true;
    for (size_t index = 2; index < mask.size(); ++index)
    {
        const std::string path = GetAssemblyPath(static_cast<int>(index));
        mask[index] = !path.empty() && IsFileCreated(path);
    }
    return mask;
}

void MonoManager::UnloadSystemAssemblies()
{
    for (size_t index = 0; index < 2 && index < m_ScriptImages.size(); ++index)
        m_ScriptImages[index] = nullptr;
}

void MonoManager::CleanupClassIDMaps()
{
    m_ClassIDToMonoClass.clear();
    m_ClassIDToVTable.clear();
    gClassIDToVTable = nullptr;
    gClassIDToClass = nullptr;
    m_CommonClasses = CommonScriptingClasses();
}

int MonoManager::LoadAssemblies(const std::vector<bool>& mask)
{
    bool engineLoaded = false;
    int result = kEverythingLoaded;
    for (size_t index = 0; index < m_AssemblyNames.size() && index < mask.size(); ++index)
    {
        if (!mask[index])
        {
            if (index < m_ScriptImages.size())
                m_ScriptImages[index] = nullptr;
            continue;
        }
        if (m_ScriptImages.size() <= index)
            m_ScriptImages.resize(index + 1, nullptr);
        if (index < 2)
        {
            if (m_ScriptImages[index] != nullptr)
                continue;
            engineLoaded = true;
        }
        const std::string path = GetAssemblyPath(static_cast<int>(index));
        m_ScriptImages[index] = nullptr;
        std::string absolute = PathToAbsolutePath(path);
        ConvertSeparatorsToPlatform(absolute);

        MonoImage* loadedImage = nullptr;
        std::string bytes;
        if (!path.empty() && ReadStringFromFile(&bytes, absolute))
            loadedImage = LoadCheckedAssembly(path, absolute, bytes, GetInstanceID());
        m_ScriptImages[index] = loadedImage;
        if (loadedImage == nullptr)
        {
            const std::string message = "Loading script assembly \"" + path + "\" failed!";
            DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeScriptingError, 0, GetInstanceID());
            result = kFailedLoadingScriptAssemblies;
        }
    }
    if (engineLoaded)
    {
        ScriptingInvocation initializer("VeltoEngine.dll", "VeltoEngine", "ClassLibraryInitializer", "Init");
        if (!initializer.method.IsNull())
            initializer.Invoke();
    }
    return result;
}

DomainReloadingData::DomainReloadingData()
    : m_BehaviourInstanceIDs(kMemMono)
    , m_StartNanoseconds(0)
{
}

int MonoManager::ReloadAssembly()
{
    DomainReloadingData data;
    if (BeginReloadAssembly(data) == kFailedLoadingEngineAssembly)
        return kFailedLoadingEngineAssembly;
    return EndReloadAssembly(data, GetAvailableDllAssemblyMask());
}

int MonoManager::BeginReloadAssembly(DomainReloadingData& data)
{
    // A reader that awakens a stored manager without the runtime started (a tool, a fuzz target)
    // gets a refusal: opening images and collecting need the runtime's root domain.
    if (!IsMonoRunning())
    {
        DebugStringToFile("The managed runtime is not running: the script assemblies are not loaded.", 0, __FILE__,
            __LINE__, kLogModeScriptingError, 0, GetInstanceID());
        return kFailedLoadingEngineAssembly;
    }
    printf_console("Begin MonoManager ReloadAssembly\n");
    // No background load may touch objects while their managed side is dropped.
    GetMonoServices().waitForAllAsyncOperations();
    data.m_StartNanoseconds = NowNanoseconds();
    RemoveErrorWithIdentifierFromConsole(GetInstanceID());
    bool anyImage = false;
    for (MonoImage* image : m_ScriptImages)
        anyImage = anyImage || image != nullptr;
    if (anyImage)
        ErrorString("Reload Assembly may not be called multiple times in the player");

    Object::FindInstanceIDsOfType(kClassIDMonoBehaviour, data.m_BehaviourInstanceIDs);
    for (int instanceID : data.m_BehaviourInstanceIDs)
    {
        if (MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(Object::IDToPointer(instanceID)))
            behaviour->ReleaseMonoInstance();
    }
    dynamic_array<Object*> objects;
    Object::FindObjectsOfType(0, objects);
    for (Object* object : objects)
    {
        if (object->GetCachedScriptingObject() != nullptr)
            object->SetCachedScriptingObject(nullptr);
    }
    ClearCommonScriptingClasses(m_CommonClasses);
    for (size_t index = 2; index < m_ScriptImages.size(); ++index)
        m_ScriptImages[index] = nullptr;
    UnloadSystemAssemblies();
    SetSecurityMode();
    const int systemResult = LoadAssemblies(GetSystemAssemblyMask(true));
    mono_gc_collect(mono_gc_max_generation());
    if (systemResult != kEverythingLoaded)
    {
        UnloadSystemAssemblies();
        CleanupClassIDMaps();
        return kFailedLoadingEngineAssembly;
    }
    return kEverythingLoaded;
}

int MonoManager::EndReloadAssembly(const DomainReloadingData& data, const std::vector<bool>& mask)
{
    const int result = LoadAssemblies(mask);
    RebuildCommonMonoClasses();
    RebuildClassIDToScriptingClass();
    // Nothing made from the old assemblies may outlive the reload; these only report it.
    if (Object::FindAnyObjectOfType(kClassIDMonoBehaviour))
        ErrorString("Object::FindAnyObjectOfType<MonoBehaviour> ()");
    if (Object::FindAnyObjectOfType(kClassIDMonoScript))
        ErrorString("Object::FindAnyObjectOfType<MonoScript> ()");
    GlobalCallbacks::Get().managedDomainReloaded.Invoke();
    const float seconds = static_cast<float>(NowNanoseconds() - data.m_StartNanoseconds) / 1e9f;
    printf_console("- Completed reload, in %6.3f seconds\n", seconds);
    return result;
}

void MonoManager::RebuildCommonMonoClasses()
{
    FillCommonScriptingClasses(m_CommonClasses);
    Scripting::UpdateWrapperLayout(GetCoreScriptingClasses().object);
    const ScriptingMethodMono& setProjectFolder = GetCoreScriptingClasses().setProjectFolder;
    if (setProjectFolder.IsNull())
        return;
    std::string folder = File::GetCurrentDirectory();
    if (!folder.empty())
        folder += "/";
    ConvertSeparatorsToPlatform(folder);
    ScriptingInvocation invocation(setProjectFolder);
    invocation.arguments.AddString(folder);
    invocation.Invoke();
}

void MonoManager::RebuildClassIDToScriptingClass()
{
    ScriptingManager::RebuildClassIDToScriptingClass();
    m_ClassIDToVTable.assign(m_ClassIDToMonoClass.size(), nullptr);
    gClassIDToVTable = m_ClassIDToVTable.data();
    for (size_t classID = 0; classID < m_ClassIDToMonoClass.size(); ++classID)
    {
        if (m_ClassIDToMonoClass[classID] != nullptr)
            m_ClassIDToVTable[classID] = mono_class_vtable(mono_domain_get(), m_ClassIDToMonoClass[classID]);
    }
}

MonoObject* MonoInstantiateScriptingWrapperForClassID(int classID)
{
    if (gClassIDToVTable == nullptr || gClassIDToVTable[classID] == nullptr)
        return nullptr;
    return mono_object_new_specific(gClassIDToVTable[classID]);
}
