#include "Modules/Animation/Avatar/AvatarBuilderConversion.h"

#include "Modules/Animation/Avatar/AvatarBuilder.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/SerializationCommands.h"

#include <cstring>

namespace
{
// One value-type record in raw storage (no object header before its fields) and its class; over
// writable storage it also writes fields.
template<class Byte>
class ManagedRecordOf
{
public:
    ManagedRecordOf(MonoClass* klass, Byte* storage)
        : m_Class(klass)
        , m_Storage(storage)
    {
    }

    // The field's value; the type's default when the class lacks the field.
    template<typename T>
    T Read(const char* name) const
    {
        T value {};
        if (Byte* address = FieldAddress(name))
            std::memcpy(&value, address, sizeof(T));
        return value;
    }
    VeltoStr ReadString(const char* name) const { return VeltoStr(MonoStringToCpp(Read<MonoString*>(name)).c_str()); }
    Vector3f ReadVector3(const char* name) const { return Read<Vector3f>(name); }
    Quaternionf ReadQuaternion(const char* name) const { return Read<Quaternionf>(name); }

    // Nothing is written to a field the class lacks.
    template<typename T>
    void Write(const char* name, const T& value) const
    {
        if (Byte* address = FieldAddress(name))
            std::memcpy(address, &value, sizeof(T));
    }
    void WriteString(const char* name, const VeltoStr& text) const
    {
        Write<MonoString*>(name, scripting_string_new(text.c_str(), text.size()));
    }

    // A value-type field as a record of its own.
    ManagedRecordOf Nested(const char* name) const
    {
        MonoClassField* field = m_Class != nullptr ? scripting_class_get_field_from_name(m_Class, name) : nullptr;
        return field != nullptr ? ManagedRecordOf(FieldTypeOf(field), FieldAddress(name))
                                : ManagedRecordOf(nullptr, nullptr);
    }
    // The element class of an array field.
    MonoClass* ElementClass(const char* name) const
    {
        MonoClassField* field = m_Class != nullptr ? scripting_class_get_field_from_name(m_Class, name) : nullptr;
        return field != nullptr ? scripting_type_get_class_or_element_class(scripting_field_get_type(field)) : nullptr;
    }

private:
    Byte* FieldAddress(const char* name) const
    {
        if (m_Class == nullptr || m_Storage == nullptr)
            return nullptr;
        MonoClassField* field = scripting_class_get_field_from_name(m_Class, name);
        return field != nullptr ? m_Storage + scripting_field_get_offset(field) - ScriptingObjectHeaderSize() : nullptr;
    }

