#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// A run of consecutive basic fields of a record, stored back to back as the record holds them.
// Every transfer walks the fields one by one, by name, as it would without the run; a reader that
// can take bytes straight from its block in the record's own byte order (the native streamed
// read) takes the whole run with one bounds check and one copy instead, when the fields lie back to
// back in memory (no padding between them) and the run lies whole in its current block. A run
// that crosses a block or the end of the data goes field by field, so it reads exactly what the
// fields read one by one (zeros past the end, with the reader's corrupt-file message).

template<typename T>
struct RunField
{
    static_assert(std::is_arithmetic<T>::value, "a run holds basic values only");
    T& value;
    const char* name;
};

template<typename T>
RunField<T> MakeRunField(T& value, const char* name)
{
    return RunField<T> { value, name };
}

// A field of a run under its member's name.
#define VELTO_RUN_FIELD(member) MakeRunField(member, #member)

namespace field_run_detail
{
template<typename TransferFunction>
constexpr auto ReadsRunsAtOnce(int) -> decltype(TransferFunction::ReadsFieldRunsAtOnce())
{
    return TransferFunction::ReadsFieldRunsAtOnce();
}
template<typename TransferFunction>
constexpr bool ReadsRunsAtOnce(long)
{
    return false;
}

template<typename T>
const char* AddressOf(const RunField<T>& field)
{
    return reinterpret_cast<const char*>(&field.value);
}

// Whether each field starts where the one before it ends. For members of one record the
// addresses differ by constants, so an optimising build settles this while compiling.
template<typename First>
bool BackToBack(const RunField<First>&)
{
    return true;
}
template<typename First, typename Second, typename... Rest>
bool BackToBack(const RunField<First>& first, const RunField<Second>& second, const RunField<Rest>&... rest)
{
    return AddressOf(first) + sizeof(First) == AddressOf(second) && BackToBack(second, rest...);
}

template<typename T>
void AsReadOneByOne(RunField<T>& field)
{
    if constexpr (std::is_same<T, bool>::value)
    {
        // Any non-zero byte is true, as the one-by-one read of a bool has it.
        uint8_t byte;
        memcpy(&byte, &field.value, 1);
        field.value = byte != 0;
    }
}

template<typename T, typename... Rest>
void* FirstAddress(RunField<T>& first, RunField<Rest>&...)
{
    return &first.value;
}
} // namespace field_run_detail

template<typename TransferFunction, typename... Fields>
__attribute__((always_inline)) inline void TransferFieldRun(TransferFunction& transfer, RunField<Fields>... fields)
{
    if constexpr (field_run_detail::ReadsRunsAtOnce<TransferFunction>(0))
    {
        constexpr size_t kBytes = (sizeof(Fields) + ...);
        if (field_run_detail::BackToBack(fields...)
            && transfer.ReadFieldRunInBlock(field_run_detail::FirstAddress(fields...), kBytes))
        {
            (field_run_detail::AsReadOneByOne(fields), ...);
            return;
        }
    }
    (transfer.Transfer(fields.value, fields.name), ...);
}
