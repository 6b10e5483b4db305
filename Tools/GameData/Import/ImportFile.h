#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/Object.h"

#include <string>
#include <vector>

// The whole of an asset file, for the readers that decode from memory. False with `error` naming
// the file when it cannot be opened or read.
bool ReadImportFile(const std::string& path, std::vector<unsigned char>& bytes, std::string& error);

// The file's extension in lower case, empty when it has none.
std::string ImportFileExtension(const std::string& path);

// The file's name without its folder and extension: the name of the object made from it.
std::string ImportObjectName(const std::string& path);

// A new engine object of the class with its instance id, made as the class itself rather than
// through the registry, so what a reader makes does not depend on what else is registered.
template<class T>
T* MakeImportedObject()
{
    T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(object);
    object->Reset();
    return object;
}
