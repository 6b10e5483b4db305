#pragma once

#include "Modules/JSONSerialize/JSONAllocator.h"

#include <rapidjson/document.h>

// The document model of the JSON transfers: UTF-8 nodes whose memory, like the parser's stack,
// comes from JSONAllocator.
typedef rapidjson::GenericDocument<rapidjson::UTF8<>, JSONAllocator, JSONAllocator> JSONDocument;
typedef JSONDocument::ValueType JSONValue;
