#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <atomic>
#include <cstdint>

class BaseRenderer;
class Sprite;

// What a batch of sprites reads of each renderer, kept by the renderer as it changes. The records
// lie together in the order renderers were made, so a batch walks them in step with its entries
// instead of visiting each renderer's object, whose fields lie lines apart from its type.
struct SpriteBatchRecord
{
    // The render face of the renderer the record belongs to: a key that names another renderer's
    // record, or a freed one, is never read as the entry's own.
    const BaseRenderer* owner;
    PPtr<Sprite> sprite;
    bool flipX;
    bool flipY;
    ColorRGBAf color;
};

namespace SpriteBatchRecords
{
enum
{
    kPageShift = 10,
    kPageSize = 1 << kPageShift,
    // Pages never move once made, so a key stays valid while other threads take records.
    kMaxPages = 4096
};

extern std::atomic<SpriteBatchRecord*> s_Pages[kMaxPages];

// A record for the owner, its fields empty, or -1 when all are taken. Any thread may call it.
int32_t Acquire(const BaseRenderer* owner);
// Gives the key's record back; the last one given back frees the pages.
void Release(int32_t key);
// How many records are taken.
int32_t GetLiveCount();

// The record the key names when it belongs to the owner, else null.
inline SpriteBatchRecord* Find(int32_t key, const BaseRenderer* owner)
{
    if (key < 0 || key >= kMaxPages * kPageSize)
        return nullptr;
    SpriteBatchRecord* page = s_Pages[key >> kPageShift].load(std::memory_order_acquire);
    if (page == nullptr)
        return nullptr;
    SpriteBatchRecord& record = page[key & (kPageSize - 1)];
    return record.owner == owner ? &record : nullptr;
}
} // namespace SpriteBatchRecords
