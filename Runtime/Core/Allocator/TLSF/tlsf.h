#pragma once

// Two-level segregated-fit block allocator: constant-time allocation and free inside caller-supplied
// memory. The control structure sits at the start of the memory handed to tlsf_create, the first pool
// right behind it; further pools can be added and (once entirely free) removed again.
//
// Granularity and block header are one machine word (8 bytes on x86-64); blocks range from
// tlsf_block_size_min() to tlsf_block_size_max() (1 GiB) bytes.

#include <cstddef>
#include <cstring>

typedef void* tlsf_t;
typedef void* pool_t;

// Places the control structure and one free block spanning the rest of the memory. Memory must be
// aligned to tlsf_align_size(). Returns null (and says why on the console) when the size is out of range.
tlsf_t tlsf_create(void* memory, size_t bytes);
// The control structure lives in caller memory: nothing to release.
void tlsf_destroy(tlsf_t tlsf);
// The pool that tlsf_create placed behind the control structure.
pool_t tlsf_get_pool(tlsf_t tlsf);

pool_t tlsf_add_pool(tlsf_t tlsf, void* memory, size_t bytes);
// Only a pool with no block in use can be removed.
void tlsf_remove_pool(tlsf_t tlsf, pool_t pool);

void* tlsf_malloc(tlsf_t tlsf, size_t size);
// Alignment must be a power of two.
void* tlsf_memalign(tlsf_t tlsf, size_t alignment, size_t size);
void* tlsf_realloc(tlsf_t tlsf, void* pointer, size_t size);
// Grows or shrinks in place when the pointer already has the alignment and the block (with a free
// neighbour behind it) is large enough; otherwise moves the contents to a new aligned block. On
// failure returns null and leaves the old block untouched.
void* tlsf_realloc_align(tlsf_t tlsf, void* pointer, size_t alignment, size_t size);
void tlsf_free(tlsf_t tlsf, void* pointer);

// A block's header is the machine word in front of its payload: its size, with the block's flags in
// the two low bits, bit 0 set while the block is free. The heap reads it on every request and every
// free, so these two reads are inline rather than calls.
namespace TlsfBlockWord
{
constexpr size_t kFreeBit = 1;
constexpr size_t kFlagBits = 3;

inline size_t Read(const void* pointer)
{
    size_t word;
    memcpy(&word, static_cast<const char*>(pointer) - sizeof(size_t), sizeof(word));
    return word;
}
} // namespace TlsfBlockWord

// Usable bytes of an allocated block (at least the size requested).
inline size_t tlsf_block_size(void* pointer)
{
    return pointer ? TlsfBlockWord::Read(pointer) & ~TlsfBlockWord::kFlagBits : 0;
}

// Whether a block that this heap handed out has been freed since. Its header keeps the free mark
// when it merges with a free neighbour, so a second free of it is seen until the memory is reused.
inline bool tlsf_block_is_free(void* pointer)
{
    return pointer != nullptr && (TlsfBlockWord::Read(pointer) & TlsfBlockWord::kFreeBit) != 0;
}

size_t tlsf_align_size();
size_t tlsf_block_size_min();
size_t tlsf_block_size_max();
// Bytes of the control structure at the start of tlsf_create's memory.
size_t tlsf_overhead();
// Bytes a pool spends beyond its blocks (the sentinel at its end).
size_t tlsf_pool_overhead();
// Bytes each block spends on its header.
size_t tlsf_alloc_overhead();

typedef void (*tlsf_walker)(void* pointer, size_t size, int used, void* user);
// Visits every block of the pool in address order; a null walker visits without doing anything.
void tlsf_walk_pool(pool_t pool, tlsf_walker walker, void* user);
// Walks the pool that tlsf_create placed behind the control structure.
void tlsf_walk_heap(tlsf_t tlsf, tlsf_walker walker, void* user);

// Consistency checks; each returns the number of failures found (0 for a sound heap).
// The control structure: bitmaps against lists, every listed block free, coalesced and in its class.
int tlsf_check_heap(tlsf_t tlsf);
// The physical chain of one pool: flags of neighbours agree, no two free blocks touch, sizes valid.
int tlsf_check_pool(pool_t pool);
