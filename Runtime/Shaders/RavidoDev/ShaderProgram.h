#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <atomic>
#include <cstdint>
#include <sparsehash/dense_hash_map>
#include <string>

class GpuProgram;
class GpuProgramParameters;
class Shader;
struct PropertyNamesSet;

namespace RavidoDev
{
class Pass;

// What selecting a variant answers besides the sub-program.
enum ShaderSnippetResult
{
    kShaderSnippetOk = 0,
    kShaderSnippetNotSupported = 2
};

// One compiled variant of a program stage. The GPU program is made on first use; the code is
// dropped once it exists.
class SubProgram
{
public:
    SubProgram(ShaderGpuProgramType type, const dynamic_array<uint8_t>& code, PropertyNamesSet* names);
    SubProgram(ShaderGpuProgramType type, dynamic_array<uint8_t>&& code, PropertyNamesSet* names);
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    void EnsureCompiled();
    void DestroyGpuProgram();

    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    GpuProgramParameters& GetParams() { return *m_Params; }
    const GpuProgramParameters& GetParams() const { return *m_Params; }
    ChannelAssigns& GetChannels() { return m_Channels; }
    const ChannelAssigns& GetChannels() const { return m_Channels; }
    const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
    void SetKeywords(const ShaderKeywordSet& keywords) { m_Keywords = keywords; }
    ShaderGpuProgramType GetProgramType() const { return m_ProgramType; }
    size_t GetCodeSize() const { return m_Code.size(); }

private:
    GpuProgramParameters* m_Params;
    ChannelAssigns m_Channels;
    GpuProgram* m_GpuProgram;
    ShaderKeywordSet m_Keywords;
    ShaderGpuProgramType m_ProgramType;
    dynamic_array<uint8_t, 1> m_Code;
    std::string m_ShaderName;
    PropertyNamesSet* m_Names;
};

struct ShaderKeywordSetHash
{
    size_t operator()(const ShaderKeywordSet& set) const;
};

// The variants of one stage of a pass, chosen per wanted keyword set with a cache; shared by
// reference count with passes copied by subshaders.
class Program
{
public:
    Program(int expectedCount, ShaderType stage);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Destroys the program with the last reference.
    void Release();

    void AddSubProgram(SubProgram* subProgram);
    // The variant for wanted, from the cache or scored. used receives its keywords (wanted when
    // none); with result kShaderSnippetNotSupported the answer must not be used.
    SubProgram* GetMatchingSubProgram(const Shader* shader, const Pass* pass, const ShaderKeywordSet& wanted,
        ShaderKeywordSet& used, ShaderSnippetResult& result);
    SubProgram* FindBestMatchingSubProgram(const ShaderKeywordSet& wanted) const;
    void MarkVariantAsUnsupported(const ShaderKeywordSet& keywords);
    void RemoveVariants(const dynamic_array<ShaderKeywordSet>& variants);
    bool IsSupported(const Shader* shader = nullptr) const;
    void ComputeSupportsShadows();

    int GetSubProgramCount() const { return int(m_SubPrograms.size()); }
    SubProgram* GetSubProgram(int index) const { return m_SubPrograms[index]; }
    const dynamic_array<ShaderKeywordSet>& GetUnsupportedVariants() const { return m_UnsupportedVariants; }
    bool HasShadowVariants() const { return m_HasShadowVariants; }
    ShaderType GetStage() const { return m_Stage; }
    int GetGpuProgramID() const { return m_GpuProgramID; }
    void SetGpuProgramID(int id) { m_GpuProgramID = id; }
    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    // Owners call Release instead.
    ~Program();

private:
    void ClearCache();
    bool FindCached(const ShaderKeywordSet& wanted, SubProgram*& found) const;
    void StoreCached(const ShaderKeywordSet& wanted, SubProgram* subProgram);
    void DestroySubProgramAt(size_t index);

    typedef google::dense_hash_map<ShaderKeywordSet, SubProgram*, ShaderKeywordSetHash> VariantCache;

    dynamic_array<SubProgram*> m_SubPrograms;
    dynamic_array<ShaderKeywordSet> m_KeywordSets;
    VariantCache m_Cache;
    // The one keyword set the map reserves as its empty marker (keywords 0 to 63 on, the rest
    // off) is a real draw's set too; its answer is kept here instead.
    bool m_HasMarkerEntry;
    SubProgram* m_MarkerEntry;
    int m_GpuProgramID;
    ShaderType m_Stage;
    dynamic_array<ShaderKeywordSet> m_UnsupportedVariants;
    bool m_HasReceivedSubPrograms;
    bool m_HasShadowVariants;
    std::atomic<int> m_RefCount;
};

// The device program and layout of a sub-program, for the threaded device's client; both null
// when it has no device program.
void ResolveSubProgramForDevice(SubProgram* subProgram, GpuProgram*& program, const GpuProgramParameters*& params);

// The keyword set the variant cache reserves: keywords 0 to 63 on, 64 to 127 off.
ShaderKeywordSet GetVariantCacheEmptyMarker();
// Shared keywords count 1 each; each keyword the variant needs that the draw lacks costs 16.
int ComputeKeywordMatch(const ShaderKeywordSet& wanted, const ShaderKeywordSet& candidate);
// The index of the best candidate (earlier wins ties), skipping excluded sets; -1 when none.
int FindBestMatchingShaderKeywordSet(const ShaderKeywordSet& wanted, const dynamic_array<ShaderKeywordSet>& candidates,
    const dynamic_array<ShaderKeywordSet>* excluded);

class ShaderState;
// What a pass without any usable variant falls back on, provided by the shader asset layer: the
// first pass state of the error shader (null when the error shader is not loaded) and where the
// shader is reported for repair at the end of the frame.
struct ShaderErrorFallback
{
    const ShaderState* (*errorShaderState)();
    void (*markStateNotSupported)(const Shader* shader);
    void (*markHasErrors)(const Shader* shader);
};
// Null uninstalls: the fallback then sets no programs and reports nowhere.
void SetShaderErrorFallback(const ShaderErrorFallback* fallback);
const ShaderErrorFallback* GetShaderErrorFallback();
} // namespace RavidoDev
