#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <string>

// The text that names a script class across the engine: "assembly:namespace:class", the assembly
// without its file extension, the namespace possibly empty, nested classes as "Outer+Inner".
std::string BuildScriptClassId(const std::string& assembly, const std::string& nameSpace, const std::string& name);
std::string BuildScriptClassId(MonoClass* klass);
void GetScriptClassIdComponents(MonoClass* klass, std::string& assembly, std::string& nameSpace, std::string& name);
// Splits at ':' dropping empty pieces. One piece sets the assembly only; two give an empty
// namespace; three give all three. An id without pieces leaves the outputs unchanged.
void GetScriptClassIdComponents(
    const std::string& id, std::string& assembly, std::string& nameSpace, std::string& name);
// The class in the assembly file "<first piece>.dll"; null for an empty id.
MonoClass* GetClassFromScriptClassId(const std::string& id);
