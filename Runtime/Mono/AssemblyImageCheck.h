#pragma once

#include <cstddef>
#include <string>

// Checks the bytes of a managed assembly before the runtime opens them. The runtime trusts what
// an image's headers, tables and signatures say and aborts the whole process on the first index
// that leads outside them, so a game whose assembly has a few changed bytes would end in a signal
// instead of an error. The check reads, bounded: the PE headers and sections, the CLI header,
// the metadata root and its streams, every row of every table (heap indices, table indices and
// coded indices in range, member lists in order, one module), the signatures the tables name,
// the members' flags against the rows they own, that every chain of types (nesting, base classes,
// interfaces, constraints) ends, and the headers of the method bodies.
//
// Empty when the image holds; otherwise what is wrong with it, in words for an error message.
std::string CheckAssemblyImage(const void* data, size_t size);
