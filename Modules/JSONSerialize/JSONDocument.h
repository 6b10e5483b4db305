#pragma once

#include "Modules/JSONSerialize/JSONAllocator.h"

#include <rapidjson/document.h>

// The document model of the JSON transfers: UTF-8 nodes whose memory, like the parser's stack,
// comes from JSONAllocator. The nodes are carved from chunks the document takes from it and frees
// together, as a document's nodes live and die together: one engine allocation per node and
// string made a read cost half as much again as the parse and copy it does.
typedef rapidjson::MemoryPoolAllocator<JSONAllocator> JSONNodeAllocator;
typedef rapidjson::GenericDocument<rapidjson::UTF8<>, JSONNodeAllocator, JSONAllocator> JSONDocument;
typedef JSONDocument::ValueType JSONValue;
