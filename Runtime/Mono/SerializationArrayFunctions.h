#pragma once

#include "Runtime/Mono/ScriptingDefaultConstructor.h"
#include "Runtime/Mono/SerializationFieldFunctions.h"
#include "Runtime/Serialization/ProxyTransfer.h"

#include <vector>

// Collection fields (arrays and List<T>): the elements travel through a native buffer of engine
// values converted from and to the managed elements, or, for serializable managed classes, run
// the element class's nested commands once per element.

// Element storage inside a managed array.
inline char* ScriptingArrayElement(MonoArray* array, int index, int elementSize)
{
    return scripting_array_element_ptr(array, static_cast<uintptr_t>(index), elementSize);
}

template<class T>
struct Converter_Primitive
{
    typedef T Native;
    static const bool kMayHoldReferences = false;
    // The managed element is the native value's bytes: readers may write elements in place.
    static const bool kInPlace = true;
    Converter_Primitive(MonoClass*, TransferInstructionFlags) { }
    Native Prototype() { return Native {}; }
    void ScriptingToNative(const char* storage, Native& out) { memcpy(&out, storage, sizeof(T)); }
    void NativeToScripting(const Native& value, char* storage) { memcpy(storage, &value, sizeof(T)); }
};

struct Converter_String
{
    typedef std::string Native;
    static const bool kMayHoldReferences = false;
    static const bool kInPlace = false;
    Converter_String(MonoClass*, TransferInstructionFlags) { }
    Native Prototype() { return Native(); }
    void ScriptingToNative(const char* storage, Native& out)
    {
        MonoString* string;
        memcpy(&string, storage, sizeof(string));
        ScriptingStringToNative(string, out);
    }
    void NativeToScripting(const Native& value, char* storage)
    {
        MonoString* string = scripting_string_new(value.c_str(), value.size());
        memcpy(storage, &string, sizeof(string));
    }
};

struct Converter_VeltoEngineObject
{
    typedef MonoPPtr Native;
    static const bool kMayHoldReferences = true;
    static const bool kInPlace = false;
    Converter_VeltoEngineObject(MonoClass* klass, TransferInstructionFlags flags)
        : m_Class(klass)
        , m_Flags(flags)
    {
    }
    Native Prototype()
    {
        MonoPPtr pptr;
        pptr.m_Class = m_Class;
        pptr.m_Buffer = m_TypeName;
        return pptr;
    }
    void ScriptingToNative(const char* storage, Native& out)
    {
        MonoObject* wrapper;
        memcpy(&wrapper, storage, sizeof(wrapper));
        out.m_InstanceID = Scripting::GetInstanceIDFromScriptingWrapper(wrapper);
    }
    void NativeToScripting(const Native& value, char* storage)
    {
        MonoObject* wrapper = TransferPPtrToMonoObjectOfClass(value.m_InstanceID, m_Flags, m_Class);
        memcpy(storage, &wrapper, sizeof(wrapper));
    }

    MonoClass* m_Class;
    TransferInstructionFlags m_Flags;
    char m_TypeName[MonoPPtr::kTypeNameSize];
};

// Native values of a collection's elements; reads keep it at exactly the element count.
template<class Converter>
struct NativeBuffer
{
    typedef typename Converter::Native Native;

    NativeBuffer(MonoClass* klass, TransferInstructionFlags flags)
        : converter(klass, flags)
        , elementClass(klass)
        , elementSize(scripting_class_array_element_size(klass))
    {
    }

    void SetupForWriting(const ArrayInfo& info)
    {
        const int count = info.array != nullptr && info.count > 0 ? info.count : 0;
        values.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            converter.ScriptingToNative(ScriptingArrayElement(info.array, i, elementSize), values[i]);
    }

    // The field's array when it holds count elements, else a new one of count.
    void SetArrayCount(ArrayInfo& info, int count)
    {
        if (info.array == nullptr || info.count != count)
        {
            info.array = scripting_array_new(elementClass, elementSize, static_cast<uintptr_t>(count));
            info.count = count;
        }
    }

    void ProcessAfterReading(ArrayInfo& info)
    {
        const int count = static_cast<int>(values.size());
        SetArrayCount(info, count);
        for (int i = 0; i < count; ++i)
            converter.NativeToScripting(values[i], ScriptingArrayElement(info.array, i, elementSize));
    }

