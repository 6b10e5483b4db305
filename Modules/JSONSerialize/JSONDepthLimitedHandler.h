#pragma once

#include "Modules/JSONSerialize/JSONNumberText.h"

#include <rapidjson/rapidjson.h>

#include <cstdint>

// Hands every parse event to a document and refuses to open more than maxDepth levels: the
// library then reports "Terminate parsing due to Handler error.", and no node deeper than that
// is ever built (freeing or writing one recurses per level). The refusal comes before the parser
// descends into the level, so a recursive parse holds at most maxDepth levels of its frames on the
// machine stack, whatever the nesting of the outside text.
template<class Document>
struct JSONDepthLimitedHandler
{
    typedef char Ch;
    Document& document;
    int depth;
    int maxDepth;

    bool Null() { return document.Null(); }
    bool Bool(bool b) { return document.Bool(b); }
    bool Int(int i) { return document.Int(i); }
    bool Uint(unsigned i) { return document.Uint(i); }
    bool Int64(int64_t i) { return document.Int64(i); }
    bool Uint64(uint64_t i) { return document.Uint64(i); }
    bool Double(double d) { return document.Double(d); }
    // Numbers come as their text (the parse's numbers-as-strings flag) and are read here.
    bool RawNumber(const Ch* s, rapidjson::SizeType n, bool) { return HandleJSONNumberText(*this, s, n); }
    bool String(const Ch* s, rapidjson::SizeType n, bool copy) { return document.String(s, n, copy); }
    bool Key(const Ch* s, rapidjson::SizeType n, bool copy) { return document.Key(s, n, copy); }
    bool StartObject() { return ++depth <= maxDepth && document.StartObject(); }
    bool EndObject(rapidjson::SizeType members)
    {
        --depth;
        return document.EndObject(members);
    }
    bool StartArray() { return ++depth <= maxDepth && document.StartArray(); }
    bool EndArray(rapidjson::SizeType elements)
    {
        --depth;
        return document.EndArray(elements);
    }
};
