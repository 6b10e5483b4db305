#pragma once

// The font library allocates through these hooks, installed in its memory record, so that its
// memory is counted under the font label. The record type is the library's own; only its
// pointer appears here, so this header does not need the library.
typedef struct FT_MemoryRec_* FT_Memory;

void* FTAlloc(FT_Memory memory, long size);
void FTFree(FT_Memory memory, void* block);
void* FTRealloc(FT_Memory memory, long oldSize, long newSize, void* block);