    std::vector<Native> values;
    Converter converter;
    MonoClass* elementClass;
    int elementSize;
};

// The element function of a collection over a native buffer; the command's class is the element's.
template<class TransferFunction, class Converter, bool kAlign>
void TransferField_Array(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    TransferFunction& transfer = TransferOf<TransferFunction>(info);
    const StaticTransferFieldInfo& field = arguments.info;
    NativeBuffer<Converter> buffer(field.klass, transfer.GetFlags());
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        if constexpr (Converter::kMayHoldReferences)
        {
            buffer.SetupForWriting(info.arrayInfo);
            if (field.metaFlags != kNoTransferFlags)
                transfer.PushMetaFlag(field.metaFlags);
            for (auto& value : buffer.values)
                transfer.TransferPPtr(value.m_InstanceID);
            if (field.metaFlags != kNoTransferFlags)
                transfer.PopMetaFlag();
            buffer.ProcessAfterReading(info.arrayInfo);
        }
    }
    else if constexpr (TransferFunction::IsTypeTreeGeneration())
    {
        transfer.BeginTransfer(field.fieldName, CommonString::gLiteral_vector, nullptr, field.metaFlags);
        typename Converter::Native element = buffer.converter.Prototype();
        transfer.template TransferSTLStyleArrayWithElement<std::vector<typename Converter::Native>>(element);
        transfer.EndTransfer();
        if constexpr (kAlign)
            transfer.Align();
    }
    else if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        transfer.TransferWithTypeString(
            buffer.values, field.fieldName, CommonString::gLiteral_vector, kNoTransferFlags);
        if (transfer.DidReadLastProperty())
            buffer.ProcessAfterReading(info.arrayInfo);
    }
    else if constexpr (TransferFunction::IsTextDOMTransfer() && TransferFunction::IsReading() && Converter::kInPlace)
    {
        // The document's values go straight into the managed array: no native buffer between. A
        // member the reader did not find leaves the field's array alone, as below.
        ArrayInfo& array = info.arrayInfo;
        transfer.template TransferArrayInto<typename Converter::Native>(field.fieldName, CommonString::gLiteral_vector,
            static_cast<size_t>(buffer.elementSize),
            [&](int count) -> char*
            {
                buffer.SetArrayCount(array, count);
                return count > 0 ? ScriptingArrayElement(array.array, 0, buffer.elementSize) : nullptr;
            });
        if constexpr (kAlign)
            transfer.Align();
    }
    else
    {
        if constexpr (TransferFunction::IsWriting())
            buffer.SetupForWriting(info.arrayInfo);
        // The stream reader refuses a negative count, or one the remaining bytes cannot hold, with
        // the corrupt-file message before the buffer grows.
        transfer.Transfer(buffer.values, field.fieldName);
        if constexpr (kAlign)
            transfer.Align();
        // A text-DOM reader that did not find the member leaves the field's array alone.
        if (TransferFunction::IsReading() && ReadTheField(transfer))
            buffer.ProcessAfterReading(info.arrayInfo);
    }
}

template<class TransferFunction>
void TransferField_LinearCollection(
    const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    const StaticTransferFieldInfo& field = arguments.info;
    LinearCollectionField collection(info.object, field.field, field.fieldClass, field.offset);
    RuntimeSerializationCommandInfo element = info;
    if (info.object.instance != nullptr)
        element.arrayInfo = collection.GetArray();
    else
        element.arrayInfo = ArrayInfo();
    const bool writes = TransferFunction::IsWriting() || TransferFunction::IsRemapPPtrTransfer();
    if (writes && info.object.instance != nullptr && element.arrayInfo.count == -1)
    {
        element.arrayInfo.array = scripting_array_new(field.klass, scripting_class_array_element_size(field.klass), 0);
        element.arrayInfo.count = 0;
    }
    arguments.elementFunction(arguments, element);
    if (element.arrayInfo.count == -1 || info.object.instance == nullptr)
        return;
    if constexpr (TransferFunction::IsReading())
        collection.SetArray(element.arrayInfo);
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        if (TransferOf<TransferFunction>(info).IsWriteBack())
            collection.SetArray(element.arrayInfo);
    }
    // Writes and type trees never store back.
}

