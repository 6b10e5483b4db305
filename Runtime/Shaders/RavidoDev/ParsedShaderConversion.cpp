#include "Runtime/Shaders/RavidoDev/ParsedShaderConversion.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/RavidoDev/GpuProgramData.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/RavidoDev/ParserShader.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/RavidoDev/PreParseShader.h"
#include "Runtime/Shaders/RavidoDev/ShaderProgram.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <string>
#include <utility>

namespace RavidoDev
{
namespace
{
const ShaderAssetAccess* s_ShaderAssetAccess = nullptr;
// Variants that need native shadow maps carry this built-in keyword.
const int kShadowsNativeKeyword = 11;
const int kRendererWithoutChannelBindings = 15;

FloatVal FloatValFromParsed(const ParserFloatValue& parsed)
{
    FloatVal value(parsed.ref == -1 ? parsed.val : 0.0f);
    value.ref.index = parsed.ref;
    return value;
}

void StencilOpFromParsed(ShaderStencilStateDesc::OpDesc& op, const ParserShaderState::StencilOps& parsed)
{
    op.comp = FloatValFromParsed(parsed.comp);
    op.pass = FloatValFromParsed(parsed.pass);
    op.fail = FloatValFromParsed(parsed.fail);
    op.zFail = FloatValFromParsed(parsed.zFail);
}

int FindParsedTag(const ParserTagMap& tags, int tagID)
{
    ParserTagMap::const_iterator it = tags.find(tagID);
    return it != tags.end() ? it->second : -1;
}

int GetRendererKind()
{
    return IsGfxDevice() ? int(GetGfxDevice().GetRenderer()) : -1;
}

// A shader name, a slash, a pass name: the passes of that name in the named shader's first
// subshader, each with a reference.
void ResolveUsePass(const std::string& text, std::vector<PPtr<Shader>>& dependencies, bool shaderIsBaked,
    ShaderErrors& errors, dynamic_array<Pass*>& found)
{
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos || slash == 0)
    {
        errors.AddShaderError("UsePass: unable to separate shader/passname part in '" + text + "'", -1, false);
        return;
    }
    IntShader* runtime = nullptr;
    if (!FindRavidoDevShaderRuntime(text.substr(0, slash), dependencies, shaderIsBaked, runtime) || runtime == nullptr
        || runtime->GetSubShaderCount() == 0)
        return;
    runtime->GetSubShader(0).FindNamedPasses(VeltoStr(text.substr(slash + 1).c_str()), found);
}
} // namespace

void SetShaderAssetAccess(const ShaderAssetAccess* access)
{
    s_ShaderAssetAccess = access;
}

const ShaderAssetAccess* GetShaderAssetAccess()
{
    return s_ShaderAssetAccess;
}

const char* GetShaderNameForMessages(const Shader* shader)
{
    if (shader == nullptr || s_ShaderAssetAccess == nullptr || s_ShaderAssetAccess->getName == nullptr)
        return "<unknown shader>";
    return s_ShaderAssetAccess->getName(shader);
}

void ChannelAssignsFromParsedChannels(const ParserBindChannels& parsed, ChannelAssigns& channels)
{
    for (int component = 0; component < kVertexCompCount; ++component)
    {
        if ((parsed.componentMask & (1u << component)) != 0 && parsed.components[component] != kShaderChannelNone)
            channels.Bind(parsed.components[component], VertexComponent(component));
    }
}

