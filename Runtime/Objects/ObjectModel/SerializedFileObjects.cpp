// The serialized file's dealings with engine objects: which of its entries the class registry can
// produce, and reading one entry into an object through the object's own transfer function.
#include "Runtime/Serialization/SerializedFile.h"

#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Objects/ObjectModel/ScriptComponentDescriber.h"

#include <atomic>

void SerializedFile::GetAllFileIDs(dynamic_array<long long>& ids) const
{
    for (const auto& object : m_Objects)
    {
        const Object::RTTI* rtti = Object::ClassIDToRTTI(object.second.classID);
        if (rtti != nullptr && rtti->factory != nullptr)
            ids.push_back(object.first);
    }
}

namespace
{
// The object reader's view of an engine object: its virtual transfer redirects.
struct ObjectReadTarget
{
    Object& object;

    const char* GetClassName() const { return object.GetClassName(); }
    std::string DescribeScript() const { return DescribeScriptComponent(object); }
    void GenerateTypeTree(TypeTree* tree, TransferInstructionFlags flags) { ::GenerateTypeTree(object, tree, flags); }
    // Fields the stored layout lacks keep their reset values.
    void PrepareSafeRead() { object.Reset(); }
    template<typename Reader>
    void Read(Reader& reader)
    {
        object.VirtualRedirectTransfer(reader);
    }
};

const int kAllHideFlags = 0x3F;

std::atomic<ScriptComponentDescriber> s_ScriptComponentDescriber { nullptr };
} // namespace

void SetScriptComponentDescriber(ScriptComponentDescriber describer)
{
    s_ScriptComponentDescriber.store(describer, std::memory_order_release);
}

std::string DescribeScriptComponent(Object& component)
{
    const ScriptComponentDescriber describer = s_ScriptComponentDescriber.load(std::memory_order_acquire);
    return describer != nullptr ? describer(component) : std::string();
}

bool SerializedFile::ReadObject(long long localID, ObjectCreationMode mode, bool isPersistent,
    const TypeTree** storedType, bool* didTypeTreeChange, Object& object)
{
    if (didTypeTreeChange != nullptr)
        *didTypeTreeChange = false;
    if (FindObject(localID) == nullptr || m_Reader == nullptr)
        return false;
    object.SetIsPersistent(isPersistent);
    ObjectReadTarget target { object };
    const TransferInstructionFlags extra
        = mode == kCreateObjectFromNonMainThread ? kThreadedSerialization : kNoTransferInstructionFlags;
    const bool read = ReadObjectWith(localID, target, extra, didTypeTreeChange, storedType);
    if ((m_Flags & kIsBuiltinResourcesFile) != 0)
        object.SetHideFlags(kAllHideFlags);
    return read;
}
