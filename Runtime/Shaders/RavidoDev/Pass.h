#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/RavidoDev/ShaderState.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <cstdint>
#include <map>

class ChannelAssigns;
class Shader;
class ShaderPropertySheet;
struct ShaderPassContext;

namespace RavidoDev
{
// When the render loop uses a pass, by the pass's light mode value.
enum PassLightMode
{
    kPassAlways = 0,
    kPassVertex = 1,
    kPassVertexLM = 2,
    kPassVertexLMRGBM = 3,
    kPassForwardBase = 4,
    kPassForwardAdd = 5,
    kPassPrepassBase = 6,
    kPassPrepassFinal = 7,
    kPassShadowCaster = 8,
    kPassShadowCollector = 9,
    kPassDeferred = 10,
    kPassMeta = 11,
    kPassLightModeCount = 12
};
extern const char* const kPassLightModeTypeNames[kPassLightModeCount];

// The property unnamed grab passes publish their texture under.
extern const char* const kSLPropGrabTexture;

// Options a pass may require of the render loop.
enum
{
    kPassRequiresSoftVegetation = 1
};

// One way of drawing geometry: a render state with up to six programs, tags and a light mode; or
// a grab of the screen into a texture; or a stand-in for another shader's pass, replaced when the
// shader is built. Shared by subshaders through a reference count on the main thread.
class Pass
{
public:
    enum PassType
    {
        kPassNormal = 0,
        kPassUse = 1,
        kPassGrab = 2
    };
    typedef std::map<int, int> TagMap;

    explicit Pass(PassType type);
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void Retain() { ++m_RefCount; }
    // Destroys the pass with the last reference.
    void Release();
    int GetRefCount() const { return m_RefCount; }

    // The light mode and required options from the tags; a light mode it does not know is logged
    // and taken as ALWAYS.
    void SetupPassOptions();
    bool IsPassSupported() const;
    // Sets the device up for a draw with this pass; the vertex sub-program's channel assignment,
    // or null.
    const ChannelAssigns* ApplyPass(unsigned stateKey, const ShaderPropertySheet* local, ShaderPassContext& context,
        const Shader* shader, int subShaderIndex);
    // Identifies the uniform values a draw with this pass and keywords would send (within one run).
    uint32_t ComputePassValuesHash(const ShaderKeywordSet& keywords, const ShaderPropertySheet* local,
        const ShaderPropertySheet* global, const Shader* shader) const;
    // Forgets the grab textures without releasing them, for when every object went.
    static void DidClearAllTempRenderTextures();

    ShaderState& GetState() { return m_State; }
    const ShaderState& GetState() const { return m_State; }
    PassType GetPassType() const { return m_Type; }
    const VeltoStr& GetName() const { return m_Name; }
    void SetName(const VeltoStr& name) { m_Name = name; }
    TagMap& GetTags() { return m_Tags; }
    const TagMap& GetTags() const { return m_Tags; }
    // The value id of a tag, or -1.
    int GetTag(int tagID) const;
    int GetLightMode() const { return m_State.m_LightMode; }
    int GetRequiredRenderOptions() const { return m_RequiredRenderOptions; }
    FastPropertyName GetGrabTextureName() const { return m_GrabTextureName; }
    void SetGrabTextureName(FastPropertyName name) { m_GrabTextureName = name; }
    // The material properties the pass's values depend on; its programs record theirs as they
    // compile, so the set lives as long as the pass.
    PropertyNamesSet& GetPropertyNames() { return m_PropertyNames; }
    const PropertyNamesSet& GetPropertyNames() const { return m_PropertyNames; }

    // Owners call Release instead.
    ~Pass() = default;

private:
    void ApplyGrabPass(ShaderPassContext& context);

    ShaderState m_State;
    VeltoStr m_Name;
    PassType m_Type;
    int32_t m_RefCount;
    int32_t m_RequiredRenderOptions;
    TagMap m_Tags;
    FastPropertyName m_GrabTextureName;
    PropertyNamesSet m_PropertyNames;
};

// Returns this frame's grab textures to the temporary pool; the render loop calls it after each
// camera.
void ClearGrabPassFrameState();

namespace combiner
{
// Unpacks a fixed-function texture combiner descriptor: operation, three sources and operands,
// and the scale.
void DecodeTextureCombinerDescriptor(uint32_t descriptor, int& operation, int sources[3], int operands[3], int& scale);
} // namespace combiner
} // namespace RavidoDev
