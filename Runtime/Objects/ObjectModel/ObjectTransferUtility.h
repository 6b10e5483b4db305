#pragma once

#include "Runtime/Serialization/TransferUtility.h"

class Object;
class TypeTree;

// Whole objects serialized in memory, through the class's own transfer function.

// Replaces bytes with the object's serialized state (native byte order). False, with "Error while
// writing serialized data.", when the writer could not complete.
bool WriteObjectToVector(Object& object, dynamic_array<uint8_t>* bytes, TransferInstructionFlags flags = 0);
// Reads the object's fields from bytes. False, with "Error while reading serialized data.", when
// the transfer wanted more bytes than there are (the object keeps what was read).
bool ReadObjectFromVector(Object* object, const dynamic_array<uint8_t>& bytes, TransferInstructionFlags flags = 0);
// What a caller runs once the object read from a vector is complete: consistency check, then awake.
void CompletedReadObjectFromVector(Object& object);

// Copies the source's serialized state into the destination, keeping the destination's links to
// its game object and components; the destination is then awakened as created from code.
// Objects of different classes (or of incompatible per-object layouts) are refused with
// "Source and Destination Types do not match" and the destination is left unchanged.
bool CopySerialized(Object& source, Object& destination);

// The object's type tree: its class's transfer function run through a ProxyTransfer, the root
// named "Base" with the class name as its type.
void GenerateTypeTree(Object& object, TypeTree* tree, TransferInstructionFlags flags = 0);
