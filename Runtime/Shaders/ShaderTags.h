#pragma once

#include <string>

// Tag keys and values of shaders, subshaders and passes as small integers from one word registry
// that ignores letter case and keeps each word's first spelling. The first twelve words are
// registered at start-up in this order, so their ids are fixed.
namespace shadertag
{
enum BuiltinTag
{
    kLightMode = 0,
    kShadowCaster = 1,
    kShadowCollector = 2,
    kVertex = 3,
    kVertexLM = 4,
    kVertexLMRGBM = 5,
    kTrue = 6,
    kQueue = 7,
    kRequireOptions = 8,
    kForceNoShadowCasting = 9,
    kIgnoreProjector = 10,
    kShadowSupport = 11,
    kBuiltinTagCount = 12
};

void Initialize();
void Cleanup();
// The id of a word in any letter case, registering it when new. The loading thread registers the
// words of material tag overrides while the main thread parses shaders: calls lock the registry.
int GetShaderTagID(const std::string& word);
// The first spelling registered under id, or "<unknown tag>".
std::string GetShaderTagName(int id);
} // namespace shadertag
