#include "Modules/Animation/Avatar/AvatarBuilderConversion.h"

#include "Modules/Animation/Avatar/AvatarBuilder.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/SerializationCommands.h"

#include <cstring>

namespace
{
// One value-type record in raw storage (no object header before its fields) and its class.
class ManagedRecord
{
public:
    ManagedRecord(MonoClass* klass, const char* storage)
        : m_Class(klass)
        , m_Storage(storage)
    {
    }

    // The field's value; the type's default when the class lacks the field.
    template<typename T>
    T Read(const char* name) const
    {
        T value {};
        if (const char* address = FieldAddress(name))
            std::memcpy(&value, address, sizeof(T));
        return value;
    }
    VeltoStr ReadString(const char* name) const { return VeltoStr(MonoStringToCpp(Read<MonoString*>(name)).c_str()); }
    Vector3f ReadVector3(const char* name) const { return Read<Vector3f>(name); }
    Quaternionf ReadQuaternion(const char* name) const { return Read<Quaternionf>(name); }
    // A value-type field as a record of its own.
    ManagedRecord Nested(const char* name) const
    {
        MonoClassField* field = m_Class != nullptr ? scripting_class_get_field_from_name(m_Class, name) : nullptr;
        return field != nullptr ? ManagedRecord(FieldTypeOf(field), FieldAddress(name))
                                : ManagedRecord(nullptr, nullptr);
    }
    // The element class of an array field.
    MonoClass* ElementClass(const char* name) const
    {
        MonoClassField* field = m_Class != nullptr ? scripting_class_get_field_from_name(m_Class, name) : nullptr;
        return field != nullptr ? scripting_type_get_class_or_element_class(scripting_field_get_type(field)) : nullptr;
    }

private:
    const char* FieldAddress(const char* name) const
    {
        if (m_Class == nullptr || m_Storage == nullptr)
            return nullptr;
        MonoClassField* field = scripting_class_get_field_from_name(m_Class, name);
        return field != nullptr ? m_Storage + scripting_field_get_offset(field) - ScriptingObjectHeaderSize() : nullptr;
    }

    MonoClass* m_Class;
    const char* m_Storage;
};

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
} // namespace

void HumanDescriptionFromMono(const MonoHumanDescription& managed, HumanDescription& native)
{
    MonoClass* klass = scripting_class_from_fullname("VeltoEngine.dll", "VeltoEngine", "HumanDescription");
    const ManagedRecord description(klass, &managed.storage);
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
