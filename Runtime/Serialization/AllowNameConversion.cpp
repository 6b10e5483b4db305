#include "Runtime/Serialization/AllowNameConversion.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

namespace
{
char* CopyName(const char* name)
{
    const size_t length = strlen(name) + 1;
    char* copy = static_cast<char*>(VELTO_MALLOC(kMemSerialization, length));
    memcpy(copy, name, length);
    return copy;
}
} // namespace

AllowNameConversions* GetGlobalAllowNameConversions()
{
    static AllowNameConversions table;
    return &table;
}

void RegisterAllowNameConversion(const char* typeName, const char* oldName, const char* newName)
{
    RegisterAllowNameConversion(GetGlobalAllowNameConversions(), typeName, oldName, newName);
}

void RegisterAllowNameConversion(
    AllowNameConversions* table, const char* typeName, const char* oldName, const char* newName)
{
    AllowNameConversions::OldNames& names = table->entries[std::make_pair(typeName, newName)];
    if (names.count(oldName) != 0)
        return;
    names.insert(table->ownsNames ? CopyName(oldName) : oldName);
}

const AllowNameConversions::OldNames* GetAllowNameConversions(
    const AllowNameConversions* table, const char* typeName, const char* newName)
{
    if (table == nullptr || typeName == nullptr || newName == nullptr)
        return nullptr;
    auto found = table->entries.find(std::make_pair(typeName, newName));
    return found != table->entries.end() ? &found->second : nullptr;
}

bool IsNameConversionAllowed(const AllowNameConversions::OldNames* names, const char* name)
{
    return names != nullptr && names->count(name) != 0;
}

AllowNameConversions* CreateAllowNameConversions()
{
    AllowNameConversions* table = VELTO_NEW(AllowNameConversions, kMemSerialization)();
    table->ownsNames = true;
    return table;
}

void DestroyAllowNameConversions(AllowNameConversions* table)
{
    if (table == nullptr)
        return;
    if (table->ownsNames)
    {
        for (auto& entry : table->entries)
        {
            for (const char* name : entry.second)
                VELTO_FREE(kMemSerialization, const_cast<char*>(name));
        }
    }
    velto_delete(table, kMemSerialization);
}

void ClearGlobalAllowNameConversions()
{
    GetGlobalAllowNameConversions()->entries.clear();
}
