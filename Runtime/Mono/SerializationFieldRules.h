#pragma once

#include "Runtime/Mono/SerializationCommands.h"

class ScriptingDefaultConstructor;

// Which managed fields of a script class are serialized, and how collection fields are reached.

// The field rules: static, readonly and not-serialized fields never are; delegates and fields of
// their declaring class's own type (outside the engine's Object) neither; class and collection
// fields deeper than 7 are refused with the depth error, logged once per builder; then public
// fields, fields marked SerializeField, and every field of a class marked
// SerializePrivateVariables are. Sets the field's meta flags to 0x800 first.
bool ShouldTransferField(
    SerializationCommandQueueBuilder& builder, MonoClass* klass, int depth, TransferField_Info& info);

// Fills the description of a field of args' class from the runtime and asks the field rules.
bool InitializeTransferFieldFromScriptingField(TransferField_Info& info, MonoClassField* field,
    const BuildSerializationCommandQueueArgs& args, SerializationCommandQueueBuilder& builder);

// A single-dimension array class, or the core library's List<T>.
bool IsLinearCollection(MonoClass* klass);
bool IsSystemCollectionsGenericList(MonoClass* klass);
// For a class that is not a linear collection, null.
MonoClass* GetLinearCollectionElementClass(MonoClass* klass);

// A new object of the class in the current domain; its constructor is not run.
MonoObject* ScriptingInstantiateObject(MonoClass* klass);
// Runs the parameterless constructor; an exception is logged and the object kept.
void RuntimeObjectInitLogException(MonoObject* object);
// The same through a constructor found once for many objects of its class.
void RuntimeObjectInitLogException(MonoObject* object, ScriptingDefaultConstructor& constructor);
// The object in a reference field of the view: a new object of the field's class (constructor
// run) when the field is null, stored into the field only when store is set. An empty view when
// the view has no instance.
GeneralMonoObject GetOrCreateObjectStoredInField(
    MonoClassField* field, MonoClass* fieldClass, int offset, const GeneralMonoObject& owner, bool store);

// The wrapper to store for an object reference read from script data (null for id 0 or an
// object that cannot be found); on the loading thread through the object-creation lock.
MonoObject* TransferPPtrToMonoObject(int instanceID, TransferInstructionFlags flags);
// The same for a field or element typed fieldClass: data may name an object of any class, and one
// of another class is refused (null, with an error) rather than stored where managed code would
// call it as what it is not.
MonoObject* TransferPPtrToMonoObjectOfClass(int instanceID, TransferInstructionFlags flags, MonoClass* fieldClass);

// A view on one array or List<T> field of one managed object.
class LinearCollectionField
{
public:
    // fieldClass is the field's type; owner may be without instance (the element class is still known).
    LinearCollectionField(const GeneralMonoObject& owner, MonoClassField* field, MonoClass* fieldClass, int offset);

    bool IsValid() const { return m_ArrayFieldOffset >= 0; }
    MonoClass* GetElementClass() const { return m_ElementClass; }
    ArrayInfo GetArray() const;
    void SetArray(const ArrayInfo& info) const;

private:
    int GetSizeFieldFromListObject() const;
    void SetSizeFieldInListObject(int count) const;

    GeneralMonoObject m_Owner;
    GeneralMonoObject m_Holder;
    int m_ArrayFieldOffset;
    int m_SizeFieldOffset;
    int m_ListFieldOffset;
    bool m_IsArray;
    MonoClass* m_ElementClass;
};
