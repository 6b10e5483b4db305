#include "Tools/GameData/Description/ScriptClassFields.h"

#include "Tools/GameData/ScriptAssemblyRuntime.h"

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/SerializationCommands.h"
#include "Runtime/Mono/SerializationFieldRules.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace
{
const char kSeparator = '\t';

struct IntegerTypeName
{
    int typeCode;
    const char* stored;
};

const IntegerTypeName kIntegerTypeNames[] = { { kTypeCodeChar, "UInt16" }, { kTypeCodeSByte, "SInt8" },
    { kTypeCodeByte, "UInt8" }, { kTypeCodeInt16, "SInt16" }, { kTypeCodeUInt16, "UInt16" }, { kTypeCodeInt32, "int" },
    { kTypeCodeUInt32, "unsigned int" }, { kTypeCodeInt64, "SInt64" }, { kTypeCodeUInt64, "UInt64" } };

std::string FullName(MonoClass* klass)
{
    const std::string nameSpace = mono_class_get_namespace(klass);
    return nameSpace.empty() ? mono_class_get_name(klass) : nameSpace + "." + mono_class_get_name(klass);
}

void DescribeType(MonoClass* fieldClass, int typeCode, const CoreScriptingClasses& core, ScriptClassField& field)
{
    for (const IntegerTypeName& integer : kIntegerTypeNames)
        if (typeCode == integer.typeCode)
        {
            field.type = ScriptFieldType::kInteger;
            field.typeName = integer.stored;
            return;
        }
    switch (typeCode)
    {
    case kTypeCodeBoolean:
        field.type = ScriptFieldType::kBool;
        return;
    case kTypeCodeSingle:
    case kTypeCodeDouble:
        field.type = ScriptFieldType::kNumber;
        field.typeName = typeCode == kTypeCodeSingle ? "float" : "double";
        return;
    case kTypeCodeString:
        field.type = ScriptFieldType::kString;
        return;
    default:
        break;
    }
    const struct
    {
        MonoClass* klass;
        ScriptFieldType type;
    } values[] = { { core.vector2, ScriptFieldType::kVector2 }, { core.vector3, ScriptFieldType::kVector3 },
        { core.vector4, ScriptFieldType::kVector4 }, { core.quaternion, ScriptFieldType::kQuaternion },
        { core.color, ScriptFieldType::kColor } };
    for (const auto& value : values)
        if (fieldClass != nullptr && fieldClass == value.klass)
        {
            field.type = value.type;
            return;
        }
    if (typeCode == kTypeCodeClass && fieldClass != nullptr
        && mono_class_is_subclass_of(fieldClass, core.object, false))
    {
        field.type = ScriptFieldType::kReference;
        field.typeName = FullName(fieldClass);
    }
}

// The reason the player passes a field over, for the error that names it.
std::string WhyNotSerialized(const TransferField_Info& info)
{
    if ((info.attributeFlags & 0x10) != 0)
        return "it is static";
    if ((info.attributeFlags & 0x20) != 0)
        return "it is readonly";
    if ((info.attributeFlags & 0x80) != 0)
        return "it is marked NonSerialized";
    if ((info.attributeFlags & 0x7) != 0x6)
        return "it is not public and has no SerializeField";
    return "the player does not serialize fields of its type";
}

void DescribeClass(MonoClass* klass, MonoClass* behaviour, const CoreScriptingClasses& core, std::ostringstream& out)
{
    out << "class" << kSeparator << FullName(klass) << '\n';
    // The class's own fields and those of its bases up to the engine's MonoBehaviour.
    for (MonoClass* level = klass; level != nullptr && level != behaviour; level = mono_class_get_parent(level))
    {
        void* iterator = nullptr;
        while (MonoClassField* managedField = mono_class_get_fields(level, &iterator))
        {
            TransferField_Info info;
            info.field = managedField;
            info.type = mono_field_get_type(managedField);
            info.typeCode = mono_type_get_type(info.type);
            info.fieldClass = mono_class_from_mono_type(info.type);
            info.attributeFlags = static_cast<int>(mono_field_get_flags(managedField));
            info.name = mono_field_get_name(managedField);
            info.core = &core;
            SerializationCommandQueueBuilder builder;
            ScriptClassField field;
            field.name = info.name;
            field.serialized = ShouldTransferField(builder, klass, 0, info);
            if (!field.serialized)
                field.whyNot = WhyNotSerialized(info);
            MonoClass* valueClass = info.fieldClass;
            int valueCode = info.typeCode;
            if (info.typeCode == 0x1D && valueClass != nullptr)
            {
                field.isArray = true;
                valueClass = mono_class_get_element_class(info.fieldClass);
                valueCode = mono_type_get_type(mono_class_get_type(valueClass));
            }
            DescribeType(valueClass, valueCode, core, field);
            out << "field" << kSeparator << field.name << kSeparator << static_cast<int>(field.type) << kSeparator
                << field.typeName << kSeparator << (field.isArray ? 1 : 0) << kSeparator << (field.serialized ? 1 : 0)
                << kSeparator << field.whyNot << '\n';
        }
    }
}

// The classes the class's [RequireComponent] attributes name, as the engine's own helper collects
// them for AddComponent; empty when it has none or the engine lacks the helper.
std::vector<MonoClass*> RequiredClasses(MonoDomain* domain, MonoImage* engineImage, MonoClass* klass)
{
    std::vector<MonoClass*> required;
    MonoClass* helper = mono_class_from_name(engineImage, "VeltoEngine", "AttributeHelperEngine");
    MonoMethod* collect
        = helper != nullptr ? mono_class_get_method_from_name(helper, "GetRequiredComponents", 1) : nullptr;
    if (collect == nullptr)
        return required;
    void* arguments[] = { mono_type_get_object(domain, mono_class_get_type(klass)) };
    MonoObject* thrown = nullptr;
    MonoArray* types = reinterpret_cast<MonoArray*>(mono_runtime_invoke(collect, nullptr, arguments, &thrown));
    for (uintptr_t i = 0; thrown == nullptr && types != nullptr && i < mono_array_length(types); ++i)
    {
        MonoReflectionType* type = mono_array_get(types, MonoReflectionType*, i);
        if (type != nullptr)
            required.push_back(mono_class_from_mono_type(mono_reflection_type_get_type(type)));
    }
    return required;
}

void DescribeRequirements(
    const std::vector<MonoClass*>& required, MonoClass* klass, MonoClass* behaviour, std::ostringstream& out)
{
    for (MonoClass* type : required)
        out << "requires" << kSeparator << FullName(type) << '\n';
    for (MonoClass* base = mono_class_get_parent(klass); base != nullptr && base != behaviour;
         base = mono_class_get_parent(base))
        out << "base" << kSeparator << FullName(base) << '\n';
}

bool InspectInThisProcess(const std::string& engineAssembly, const std::string& scriptAssembly,
    const std::vector<std::string>& classNames, std::string& output)
{
    MonoDomain* domain = BuilderDomain();
    MonoAssembly* engine = domain != nullptr ? mono_domain_assembly_open(domain, engineAssembly.c_str()) : nullptr;
    MonoAssembly* scripts = domain != nullptr ? mono_domain_assembly_open(domain, scriptAssembly.c_str()) : nullptr;
    if (engine == nullptr || scripts == nullptr)
    {
        output = (engine == nullptr ? engineAssembly : scriptAssembly) + " cannot be loaded";
        return false;
    }
    MonoImage* engineImage = mono_assembly_get_image(engine);
    CoreScriptingClasses core;
    core.object = mono_class_from_name(engineImage, "VeltoEngine", "Object");
    core.monoBehaviour = mono_class_from_name(engineImage, "VeltoEngine", "MonoBehaviour");
    core.serializeField = mono_class_from_name(engineImage, "VeltoEngine", "SerializeField");
    core.serializePrivateVariables = mono_class_from_name(engineImage, "VeltoEngine", "SerializePrivateVariables");
    core.vector2 = mono_class_from_name(engineImage, "VeltoEngine", "Vector2");
    core.vector3 = mono_class_from_name(engineImage, "VeltoEngine", "Vector3");
    core.vector4 = mono_class_from_name(engineImage, "VeltoEngine", "Vector4");
    core.quaternion = mono_class_from_name(engineImage, "VeltoEngine", "Quaternion");
    core.color = mono_class_from_name(engineImage, "VeltoEngine", "Color");
    if (core.object == nullptr || core.monoBehaviour == nullptr)
    {
        output = engineAssembly + " is not the engine's assembly: it has no VeltoEngine.MonoBehaviour";
        return false;
    }
    std::ostringstream out;
    MonoImage* image = mono_assembly_get_image(scripts);
    std::vector<MonoClass*> described;
    std::vector<std::vector<MonoClass*>> requirements;
    auto describe = [&](MonoClass* klass)
    {
        described.push_back(klass);
        requirements.push_back(RequiredClasses(domain, engineImage, klass));
        DescribeClass(klass, core.monoBehaviour, core, out);
        DescribeRequirements(requirements.back(), klass, core.monoBehaviour, out);
    };
    for (const std::string& className : classNames)
    {
        const size_t dot = className.rfind('.');
        const std::string nameSpace = dot == std::string::npos ? std::string() : className.substr(0, dot);
        const std::string name = dot == std::string::npos ? className : className.substr(dot + 1);
        MonoClass* klass = mono_class_from_name(image, nameSpace.c_str(), name.c_str());
        if (klass == nullptr)
            output = "the script class " + className + " is not in " + scriptAssembly;
        else if ((mono_class_get_flags(klass) & MONO_TYPE_ATTR_ABSTRACT) != 0)
            output = "the script class " + className + " is abstract, so the player cannot make it";
        else if (!mono_class_is_subclass_of(klass, core.monoBehaviour, false))
            output = "the script class " + className + " is not a MonoBehaviour";
        if (!output.empty())
            return false;
        describe(klass);
    }
    // The script classes they require, and theirs in turn: the builder adds them as AddComponent would.
    for (size_t index = 0; index < described.size(); ++index)
    {
        // Copied: describing a class adds to the lists.
        const std::vector<MonoClass*> required = requirements[index];
        for (MonoClass* type : required)
            if (mono_class_get_image(type) != engineImage && mono_class_is_subclass_of(type, core.monoBehaviour, false)
                && (mono_class_get_flags(type) & MONO_TYPE_ATTR_ABSTRACT) == 0
                && std::find(described.begin(), described.end(), type) == described.end())
                describe(type);
    }
    output = out.str();
    return true;
}

std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = line.find(kSeparator, start)) != std::string::npos; start = end + 1)
        parts.push_back(line.substr(start, end - start));
    parts.push_back(line.substr(start));
    return parts;
}
} // namespace

