#pragma once

#include <cstddef>
#include <cstdint>

// SpookyHash V2: a 128-bit non-cryptographic hash, one-shot or streamed. Streaming the same bytes
// in any pieces gives the same result as one Hash128 call with the same seeds.
class SpookyHash
{
public:
    // On entry hash1 and hash2 are the seeds, on return the 128-bit hash.
    static void Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);
    // The path for messages shorter than kBufferSize bytes.
    static void Short(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);

    void Init(uint64_t seed1, uint64_t seed2);
    void Update(const void* message, size_t length);
    void Final(uint64_t* hash1, uint64_t* hash2);

    enum
    {
        kStateWords = 12,
        kBlockSize = kStateWords * 8,
        kBufferSize = 2 * kBlockSize
    };
    static constexpr uint64_t kConstant = 0xDEADBEEFDEADBEEFull;

    // The mixing steps; data points at kStateWords aligned words.
    static void Mix(const uint64_t* data, uint64_t* state);
    static void EndPartial(uint64_t* state);
    static void End(const uint64_t* data, uint64_t* state);
    static void ShortMix(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3);
    static void ShortEnd(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3);

private:
    uint64_t m_Data[2 * kStateWords]; // unhashed bytes, fewer than kBufferSize
    uint64_t m_State[kStateWords];
    size_t m_Length; // total bytes so far; full width so inputs past 4 GiB keep the long path
    uint8_t m_Remainder; // bytes pending in m_Data
};
