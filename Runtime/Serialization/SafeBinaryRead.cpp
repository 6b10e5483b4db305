#include "Runtime/Serialization/SafeBinaryRead.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <map>

namespace
{
typedef std::map<std::pair<const char*, const char*>, ConversionFunction, smaller_cstring_pair> ConverterTable;

ConverterTable& GetConverterTable()
{
    static ConverterTable table;
    return table;
}

bool IsSizeVariable(const TypeTreeNode& node)
{
    return node.m_ByteSize == -1 || (node.m_MetaFlag & (kAlignBytesFlag | kAnyChildUsesAlignBytesFlag)) != 0;
}
} // namespace

SafeBinaryRead::SafeBinaryRead()
    : m_Label(kMemBaseObject)
    , m_BaseBytePosition(0)
    , m_BaseByteSize(0)
    , m_StackInfo(kMemTempAlloc)
    , m_PositionInArray(kMemTempAlloc)
    , m_DidReadLastProperty(false)
    , m_AllowNameConversions(nullptr)
{
    m_StackInfo.reserve(64);
    m_PositionInArray.reserve(64);
}

SafeBinaryRead::~SafeBinaryRead() { }

void SafeBinaryRead::Init(const TypeTreeIterator& oldBaseType, long long bytePosition, long long byteSize,
    TransferInstructionFlags flags, MemLabelIdentifier label)
{
    m_OldBaseType = oldBaseType;
    m_BaseBytePosition = bytePosition;
    m_BaseByteSize = byteSize;
    m_Flags = flags;
    m_Label = label;
    m_AllowNameConversions = nullptr;
    m_StackInfo.resize_uninitialized(0);
    m_PositionInArray.resize_uninitialized(0);
}

void SafeBinaryRead::Init(SafeBinaryRead& parent)
{
    const StackedInfo& current = parent.m_StackInfo.back();
    const long long end = parent.m_BaseBytePosition + parent.m_BaseByteSize;
    Init(current.type, current.bytePosition, end - current.bytePosition, parent.m_Flags, parent.m_Label);
    m_AllowNameConversions = parent.m_AllowNameConversions;
    if (parent.m_Cache.GetSource() != nullptr)
        m_Cache.InitRead(*parent.m_Cache.GetSource(), static_cast<size_t>(current.bytePosition),
            static_cast<size_t>(end - current.bytePosition));
}

void SafeBinaryRead::OverrideRootTypeName(const char* name)
{
    if (!m_StackInfo.empty())
        m_StackInfo.back().currentTypeName = name;
}

bool SafeBinaryRead::IgnoresTypeName(const char* typeName)
{
    if (typeName == CommonString::gLiteral_vector || typeName == CommonString::gLiteral_map
        || typeName == CommonString::gLiteral_pair || typeName == CommonString::gLiteral_staticvector)
        return true;
    return strncmp(typeName, "PPtr<", 5) == 0;
}

void SafeBinaryRead::Walk(const TypeTreeIterator& node, long long* bytePosition)
{
    const TypeTreeNode& stored = node.GetNode();
    if (stored.m_ByteSize == -1 || (stored.m_MetaFlag & kAnyChildUsesAlignBytesFlag))
    {
        if (stored.m_IsArray)
        {
            int32_t count = 0;
            m_Cache.Read(count, static_cast<size_t>(*bytePosition));
            if (ConvertEndianess())
                SwapEndianBytes(count);
            *bytePosition += 4;
            TypeTreeIterator sizeNode = node.Children();
            TypeTreeIterator element = sizeNode.IsNull() ? TypeTreeIterator() : sizeNode.Next();
            if (element.IsNull())
                return;
            const TypeTreeNode& elementNode = element.GetNode();
            const bool variable = IsSizeVariable(elementNode);
            // A count from the data walks no further than the bytes the object has left.
            const size_t elementBytes = variable || elementNode.m_ByteSize <= 0 ? 1 : elementNode.m_ByteSize;
            if (!m_Cache.CanReadElements(count, elementBytes))
                return;
            if (variable)
            {
                for (int32_t i = 0; i < count && !m_Cache.IsOutOfBounds(); ++i)
                    Walk(element, bytePosition);
            }
            else
            {
                *bytePosition += static_cast<long long>(count) * elementNode.m_ByteSize;
            }
        }
        else
        {
            for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
                Walk(child, bytePosition);
        }
    }
    else
    {
        *bytePosition += stored.m_ByteSize;
    }
    if (stored.m_MetaFlag & kAlignBytesFlag)
        *bytePosition = (*bytePosition + 3) & ~3LL;
}

