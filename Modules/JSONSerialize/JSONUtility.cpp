#include "Modules/JSONSerialize/JSONUtility.h"

#include "JsonUtilityBindings.gen.h"
#include "Modules/JSONSerialize/JSONRead.h"
#include "Modules/JSONSerialize/JSONWrite.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/UnicodeConversion.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/SerializationCommandQueue.h"
#include "Runtime/Mono/SerializationFieldRules.h"

#include <rapidjson/error/en.h>

#include <cstring>

namespace
{
const int kMonoBehaviourClassID = 114;

// An engine type derives from the engine's Object and is no script behaviour or scriptable object.
bool IsEngineType(MonoClass* klass)
{
    const int classID = Scripting::GetClassIDFromScriptingClass(klass);
    return classID != -1 && classID != kMonoBehaviourClassID;
}

// The reader over the text, or null with error set: text that does not parse, or a root that is
// not an object. The text is decoded in place.
JSONRead* OpenJSON(VeltoStr& text, VeltoStr& error)
{
    JSONRead* reader = VELTO_NEW(JSONRead, kMemTempAlloc)(
        &text[0], text.size(), JSONUtility::kJSONUtilityTransferFlags, kMemDefault, true);
    if (reader->HasParseError())
        error = Format("JSON parse error: %s", rapidjson::GetParseError_En(reader->GetParseErrorCode()));
    else if (!reader->GetRoot().IsObject())
        error = "JSON must represent an object type.";
    else
        return reader;
    VELTO_DELETE(reader, kMemTempAlloc);
    return nullptr;
}

// The managed text as UTF-8 in the reader's own string. Documents are large and nearly always plain
// ASCII, which narrows in one pass into a string of their length; from the first other unit on the
// converter takes the rest.
void ManagedTextToUTF8(const ICallString& json, VeltoStr& text)
{
    const uint16_t* units = json.GetUTF16();
    const size_t length = static_cast<size_t>(json.Length());
    text.resize(length);
    const size_t ascii = length != 0 ? NarrowLeadingASCII(units, length, &text[0]) : 0;
    if (ascii == length)
        return;
    text.resize(ascii);
    VeltoStr rest;
    ConvertUTF16toUTF8(units + ascii, length - ascii, rest);
    text += rest;
}

MonoObject* FromJsonShared(const ICallString& json, MonoObject* object, MonoClass* klass)
{
    VeltoStr text;
    ManagedTextToUTF8(json, text);
    // The copy ends at the managed text's first zero byte, where the parser stops too.
    text.resize(strlen(text.c_str()));
    VeltoStr error;
    MonoObject* result = object;
    if (object != nullptr)
        JSONUtility::DeserializeObjectOverwriting(text, object, error);
    else
        result = JSONUtility::DeserializeObject(text, klass, error);
    if (!error.empty())
    {
        Scripting::RaiseArgumentException("%s", error.c_str());
        return nullptr;
    }
    return result;
}
} // namespace

void JSONUtility::SerializeObject(MonoObject* object, VeltoStr& output, bool pretty)
{
    if (object == nullptr)
        return;
    JSONWrite writer(kJSONUtilityTransferFlags);
    TransferScriptingObject(writer, object, scripting_object_get_class(object), nullptr);
    writer.OutputToString(output, pretty);
}

MonoObject* JSONUtility::DeserializeObject(VeltoStr& text, MonoClass* klass, VeltoStr& error)
{
    JSONRead* reader = OpenJSON(text, error);
    if (reader == nullptr)
        return nullptr;
    MonoObject* object = ScriptingInstantiateObject(klass);
    RuntimeObjectInitLogException(object);
    TransferScriptingObject(*reader, object, klass, nullptr);
    VELTO_DELETE(reader, kMemTempAlloc);
    return object;
}

bool JSONUtility::DeserializeObjectOverwriting(VeltoStr& text, MonoObject* object, VeltoStr& error)
{
    MonoClass* klass = scripting_object_get_class(object);
    JSONRead* reader = OpenJSON(text, error);
    if (reader == nullptr)
        return false;
    TransferScriptingObject(*reader, object, klass, nullptr);
    VELTO_DELETE(reader, kMemTempAlloc);
    return true;
}

MonoString* JsonUtility_CUSTOM_ToJson(MonoObject* obj, bool prettyPrint)
{
    if (obj == nullptr)
        return ScriptingStringFromUTF8(std::string());
    if (IsEngineType(scripting_object_get_class(obj)))
    {
        Scripting::RaiseArgumentException("JsonUtility.ToJson does not support engine types.");
        return nullptr;
    }
    VeltoStr text;
    JSONUtility::SerializeObject(obj, text, prettyPrint);
    return ScriptingStringFromUTF8(std::string(text.c_str(), text.size()));
}

MonoObject* JsonUtility_CUSTOM_FromJson(const ICallString& json, MonoObject* type)
{
    if (json.IsNull() || json.Length() == 0)
        return nullptr;
    if (type == nullptr)
    {
        Scripting::RaiseArgumentNullException("type");
        return nullptr;
    }
    MonoClass* klass = scripting_class_from_systemtypeinstance(type);
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (klass == nullptr || scripting_class_is_abstract(klass)
        || (core.object != nullptr && scripting_class_has_parent(klass, core.object)))
    {
        Scripting::RaiseArgumentException("Cannot deserialize JSON to new instances of type '%s.'",
            klass != nullptr ? scripting_class_get_name(klass) : "");
        return nullptr;
    }
    return FromJsonShared(json, nullptr, klass);
}

void JsonUtility_CUSTOM_FromJsonOverwrite(const ICallString& json, MonoObject* objectToOverwrite)
{
    if (json.IsNull() || json.Length() == 0)
        return;
    if (objectToOverwrite == nullptr)
    {
        Scripting::RaiseArgumentNullException("objectToOverwrite");
        return;
    }
    if (IsEngineType(scripting_object_get_class(objectToOverwrite)))
    {
        Scripting::RaiseArgumentException("Engine types cannot be overwritten from JSON outside of the Editor.");
        return;
    }
    FromJsonShared(json, objectToOverwrite, scripting_object_get_class(objectToOverwrite));
}
