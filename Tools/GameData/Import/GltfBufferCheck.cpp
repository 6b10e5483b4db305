#include "Tools/GameData/Import/GltfBufferCheck.h"

#include "Runtime/Player/Base64.h"
#include "Tools/GameData/Import/ImportFile.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace
{
const uint32_t kGlbMagic = 0x46546C67; // "glTF"
const uint32_t kGlbJsonChunk = 0x4E4F534A;
const uint32_t kGlbBinaryChunk = 0x004E4942;

// The JSON and the binary body of a file, inside its bytes.
struct GltfParts
{
    const char* json = nullptr;
    size_t jsonSize = 0;
    std::string body;
};

uint32_t GlbWord(const std::vector<unsigned char>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16
        | uint32_t(bytes[at + 3]) << 24;
}

// Both binary forms: version 1 gives its JSON's length in the header, version 2 in a chunk header,
// with the binary chunk after it. A body chunk longer than the file holds only what the file has.
bool SplitGlb(const std::vector<unsigned char>& bytes, GltfParts& parts, std::string& reason)
{
    if (bytes.size() < 20 || GlbWord(bytes, 0) != kGlbMagic)
    {
        reason = "the binary glTF header is damaged";
        return false;
    }
    const uint64_t jsonSize = GlbWord(bytes, 12);
    if ((GlbWord(bytes, 4) != 1 && GlbWord(bytes, 16) != kGlbJsonChunk) || 20 + jsonSize > bytes.size())
    {
        reason = "the binary glTF's JSON chunk is damaged or runs past the end of the file";
        return false;
    }
    parts.json = reinterpret_cast<const char*>(bytes.data() + 20);
    parts.jsonSize = static_cast<size_t>(jsonSize);
    size_t body = static_cast<size_t>(20 + jsonSize);
    size_t bodySize = bytes.size() - body;
    if (GlbWord(bytes, 4) != 1)
    {
        if (bytes.size() - body < 8 || GlbWord(bytes, body + 4) != kGlbBinaryChunk)
            return true;
        bodySize = std::min<size_t>(GlbWord(bytes, body), bytes.size() - body - 8);
        body += 8;
    }
    parts.body.assign(bytes.begin() + static_cast<long>(body), bytes.begin() + static_cast<long>(body + bodySize));
    return true;
}

// A reference to another item: an index into an array (glTF 2) or a key of an object (glTF 1).
bool GltfKey(const rapidjson::Value& reference, std::string& key)
{
    if (reference.IsUint())
        key = std::to_string(reference.GetUint());
    else if (reference.IsString())
        key = reference.GetString();
    else
        return false;
    return true;
}

// A size member: its fallback when absent, false when it is there and not a whole number >= 0.
bool GltfSize(const rapidjson::Value& item, const char* name, uint64_t fallback, uint64_t& value)
{
    const rapidjson::Value::ConstMemberIterator member = item.FindMember(name);
    if (member == item.MemberEnd())
    {
        value = fallback;
        return true;
    }
    if (!member->value.IsUint64())
        return false;
    value = member->value.GetUint64();
    return true;
}

// Calls visit(key, label, item) for each item of the named collection, in order, until one
// returns false.
template<class Visit>
bool ForEachGltfItem(const rapidjson::Value& document, const char* collection, const char* kind, Visit visit)
{
    const rapidjson::Value::ConstMemberIterator found = document.FindMember(collection);
    if (found == document.MemberEnd())
        return true;
    const rapidjson::Value& items = found->value;
    if (items.IsArray())
    {
        for (rapidjson::SizeType index = 0; index < items.Size(); ++index)
            if (!items[index].IsObject()
                || !visit(std::to_string(index), std::string(kind) + " " + std::to_string(index), items[index]))
                return false;
    }
    else if (items.IsObject())
    {
        for (const auto& member : items.GetObject())
            if (!member.value.IsObject()
                || !visit(
                    member.name.GetString(), std::string(kind) + " \"" + member.name.GetString() + "\"", member.value))
                return false;
    }
    return true;
}

std::string GltfFolder(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A buffer's bytes: the binary body when it names no file (or is glTF 1's "binary_glTF"), a data
// URI's decoded bytes, or the file it names beside the model.
bool GltfBufferBytes(const std::string& path, const GltfParts& parts, const std::string& key,
    const rapidjson::Value& buffer, std::string& bytes, std::string& reason)
{
    const rapidjson::Value::ConstMemberIterator uri = buffer.FindMember("uri");
    if (uri == buffer.MemberEnd() || key == "binary_glTF")
    {
        bytes = parts.body;
        return true;
    }
    if (!uri->value.IsString())
    {
        reason = "has a uri that is not text";
        return false;
    }
    const std::string text(uri->value.GetString(), uri->value.GetStringLength());
    if (text.compare(0, 5, "data:") == 0)
    {
        const size_t comma = text.find(',');
        const std::string header = text.substr(0, comma);
        const std::string payload = comma == std::string::npos ? std::string() : text.substr(comma + 1);
        bytes = header.find(";base64") != std::string::npos ? base64_decode(payload) : payload;
        return true;
    }
    std::vector<unsigned char> file;
    std::string fileError;
    if (!ReadImportFile(GltfFolder(path) + text, file, fileError))
    {
        reason = "names the file " + text + ", which cannot be read";
        return false;
    }
    bytes.assign(file.begin(), file.end());
    return true;
}

// Where an accessor's elements lie, for the checks that read them.
struct GltfAccessor
{
    uint64_t count = 0;
    uint64_t componentType = 0;
    std::string view;
    uint64_t offset = 0;
    uint64_t step = 0;
    bool sparse = false;
};

struct GltfView
{
    std::string buffer;
    uint64_t offset = 0;
    uint64_t length = 0;
    uint64_t stride = 0;
};

// Whether count elements of `element` bytes, `stride` apart, from `offset` stay within `length`.
bool GltfRangeFits(uint64_t offset, uint64_t count, uint64_t stride, uint64_t element, uint64_t length)
{
    if (count == 0)
        return offset <= length;
    if (element > length || offset > length - element)
        return false;
    return count == 1 || stride == 0 || (count - 1) <= (length - element - offset) / stride;
}

uint64_t GltfComponentSize(uint64_t componentType)
{
    switch (componentType)
    {
    case 5120: // byte
    case 5121: // unsigned byte
        return 1;
    case 5122: // short
    case 5123: // unsigned short
        return 2;
    case 5125: // unsigned int
    case 5126: // float
        return 4;
    default:
        return 0;
    }
}

uint64_t GltfComponentCount(const rapidjson::Value& accessor)
{
    const rapidjson::Value::ConstMemberIterator type = accessor.FindMember("type");
    if (type == accessor.MemberEnd() || !type->value.IsString())
        return 0;
    static const struct
    {
        const char* name;
        uint64_t components;
    } kTypes[] = { { "SCALAR", 1 }, { "VEC2", 2 }, { "VEC3", 3 }, { "VEC4", 4 }, { "MAT2", 4 }, { "MAT3", 9 },
        { "MAT4", 16 } };
    for (const auto& known : kTypes)
        if (type->value.GetString() == std::string(known.name))
            return known.components;
    return 0;
}

class GltfBoundsCheck
{
public:
    GltfBoundsCheck(const GltfParts& parts, const std::string& path)
        : m_Parts(parts)
        , m_Path(path)
    {
    }

    bool Run(const rapidjson::Value& document, std::string& error)
    {
        const bool fits = ForEachGltfItem(document, "buffers", "buffer",
                              [this](const std::string& key, const std::string& label, const rapidjson::Value& item)
                              { return CheckBuffer(key, label, item); })
            && ForEachGltfItem(document, "bufferViews", "buffer view",
                [this](const std::string& key, const std::string& label, const rapidjson::Value& item)
                { return CheckView(key, label, item); })
            && ForEachGltfItem(document, "accessors", "accessor",
                [this](const std::string& key, const std::string& label, const rapidjson::Value& item)
                { return CheckAccessor(key, label, item); })
            && ForEachGltfItem(document, "meshes", "mesh",
                [this](const std::string&, const std::string& label, const rapidjson::Value& item)
                { return CheckMesh(label, item); })
            && ForEachGltfItem(document, "skins", "skin",
                [this](const std::string&, const std::string& label, const rapidjson::Value& item)
                { return CheckSkin(label, item); })
            && ForEachGltfItem(document, "images", "image",
                [this](const std::string&, const std::string& label, const rapidjson::Value& item)
                { return CheckImage(label, item); });
        if (!fits)
            error = m_Path + ": " + m_Reason;
        return fits;
    }

private:
    bool Fail(const std::string& reason)
    {
        m_Reason = reason;
        return false;
    }

    bool CheckBuffer(const std::string& key, const std::string& label, const rapidjson::Value& buffer)
    {
        uint64_t declared = 0;
        if (!GltfSize(buffer, "byteLength", 0, declared))
            return Fail(label + " has a byteLength that is not a size");
        std::string bytes, reason;
        if (!GltfBufferBytes(m_Path, m_Parts, key, buffer, bytes, reason))
            return Fail(label + " " + reason);
        if (bytes.size() < declared)
            return Fail(
                label + " declares " + std::to_string(declared) + " bytes and holds " + std::to_string(bytes.size()));
        bytes.resize(static_cast<size_t>(declared));
        m_Buffers[key] = std::move(bytes);
        return true;
    }

    bool CheckView(const std::string& key, const std::string& label, const rapidjson::Value& view)
    {
        GltfView checked;
        const rapidjson::Value::ConstMemberIterator buffer = view.FindMember("buffer");
        if (buffer == view.MemberEnd() || !GltfKey(buffer->value, checked.buffer)
            || m_Buffers.count(checked.buffer) == 0)
            return Fail(label + " names no buffer of the file");
        if (!GltfSize(view, "byteOffset", 0, checked.offset) || !GltfSize(view, "byteLength", 0, checked.length)
            || !GltfSize(view, "byteStride", 0, checked.stride))
            return Fail(label + " has an offset, length or stride that is not a size");
        const uint64_t bufferSize = m_Buffers[checked.buffer].size();
        if (!GltfRangeFits(checked.offset, 1, 0, checked.length, bufferSize))
            return Fail(label + " (" + std::to_string(checked.length) + " bytes from byte "
                + std::to_string(checked.offset) + ") reaches past the end of its buffer (" + std::to_string(bufferSize)
                + " bytes)");
        m_Views[key] = checked;
        return true;
    }

    const GltfView* FindView(const rapidjson::Value& item)
    {
        const rapidjson::Value::ConstMemberIterator reference = item.FindMember("bufferView");
        std::string key;
        if (reference == item.MemberEnd() || !GltfKey(reference->value, key))
            return nullptr;
        const auto view = m_Views.find(key);
        return view == m_Views.end() ? nullptr : &view->second;
    }

    bool CheckAccessor(const std::string& key, const std::string& label, const rapidjson::Value& accessor)
    {
        uint64_t count = 0, offset = 0, componentType = 0, stride = 0;
        if (!GltfSize(accessor, "count", 0, count) || !GltfSize(accessor, "byteOffset", 0, offset)
            || !GltfSize(accessor, "componentType", 0, componentType) || !GltfSize(accessor, "byteStride", 0, stride))
            return Fail(label + " has a count, offset, stride or component type that is not a size");
        const uint64_t element = GltfComponentSize(componentType) * GltfComponentCount(accessor);
        if (element == 0)
            return Fail(label + " has an unknown component type or type");
        GltfAccessor& record = m_Accessors[key];
        record.count = count;
        record.componentType = componentType;
        record.offset = offset;
        record.sparse = accessor.HasMember("sparse");
        if (accessor.HasMember("bufferView"))
        {
            GltfKey(accessor["bufferView"], record.view);
            const GltfView* view = FindView(accessor);
            if (view == nullptr)
                return Fail(label + " names no buffer view of the file");
            // glTF 1 keeps the stride on the accessor, glTF 2 on the view: the longer one is checked.
            const uint64_t step = std::max(stride, view->stride) != 0 ? std::max(stride, view->stride) : element;
            record.step = step;
            if (!GltfRangeFits(offset, count, step, element, view->length))
                return Fail(label + " (" + std::to_string(count) + " elements of " + std::to_string(element)
                    + " bytes, " + std::to_string(step) + " apart, from byte " + std::to_string(offset)
                    + ") reaches past the end of its buffer view (" + std::to_string(view->length) + " bytes)");
        }
        const rapidjson::Value::ConstMemberIterator sparse = accessor.FindMember("sparse");
        if (sparse != accessor.MemberEnd() && !CheckSparse(label, count, element, sparse->value))
            return false;
        return true;
    }

    // The library follows a primitive's indices into its vertex attributes without checking them
    // for every kind of primitive: each index names one of the vertices.
    bool CheckMesh(const std::string& label, const rapidjson::Value& mesh)
    {
        const rapidjson::Value::ConstMemberIterator primitives = mesh.FindMember("primitives");
        if (primitives == mesh.MemberEnd() || !primitives->value.IsArray())
            return true;
        for (rapidjson::SizeType p = 0; p < primitives->value.Size(); ++p)
        {
            const rapidjson::Value& primitive = primitives->value[p];
            std::string positionsKey, indicesKey;
            if (!primitive.IsObject() || !primitive.HasMember("indices") || !primitive.HasMember("attributes")
                || !primitive["attributes"].IsObject() || !primitive["attributes"].HasMember("POSITION")
                || !GltfKey(primitive["attributes"]["POSITION"], positionsKey)
                || !GltfKey(primitive["indices"], indicesKey) || m_Accessors.count(positionsKey) == 0
                || m_Accessors.count(indicesKey) == 0)
                continue;
            const GltfAccessor& indices = m_Accessors[indicesKey];
            const uint64_t vertices = m_Accessors[positionsKey].count;
            const uint64_t size = GltfComponentSize(indices.componentType);
            if (indices.view.empty() || indices.sparse || indices.componentType == 5126 || size == 0)
                continue;
            const GltfView& view = m_Views[indices.view];
            const std::string& buffer = m_Buffers[view.buffer];
            for (uint64_t i = 0; i < indices.count; ++i)
            {
                const size_t at = static_cast<size_t>(view.offset + indices.offset + i * indices.step);
                uint64_t index = 0;
                for (uint64_t byte = size; byte-- > 0;)
                    index = index << 8 | static_cast<unsigned char>(buffer[at + byte]);
                if (index >= vertices)
                    return Fail(label + "'s primitive " + std::to_string(p) + " has the index " + std::to_string(index)
                        + " past its " + std::to_string(vertices) + " vertices");
            }
        }
        return true;
    }

    // The library reads a skin's inverse bind matrices for every joint, and dereferences them when
    // the skin has none (which glTF 2 allows, meaning identities).
    bool CheckSkin(const std::string& label, const rapidjson::Value& skin)
    {
        const rapidjson::Value::ConstMemberIterator joints = skin.FindMember("joints");
        const uint64_t jointCount = joints != skin.MemberEnd() && joints->value.IsArray() ? joints->value.Size() : 0;
        const rapidjson::Value::ConstMemberIterator matrices = skin.FindMember("inverseBindMatrices");
        std::string key;
        if (matrices == skin.MemberEnd() || !GltfKey(matrices->value, key) || m_Accessors.count(key) == 0)
            return Fail(label + " names no inverseBindMatrices accessor; the importer needs one for its joints");
        if (m_Accessors[key].count < jointCount)
            return Fail(label + " has " + std::to_string(jointCount) + " joints and "
                + std::to_string(m_Accessors[key].count) + " inverse bind matrices");
        return true;
    }

    // A sparse accessor's indices and values lie in their views, and every index names one of the
    // accessor's elements: the library writes each value at its index.
    bool CheckSparse(const std::string& label, uint64_t count, uint64_t element, const rapidjson::Value& sparse)
    {
        uint64_t sparseCount = 0, indexOffset = 0, indexType = 0, valueOffset = 0;
        const rapidjson::Value::ConstMemberIterator indices = sparse.FindMember("indices");
        const rapidjson::Value::ConstMemberIterator values = sparse.FindMember("values");
        if (!sparse.IsObject() || indices == sparse.MemberEnd() || values == sparse.MemberEnd()
            || !indices->value.IsObject() || !values->value.IsObject() || !GltfSize(sparse, "count", 0, sparseCount)
            || !GltfSize(indices->value, "byteOffset", 0, indexOffset)
            || !GltfSize(indices->value, "componentType", 0, indexType)
            || !GltfSize(values->value, "byteOffset", 0, valueOffset))
            return Fail(label + " has a damaged sparse part");
        const uint64_t indexSize = GltfComponentSize(indexType);
        const GltfView* indexView = FindView(indices->value);
        const GltfView* valueView = FindView(values->value);
        if (indexSize == 0 || indexType == 5120 || indexType == 5122 || indexType == 5126 || indexView == nullptr
            || valueView == nullptr)
            return Fail(label + " has sparse indices or values naming no buffer view or of an unknown type");
        if (!GltfRangeFits(indexOffset, sparseCount, indexSize, indexSize, indexView->length)
            || !GltfRangeFits(valueOffset, sparseCount, element, element, valueView->length))
            return Fail(label + "'s " + std::to_string(sparseCount)
                + " sparse indices or values reach past the end of their buffer view");
        const std::string& buffer = m_Buffers[indexView->buffer];
        const size_t first = static_cast<size_t>(indexView->offset + indexOffset);
        for (uint64_t i = 0; i < sparseCount; ++i)
        {
            uint64_t index = 0;
            for (uint64_t byte = indexSize; byte-- > 0;)
                index = index << 8 | static_cast<unsigned char>(buffer[first + i * indexSize + byte]);
            if (index >= count)
                return Fail(label + "'s sparse index " + std::to_string(index) + " is past its " + std::to_string(count)
                    + " elements");
        }
        return true;
    }

    bool CheckImage(const std::string& label, const rapidjson::Value& image)
    {
        return !image.HasMember("bufferView") || FindView(image) != nullptr
            || Fail(label + " names no buffer view of the file");
    }

    const GltfParts& m_Parts;
    const std::string& m_Path;
    std::map<std::string, std::string> m_Buffers;
    std::map<std::string, GltfView> m_Views;
    std::map<std::string, GltfAccessor> m_Accessors;
    std::string m_Reason;
};
} // namespace

bool CheckGltfBufferBounds(const std::string& path, std::string& error)
{
    const std::string extension = ImportFileExtension(path);
    if (extension != "gltf" && extension != "glb")
        return true;
    std::vector<unsigned char> bytes;
    if (!ReadImportFile(path, bytes, error))
        return false;
    GltfParts parts;
    std::string reason;
    if (extension == "glb" && !SplitGlb(bytes, parts, reason))
    {
        error = path + ": " + reason;
        return false;
    }
    if (extension == "gltf")
    {
        parts.json = reinterpret_cast<const char*>(bytes.data());
        parts.jsonSize = bytes.size();
    }
    rapidjson::Document document;
    if (parts.jsonSize == 0 || document.Parse(parts.json, parts.jsonSize).HasParseError() || !document.IsObject())
    {
        error = path + ": the glTF JSON is damaged";
        return false;
    }
    return GltfBoundsCheck(parts, path).Run(document, error);
}