int SafeBinaryRead::BeginTransfer(
    const char* name, const char* typeName, ConversionFunction* converter, bool ignoreTypeName)
{
    if (converter != nullptr)
        *converter = nullptr;
    m_DidReadLastProperty = false;

    if (m_StackInfo.empty())
    {
        if (m_OldBaseType.IsNull())
            return kNotFound;
        if (m_OldBaseType.Name() != name)
            ErrorString("name != m_OldBaseType.Name ()");
        StackedInfo& info = m_StackInfo.push_back();
        info.type = m_OldBaseType;
        info.currentTypeName = typeName;
        info.bytePosition = m_BaseBytePosition;
        info.version = 1;
        info.cachedBytePosition = m_BaseBytePosition;
        info.cachedIterator = m_OldBaseType.Children();
        return kMatchesType;
    }

    StackedInfo& info = m_StackInfo.back();
    TypeTreeIterator child = info.cachedIterator;
    long long position = info.cachedBytePosition;
    while (!child.IsNull() && child.Name() != name)
    {
        Walk(child, &position);
        child = child.Next();
    }

    if (child.IsNull())
    {
        // Not under its own name: rescan from the first child, now also under its old names.
        const AllowNameConversions::OldNames* overrides
            = GetAllowNameConversions(m_AllowNameConversions, info.currentTypeName, name);
        const AllowNameConversions::OldNames* globals
            = GetAllowNameConversions(GetGlobalAllowNameConversions(), info.currentTypeName, name);
        child = info.type.Children();
        position = info.bytePosition;
        while (!child.IsNull() && child.Name() != name && !IsNameConversionAllowed(overrides, child.Name().c_str())
            && !IsNameConversionAllowed(globals, child.Name().c_str()))
        {
            Walk(child, &position);
            child = child.Next();
        }
        if (child.IsNull())
            return kNotFound;
    }

    info.cachedIterator = child;
    info.cachedBytePosition = position;

    if (info.type.GetNode().m_IsArray && child != info.type.Children() && !m_PositionInArray.empty())
    {
        ArrayPositionInfo& array = m_PositionInArray.back();
        const TypeTreeNode& element = child.GetNode();
        if (IsSizeVariable(element))
        {
            long long index = 0;
            if (array.arrayPosition >= array.cachedArrayPosition)
            {
                index = array.cachedArrayPosition;
                position = array.cachedBytePosition;
            }
            for (; index < array.arrayPosition && !m_Cache.IsOutOfBounds(); ++index)
                Walk(child, &position);
            array.cachedArrayPosition = array.arrayPosition;
            array.cachedBytePosition = position;
        }
        else
        {
            position += array.arrayPosition * element.m_ByteSize;
        }
        ++array.arrayPosition;
    }

    const TypeTreeIterator found = child;
    StackedInfo& pushed = m_StackInfo.push_back();
    pushed.type = found;
    pushed.currentTypeName = typeName;
    pushed.bytePosition = position;
    pushed.version = 1;
    pushed.cachedBytePosition = position;
    pushed.cachedIterator = found.Children();

    if (ignoreTypeName || found.Type() == typeName)
    {
        const TypeTreeNode& node = found.GetNode();
        return node.m_ByteSize != -1 && (node.m_MetaFlag & (kAlignBytesFlag | kAnyChildUsesAlignBytesFlag)) == 0
            ? kFastPathMatchesType
            : kMatchesType;
    }
    if (converter != nullptr)
        *converter = FindConverter(found.Type().c_str(), typeName);
    return kNeedConversion;
}