bool InspectScriptClasses(const std::string& engineAssembly, const std::string& scriptAssembly,
    const std::vector<std::string>& classNames, std::vector<ScriptClassInfo>& classes, std::string& error)
{
    std::string output;
    if (!RunInChildProcess([&](std::string& text)
            { return InspectInThisProcess(engineAssembly, scriptAssembly, classNames, text); },
            scriptAssembly, output))
    {
        error = output;
        return false;
    }
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
    {
        const std::vector<std::string> parts = SplitFields(line);
        if (parts[0] == "class" && parts.size() == 2)
        {
            classes.emplace_back();
            classes.back().className = parts[1];
        }
        else if (parts[0] == "field" && parts.size() == 7 && !classes.empty())
        {
            ScriptClassField field;
            field.name = parts[1];
            field.type = static_cast<ScriptFieldType>(atoi(parts[2].c_str()));
            field.typeName = parts[3];
            field.isArray = parts[4] == "1";
            field.serialized = parts[5] == "1";
            field.whyNot = parts[6];
            classes.back().fields.push_back(field);
        }
        else if (parts[0] == "requires" && parts.size() == 2 && !classes.empty())
            classes.back().requiredComponents.push_back(parts[1]);
        else if (parts[0] == "base" && parts.size() == 2 && !classes.empty())
            classes.back().baseClasses.push_back(parts[1]);
    }
    return true;
}
