#pragma once

// Shared by the fuzz targets, their replay program and the seed generator.
#include <cstddef>
#include <cstdint>

// Brings up, once per process, what the readers rely on: the memory manager, the common string
// table and the type converters of the safe reader. The console stays quiet (corrupt input logs on
// nearly every run) unless VELTO_FUZZ_VERBOSE is set in the environment.
void FuzzInitializeEngine();
// Registers the player's classes and initializes them in the player's order (the message
// numbers and the manager context's class ids first, then every class's own initializer and
// post-initializer, then the message dispatch), once.
void FuzzInitializeClasses();
// Adds, once, what loading stored objects needs: the file system with "mem:/" mounted and the
// player's classes. The asynchronous reads and the persistent manager are started per input,
// since the manager's clean-up stops the reads.
void FuzzInitializeLoading();
// For targets that load asset bundles: FuzzInitializeLoading, the background job queue (once),
// the asynchronous reads and a persistent manager for this input; FuzzEndBundleLoads integrates
// what is left and stops the manager and the bundle cache, so each input starts afresh.
void FuzzBeginBundleLoads();
void FuzzEndBundleLoads();

// Called by a target at the start of each input, after its once-only set-up: the first call marks
// the runtime instance-id counter and the number of live objects, each later one sets the counter
// back to the mark, so every input's objects get the ids they get when it runs alone (a stored
// reference names an object by its id) and a saved crash replays by itself. An input that left
// objects alive would be handed their ids again: that stops the run as a fault of the target.
void FuzzBeginInput();

class AudioManager;
// For the audio targets: FuzzInitializeLoading, a time manager and, once, an audio manager over
// the kit's offline output in its context slot; null when the kit did not start.
AudioManager* FuzzOfflineAudioManager();

// Takes control values off the front of an input; past its end every value reads as zero, so a
// target never needs to check how much is left.
class FuzzInput
{
public:
    FuzzInput(const uint8_t* data, size_t size)
        : m_Data(data)
        , m_Size(size)
        , m_Position(0)
    {
    }

    uint8_t TakeByte() { return m_Position < m_Size ? m_Data[m_Position++] : 0; }
    uint32_t TakeU32()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | TakeByte();
        return value;
    }
    // A 16-bit big-endian length, cut to what is left of the input.
    size_t TakeLength16()
    {
        const size_t high = TakeByte();
        const size_t low = TakeByte();
        const size_t length = (high << 8) | low;
        return length < RestSize() ? length : RestSize();
    }
    const uint8_t* Rest() const { return m_Data + m_Position; }
    size_t RestSize() const { return m_Size - m_Position; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position;
};

class Object;
class TypeTree;
// Reads an object's stored form from the bytes with the plain streamed reader (swapping byte order
// when asked) or with the safe reader against a type tree, with the reader's instruction flags.
void FuzzReadObjectStreamed(Object& object, const uint8_t* data, size_t size, bool swap);
void FuzzReadObjectSafe(Object& object, const TypeTree& tree, const uint8_t* data, size_t size, int flags = 0);
// A component's own stored fields, without its link to a game object, through the safe reader
// against the class's own type tree; then its consistency check.
void FuzzReadComponentFields(Object& object, const uint8_t* data, size_t size);
// The readers an object target picks by its control byte: the streamed reader in either byte order,
// or the safe reader over the object's own type tree.
enum FuzzObjectForm
{
    kFuzzFormStreamed,
    kFuzzFormStreamedSwapped,
    kFuzzFormSafe,
    kFuzzFormCount
};
void FuzzReadObjectInForm(Object& object, int form, const uint8_t* data, size_t size);
// A component's own stored fields (as FuzzReadComponentFields) with the reader the form picks.
void FuzzReadComponentFieldsInForm(Object& object, int form, const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