void SafeBinaryRead::EndTransfer()
{
    m_StackInfo.pop_back();
    m_DidReadLastProperty = true;
}

bool SafeBinaryRead::BeginArrayTransfer(const char* name, const char* typeName, int& size)
{
    if (BeginTransfer(name, typeName, nullptr, true) == kNotFound)
        return false;

    ConversionFunction converter;
    const int result = BeginTransfer(CommonString::gLiteral_size, CommonString::gLiteral_int, &converter, false);
    if (result != kNotFound)
    {
        int stored = size;
        if (result > 0)
            TransferBasicData(stored);
        else if (converter != nullptr)
            converter(&stored, *this);
        EndTransfer();

        // The caller resizes its container to this count next: refuse counts that cannot be in
        // the data before anything is allocated.
        TypeTreeIterator element = m_StackInfo.back().type.Children().Next();
        const size_t elementBytes
            = element.IsNull() || IsSizeVariable(element.GetNode()) || element.GetNode().m_ByteSize <= 0
            ? 1
            : static_cast<size_t>(element.GetNode().m_ByteSize);
        size = m_Cache.CanReadElements(stored, elementBytes) ? stored : 0;
    }

    ArrayPositionInfo& array = m_PositionInArray.push_back();
    array.arrayPosition = 0;
    array.cachedBytePosition = -1;
    array.cachedArrayPosition = 2147483647;
    return true;
}

void SafeBinaryRead::EndArrayTransfer()
{
    m_PositionInArray.pop_back();
    EndTransfer();
}

void SafeBinaryRead::TransferTypeless(unsigned* byteSize, const char* name, TransferMetaFlags flags)
{
    int count = 0;
    if (!BeginArrayTransfer(name, CommonString::gLiteral_TypelessData, count))
    {
        *byteSize = 0;
        return;
    }
    *byteSize = static_cast<unsigned>(count);
    EndArrayTransfer();
}

void SafeBinaryRead::TransferTypelessData(unsigned byteSize, void* data, int metaFlags)
{
    if (byteSize != 0 && data != nullptr)
        m_Cache.Read(data, byteSize);
}

void SafeBinaryRead::TransferResourceImage(
    ActiveResourceImage kind, const char* name, StreamingInfo& info, void* data, unsigned size)
{
    ConversionFunction converter;
    if (BeginTransfer(name, "StreamingInfo", &converter, true) == kNotFound)
        return;
    TransferWithTypeString(info.offset, "offset", CommonString::gLiteral_unsigned_int);
    TransferWithTypeString(info.size, "size", CommonString::gLiteral_unsigned_int);
    Transfer(info.path, "path");
    EndTransfer();
}

void SafeBinaryRead::SetVersion(int version)
{
    if (!m_StackInfo.empty())
        m_StackInfo.back().version = version;
}

bool SafeBinaryRead::IsOldVersion(int version) const
{
    return !m_StackInfo.empty() && m_StackInfo.back().type.GetNode().m_Version == version;
}

bool SafeBinaryRead::IsCurrentVersion() const
{
    return !m_StackInfo.empty() && m_StackInfo.back().type.GetNode().m_Version == m_StackInfo.back().version;
}

bool SafeBinaryRead::IsVersionSmallerOrEqual(int version) const
{
    return !m_StackInfo.empty() && m_StackInfo.back().type.GetNode().m_Version <= version;
}

void SafeBinaryRead::RegisterConverter(const char* storedType, const char* requestedType, ConversionFunction converter)
{
    GetConverterTable()[std::make_pair(storedType, requestedType)] = converter;
}

ConversionFunction SafeBinaryRead::FindConverter(const char* storedType, const char* requestedType)
{
    const ConverterTable& table = GetConverterTable();
    auto found = table.find(std::make_pair(storedType, requestedType));
    return found != table.end() ? found->second : nullptr;
}

void SafeBinaryRead::CleanupConverterTable()
{
    GetConverterTable().clear();
}

size_t SafeBinaryRead::GetConverterCount()
{
    return GetConverterTable().size();
}
