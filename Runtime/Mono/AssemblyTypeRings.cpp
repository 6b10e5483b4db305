// The rows of a managed assembly that chain types to types: a class to the class it is nested in,
// a class to its base class and the interfaces it implements, a type reference to the reference it
// is nested in, an exported type to the one it is nested in, a generic parameter to the parameters
// that constrain it. The runtime follows each chain to its end when it names a class, lays it out,
// sets up its interfaces or compiles a method that uses it, and never stops on a chain that comes
// back to where it started: one changed byte of a NestedClass row made it loop for good. Each
// chain is checked to end before the runtime sees the assembly.
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Mono/AssemblyImageFormat.h"

#include <map>
#include <utility>
#include <vector>

namespace AssemblyImage
{
namespace
{
// Columns, counted from 0.
const int kTypeRefScopeColumn = 0;
const int kTypeRefNameColumn = 1;
const int kTypeRefNamespaceColumn = 2;
const int kTypeDefNameColumn = 1;
const int kTypeDefNamespaceColumn = 2;
const int kTypeDefExtendsColumn = 3;
const int kInterfaceClassColumn = 0;
const int kInterfaceTypeColumn = 1;
const int kExportedNameColumn = 2;
const int kExportedNamespaceColumn = 3;
const int kExportedImplementationColumn = 4;
const int kNestedColumn = 0;
const int kEnclosingColumn = 1;
const int kGenericNumberColumn = 0;
const int kGenericOwnerColumn = 2;
const int kGenericNameColumn = 3;
const int kConstraintOwnerColumn = 0;
const int kConstraintTypeColumn = 1;
// Coded index tags.
const uint32_t kTypeDefTag = 0;
const uint32_t kTypeSpecTag = 2;
const uint32_t kScopeTypeRefTag = 3;
const uint32_t kImplementationExportedTypeTag = 2;
const uint32_t kOwnerTypeDefTag = 0;

// One link of a chain: from a node to another (both counted from 0), and the row that makes it.
struct Link
{
    uint32_t to;
    int table;
    uint32_t row;
};

// Where a chain comes back: the link that closes it and how many nodes the ring holds.
struct Ring
{
    uint32_t from = 0;
    Link link = {};
    uint32_t length = 0;
};

// Finds a ring among the links by a depth-first walk kept on a stack of its own, so that a chain
// as long as the table costs no native stack; false when every chain ends.
bool FindRing(const std::vector<std::vector<Link>>& links, Ring& ring)
{
    enum State : uint8_t
    {
        kUnvisited,
        kOnPath,
        kDone
    };
    std::vector<State> state(links.size(), kUnvisited);
    std::vector<uint32_t> depth(links.size(), 0);
    // Each entry: a node on the walk's path and the next of its links to follow.
    std::vector<std::pair<uint32_t, size_t>> path;
    for (uint32_t start = 0; start < links.size(); ++start)
    {
        if (state[start] != kUnvisited)
            continue;
        state[start] = kOnPath;
        path.emplace_back(start, 0);
        while (!path.empty())
        {
            const uint32_t node = path.back().first;
            size_t& next = path.back().second;
            if (next == links[node].size())
            {
                state[node] = kDone;
                path.pop_back();
                continue;
            }
            const Link& link = links[node][next++];
            if (state[link.to] == kOnPath)
            {
                ring.from = node;
                ring.link = link;
                ring.length = depth[node] - depth[link.to] + 1;
                return true;
            }
            if (state[link.to] == kUnvisited)
            {
                state[link.to] = kOnPath;
                depth[link.to] = static_cast<uint32_t>(path.size());
                path.emplace_back(link.to, 0);
            }
        }
    }
    return false;
}

std::string QualifiedName(const Metadata& metadata, int table, uint32_t row, int namespaceColumn, int nameColumn)
{
    const std::string space = HeapString(metadata, ReadColumn(metadata, table, row, namespaceColumn));
    const std::string name = HeapString(metadata, ReadColumn(metadata, table, row, nameColumn));
    return space.empty() ? name : space + "." + name;
}

std::string TypeName(const Metadata& metadata, uint32_t type)
{
    return QualifiedName(metadata, kTypeDef, type, kTypeDefNamespaceColumn, kTypeDefNameColumn);
}

// The blob of a type specification (row from 1).
bool TypeSpecBlob(const Metadata& metadata, uint32_t typeSpec, const uint8_t*& data, const uint8_t*& end)
{
    uint32_t size;
    if (!FindBlob(metadata, ReadColumn(metadata, kTypeSpec, typeSpec - 1, 0), data, size))
        return false;
    end = data + size;
    return true;
}

// The class of this assembly (from 0) a TypeDefOrRef index names, itself or as the generic class
// of an instance; false for a type of another assembly or anything else.
bool DefinedClass(const Metadata& metadata, uint32_t coded, uint32_t& type)
{
    const uint32_t tag = coded & 3;
    const uint32_t row = coded >> 2;
    if (tag == kTypeDefTag)
    {
        type = row - 1;
        return row != 0;
    }
    const uint8_t* data;
    const uint8_t* end;
    if (tag != kTypeSpecTag || row == 0 || !TypeSpecBlob(metadata, row, data, end))
        return false;
    uint32_t token;
    if (end - data < 2 || data[0] != kElementGenericInstance
        || (data[1] != kElementClass && data[1] != kElementValueType))
        return false;
    data += 2;
    if (!ReadCompressedNumber(data, end, token) || (token & 3) != kTypeDefTag || (token >> 2) == 0)
        return false;
    type = (token >> 2) - 1;
    return type < metadata.rows[kTypeDef];
}

std::string Describe(
    const Ring& ring, const std::string& name, const char* itself, const char* around, const char* nodes)
{
    if (ring.length == 1)
        return RowFault(ring.link.table, ring.link.row, Format(itself, name.c_str()).c_str());
    return RowFault(ring.link.table, ring.link.row, Format(around, name.c_str(), ring.length, nodes).c_str());
}

std::string CheckNesting(const Metadata& metadata)
{
    std::vector<std::vector<Link>> links(metadata.rows[kTypeDef]);
    for (uint32_t row = 0; row < metadata.rows[kNestedClass]; ++row)
    {
        const uint32_t nested = ReadColumn(metadata, kNestedClass, row, kNestedColumn);
        const uint32_t enclosing = ReadColumn(metadata, kNestedClass, row, kEnclosingColumn);
        if (nested != 0 && enclosing != 0)
            links[nested - 1].push_back({ enclosing - 1, kNestedClass, row });
    }
    Ring ring;
    if (!FindRing(links, ring))
        return std::string();
    return Describe(ring, TypeName(metadata, ring.from), "nests the class %s in itself",
        "nests the class %s in a class nested in it, a ring of %u %s", "classes");
}

// A class's base class and the interfaces it implements, one graph: an interface that comes back
// through a base class loops the runtime as surely as a base chain does.
std::string CheckSupertypes(const Metadata& metadata)
{
    std::vector<std::vector<Link>> links(metadata.rows[kTypeDef]);
    for (uint32_t row = 0; row < metadata.rows[kTypeDef]; ++row)
    {
        uint32_t base;
        if (DefinedClass(metadata, ReadColumn(metadata, kTypeDef, row, kTypeDefExtendsColumn), base))
            links[row].push_back({ base, kTypeDef, row });
    }
    for (uint32_t row = 0; row < metadata.rows[kInterfaceImpl]; ++row)
    {
        const uint32_t type = ReadColumn(metadata, kInterfaceImpl, row, kInterfaceClassColumn);
        uint32_t implemented;
        if (type != 0
            && DefinedClass(metadata, ReadColumn(metadata, kInterfaceImpl, row, kInterfaceTypeColumn), implemented))
            links[type - 1].push_back({ implemented, kInterfaceImpl, row });
    }
    Ring ring;
    if (!FindRing(links, ring))
        return std::string();
    const std::string name = TypeName(metadata, ring.from);
    if (ring.link.table == kTypeDef)
        return Describe(ring, name, "derives the type %s from itself",
            "derives the type %s from a type deriving from it, a ring of %u %s", "types");
    return Describe(ring, name, "makes the type %s implement itself",
        "makes the type %s implement a type deriving from it, a ring of %u %s", "types");
}

std::string CheckTypeReferences(const Metadata& metadata)
{
    std::vector<std::vector<Link>> links(metadata.rows[kTypeRef]);
    for (uint32_t row = 0; row < metadata.rows[kTypeRef]; ++row)
    {
        const uint32_t scope = ReadColumn(metadata, kTypeRef, row, kTypeRefScopeColumn);
        if ((scope & 3) == kScopeTypeRefTag && (scope >> 2) != 0)
            links[row].push_back({ (scope >> 2) - 1, kTypeRef, row });
    }
    Ring ring;
    if (!FindRing(links, ring))
        return std::string();
    return Describe(ring, QualifiedName(metadata, kTypeRef, ring.from, kTypeRefNamespaceColumn, kTypeRefNameColumn),
        "names the type %s as nested in itself", "names the type %s as nested in a type nested in it, a ring of %u %s",
        "references");
}

std::string CheckExportedTypes(const Metadata& metadata)
{
    std::vector<std::vector<Link>> links(metadata.rows[kExportedType]);
    for (uint32_t row = 0; row < metadata.rows[kExportedType]; ++row)
    {
        const uint32_t implementation = ReadColumn(metadata, kExportedType, row, kExportedImplementationColumn);
        if ((implementation & 3) == kImplementationExportedTypeTag && (implementation >> 2) != 0)
            links[row].push_back({ (implementation >> 2) - 1, kExportedType, row });
    }
    Ring ring;
    if (!FindRing(links, ring))
        return std::string();
    return Describe(ring,
        QualifiedName(metadata, kExportedType, ring.from, kExportedNamespaceColumn, kExportedNameColumn),
        "exports the type %s as nested in itself",
        "exports the type %s as nested in a type nested in it, a ring of %u %s", "exported types");
}

// A constraint that is a type parameter of the constrained parameter's own class or method
// (VAR for a class's, MVAR for a method's), as the parameter row (from 0) of that owner.
bool ConstrainingParameter(const Metadata& metadata, uint32_t constraint, uint32_t owner,
    const std::map<std::pair<uint32_t, uint32_t>, uint32_t>& parameters, uint32_t& parameter)
{
    const uint8_t* data;
    const uint8_t* end;
    if ((constraint & 3) != kTypeSpecTag || (constraint >> 2) == 0
        || !TypeSpecBlob(metadata, constraint >> 2, data, end) || data == end)
        return false;
    const uint8_t wanted = (owner & 1) == kOwnerTypeDefTag ? kElementVar : kElementMethodVar;
    uint32_t number;
    if (*data++ != wanted || !ReadCompressedNumber(data, end, number))
        return false;
    const auto found = parameters.find({ owner, number });
    if (found == parameters.end())
        return false;
    parameter = found->second;
    return true;
}

std::string CheckConstraints(const Metadata& metadata)
{
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> parameters;
    for (uint32_t row = 0; row < metadata.rows[kGenericParam]; ++row)
        parameters.emplace(std::make_pair(ReadColumn(metadata, kGenericParam, row, kGenericOwnerColumn),
                               ReadColumn(metadata, kGenericParam, row, kGenericNumberColumn)),
            row);
    std::vector<std::vector<Link>> links(metadata.rows[kGenericParam]);
    for (uint32_t row = 0; row < metadata.rows[kGenericParamConstraint]; ++row)
    {
        const uint32_t constrained = ReadColumn(metadata, kGenericParamConstraint, row, kConstraintOwnerColumn);
        if (constrained == 0)
            continue;
        const uint32_t owner = ReadColumn(metadata, kGenericParam, constrained - 1, kGenericOwnerColumn);
        uint32_t parameter;
        if (ConstrainingParameter(metadata, ReadColumn(metadata, kGenericParamConstraint, row, kConstraintTypeColumn),
                owner, parameters, parameter))
            links[constrained - 1].push_back({ parameter, kGenericParamConstraint, row });
    }
    Ring ring;
    if (!FindRing(links, ring))
        return std::string();
    return Describe(ring, HeapString(metadata, ReadColumn(metadata, kGenericParam, ring.from, kGenericNameColumn)),
        "constrains the generic parameter %s by itself",
        "constrains the generic parameter %s by a parameter it constrains, a ring of %u %s", "parameters");
}
} // namespace

std::string CheckTypeRings(const Metadata& metadata)
{
    std::string (*const checks[])(const Metadata&)
        = { CheckNesting, CheckSupertypes, CheckTypeReferences, CheckExportedTypes, CheckConstraints };
    for (const auto check : checks)
    {
        std::string fault = check(metadata);
        if (!fault.empty())
            return fault;
    }
    return std::string();
}
} // namespace AssemblyImage