// The element view of a collection of managed objects: value-type elements in place, class
// elements as objects (a null element gets a new object, the element class's constructor run).
GeneralMonoObject SetupManagedObjectElement(
    ArrayInfo& array, int index, MonoClass* elementClass, int elementSize, ScriptingDefaultConstructor& constructor);
// A new managed array of count elements unless count equals the used length.
void ResizeManagedObjectArray(ArrayInfo& array, int count, MonoClass* elementClass, int elementSize);

template<class TransferFunction>
void TransferArrayOfManagedObjects(
    const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    TransferFunction& transfer = TransferOf<TransferFunction>(info);
    const StaticTransferFieldInfo& field = arguments.info;
    SerializationCommandProvider elements = info.provider->TakeNested(arguments.nestedCount);
    MonoClass* elementClass = field.klass;
    const int elementSize = scripting_class_array_element_size(elementClass);
    ArrayInfo& array = info.arrayInfo;
    ScriptingDefaultConstructor constructor(elementClass);
    auto runElement = [&](int index)
    {
        GeneralMonoObject element = SetupManagedObjectElement(array, index, elementClass, elementSize, constructor);
        elements.Reset();
        ExecuteSerializationCommands(elements, info.transfer, element);
    };

    if constexpr (TransferFunction::IsTypeTreeGeneration())
    {
        transfer.BeginTransfer(field.fieldName, arguments.elementClassName, nullptr, field.metaFlags);
        int size = 0;
        transfer.BeginArrayTransfer(CommonString::gLiteral_Array, CommonString::gLiteral_Array, size, kNoTransferFlags);
        GeneralMonoObject empty;
        empty.klass = nullptr;
        transfer.BeginTransfer(CommonString::gLiteral_data, empty.GetTypeName(), nullptr, kNoTransferFlags);
        ExecuteSerializationCommands(elements, info.transfer, empty);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        if (field.metaFlags != kNoTransferFlags)
            transfer.PushMetaFlag(field.metaFlags);
        for (int i = 0; i < array.count; ++i)
            runElement(i);
        if (field.metaFlags != kNoTransferFlags)
            transfer.PopMetaFlag();
    }
    else if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        ConversionFunction converter;
        if (transfer.BeginTransfer(field.fieldName, arguments.elementClassName, &converter, true)
            == SafeBinaryRead::kNotFound)
            return;
        int count = array.count > 0 ? array.count : 0;
        if (transfer.BeginArrayTransfer(CommonString::gLiteral_Array, CommonString::gLiteral_Array, count))
        {
            ResizeManagedObjectArray(array, count, elementClass, elementSize);
            for (int i = 0; i < count; ++i)
            {
                GeneralMonoObject element = SetupManagedObjectElement(array, i, elementClass, elementSize, constructor);
                if (transfer.BeginTransfer(CommonString::gLiteral_data, arguments.elementClassName, &converter, true)
                    == SafeBinaryRead::kNotFound)
                    continue;
                elements.Reset();
                ExecuteSerializationCommands(elements, info.transfer, element);
                transfer.EndTransfer();
            }
            transfer.EndArrayTransfer();
        }
        transfer.EndTransfer();
    }
    else if constexpr (TransferFunction::IsTextDOMTransfer() && TransferFunction::IsWriting())
    {
        const int count = array.count > 0 ? array.count : 0;
        transfer.TransferObjectArray(field.fieldName, field.metaFlags, count, runElement);
    }
    else if constexpr (TransferFunction::IsTextDOMTransfer())
    {
        // The document says how many elements there are; each is read in its own object.
        auto resize = [&](int count) { ResizeManagedObjectArray(array, count, elementClass, elementSize); };
        transfer.TransferObjectArray(field.fieldName, field.metaFlags, arguments.elementClassName, resize, runElement);
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        int count = array.count > 0 ? array.count : 0;
        transfer.TransferBasicData(count);
        for (int i = 0; i < count; ++i)
            runElement(i);
    }
    else
    {
        int count = 0;
        transfer.TransferBasicData(count);
        // A count from outside data: negative, or more elements than bytes left, is refused with
        // the corrupt-file message before any array is made.
        if (!transfer.GetCachedReader().CanReadElements(count, 1))
            count = 0;
        ResizeManagedObjectArray(array, count, elementClass, elementSize);
        for (int i = 0; i < count; ++i)
            runElement(i);
    }
}
