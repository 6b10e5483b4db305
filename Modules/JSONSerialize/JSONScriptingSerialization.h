#pragma once

#include "Runtime/Mono/SerializationCommandQueue.h"

class JSONRead;
class JSONWrite;
struct CachedSerializationData;

// Script objects through JSON: the field commands of kinds 8 (writing) and 9 (reading), run by
// TransferScriptingObject<JSONWrite> and <JSONRead>, and the two cache builders that give a
// script class's record both queues beside the binary ones.
void BuildJSONReadSerializationCache(MonoClass* klass, CachedSerializationData& data, bool& reported);
void BuildJSONWriteSerializationCache(MonoClass* klass, CachedSerializationData& data, bool& reported);
