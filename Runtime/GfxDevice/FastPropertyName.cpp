#include "Runtime/GfxDevice/FastPropertyName.h"

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"

#include <map>
#include <string>
#include <vector>

namespace
{
// Names are numbered from any thread that loads shaders, so the table is locked.
struct PropertyNameTable
{
    Mutex mutex;
    std::map<std::string, int32_t> numbers;
    std::vector<std::string> names;
};

PropertyNameTable& GetTable()
{
    static PropertyNameTable* table = new PropertyNameTable();
    return *table;
}
} // namespace

namespace RavidoDev
{
void FastPropertyName::Init(const char* name)
{
    InitializeBuiltinShaderParamNames();
    int builtin = 0;
    if (IsVectorBuiltinParam(name, &builtin))
    {
        index = builtin | kBuiltinVectorBit;
        return;
    }
    if (IsMatrixBuiltinParam(name, &builtin))
    {
        index = static_cast<int32_t>(static_cast<uint32_t>(builtin) | kBuiltinMatrixBit);
        return;
    }
    if (IsTexEnvBuiltinParam(name, &builtin))
    {
        index = static_cast<int32_t>(static_cast<uint32_t>(builtin) | kBuiltinTexEnvBits);
        return;
    }
    PropertyNameTable& table = GetTable();
    Mutex::AutoLock lock(table.mutex);
    auto found = table.numbers.find(name);
    if (found != table.numbers.end())
    {
        index = found->second;
        return;
    }
    index = static_cast<int32_t>(table.names.size());
    table.names.push_back(name);
    table.numbers.emplace(name, index);
}

const char* FastPropertyName::GetName() const
{
    if (index == -1)
        return "";
    if (IsBuiltinVector())
        return GetBuiltinVectorParamName(BuiltinIndex());
    if (IsBuiltinMatrix())
        return GetBuiltinMatrixParamName(BuiltinIndex());
    if (IsBuiltinTexEnv())
        return GetBuiltinTexEnvParamName(BuiltinIndex());
    PropertyNameTable& table = GetTable();
    Mutex::AutoLock lock(table.mutex);
    return static_cast<size_t>(index) < table.names.size() ? table.names[index].c_str() : "";
}
} // namespace RavidoDev
