#pragma once

#include <string>
#include <vector>

// A serialized field's type as the builder writes a value of it.
enum class ScriptFieldType
{
    kBool,
    kInteger,
    kNumber,
    kString,
    kVector2,
    kVector3,
    kVector4,
    kQuaternion,
    kColor,
    kReference,
    // Enums, structures and other classes: the builder gives them no value.
    kOther
};

// One field of a script class and what the player does with it.
struct ScriptClassField
{
    std::string name;
    ScriptFieldType type = ScriptFieldType::kOther;
    // The stored type of an integer ("int", "SInt64", "UInt8", ...); for a reference the managed
    // class it takes, with its namespace.
    std::string typeName;
    bool isArray = false;
    // Whether the player reads it (ShouldTransferField), and if not, why.
    bool serialized = false;
    std::string whyNot;
};

struct ScriptClassInfo
{
    std::string className;
    std::vector<ScriptClassField> fields;
    // The classes its [RequireComponent] attributes name, its own and its bases', in the order
    // the engine adds them, each with its namespace ("VeltoEngine.Rigidbody").
    std::vector<std::string> requiredComponents;
    // Its bases up to the engine's MonoBehaviour, nearest first: what a requirement may name.
    std::vector<std::string> baseClasses;
};

// Opens the game's assembly in the builder's runtime (in a child process) and describes each
// class with its fields and the classes that derive from the engine's Object, then each script
// class they require that was not asked for, after them. False, with the error naming the class,
// for a class the assembly lacks, an abstract class or one that is no MonoBehaviour.
bool InspectScriptClasses(const std::string& engineAssembly, const std::string& scriptAssembly,
    const std::vector<std::string>& classNames, std::vector<ScriptClassInfo>& classes, std::string& error);
