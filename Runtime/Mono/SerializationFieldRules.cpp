#include "Runtime/Mono/SerializationFieldRules.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingDefaultConstructor.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <atomic>
#include <cstring>

namespace
{
const int kFieldStatic = 0x10;
const int kFieldInitOnly = 0x20;
const int kFieldNotSerialized = 0x80;
const int kFieldAccessMask = 0x7;
const int kFieldPublic = 0x6;
const int kMaxSerializationDepth = 7;

MonoClass* MulticastDelegateClass()
{
    static std::atomic<MonoClass*> s_Class { nullptr };
    MonoClass* klass = s_Class.load(std::memory_order_acquire);
    if (klass == nullptr)
    {
        klass = scripting_class_from_name(scripting_get_corlib(), "System", "MulticastDelegate");
        s_Class.store(klass, std::memory_order_release);
    }
    return klass;
}

bool IsDelegate(MonoClass* klass)
{
    MonoClass* element = GetLinearCollectionElementClass(klass);
    MonoClass* tested = element != nullptr ? element : klass;
    MonoClass* delegate = MulticastDelegateClass();
    return tested != nullptr && delegate != nullptr && scripting_class_has_parent(tested, delegate);
}

void ReportDepthLimit(MonoClass* klass)
{
    const char* nameSpace = scripting_class_get_namespace(klass);
    const VeltoStr name = nameSpace != nullptr && nameSpace[0] != '\0'
        ? Format("%s::%s", nameSpace, scripting_class_get_name(klass))
        : VeltoStr(scripting_class_get_name(klass));
    int context = 0;
    if (Thread::CurrentThreadIsMainThread())
    {
        MonoScript* script = GetMonoScriptManager().FindRuntimeScript(klass);
        context = script != nullptr ? script->GetInstanceID() : 0;
    }
    DebugStringToFile(Format("Serialization depth limit exceeded at '%s'. There may be an object composition cycle in "
                             "one or more of your serialized classes.",
                          name.c_str())
                          .c_str(),
        0, __FILE__, __LINE__, kLogModeError, context);
}

int ListFieldOffset(MonoClass* listClass, const char* name)
{
    MonoClassField* field = scripting_class_get_field_from_name(listClass, name);
    return field != nullptr ? scripting_field_get_offset(field) : -1;
}
} // namespace

const char* GeneralMonoObject::GetTypeName() const
{
    return klass != nullptr ? scripting_class_get_name(klass) : "Generic Mono";
}

void StaticTransferFieldInfo::SetField(MonoClassField* managedField)
{
    field = managedField;
    fieldName = scripting_field_get_name(managedField);
    fieldClass = FieldTypeOf(managedField);
    className = fieldClass != nullptr ? scripting_class_get_name(fieldClass) : "";
    fieldTypeCode = scripting_type_get_type(scripting_field_get_type(managedField));
    offset = scripting_field_get_offset(managedField);
}

bool ShouldTransferField(
    SerializationCommandQueueBuilder& builder, MonoClass* klass, int depth, TransferField_Info& info)
{
    info.metaFlags = kScriptFieldMetaFlags;
    if ((info.attributeFlags & (kFieldStatic | kFieldInitOnly | kFieldNotSerialized)) != 0)
        return false;
    const bool isClass = info.typeCode == kTypeCodeClass;
    if (isClass)
    {
        if (IsDelegate(info.fieldClass))
            return false;
        MonoClass* declaring = scripting_field_get_parent(info.field);
        if (info.fieldClass == declaring && !scripting_class_has_parent(info.fieldClass, info.core->object))
            return false;
    }
    if (depth > kMaxSerializationDepth && (isClass || IsLinearCollection(info.fieldClass)))
    {
        if (!builder.depthReported)
            ReportDepthLimit(klass);
        builder.depthReported = true;
        return false;
    }
    if (strchr(info.name, '.') != nullptr)
        return false;
    if ((info.attributeFlags & kFieldAccessMask) == kFieldPublic)
        return true;
    return scripting_class_has_attribute(klass, info.core->serializePrivateVariables)
        || scripting_field_has_attribute(klass, info.field, info.core->serializeField);
}

bool InitializeTransferFieldFromScriptingField(TransferField_Info& info, MonoClassField* field,
    const BuildSerializationCommandQueueArgs& args, SerializationCommandQueueBuilder& builder)
{
    info.field = field;
    info.type = scripting_field_get_type(field);
    info.typeCode = scripting_type_get_type(info.type);
    info.fieldClass = FieldTypeOf(field);
    info.attributeFlags = scripting_field_get_flags(field);
    info.name = scripting_field_get_name(field);
    info.signature = args.signature;
    info.metaFlags = kNoTransferFlags;
    info.depth = args.depth;
    info.core = args.core;
    return ShouldTransferField(builder, args.klass, args.depth, info);
}

bool IsSystemCollectionsGenericList(MonoClass* klass)
{
    if (klass == nullptr || !scripting_class_is_inflated(klass)
        || scripting_class_get_image(klass) != scripting_get_corlib())
        return false;
    return strcmp(scripting_class_get_name(klass), "List`1") == 0
        && strcmp(scripting_class_get_namespace(klass), "System.Collections.Generic") == 0;
}

bool IsLinearCollection(MonoClass* klass)
{
    if (klass == nullptr)
        return false;
    return scripting_type_get_type(scripting_class_get_type(klass)) == kTypeCodeArray
        || IsSystemCollectionsGenericList(klass);
}

