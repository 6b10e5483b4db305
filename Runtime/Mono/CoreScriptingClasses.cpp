#include "Runtime/Mono/CoreScriptingClasses.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"

namespace
{
CoreScriptingClasses* s_CoreClasses = nullptr;
const char* const kEngineAssembly = "VeltoEngine.dll";
} // namespace

MonoClass* OptionalType(const char* assembly, const char* nameSpace, const char* name)
{
    return scripting_class_from_fullname(assembly, nameSpace, name);
}

MonoClass* RequireType(const char* assembly, const char* nameSpace, const char* name)
{
    MonoClass* klass = OptionalType(assembly, nameSpace, name);
    if (klass == nullptr)
        ErrorStringMsg("Unable to find type [%s]%s.%s", assembly, nameSpace, name);
    return klass;
}

ScriptingMethodMono OptionalMethod(
    const char* assembly, const char* nameSpace, const char* className, const char* methodName)
{
    return Scripting::GetMethod(assembly, nameSpace, className, methodName);
}

ScriptingMethodMono RequireMethod(
    const char* assembly, const char* nameSpace, const char* className, const char* methodName)
{
    ScriptingMethodMono method = OptionalMethod(assembly, nameSpace, className, methodName);
    if (method.IsNull())
        ErrorStringMsg("Unable to find method %s in [%s]%s.%s", methodName, assembly, nameSpace, className);
    return method;
}

void InitializeCoreScriptingClasses()
{
    s_CoreClasses = VELTO_NEW(CoreScriptingClasses, kMemScriptManager)();
    CoreScriptingClasses& table = *s_CoreClasses;
#define VELTO_FILL_CORE_CLASS(field, nameSpace, name, optional)                                                        \
    table.field                                                                                                        \
        = (optional) ? OptionalType(kEngineAssembly, nameSpace, name) : RequireType(kEngineAssembly, nameSpace, name);
#define VELTO_FILL_CORE_METHOD(field, nameSpace, className, methodName, optional)                                      \
    table.field = (optional) ? OptionalMethod(kEngineAssembly, nameSpace, className, methodName)                       \
                             : RequireMethod(kEngineAssembly, nameSpace, className, methodName);
    VELTO_CORE_SCRIPTING_CLASSES(VELTO_FILL_CORE_CLASS, VELTO_FILL_CORE_METHOD)
#undef VELTO_FILL_CORE_CLASS
#undef VELTO_FILL_CORE_METHOD
}

void CleanupCoreScriptingClasses()
{
    VELTO_DELETE(s_CoreClasses, kMemScriptManager);
    s_CoreClasses = nullptr;
}

const CoreScriptingClasses* GetCoreScriptingClassesIfBuilt()
{
    return s_CoreClasses;
}

const CoreScriptingClasses& GetCoreScriptingClasses()
{
    if (s_CoreClasses == nullptr)
    {
        InitializeCoreScriptingClasses();
        SetupModuleScriptingClasses(nullptr, &CleanupCoreScriptingClasses);
    }
    return *s_CoreClasses;
}
