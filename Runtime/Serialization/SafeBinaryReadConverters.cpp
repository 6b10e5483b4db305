// The standard converters between basic types that SafeBinaryRead applies when a stored field's
// type differs from the one the running class asks for.
#include "Runtime/Serialization/SafeBinaryRead.h"

namespace
{
template<typename Stored, typename Requested>
bool Convert(void* data, SafeBinaryRead& transfer)
{
    Stored value;
    transfer.TransferBasicData(value);
    if constexpr (std::is_same<Requested, bool>::value)
        *static_cast<bool*>(data) = value != 0;
    else
        *static_cast<Requested*>(data) = static_cast<Requested>(value);
    return true;
}

template<typename Stored>
void RegisterIntegerRow(const char* storedName)
{
    using namespace CommonString;
    SafeBinaryRead::RegisterConverter(storedName, gLiteral_UInt64, Convert<Stored, unsigned long long>);
    SafeBinaryRead::RegisterConverter(storedName, gLiteral_SInt64, Convert<Stored, long long>);
    SafeBinaryRead::RegisterConverter(storedName, gLiteral_int, Convert<Stored, int>);
    SafeBinaryRead::RegisterConverter(storedName, gLiteral_unsigned_int, Convert<Stored, unsigned int>);
    SafeBinaryRead::RegisterConverter(storedName, gLiteral_UInt16, Convert<Stored, unsigned short>);
    SafeBinaryRead::RegisterConverter(storedName, gLiteral_SInt16, Convert<Stored, short>);
    SafeBinaryRead::RegisterConverter(storedName, gLiteral_UInt8, Convert<Stored, unsigned char>);
    SafeBinaryRead::RegisterConverter(storedName, gLiteral_SInt8, Convert<Stored, signed char>);
    SafeBinaryRead::RegisterConverter(storedName, gLiteral_bool, Convert<Stored, bool>);
}
} // namespace

void InitializeStdConverters()
{
    using namespace CommonString;
    SafeBinaryRead::RegisterConverter(gLiteral_float, gLiteral_double, Convert<float, double>);
    SafeBinaryRead::RegisterConverter(gLiteral_double, gLiteral_float, Convert<double, float>);
    SafeBinaryRead::RegisterConverter(gLiteral_int, gLiteral_float, Convert<int, float>);
    RegisterIntegerRow<unsigned long long>(gLiteral_UInt64);
    RegisterIntegerRow<int>(gLiteral_int);
    RegisterIntegerRow<unsigned int>(gLiteral_unsigned_int);
    RegisterIntegerRow<unsigned short>(gLiteral_UInt16);
    RegisterIntegerRow<short>(gLiteral_SInt16);
    RegisterIntegerRow<unsigned char>(gLiteral_UInt8);
    RegisterIntegerRow<signed char>(gLiteral_SInt8);
    RegisterIntegerRow<bool>(gLiteral_bool);
}

void CleanupStdConverters()
{
    SafeBinaryRead::CleanupConverterTable();
}