MonoClass* GetLinearCollectionElementClass(MonoClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    if (scripting_type_get_type(scripting_class_get_type(klass)) == kTypeCodeArray)
        return mono_class_get_element_class(klass);
    if (!IsSystemCollectionsGenericList(klass))
        return nullptr;
    MonoClassField* items = scripting_class_get_field_from_name(klass, "_items");
    MonoClass* arrayClass = items != nullptr ? FieldTypeOf(items) : nullptr;
    return arrayClass != nullptr ? mono_class_get_element_class(arrayClass) : nullptr;
}

MonoObject* ScriptingInstantiateObject(MonoClass* klass)
{
    return scripting_object_new(klass);
}

void RuntimeObjectInitLogException(MonoObject* object)
{
    MonoObject* exception = nullptr;
    scripting_object_invoke_default_constructor(object, &exception);
    if (exception != nullptr)
        Scripting::LogException(exception, 0, "");
}

void RuntimeObjectInitLogException(MonoObject* object, ScriptingDefaultConstructor& constructor)
{
    MonoObject* exception = nullptr;
    constructor.Invoke(object, &exception);
    if (exception != nullptr)
        Scripting::LogException(exception, 0, "");
}

GeneralMonoObject GetOrCreateObjectStoredInField(
    MonoClassField* field, MonoClass* fieldClass, int offset, const GeneralMonoObject& owner, bool store)
{
    GeneralMonoObject result;
    result.klass = fieldClass;
    if (owner.instance == nullptr)
        return result;
    MonoObject* value = owner.GetValueFromField(offset);
    if (value == nullptr)
    {
        value = ScriptingInstantiateObject(fieldClass);
        RuntimeObjectInitLogException(value);
        if (store)
            owner.SetValueOnField(offset, value);
    }
    result.instance = reinterpret_cast<char*>(value);
    return result;
}

MonoObject* TransferPPtrToMonoObject(int instanceID, TransferInstructionFlags flags)
{
    if ((flags & kThreadedSerialization) == 0)
        return Scripting::GetScriptingWrapperForInstanceID(instanceID);
    if (instanceID == 0)
        return nullptr;
    Object* object = InstanceIDToObjectPartiallyLoadedThreadSafe(instanceID, true);
    if (object == nullptr)
        object = PreallocateObjectFromPersistentManager(instanceID, true);
    return object != nullptr ? Scripting::ScriptingWrapperFor(object) : nullptr;
}

MonoObject* TransferPPtrToMonoObjectOfClass(int instanceID, TransferInstructionFlags flags, MonoClass* fieldClass)
{
    MonoObject* wrapper = TransferPPtrToMonoObject(instanceID, flags);
    if (wrapper == nullptr || fieldClass == nullptr)
        return wrapper;
    MonoClass* objectClass = scripting_object_get_class(wrapper);
    if (scripting_class_has_parent(objectClass, fieldClass))
        return wrapper;
    DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, instanceID,
        "A script reference of type %s names an object of type %s (instance id %d); it is taken as no object.",
        scripting_class_get_name(fieldClass), scripting_class_get_name(objectClass), instanceID);
    return nullptr;
}

LinearCollectionField::LinearCollectionField(
    const GeneralMonoObject& owner, MonoClassField* field, MonoClass* fieldClass, int offset)
    : m_Owner(owner)
    , m_ArrayFieldOffset(-1)
    , m_SizeFieldOffset(-1)
    , m_ListFieldOffset(offset)
    , m_IsArray(scripting_type_get_type(scripting_class_get_type(fieldClass)) == kTypeCodeArray)
    , m_ElementClass(GetLinearCollectionElementClass(fieldClass))
{
    if (m_IsArray)
    {
        m_Holder = owner;
        m_ArrayFieldOffset = offset;
        return;
    }
    m_ArrayFieldOffset = ListFieldOffset(fieldClass, "_items");
    m_SizeFieldOffset = ListFieldOffset(fieldClass, "_size");
    m_Holder = GetOrCreateObjectStoredInField(field, fieldClass, offset, owner, false);
}

int LinearCollectionField::GetSizeFieldFromListObject() const
{
    int size;
    memcpy(&size, m_Holder.AddressOfField(m_SizeFieldOffset), sizeof(size));
    return size;
}

void LinearCollectionField::SetSizeFieldInListObject(int count) const
{
    memcpy(m_Holder.AddressOfField(m_SizeFieldOffset), &count, sizeof(count));
}

ArrayInfo LinearCollectionField::GetArray() const
{
    ArrayInfo info;
    if (m_Holder.instance == nullptr || !IsValid())
        return info;
    info.array = reinterpret_cast<MonoArray*>(m_Holder.GetValueFromField(m_ArrayFieldOffset));
    if (info.array == nullptr)
        return info;
    info.count = m_IsArray ? static_cast<int>(scripting_array_length(info.array)) : GetSizeFieldFromListObject();
    return info;
}

void LinearCollectionField::SetArray(const ArrayInfo& info) const
{
    if (m_Holder.instance == nullptr || !IsValid())
        return;
    m_Holder.SetValueOnField(m_ArrayFieldOffset, reinterpret_cast<MonoObject*>(info.array));
    if (m_IsArray)
        return;
    SetSizeFieldInListObject(info.count);
    m_Owner.SetValueOnField(m_ListFieldOffset, reinterpret_cast<MonoObject*>(m_Holder.instance));
}
