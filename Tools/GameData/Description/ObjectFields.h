#pragma once

#include <rapidjson/document.h>

#include <functional>
#include <string>

class Object;
class TypeTree;

// Turns a reference as a description gives it into the instance id of the object it names (0 for
// none). expectedType is the reference's type in the type tree ("PPtr<Mesh>"); pointer is where
// the reference sits in the description. False, with the error naming the place, for a reference
// that names nothing or an object of another class.
typedef std::function<bool(const rapidjson::Value& reference, const char* expectedType, const std::string& pointer,
    int& instanceID, std::string& error)>
    ReferenceResolver;

// Fills an engine object's fields by name from a JSON object: each member names a field of the
// class's type tree and holds a value of that field's kind (numbers, booleans, strings, objects
// for structures, arrays for arrays, objects keyed by text for maps, references for object
// references). Fields the JSON leaves out keep their values, as do members left out of a
// structure; an element of an array gets zero for what it leaves out. The values are laid out as
// the type tree of just those fields describes them and read through the engine's reader that
// finds fields by name, so every class reads them with its own transfer function.
// False, with the error naming the JSON pointer (below pointer) and what is wrong, for a name the
// class's type tree lacks, a value of another JSON kind or out of the field's range, or a
// reference the resolver refuses; the object is then unchanged.
bool FillObjectFields(Object& object, const rapidjson::Value& fields, const std::string& pointer,
    const ReferenceResolver& resolver, std::string& error);

// The JSON pointer of a member below a pointer ("/a" + "b~c/d" gives "/a/b~0c~1d").
std::string AppendPointer(const std::string& pointer, const std::string& token);
std::string AppendPointer(const std::string& pointer, size_t index);
