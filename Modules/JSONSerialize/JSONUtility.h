#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Mono/ScriptingTypes.h"

// Script objects to and from JSON text: the serializable fields of a managed object (not of an
// engine object) through the JSON writer and reader.
namespace JSONUtility
{
// Transfer flags of both directions: component back-links stay out, references are instance ids.
const unsigned kJSONUtilityTransferFlags = 0x4000;

// Writes the object's JSON into output; a null object leaves output untouched.
void SerializeObject(MonoObject* object, VeltoStr& output, bool pretty);
// A new object of the class filled from the text (parsed in place), or null with error set.
MonoObject* DeserializeObject(VeltoStr& text, MonoClass* klass, VeltoStr& error);
// Fills the object's fields that the text names; false with error set when the text is unusable.
bool DeserializeObjectOverwriting(VeltoStr& text, MonoObject* object, VeltoStr& error);
} // namespace JSONUtility