IntShader* CreateFromParsedShader(const ParserShader& parsed, std::vector<PPtr<Shader>>& dependencies,
    bool shaderIsBaked, ShaderErrors& errors, Shader* shader)
{
    if (!shaderIsBaked)
        dependencies.clear();
    IntShader* runtime = VELTO_NEW_ALIGNED(IntShader, kMemShader, 16)();
    runtime->SetName(parsed.name);
    if (!parsed.fallbackName.empty() && parsed.fallbackName == parsed.name)
        errors.AddShaderError("can't fallback to the same shader name '" + parsed.name + "'", 0, true);
    else
        runtime->SetFallbackName(parsed.fallbackName);
    runtime->GetDependencies() = parsed.dependencies;

    ShaderPropertySheet* defaults = VELTO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    for (const ParserProperty& property : parsed.properties.properties)
    {
        const FastPropertyName name(property.name.c_str());
        const bool sRGB = property.type == ParserProperty::kColor || (property.flags & ParserProperty::kGamma) != 0;
        switch (property.type)
        {
        case ParserProperty::kFloat:
        case ParserProperty::kRange:
            defaults->SetFloat(name, property.defaultValue[0], sRGB);
            break;
        case ParserProperty::kTexture:
            defaults->AddTextureFromInfo(
                name, property.textureDefault.dimension, FastPropertyName(property.textureDefault.defaultName.c_str()));
            break;
        case ParserProperty::kColor:
        case ParserProperty::kVector:
            defaults->SetVector(name,
                Vector4f(property.defaultValue[0], property.defaultValue[1], property.defaultValue[2],
                    property.defaultValue[3]),
                sRGB);
            break;
        default:
            break;
        }
    }
    runtime->SetDefaultProperties(defaults);

    for (const ParserSubShader* parsedSubShader : parsed.subShaders)
    {
        SubShader* subShader = CreateFromParsedSubShader(*parsedSubShader, dependencies, shaderIsBaked, errors, shader);
        if (subShader != nullptr)
            runtime->AddSubShader(subShader);
    }
    runtime->ResolveFallback(parsed, shader, dependencies, shaderIsBaked, errors);
    runtime->LinkShader(dependencies, shaderIsBaked, errors);
    return runtime;
}

SubShader* CreateFromParsedSubShader(const ParserSubShader& parsed, std::vector<PPtr<Shader>>& dependencies,
    bool shaderIsBaked, ShaderErrors& errors, const Shader* shader)
{
    SubShader* subShader = VELTO_NEW_ALIGNED(SubShader, kMemShader, 16)();
    for (const ParserBasePass* parsedPass : parsed.passes)
    {
        switch (parsedPass->type)
        {
        case ParserBasePass::kNormal:
        {
            Pass* pass = CreateFromParsedPass(*static_cast<const ParserPass*>(parsedPass), errors, shader);
            if (pass != nullptr)
                subShader->AddPass(pass);
            break;
        }
        case ParserBasePass::kUse:
        {
            dynamic_array<Pass*> found(kMemTempAlloc);
            ResolveUsePass(static_cast<const ParserUsePass*>(parsedPass)->name.c_str(), dependencies, shaderIsBaked,
                errors, found);
            if (found.empty())
            {
                VELTO_DELETE(subShader, kMemShader);
                return nullptr;
            }
            for (Pass* pass : found)
                subShader->AddPass(pass);
            break;
        }
        case ParserBasePass::kGrab:
            subShader->AddPass(CreateFromParsedGrabPass(*static_cast<const ParserGrabPass*>(parsedPass)));
            break;
        }
    }
    for (const std::pair<const int, int>& tag : parsed.tags)
        subShader->GetTags().insert(tag);
    subShader->SetLOD(parsed.lod);
    return subShader;
}

Pass* CreateFromParsedPass(const ParserPass& parsed, ShaderErrors& errors, const Shader* shader)
{
    (void)errors;
    // Looked up each time: the tag registry restarts, and an id kept from before may name another word.
    if (!GetGraphicsCaps().hasDeferredShading
        && FindParsedTag(parsed.state.tags, shadertag::kLightMode) == shadertag::GetShaderTagID("Deferred"))
        return nullptr;
    Pass* pass = VELTO_NEW_ALIGNED(Pass, kMemShader, 16)(Pass::kPassNormal);
    PropertyNamesSet* names = &pass->GetPropertyNames();
    names->names.clear();
    FromParsedShaderState(pass->GetState(), parsed.state, names);
    for (const std::pair<const int, int>& tag : parsed.state.tags)
        pass->GetTags().insert(tag);
    if (parsed.state.lighting)
        pass->GetTags()[shadertag::kLightMode] = shadertag::kVertex;
    pass->SetName(parsed.state.name);
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (parsed.programs[stage] == nullptr)
            continue;
        Program* program = CreateFromParsedProgram(
            *parsed.programs[stage], ShaderType(stage), parsed.state.gpuProgramID, names, shader);
        pass->GetState().SetProgram(ShaderType(stage), program, shader);
        program->Release();
    }
    pass->GetState().RemoveUnsupportedPrograms(shader);
    return pass;
}