    MonoClass* m_Class;
    Byte* m_Storage;
};

typedef ManagedRecordOf<const char> ManagedRecord;
typedef ManagedRecordOf<char> WritableManagedRecord;

MonoClass* ManagedHumanDescriptionClass()
{
    return scripting_class_from_fullname("VeltoEngine.dll", "VeltoEngine", "HumanDescription");
}

void SkeletonBoneFromMono(const ManagedRecord& managed, SkeletonBone& bone)
{
    bone.m_Name = managed.ReadString("name");
    bone.m_Position = managed.ReadVector3("position");
    bone.m_Rotation = managed.ReadQuaternion("rotation");
    bone.m_Scale = managed.ReadVector3("scale");
    bone.m_TransformModified = managed.Read<int>("transformModified") != 0;
}

void HumanLimitFromMono(const ManagedRecord& managed, SkeletonBoneLimit& limit)
{
    limit.m_Min = managed.ReadVector3("m_Min");
    limit.m_Max = managed.ReadVector3("m_Max");
    limit.m_Value = managed.ReadVector3("m_Center");
    limit.m_Length = managed.Read<float>("m_AxisLength");
    limit.m_Modified = managed.Read<int>("m_UseDefaultValues") != 1;
}

void HumanBoneFromMono(const ManagedRecord& managed, HumanBone& bone)
{
    bone.m_BoneName = managed.ReadString("m_BoneName");
    bone.m_HumanName = managed.ReadString("m_HumanName");
    HumanLimitFromMono(managed.Nested("limit"), bone.m_Limit);
}

// A null array leaves the vector empty; otherwise one default element per entry, then converted.
template<class T>
void ScriptingStructArrayToVector(
    MonoArray* array, MonoClass* elementClass, std::vector<T>& vector, void (*convert)(const ManagedRecord&, T&))
{
    vector.clear();
    if (array == nullptr || elementClass == nullptr)
        return;
    const uintptr_t count = scripting_array_length(array);
    const int elementSize = scripting_class_array_element_size(elementClass);
    vector.resize(count);
    for (uintptr_t i = 0; i < count; ++i)
        convert(ManagedRecord(elementClass, scripting_array_element_ptr(array, i, elementSize)), vector[i]);
}

void SkeletonBoneToMono(const SkeletonBone& bone, const WritableManagedRecord& managed)
{
    managed.WriteString("name", bone.m_Name);
    managed.Write("position", bone.m_Position);
    managed.Write("rotation", bone.m_Rotation);
    managed.Write("scale", bone.m_Scale);
    managed.Write<int>("transformModified", bone.m_TransformModified ? 1 : 0);
}

void HumanLimitToMono(const SkeletonBoneLimit& limit, const WritableManagedRecord& managed)
{
    managed.Write("m_Min", limit.m_Min);
    managed.Write("m_Max", limit.m_Max);
    managed.Write("m_Center", limit.m_Value);
    managed.Write("m_AxisLength", limit.m_Length);
    managed.Write<int>("m_UseDefaultValues", limit.m_Modified ? 0 : 1);
}

void HumanBoneToMono(const HumanBone& bone, const WritableManagedRecord& managed)
{
    managed.WriteString("m_BoneName", bone.m_BoneName);
    managed.WriteString("m_HumanName", bone.m_HumanName);
    HumanLimitToMono(bone.m_Limit, managed.Nested("limit"));
}

// A new managed array of the element class with every element of the vector converted into it.
template<class T>
MonoArray* VectorToScriptingStructArray(
    const std::vector<T>& vector, MonoClass* elementClass, void (*convert)(const T&, const WritableManagedRecord&))
{
    if (elementClass == nullptr)
        return nullptr;
    const int elementSize = scripting_class_array_element_size(elementClass);
    MonoArray* array = scripting_array_new(elementClass, elementSize, vector.size());
    for (size_t i = 0; i < vector.size(); ++i)
        convert(vector[i], WritableManagedRecord(elementClass, scripting_array_element_ptr(array, i, elementSize)));
    return array;
}
} // namespace

void HumanDescriptionFromMono(const MonoHumanDescription& managed, HumanDescription& native)
{
    const ManagedRecord description(ManagedHumanDescriptionClass(), reinterpret_cast<const char*>(&managed));
    ScriptingStructArrayToVector(description.Read<MonoArray*>("skeleton"), description.ElementClass("skeleton"),
        native.m_SkeletonBones, &SkeletonBoneFromMono);
    ScriptingStructArrayToVector(description.Read<MonoArray*>("human"), description.ElementClass("human"),
        native.m_HumanBones, &HumanBoneFromMono);
    native.m_ArmTwist = description.Read<float>("m_ArmTwist");
    native.m_ForeArmTwist = description.Read<float>("m_ForeArmTwist");
    native.m_UpperLegTwist = description.Read<float>("m_UpperLegTwist");
    native.m_LegTwist = description.Read<float>("m_LegTwist");
    native.m_ArmStretch = description.Read<float>("m_ArmStretch");
    native.m_LegStretch = description.Read<float>("m_LegStretch");
    native.m_FeetSpacing = description.Read<float>("m_FeetSpacing");
    native.m_HasTDoF = description.Read<uint8_t>("m_HasTranslationDoF") != 0;
}

void HumanDescriptionToMono(const HumanDescription& native, MonoHumanDescription& managed)
{
    const WritableManagedRecord description(ManagedHumanDescriptionClass(), reinterpret_cast<char*>(&managed));
    description.Write("skeleton",
        VectorToScriptingStructArray(
            native.m_SkeletonBones, description.ElementClass("skeleton"), &SkeletonBoneToMono));
    description.Write("human",
        VectorToScriptingStructArray(native.m_HumanBones, description.ElementClass("human"), &HumanBoneToMono));
    description.Write("m_ArmTwist", native.m_ArmTwist);
    description.Write("m_ForeArmTwist", native.m_ForeArmTwist);
    description.Write("m_UpperLegTwist", native.m_UpperLegTwist);
    description.Write("m_LegTwist", native.m_LegTwist);
    description.Write("m_ArmStretch", native.m_ArmStretch);
    description.Write("m_LegStretch", native.m_LegStretch);
    description.Write("m_FeetSpacing", native.m_FeetSpacing);
    description.Write<uint8_t>("m_HasTranslationDoF", native.m_HasTDoF ? 1 : 0);
}
