#pragma once

// What one list draw counted: set-ups of per-object values skipped because nothing changed, and
// the draws and batches handed to renderers.
struct RenderLoopStats
{
    int drawCalls = 0;
    int batches = 0;
    int batchedObjects = 0;
    int shCacheHits = 0;
    int lightmapSTCacheHits = 0;
    int reflectionCacheHits = 0;
};