Pass* CreateFromParsedGrabPass(const ParserGrabPass& parsed)
{
    Pass* pass = VELTO_NEW_ALIGNED(Pass, kMemShader, 16)(Pass::kPassGrab);
    pass->SetName(parsed.name);
    for (const std::pair<const int, int>& tag : parsed.tags)
        pass->GetTags().insert(tag);
    if (!parsed.textureName.empty())
        pass->SetGrabTextureName(FastPropertyName(parsed.textureName.c_str()));
    return pass;
}

void FromParsedShaderState(ShaderState& state, const ParserShaderState& parsed, PropertyNamesSet* names)
{
    state.m_Raster.cullMode = FloatValFromParsed(parsed.cull);
    state.m_Raster.depthBias = FloatValFromParsed(parsed.offsetUnits);
    state.m_Raster.slopeScaledDepthBias = FloatValFromParsed(parsed.offsetFactor);
    state.m_Blend.srcBlend = FloatValFromParsed(parsed.srcBlend);
    state.m_Blend.destBlend = FloatValFromParsed(parsed.destBlend);
    state.m_Blend.srcBlendAlpha = FloatValFromParsed(parsed.srcBlendAlpha);
    state.m_Blend.destBlendAlpha = FloatValFromParsed(parsed.destBlendAlpha);
    state.m_Blend.colorWriteMask = FloatValFromParsed(parsed.colorMask);
    state.m_Blend.alphaToMask = FloatValFromParsed(parsed.alphaToMask);
    state.m_Blend.blendOp = FloatValFromParsed(parsed.blendOp);
    state.m_Blend.blendOpAlpha = FloatValFromParsed(parsed.blendOpAlpha);
    state.m_Depth.depthFunc = FloatValFromParsed(parsed.zTest);
    state.m_Depth.depthWrite = FloatValFromParsed(parsed.zWrite);
    state.m_StencilRef = FloatValFromParsed(parsed.stencilRef);
    state.m_Stencil.readMask = FloatValFromParsed(parsed.stencilReadMask);
    state.m_Stencil.writeMask = FloatValFromParsed(parsed.stencilWriteMask);
    StencilOpFromParsed(state.m_Stencil.both, parsed.stencil);
    StencilOpFromParsed(state.m_Stencil.front, parsed.stencilFront);
    StencilOpFromParsed(state.m_Stencil.back, parsed.stencilBack);
    state.m_GpuProgramID = parsed.gpuProgramID;

    // Shadow casters drawn with the plain unit offset need none: the caster pass biases itself.
    const bool unitOffset = parsed.offsetFactor.ref == -1 && parsed.offsetFactor.val == 1.0f
        && parsed.offsetUnits.ref == -1 && parsed.offsetUnits.val == 1.0f;
    if (unitOffset && !parsed.tags.empty()
        && FindParsedTag(parsed.tags, shadertag::kLightMode) == shadertag::kShadowCaster)
    {
        state.m_Raster.depthBias = FloatVal(0.0f);
        state.m_Raster.slopeScaledDepthBias = FloatVal(0.0f);
    }
    const FastPropertyName& stencilRef = state.m_StencilRef.ref;
    if (stencilRef.IsValid() && !stencilRef.IsBuiltin() && names != nullptr)
        names->names.insert(stencilRef.index);
    const ShaderPropertySheet& shared = GetSharedPassContext().properties;
    state.BuildDeviceStates(0, &shared, &shared);
}

