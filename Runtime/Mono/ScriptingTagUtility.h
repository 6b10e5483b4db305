#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

struct ICallString;

// The internal-call view of a managed string: its characters in place (none for null).
ICallString MakeICallString(MonoString* string);

// A managed tag name as the tag manager's number. Inside internal calls only: a null name raises
// NullReferenceException "Tag: tag name is null.", an unknown one VeltoException
// "Tag: <name> is not defined."; both then give -1.
int ExtractTagThrowing(const ICallString& tagName);
