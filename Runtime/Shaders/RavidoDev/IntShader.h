#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class Shader;
class ShaderErrors;
class ShaderPropertySheet;

namespace RavidoDev
{
class IntShader;
class Pass;
struct ParserShader;

// Rendering paths a subshader may serve, as bits of its path mask.
enum RenderPathBit
{
    kRenderPathVertexLit = 0,
    kRenderPathVertexLitLightmapped = 1,
    kRenderPathForward = 2,
    kRenderPathDeferredLighting = 3,
    kRenderPathDeferredShading = 4,
    kRenderPathCount = 5
};

// One alternative way of drawing a shader: passes in order, tags and a LOD, with what the render
// loop needs to know derived from them after loading.
class SubShader
{
public:
    typedef std::map<int, int> TagMap;

    SubShader();
    // Shares the passes (one more reference each) and copies tags, LOD and the shadow facts that
    // the next PostLoad does not derive.
    SubShader(const SubShader& other);
    SubShader& operator=(const SubShader&) = delete;
    ~SubShader();
    static SubShader* CreateFromSubShader(const SubShader& other);

    void PostLoad();
    // Removes passes the device cannot run, and every pass of a path that lost one; false when
    // the whole subshader cannot be used.
    bool IsSubShaderSupported();
    // Appends every pass named exactly name, with a reference each.
    void FindNamedPasses(const VeltoStr& name, dynamic_array<Pass*>& out) const;

    // Takes over the caller's reference.
    void AddPass(Pass* pass);
    int GetPassCount() const { return m_PassCount; }
    Pass* GetPass(int index) const { return m_Passes[index]; }
    TagMap& GetTags() { return m_Tags; }
    const TagMap& GetTags() const { return m_Tags; }
    int GetLOD() const { return m_LOD; }
    void SetLOD(int lod) { m_LOD = lod; }
    int GetPathMask() const { return m_PathMask; }
    bool HasForwardAddPass() const { return m_HasForwardAddPass; }
    bool SupportsFullForwardShadows() const { return m_SupportsFullForwardShadows; }
    bool HasLitPass() const { return m_HasLitPass; }
    bool CastsShadows() const { return m_CastsShadows; }
    int GetShadowCasterPassIndex() const { return m_ShadowCasterPassIndex; }
    int GetRenderQueue() const { return m_RenderQueue; }

private:
    void FindShadowCasterPass();
    void RemovePassAt(int index);

    dynamic_array<Pass*> m_Passes;
    int32_t m_PassCount;
    TagMap m_Tags;
    int32_t m_LOD;
    int32_t m_PathMask;
    bool m_HasForwardAddPass;
    bool m_SupportsFullForwardShadows;
    bool m_HasLitPass;
    bool m_CastsShadows;
    int32_t m_ShadowCasterPassIndex;
    int32_t m_RenderQueue;
};

// How shaders find each other by declared name while linking (fallbacks, used passes,
// dependencies): true when a shader of that name exists, with its runtime shader (null when it
// has none). The shader asset layer installs it; without it nothing is found.
typedef bool (*RavidoDevShaderFinder)(
    const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool isBaked, IntShader*& runtime);
void SetRavidoDevShaderFinder(RavidoDevShaderFinder finder);
bool FindRavidoDevShaderRuntime(
    const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool isBaked, IntShader*& runtime);

// The runtime model of a shader: subshaders from best to simplest, the active one chosen by LOD,
// and for each rendering path the subshader that serves it.
class IntShader
{
public:
    enum DisableBatchingMode
    {
        kDisableBatchingNo = 0,
        kDisableBatchingAlways = 1,
        kDisableBatchingWhenLODFading = 2
    };

    IntShader();
    IntShader(const IntShader&) = delete;
    IntShader& operator=(const IntShader&) = delete;
    ~IntShader();

    void PostLoad();
    void SetMaximumShaderLOD(int lod);
    int GetMaximumShaderLOD() const { return m_MaximumLOD; }
    // From the active subshader only, or from the first subshader carrying the tag; -1 when none.
    int GetTag(int tagID, bool currentSubShaderOnly) const;
    int GetRenderQueue(int subShaderIndex) const;
    int GetRenderQueue() const { return m_RenderQueue; }
    const std::string* GetDependency(const std::string& name) const;
    ShaderPropertySheet* CreatePropertySheet(MemLabelIdentifier label) const;
    void CreateStateBlocksForKey(unsigned key, const ShaderPropertySheet* local, const ShaderPropertySheet* global);

    void RemoveUnsupportedSubShaders();
    void LinkShader(std::vector<PPtr<Shader>>& dependencies, bool isBaked, ShaderErrors& errors);
    void ResolveFallback(const ParserShader& parsed, Shader* shader, std::vector<PPtr<Shader>>& dependencies,
        bool isBaked, ShaderErrors& errors);

    // Takes ownership.
    void AddSubShader(SubShader* subShader) { m_SubShaders.push_back(subShader); }
    int GetSubShaderCount() const { return int(m_SubShaders.size()); }
    SubShader& GetSubShader(int index) const { return *m_SubShaders[index]; }
    SubShader& GetActiveSubShader() const { return *m_SubShaders[m_ActiveSubShader]; }
    int GetActiveSubShaderIndex() const { return m_ActiveSubShader; }
    int GetSubShaderIndexForPath(int path) const { return m_PathSubShader[path]; }
    bool GetIgnoreProjector() const { return m_IgnoreProjector; }
    int GetDisableBatchingMode() const { return m_DisableBatching; }
    bool HasLitPass() const { return m_HasLitPass; }
    const dynamic_array<int>& GetPropsAffectingStateBlocks() const { return m_PropsAffectingStateBlocks; }
    // The shader holds one reference to the sheet.
    void SetDefaultProperties(ShaderPropertySheet* sheet);
    const ShaderPropertySheet* GetDefaultProperties() const { return m_DefaultProperties; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetFallbackName() const { return m_FallbackName; }
    void SetFallbackName(const std::string& name) { m_FallbackName = name; }
    std::vector<std::pair<std::string, std::string>>& GetDependencies() { return m_Dependencies; }

private:
    std::vector<SubShader*> m_SubShaders;
    int32_t m_PathSubShader[kRenderPathCount];
    int32_t m_ActiveSubShader;
    int32_t m_RenderQueue;
    int32_t m_MaximumLOD;
    bool m_IgnoreProjector;
    int32_t m_DisableBatching;
    bool m_HasLitPass;
    dynamic_array<int> m_PropsAffectingStateBlocks;
    ShaderPropertySheet* m_DefaultProperties;
    std::string m_Name;
    std::string m_FallbackName;
    std::vector<std::pair<std::string, std::string>> m_Dependencies;
};
} // namespace RavidoDev