Program* CreateFromParsedProgram(
    const ParserProgram& parsed, ShaderType stage, int gpuProgramID, PropertyNamesSet* names, const Shader* shader)
{
    Program* program = VELTO_NEW(Program, kMemShader)(int(parsed.subPrograms.size()), stage);
    program->SetGpuProgramID(gpuProgramID);
    const bool lacksNativeShadows = GetRendererKind() != kGfxRendererNull && !GetGraphicsCaps().hasNativeShadowMap;
    for (size_t i = 0; i < parsed.subPrograms.size(); ++i)
    {
        const ParserSubProgram& parsedSubProgram = *parsed.subPrograms[i];
        if (lacksNativeShadows && parsedSubProgram.keywords.IsEnabled(kShadowsNativeKeyword))
            continue;
        SubProgram* subProgram = CreateFromParsedSubProgram(parsedSubProgram, names, shader);
        if (subProgram == nullptr)
            continue;
        if (i == 0)
            subProgram->EnsureCompiled();
        program->AddSubProgram(subProgram);
    }
    return program;
}

namespace
{
// The sub-program of a parsed record whose code is given apart, so a record about to be thrown
// away can hand its code over instead of having it copied.
SubProgram* BuildSubProgram(const ParserSubProgram& parsed, dynamic_array<uint8_t>&& code, PropertyNamesSet* names)
{
    if (CheckGpuProgramUsable(parsed.gpuProgramType) != 0)
        return nullptr;

    SubProgram* subProgram = VELTO_NEW(SubProgram, kMemShader)(parsed.gpuProgramType, std::move(code), names);
    subProgram->SetKeywords(parsed.keywords);
    if (GetRendererKind() == kRendererWithoutChannelBindings)
        return subProgram;
    if (subProgram->GetChannels().IsEmpty())
        ChannelAssignsFromParsedChannels(parsed.channels, subProgram->GetChannels());
    if (subProgram->GetChannels().IsEmpty())
        subProgram->GetChannels().Bind(kShaderChannelVertex, kVertexCompVertex);

    GpuProgramParameters& params = subProgram->GetParams();
    for (const ParserSubProgram::VectorParameter& param : parsed.vectorParams)
        params.AddVectorParam(param.index, param.type, param.dimension, param.name.c_str(), -1, names);
    for (const ParserSubProgram::MatrixParameter& param : parsed.matrixParams)
        params.AddMatrixParam(param.index, param.type, param.name.c_str(), param.rowCount, 4, -1, names);
    if (!parsed.constantBuffers.empty())
    {
        params.SetConstantBufferCount(parsed.constantBuffers.size());
        for (size_t i = 0; i < parsed.constantBuffers.size(); ++i)
        {
            const ParserSubProgram::ConstantBuffer& parsedBuffer = parsed.constantBuffers[i];
            GpuProgramParameters::ConstantBuffer& buffer = params.GetConstantBuffer(i);
            buffer.name = FastPropertyName(parsedBuffer.name.c_str());
            buffer.size = (parsedBuffer.size + 15) & ~15;
            buffer.bindIndex = -1;
            for (const ParserSubProgram::BufferBinding& binding : parsed.constantBufferBindings)
            {
                if (binding.name == parsedBuffer.name)
                    buffer.bindIndex = binding.index;
            }
            if (IsGfxDevice())
                GetGfxDevice().SetConstantBufferInfo(buffer.name.index, buffer.size);
            for (const ParserSubProgram::VectorParameter& param : parsedBuffer.vectorParams)
                params.AddVectorParam(param.index, param.type, param.dimension, param.name.c_str(), int(i), names);
            for (const ParserSubProgram::MatrixParameter& param : parsedBuffer.matrixParams)
                params.AddMatrixParam(param.index, param.type, param.name.c_str(), param.rowCount, 4, int(i), names);
        }
    }
    params.MakeReady();
    for (const ParserSubProgram::TextureParameter& param : parsed.textureParams)
        params.AddTextureParam(param.index, param.samplerIndex, param.name.c_str(), param.dimension, names);
    GpuProgram* gpuProgram = subProgram->GetGpuProgram();
    if (gpuProgram != nullptr && int(params.GetTextureParams().size()) > GetGraphicsCaps().maxTexUnits)
        gpuProgram->SetNotSupported();
    for (const ParserSubProgram::BufferBinding& binding : parsed.bufferParams)
        params.AddBufferParam(binding.index, binding.name.c_str(), names, -1, -1);
    return subProgram;
}
} // namespace

