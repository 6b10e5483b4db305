#pragma once

#include "Modules/JSONSerialize/JSONAllocator.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

// Compact JSON text written into memory, the buffer and the writer's nesting stack both over the
// engine's JSON allocator (and so its stack).
typedef rapidjson::GenericStringBuffer<rapidjson::UTF8<>, JSONAllocator> JSONStringBuffer;
typedef rapidjson::Writer<JSONStringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JSONAllocator> JSONStringWriter;
