#pragma once

#include <cstring>
#include <map>
#include <set>
#include <utility>

struct smaller_cstring
{
    bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
};

struct smaller_cstring_pair
{
    bool operator()(const std::pair<const char*, const char*>& a, const std::pair<const char*, const char*>& b) const
    {
        const int first = strcmp(a.first, b.first);
        return first != 0 ? first < 0 : strcmp(a.second, b.second) < 0;
    }
};

// Old field names that may stand for a field, keyed by (parent type name, current field name).
struct AllowNameConversions
{
    typedef std::set<const char*, smaller_cstring> OldNames;
    std::map<std::pair<const char*, const char*>, OldNames, smaller_cstring_pair> entries;
    bool ownsNames = false; // copies of the old names, freed by DestroyAllowNameConversions
};

AllowNameConversions* GetGlobalAllowNameConversions();
void RegisterAllowNameConversion(const char* typeName, const char* oldName, const char* newName);
void RegisterAllowNameConversion(
    AllowNameConversions* table, const char* typeName, const char* oldName, const char* newName);
const AllowNameConversions::OldNames* GetAllowNameConversions(
    const AllowNameConversions* table, const char* typeName, const char* newName);
bool IsNameConversionAllowed(const AllowNameConversions::OldNames* names, const char* name);
AllowNameConversions* CreateAllowNameConversions();
void DestroyAllowNameConversions(AllowNameConversions* table);
// Empties the global table (tests and clean-up).
void ClearGlobalAllowNameConversions();
