#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Serialization/TransferFlags.h"

#include <cstdint>
#include <cstring>

struct CoreScriptingClasses;

// The fields of a script class are transferred by a flat queue of commands built once per class
// and transfer kind: one command per serialized field, the commands of a nested managed object
// right after the command of its field, and the two serialization callbacks around them.

// Transfer kinds; 4 is not used, 8 and 9 belong to the JSON module (its writer and reader).
enum ScriptTransferKind
{
    kScriptTransferStreamedRead = 1,
    kScriptTransferStreamedReadSwapped = 2,
    kScriptTransferStreamedWrite = 3,
    kScriptTransferSafeRead = 5,
    kScriptTransferTypeTree = 6,
    kScriptTransferRemap = 7,
    kScriptTransferJSONWrite = 8,
    kScriptTransferJSONRead = 9
};

// Names one queue of a class: the transfer kind and whether only reference-carrying fields count.
struct TransferRequestSignature
{
    uint8_t kind = 0;
    uint8_t referencesOnly = 0;

    bool operator==(const TransferRequestSignature& other) const
    {
        return kind == other.kind && referencesOnly == other.referencesOnly;
    }
};

// Runtime type codes of field types.
enum ScriptingTypeCode
{
    kTypeCodeBoolean = 0x02,
    kTypeCodeChar = 0x03,
    kTypeCodeSByte = 0x04,
    kTypeCodeByte = 0x05,
    kTypeCodeInt16 = 0x06,
    kTypeCodeUInt16 = 0x07,
    kTypeCodeInt32 = 0x08,
    kTypeCodeUInt32 = 0x09,
    kTypeCodeInt64 = 0x0A,
    kTypeCodeUInt64 = 0x0B,
    kTypeCodeSingle = 0x0C,
    kTypeCodeDouble = 0x0D,
    kTypeCodeString = 0x0E,
    kTypeCodeValueType = 0x11,
    kTypeCodeClass = 0x12,
    kTypeCodeGenericInstance = 0x15,
    kTypeCodeArray = 0x1D
};

// Meta flags the field rules and function choice give script fields.
enum
{
    kScriptFieldMetaFlags = 0x800,
    kScriptBoolMetaFlag = 0x100,
    kScriptCharMetaFlag = 0x2000000
};

// A view on the managed value being transferred: an object, or the raw storage of an unboxed
// struct inside its container (isReference false). The instance may be null in a type-tree run.
struct GeneralMonoObject
{
    bool isReference = true;
    char* instance = nullptr;
    MonoClass* klass = nullptr;

    char* AddressOfField(int offset) const
    {
        return instance + offset - (isReference ? 0 : ScriptingObjectHeaderSize());
    }
    // References are pointer-sized; the collector does not move objects, so a plain store is enough.
    MonoObject* GetValueFromField(int offset) const
    {
        MonoObject* value;
        memcpy(&value, AddressOfField(offset), sizeof(value));
        return value;
    }
    void SetValueOnField(int offset, MonoObject* value) const { memcpy(AddressOfField(offset), &value, sizeof(value)); }
    const char* GetTypeName() const;
};

// What a command keeps of its field.
struct StaticTransferFieldInfo
{
    MonoClassField* field = nullptr;
    const char* fieldName = nullptr;
    const char* className = nullptr;
    MonoClass* fieldClass = nullptr;
    int fieldTypeCode = 0;
    int offset = 0;
    TransferMetaFlags metaFlags = kNoTransferFlags;
    // The field's own class and type code, or the element's in a collection command.
    MonoClass* klass = nullptr;
    int typeCode = 0;

    void SetField(MonoClassField* managedField);
};

struct ArrayInfo
{
    MonoArray* array = nullptr;
    // The used length: the array's length, or a list's size; -1 without an array.
    int count = -1;
};

struct SerializationCommand;
struct RuntimeSerializationCommandInfo;
struct SerializationCommandArguments;
typedef void (*SerializationCommandFunction)(const SerializationCommandArguments&, RuntimeSerializationCommandInfo&);

struct SerializationCommandArguments
{
    StaticTransferFieldInfo info;
    const char* elementClassName = nullptr;
    SerializationCommandFunction elementFunction = nullptr;
    int nestedCount = 0;
    ScriptingMethodMono method;
    bool isBeforeCallback = false;
    bool isAfterCallback = false;
};

struct SerializationCommand
{
    SerializationCommandFunction function = nullptr;
    SerializationCommandArguments arguments;
};

typedef dynamic_array<SerializationCommand> SerializationCommandArray;

// Collects the commands of one queue; the flag remembers that the depth error was logged.
struct SerializationCommandQueueBuilder
{
    SerializationCommandQueueBuilder()
        : commands(kMemMono)
    {
    }
    void Add(const SerializationCommand& command) { commands.push_back(command); }
    void Add(const SerializationCommandArray& list)
    {
        for (const SerializationCommand& command : list)
            commands.push_back(command);
    }

    SerializationCommandArray commands;
    bool depthReported = false;
};

// A cursor over a contiguous range of commands. A command that owns nested commands takes them
// from the provider that handed it out, so the runner never sees them.
struct SerializationCommandProvider
{
    SerializationCommandProvider() = default;
    explicit SerializationCommandProvider(const SerializationCommandArray& array) { Init(array.begin(), array.end()); }
    void Init(const SerializationCommand* begin, const SerializationCommand* end)
    {
        first = begin;
        current = begin;
        last = end;
    }
    bool AtEnd() const { return current >= last; }
    const SerializationCommand& Provide() { return *current++; }
    int Remaining() const { return static_cast<int>(last - current); }
    int Total() const { return static_cast<int>(last - first); }
    void Reset() { current = first; }
    // The next count commands as a provider of their own; this cursor moves past them.
    SerializationCommandProvider TakeNested(int count)
    {
        SerializationCommandProvider nested;
        const int taken = count < Remaining() ? count : Remaining();
        nested.Init(current, current + taken);
        current += taken;
        return nested;
    }

    const SerializationCommand* first = nullptr;
    const SerializationCommand* current = nullptr;
    const SerializationCommand* last = nullptr;
};

// The context of one run, copied by value into nested runs.
struct RuntimeSerializationCommandInfo
{
    GeneralMonoObject object;
    SerializationCommandProvider* provider = nullptr;
    void* transfer = nullptr;
    ArrayInfo arrayInfo;
};

// The builder's description of one managed field.
struct TransferField_Info
{
    MonoClassField* field = nullptr;
    MonoClass* fieldClass = nullptr;
    MonoType* type = nullptr;
    int typeCode = 0;
    int attributeFlags = 0;
    const char* name = nullptr;
    TransferRequestSignature signature;
    TransferMetaFlags metaFlags = kNoTransferFlags;
    int depth = 0;
    const CoreScriptingClasses* core = nullptr;
};

// A collection field adds the class and type code of its elements.
struct TransferArrayField_Info : TransferField_Info
{
    MonoClass* elementClass = nullptr;
    int elementTypeCode = 0;
};

struct BuildSerializationCommandQueueArgs
{
    // The class whose fields are being emitted, and the class the queue is for.
    MonoClass* klass = nullptr;
    MonoClass* builtFor = nullptr;
    const CoreScriptingClasses* core = nullptr;
    int depth = 0;
    TransferRequestSignature signature;
};

// Runs every command of the provider over the object.
void ExecuteSerializationCommands(
    SerializationCommandProvider& provider, void* transfer, const GeneralMonoObject& object);
