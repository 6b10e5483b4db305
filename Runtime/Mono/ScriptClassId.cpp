#include "Runtime/Mono/ScriptClassId.h"

#include "Runtime/Mono/ScriptingBackend.h"

#include <vector>

std::string BuildScriptClassId(const std::string& assembly, const std::string& nameSpace, const std::string& name)
{
    return assembly + ":" + nameSpace + ":" + name;
}

void GetScriptClassIdComponents(MonoClass* klass, std::string& assembly, std::string& nameSpace, std::string& name)
{
    MonoImage* image = scripting_class_get_image(klass);
    const char* imageName = image != nullptr ? mono_image_get_name(image) : nullptr;
    assembly = imageName != nullptr ? imageName : "";
    const size_t dot = assembly.rfind('.');
    if (dot != std::string::npos && assembly.compare(dot, std::string::npos, ".dll") == 0)
        assembly.erase(dot);

    // Nested classes carry their outer classes' names; the namespace is the outermost one's.
    MonoClass* outermost = klass;
    name = scripting_class_get_name(klass);
    for (MonoClass* outer = scripting_class_get_declaring_type(klass); outer != nullptr;
         outer = scripting_class_get_declaring_type(outer))
    {
        name = std::string(scripting_class_get_name(outer)) + "+" + name;
        outermost = outer;
    }
    const char* space = scripting_class_get_namespace(outermost);
    nameSpace = space != nullptr ? space : "";
}

std::string BuildScriptClassId(MonoClass* klass)
{
    std::string assembly, nameSpace, name;
    GetScriptClassIdComponents(klass, assembly, nameSpace, name);
    return BuildScriptClassId(assembly, nameSpace, name);
}

void GetScriptClassIdComponents(const std::string& id, std::string& assembly, std::string& nameSpace, std::string& name)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= id.size())
    {
        size_t end = id.find(':', start);
        if (end == std::string::npos)
            end = id.size();
        if (end > start)
            pieces.push_back(id.substr(start, end - start));
        start = end + 1;
    }
    if (pieces.empty())
        return;
    assembly = pieces[0];
    if (pieces.size() == 2)
    {
        nameSpace.clear();
        name = pieces[1];
    }
    else if (pieces.size() == 3)
    {
        nameSpace = pieces[1];
        name = pieces[2];
    }
}

MonoClass* GetClassFromScriptClassId(const std::string& id)
{
    if (id.empty())
        return nullptr;
    std::string assembly, nameSpace, name;
    GetScriptClassIdComponents(id, assembly, nameSpace, name);
    return scripting_class_from_fullname((assembly + ".dll").c_str(), nameSpace.c_str(), name.c_str());
}
