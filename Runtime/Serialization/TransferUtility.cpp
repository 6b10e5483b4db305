#include "Runtime/Serialization/TransferUtility.h"

void WriteString(const VeltoStr& text, dynamic_array<uint8_t>& bytes)
{
    const uint8_t* first = reinterpret_cast<const uint8_t*>(text.c_str());
    bytes.insert(bytes.end(), first, first + text.size() + 1);
}