SubProgram* CreateFromParsedSubProgram(const ParserSubProgram& parsed, PropertyNamesSet* names, const Shader* shader)
{
    // The null device compiles and draws nothing, so a stored program's entry (its code, keywords,
    // bindings and parameters, megabytes for a shader of many variants) is not read there: the
    // sub-program keeps what its text gives.
    if (parsed.gpuProgramIndex != -1 && !IsNullGfxDevice())
    {
        const uint8_t* data = nullptr;
        unsigned length = 0;
        const ShaderAssetAccess* access = s_ShaderAssetAccess;
        if (access != nullptr && access->getBlobData != nullptr
            && access->getBlobData(shader, unsigned(parsed.gpuProgramIndex), data, length))
        {
            const ShaderGpuProgramType type = GetGpuProgramTypeFromData(data, data + length);
            if (type != kShaderGpuProgramUnknown && CheckGpuProgramUsable(type) != 0)
                return nullptr;
            ParserSubProgram* record = LoadGpuProgramFromData(data, data + length);
            if (record != nullptr)
            {
                // The record is thrown away next, so its code moves into the sub-program: a
                // shader's stored programs run to megabytes, and a second copy of each doubles
                // the memory its load writes.
                SubProgram* subProgram = BuildSubProgram(*record, std::move(record->programCode), names);
                VELTO_DELETE(record, kMemShader);
                return subProgram;
            }
            WarningStringMsg(
                "Failed to load GpuProgram from binary shader data in '%s'.", GetShaderNameForMessages(shader));
        }
        else
            WarningStringMsg("Failed to find expected binary shader data in '%s'.", GetShaderNameForMessages(shader));
    }
    return BuildSubProgram(parsed, dynamic_array<uint8_t>(parsed.programCode), names);
}

} // namespace RavidoDev

RavidoDev::IntShader* ParseShader(const char* text, unsigned length, std::vector<PPtr<Shader>>& dependencies,
    bool shaderIsBaked, RavidoDev::ParserShader** outParsedShader, ShaderErrors& errors, int renderer, Shader* shader)
{
    errors.ClearNonProgramErrors();
    RavidoDev::ParserShader* parsed = PreParseShader(text, length, renderer, errors);
    *outParsedShader = parsed;
    if (parsed == nullptr || errors.HasErrors())
        return nullptr;
    RavidoDev::IntShader* runtime
        = RavidoDev::CreateFromParsedShader(*parsed, dependencies, shaderIsBaked, errors, shader);
    if (runtime == nullptr)
        return nullptr;
    // A text that names no subshader and no fallback at all is handed back empty, for the asset to
    // report; one whose subshaders all turned out unusable is rejected here.
    if (runtime->GetSubShaderCount() == 0 && (!parsed->subShaders.empty() || !parsed->fallbackName.empty()))
    {
        if (!parsed->fallbackOff)
        {
            const RavidoDev::ShaderAssetAccess* access = RavidoDev::GetShaderAssetAccess();
            const bool stored = shader == nullptr || access == nullptr || access->isPersistent == nullptr
                || access->isPersistent(shader);
            errors.AddShaderError(stored ? "Shader is not supported on this GPU (none of subshaders/fallbacks are "
                                           "suitable)"
                                         : "Shader is not supported. Are you creating a fixed function shader using "
                                           "Material(string) constructor?",
                -1, true);
        }
        VELTO_DELETE(runtime, kMemShader);
        return nullptr;
    }
    return runtime;
}
