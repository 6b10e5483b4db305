#include "Tools/DataWriter/SurfaceShaders.h"

#include "Tools/DataWriter/GlslES3Entries.h"

#include <algorithm>

namespace SurfaceShaders
{
namespace
{
enum class Model
{
    kPixelLit,
    kVertexLit,
    kUnlit,
    kParticle,
    kProceduralSky,
    kSixSidedSky
};

enum class Surface
{
    kOpaque,
    kCutout,
    kTransparent,
    kAdditive,
    // The metallic shader: its blending and depth writes come from material properties, its
    // alpha handling and maps from keywords.
    kStandard,
    // The terrain's add pass: its base pass adds its layers over the first pass's picture.
    kAddedLayers
};

// Where the albedo comes from: "_MainTex" tiled by its "_MainTex_ST" and tinted by "_Color", or
// the terrain's splat layers weighed by "_Control", or the terrain's base map, both at the
// terrain's own coordinate.
enum class Albedo
{
    kMainTex,
    kSplatLayers,
    kBaseMap
};

struct Look
{
    const char* name;
    Model model;
    Surface surface;
    bool texture;
    bool specular;
    bool bump;
    bool selfIllumin;
    Albedo albedo;
};

const Look kLooks[] = {
    { "Standard", Model::kPixelLit, Surface::kStandard, true, true, false, false, Albedo::kMainTex },
    { "Legacy Shaders/Diffuse", Model::kPixelLit, Surface::kOpaque, true, false, false, false, Albedo::kMainTex },
    { "Legacy Shaders/Specular", Model::kPixelLit, Surface::kOpaque, true, true, false, false, Albedo::kMainTex },
    { "Legacy Shaders/Bumped Diffuse", Model::kPixelLit, Surface::kOpaque, true, false, true, false, Albedo::kMainTex },
    { "Legacy Shaders/Bumped Specular", Model::kPixelLit, Surface::kOpaque, true, true, true, false, Albedo::kMainTex },
    { "Legacy Shaders/VertexLit", Model::kVertexLit, Surface::kOpaque, true, false, false, false, Albedo::kMainTex },
    { "Legacy Shaders/Transparent/Diffuse", Model::kPixelLit, Surface::kTransparent, true, false, false, false,
        Albedo::kMainTex },
    { "Legacy Shaders/Transparent/VertexLit", Model::kVertexLit, Surface::kTransparent, true, false, false, false,
        Albedo::kMainTex },
    { "Legacy Shaders/Transparent/Cutout/Diffuse", Model::kPixelLit, Surface::kCutout, true, false, false, false,
        Albedo::kMainTex },
    { "Legacy Shaders/Transparent/Cutout/VertexLit", Model::kVertexLit, Surface::kCutout, true, false, false, false,
        Albedo::kMainTex },
    { "Legacy Shaders/Self-Illumin/Diffuse", Model::kPixelLit, Surface::kOpaque, true, false, false, true,
        Albedo::kMainTex },
    { "Unlit/Color", Model::kUnlit, Surface::kOpaque, false, false, false, false, Albedo::kMainTex },
    { "Unlit/Texture", Model::kUnlit, Surface::kOpaque, true, false, false, false, Albedo::kMainTex },
    { "Unlit/Transparent", Model::kUnlit, Surface::kTransparent, true, false, false, false, Albedo::kMainTex },
    { "Mobile/Diffuse", Model::kPixelLit, Surface::kOpaque, true, false, false, false, Albedo::kMainTex },
    { "Mobile/VertexLit", Model::kVertexLit, Surface::kOpaque, true, false, false, false, Albedo::kMainTex },
    { "Skybox/Procedural", Model::kProceduralSky, Surface::kOpaque, false, false, false, false, Albedo::kMainTex },
    { "Skybox/6 Sided", Model::kSixSidedSky, Surface::kOpaque, false, false, false, false, Albedo::kMainTex },
    { "Particles/Additive", Model::kParticle, Surface::kAdditive, true, false, false, false, Albedo::kMainTex },
    { "Particles/Alpha Blended", Model::kParticle, Surface::kTransparent, true, false, false, false, Albedo::kMainTex },
};

// The terrain's splat shaders, lit as "Legacy Shaders/Diffuse" is.
const Look kTerrainLooks[] = {
    { "terrain splat layers", Model::kPixelLit, Surface::kOpaque, true, false, false, false, Albedo::kSplatLayers },
    { "terrain added splat layers", Model::kPixelLit, Surface::kAddedLayers, true, false, false, false,
        Albedo::kSplatLayers },
    { "terrain base map", Model::kPixelLit, Surface::kOpaque, true, false, false, false, Albedo::kBaseMap },
};

const Look* FindLook(const std::string& name)
{
    for (const Look& look : kLooks)
        if (name == look.name)
            return &look;
    return nullptr;
}

const Look& TerrainLook(TerrainAlbedo albedo)
{
    return kTerrainLooks[static_cast<int>(albedo)];
}

enum class Pass
{
    kBase,
    kAdd,
    kCaster,
    kVertex,
    kPlain,
    kSky
};

enum class AddLight
{
    kPoint,
    kSpot,
    kDirectional,
    kPointCookie,
    kDirectionalCookie
};
const char* const kAddLightKeywords[] = { "POINT", "SPOT", "DIRECTIONAL", "POINT_COOKIE", "DIRECTIONAL_COOKIE" };

enum class Shadow
{
    kOff,
    kScreen,
    kNative
};

enum class Fog
{
    kNone,
    kLinear,
    kExp,
    kExp2
};
const char* const kFogKeywords[] = { "", "FOG_LINEAR", "FOG_EXP", "FOG_EXP2" };

// The metallic shader's alpha handling, by keyword.
enum class Alpha
{
    kOpaque,
    kTest,
    kBlend,
    kPremultiply
};
const char* const kAlphaKeywords[] = { "", "_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON" };

struct Variant
{
    Pass pass = Pass::kPlain;
    Shadow shadow = Shadow::kOff;
    bool lightmap = false;
    Fog fog = Fog::kNone;
    bool vertexLights = false;
    AddLight addLight = AddLight::kPoint;
    bool cubeCaster = false;
    // The metallic shader's features.
    bool normalMap = false;
    Alpha alpha = Alpha::kOpaque;
    bool emission = false;
};

std::vector<std::string> Keywords(const Variant& v)
{
    std::vector<std::string> names;
    switch (v.pass)
    {
    case Pass::kBase:
        names.push_back("DIRECTIONAL");
        names.push_back(v.shadow == Shadow::kOff ? "SHADOWS_OFF" : "SHADOWS_SCREEN");
        if (v.shadow == Shadow::kNative)
            names.push_back("SHADOWS_NATIVE");
        names.push_back(v.lightmap ? "LIGHTMAP_ON" : "LIGHTMAP_OFF");
        if (v.vertexLights)
            names.push_back("VERTEXLIGHT_ON");
        break;
    case Pass::kAdd:
        names.push_back(kAddLightKeywords[static_cast<int>(v.addLight)]);
        break;
    case Pass::kCaster:
        names.push_back(v.cubeCaster ? "SHADOWS_CUBE" : "SHADOWS_DEPTH");
        break;
    default:
        break;
    }
    if (v.fog != Fog::kNone)
        names.push_back(kFogKeywords[static_cast<int>(v.fog)]);
    if (v.normalMap)
        names.push_back("_NORMALMAP");
    if (v.alpha != Alpha::kOpaque)
        names.push_back(kAlphaKeywords[static_cast<int>(v.alpha)]);
    if (v.emission)
        names.push_back("_EMISSION");
    return names;
}

// ---- composing the programs ----

// What a variant's stages read and pass on.
struct Needs
{
    bool uv = false;
    bool normal = false;
    bool tangent = false;
    bool worldPosition = false;
    bool vertexColor = false;
    bool fog = false;
};

bool UsesTexture(const Look& look)
{
    return look.texture;
}

bool CutsOut(const Look& look, const Variant& v)
{
    return look.surface == Surface::kCutout || (look.surface == Surface::kStandard && v.alpha == Alpha::kTest);
}

bool Bumped(const Look& look, const Variant& v)
{
    return look.bump || v.normalMap;
}

Needs NeedsOf(const Look& look, const Variant& v)
{
    Needs needs;
    const bool lit = v.pass == Pass::kBase || v.pass == Pass::kAdd;
    needs.uv = UsesTexture(look) || (v.pass == Pass::kCaster && CutsOut(look, v));
    needs.normal = lit || v.pass == Pass::kVertex;
    needs.tangent = lit && Bumped(look, v);
    needs.worldPosition = lit || (v.pass == Pass::kCaster && v.cubeCaster);
    needs.vertexColor = look.model == Model::kParticle;
    needs.fog = v.fog != Fog::kNone;
    return needs;
}

// The fog factor of an eye depth: 1 no fog, 0 all fog.
std::string FogFactor(Fog fog)
{
    switch (fog)
    {
    case Fog::kLinear:
        return "  xlv_FOG = clamp(depth * velto_FogParams.z + velto_FogParams.w, 0.0, 1.0);\n";
    case Fog::kExp:
        return "  xlv_FOG = clamp(exp2(-velto_FogParams.y * depth), 0.0, 1.0);\n";
    case Fog::kExp2:
        return "  xlv_FOG = clamp(exp2(-(velto_FogParams.x * depth) * (velto_FogParams.x * depth)), 0.0, 1.0);\n";
    default:
        return "";
    }
}

// Light from up to four lights in view space at a vertex, as the vertex-lit pass sees them:
// their uniforms and the code adding them up into xlv_LIGHT.
const int kVertexLitLightCount = 4;

std::string VertexLitUniforms()
{
    std::string uniforms = "uniform highp mat4 glstate_matrix_modelview0;\n"
                           "uniform highp mat4 glstate_matrix_invtrans_modelview0;\n"
                           "uniform lowp vec4 glstate_lightmodel_ambient;\n";
    for (int i = 0; i < kVertexLitLightCount; ++i)
    {
        const std::string n = std::to_string(i);
        uniforms += "uniform lowp vec4 velto_LightColor" + n + ";\nuniform highp vec4 velto_LightPosition" + n
            + ";\nuniform highp vec4 velto_LightAtten" + n + ";\nuniform highp vec4 velto_SpotDirection" + n + ";\n";
    }
    return uniforms;
}

std::string VertexLitLights()
{
    std::string code
        = "  highp vec3 viewPosition = (glstate_matrix_modelview0 * _glesVertex).xyz;\n"
          "  mediump vec3 viewNormal = normalize(mat3(glstate_matrix_invtrans_modelview0) * _glesNormal);\n"
          "  lowp vec3 light = glstate_lightmodel_ambient.rgb * 2.0;\n"
          "  highp vec3 toLight;\n"
          "  highp float distanceSquared;\n"
          "  highp float attenuation;\n";
    for (int i = 0; i < kVertexLitLightCount; ++i)
    {
        const std::string n = std::to_string(i);
        // Directional lights (w = 0) have no range; a spot's cone fades between the cosines its
        // attenuation's x and y describe.
        code += "  toLight = velto_LightPosition" + n + ".xyz - viewPosition * velto_LightPosition" + n
            + ".w;\n"
              "  distanceSquared = dot(toLight, toLight);\n"
              "  toLight *= inversesqrt(max(distanceSquared, 0.000001));\n"
              "  attenuation = 1.0 / (1.0 + distanceSquared * velto_LightAtten"
            + n + ".z);\n  if (velto_LightPosition" + n + ".w != 0.0 && distanceSquared > velto_LightAtten" + n
            + ".w) attenuation = 0.0;\n"
              "  attenuation *= clamp((dot(toLight, velto_SpotDirection"
            + n + ".xyz) - velto_LightAtten" + n + ".x) * velto_LightAtten" + n
            + ".y, 0.0, 1.0);\n"
              "  light += velto_LightColor"
            + n + ".rgb * max(dot(viewNormal, toLight), 0.0) * attenuation;\n";
    }
    return code + "  xlv_LIGHT = light;\n";
}

// The four per-vertex point lights of the base pass, in world space.
const char kFourVertexLights[] = "  highp vec4 toLightX = velto_4LightPosX0 - world.x;\n"
                                 "  highp vec4 toLightY = velto_4LightPosY0 - world.y;\n"
                                 "  highp vec4 toLightZ = velto_4LightPosZ0 - world.z;\n"
                                 "  highp vec4 lengthSquared = toLightX * toLightX + toLightY * toLightY + toLightZ * "
                                 "toLightZ;\n"
                                 "  highp vec4 cosine = max(vec4(0.0), (toLightX * worldNormal.x + toLightY * "
                                 "worldNormal.y + toLightZ * worldNormal.z) * inversesqrt(max(lengthSquared, "
                                 "vec4(0.000001))));\n"
                                 "  highp vec4 attenuation = cosine / (1.0 + lengthSquared * velto_4LightAtten0);\n"
                                 "  xlv_VERTEXLIGHT = velto_LightColor0.rgb * attenuation.x + velto_LightColor1.rgb * "
                                 "attenuation.y + velto_LightColor2.rgb * attenuation.z + velto_LightColor3.rgb * "
                                 "attenuation.w;\n";

std::string VertexStage(const Look& look, const Variant& v)
{
    const Needs needs = NeedsOf(look, v);
    std::string inputs = "attribute highp vec4 _glesVertex;\n"
                         "uniform highp mat4 glstate_matrix_mvp;\n";
    std::string outputs;
    std::string body = "  gl_Position = glstate_matrix_mvp * _glesVertex;\n";
    if (needs.normal)
        inputs += "attribute mediump vec3 _glesNormal;\n";
    if (needs.uv && look.albedo != Albedo::kMainTex)
    {
        // The terrain's coordinate as it is: each layer tiles itself in the fragment stage.
        inputs += "attribute highp vec4 _glesMultiTexCoord0;\n";
        outputs += "varying highp vec2 xlv_TEXCOORD0;\n";
        body += "  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;\n";
    }
    else if (needs.uv)
    {
        inputs += "attribute highp vec4 _glesMultiTexCoord0;\nuniform highp vec4 _MainTex_ST;\n";
        outputs += "varying highp vec2 xlv_TEXCOORD0;\n";
        body += "  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;\n";
    }
    if (needs.vertexColor)
    {
        inputs += "attribute lowp vec4 _glesColor;\n";
        outputs += "varying lowp vec4 xlv_COLOR;\n";
        body += "  xlv_COLOR = _glesColor;\n";
    }
    if (needs.worldPosition)
    {
        inputs += "uniform highp mat4 _Object2World;\n";
        outputs += "varying highp vec3 xlv_WORLDPOS;\n";
        body += "  highp vec4 world = _Object2World * _glesVertex;\n"
                "  xlv_WORLDPOS = world.xyz;\n";
    }
    if (v.pass == Pass::kBase || v.pass == Pass::kAdd)
    {
        outputs += "varying mediump vec3 xlv_NORMAL;\n";
        body += "  mediump vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);\n"
                "  xlv_NORMAL = worldNormal;\n";
    }
    if (needs.tangent)
    {
        inputs += "attribute mediump vec4 _glesTANGENT;\n";
        outputs += "varying mediump vec3 xlv_TANGENT;\nvarying mediump vec3 xlv_BINORMAL;\n";
        body += "  mediump vec3 worldTangent = normalize(mat3(_Object2World) * _glesTANGENT.xyz);\n"
                "  xlv_TANGENT = worldTangent;\n"
                "  xlv_BINORMAL = cross(worldNormal, worldTangent) * _glesTANGENT.w;\n";
    }
    if (v.pass == Pass::kBase && v.shadow != Shadow::kOff)
    {
        inputs += "uniform highp mat4 _World2Shadow;\n";
        outputs += "varying highp vec4 xlv_SHADOWCOORD;\n";
        body += "  xlv_SHADOWCOORD = _World2Shadow * world;\n";
    }
    if (v.pass == Pass::kBase && v.lightmap)
    {
        inputs += "attribute highp vec4 _glesMultiTexCoord1;\nuniform highp vec4 velto_LightmapST;\n";
        outputs += "varying highp vec2 xlv_LIGHTMAP;\n";
        body += "  xlv_LIGHTMAP = _glesMultiTexCoord1.xy * velto_LightmapST.xy + velto_LightmapST.zw;\n";
    }
    if (v.pass == Pass::kBase && v.vertexLights)
    {
        inputs += "uniform highp vec4 velto_4LightPosX0;\nuniform highp vec4 velto_4LightPosY0;\n"
                  "uniform highp vec4 velto_4LightPosZ0;\nuniform highp vec4 velto_4LightAtten0;\n"
                  "uniform lowp vec4 velto_LightColor0;\nuniform lowp vec4 velto_LightColor1;\n"
                  "uniform lowp vec4 velto_LightColor2;\nuniform lowp vec4 velto_LightColor3;\n";
        outputs += "varying lowp vec3 xlv_VERTEXLIGHT;\n";
        body += kFourVertexLights;
    }
    if (v.pass == Pass::kAdd)
    {
        inputs += "uniform highp mat4 _LightMatrix0;\n";
        outputs += "varying highp vec4 xlv_LIGHTCOORD;\n";
        body += "  xlv_LIGHTCOORD = _LightMatrix0 * world;\n";
    }
    if (v.pass == Pass::kVertex)
    {
        inputs += VertexLitUniforms();
        outputs += "varying lowp vec3 xlv_LIGHT;\n";
        body += VertexLitLights();
    }
    if (v.pass == Pass::kCaster && !v.cubeCaster)
    {
        inputs += "uniform highp vec4 velto_LightShadowBias;\n";
        body += "  gl_Position.z += velto_LightShadowBias.x * gl_Position.w;\n";
    }
    if (needs.fog)
    {
        if (v.pass != Pass::kVertex)
            inputs += "uniform highp mat4 glstate_matrix_modelview0;\n";
        inputs += "uniform highp vec4 velto_FogParams;\n";
        outputs += "varying highp float xlv_FOG;\n";
        body += "  highp float depth = -(glstate_matrix_modelview0 * _glesVertex).z;\n" + FogFactor(v.fog);
    }
    return "#ifdef VERTEX\n" + inputs + outputs + "void main() {\n" + body + "}\n#endif\n";
}

// The varyings a fragment stage reads: the vertex stage's outputs again.
std::string FragmentVaryings(const std::string& vertexStage)
{
    std::string varyings;
    for (size_t at = vertexStage.find("varying "); at != std::string::npos; at = vertexStage.find("varying ", at + 1))
        varyings += vertexStage.substr(at, vertexStage.find('\n', at) - at + 1);
    return varyings;
}

// Four splat layers weighed by the control texture's channels: unnormalised, so that the first
// pass and the add pass add up to the whole blend.
std::string SplatAlbedoCode(std::string& uniforms)
{
    uniforms += "uniform sampler2D _Control;\n";
    std::string code = "  lowp vec4 weights = texture2D(_Control, xlv_TEXCOORD0);\n"
                       "  lowp vec4 albedo = vec4(0.0, 0.0, 0.0, 1.0);\n";
    const char* const channels[4] = { "r", "g", "b", "a" };
    for (int layer = 0; layer < 4; ++layer)
    {
        const std::string splat = "_Splat" + std::to_string(layer);
        uniforms += "uniform sampler2D " + splat + ";\nuniform highp vec4 " + splat + "_ST;\n";
        code += "  albedo.rgb += weights." + std::string(channels[layer]) + " * texture2D(" + splat
            + ", xlv_TEXCOORD0 * " + splat + "_ST.xy + " + splat + "_ST.zw).rgb;\n";
    }
    return code;
}

// The albedo with its alpha, and the cut-out test.
std::string AlbedoCode(const Look& look, const Variant& v, std::string& uniforms)
{
    if (look.albedo == Albedo::kSplatLayers)
        return SplatAlbedoCode(uniforms);
    if (look.albedo == Albedo::kBaseMap)
    {
        uniforms += "uniform sampler2D _MainTex;\n";
        return "  lowp vec4 albedo = vec4(texture2D(_MainTex, xlv_TEXCOORD0).rgb, 1.0);\n";
    }
    uniforms += "uniform lowp vec4 _Color;\n";
    std::string code = "  lowp vec4 albedo = _Color;\n";
    if (UsesTexture(look))
    {
        uniforms += "uniform sampler2D _MainTex;\n";
        code += "  albedo *= texture2D(_MainTex, xlv_TEXCOORD0);\n";
    }
    if (CutsOut(look, v))
    {
        uniforms += "uniform lowp float _Cutoff;\n";
        code += "  if (albedo.a < _Cutoff) discard;\n";
    }
    return code;
}

bool BlendsAlpha(const Look& look, const Variant& v)
{
    return look.surface == Surface::kTransparent
        || (look.surface == Surface::kStandard && (v.alpha == Alpha::kBlend || v.alpha == Alpha::kPremultiply));
}

// How much of the main light's shadow map lets light through: 1 lit, the shadow strength's floor
// in shadow.
std::string ShadowCode(Shadow shadow, std::string& uniforms, std::string& extensions)
{
    if (shadow == Shadow::kOff)
        return "  highp float shadow = 1.0;\n";
    uniforms += "uniform highp vec4 _LightShadowData;\n";
    if (shadow == Shadow::kNative)
    {
        extensions += "#extension GL_EXT_shadow_samplers : require\n";
        uniforms += "uniform lowp sampler2DShadow _ShadowMapTexture;\n";
        return "  highp float shadow = shadow2DEXT(_ShadowMapTexture, xlv_SHADOWCOORD.xyz);\n"
               "  shadow = max(shadow, _LightShadowData.x);\n";
    }
    uniforms += "uniform highp sampler2D _ShadowMapTexture;\n";
    return "  highp float shadow = xlv_SHADOWCOORD.z <= texture2D(_ShadowMapTexture, xlv_SHADOWCOORD.xy).r ? 1.0 : "
           "_LightShadowData.x;\n";
}

// The light reaching the pixel from the pass's one light, before the surface: "attenuation" and
// "toLight".
std::string LightCode(const Variant& v, std::string& uniforms)
{
    if (v.pass == Pass::kBase || v.addLight == AddLight::kDirectional)
    {
        uniforms += "uniform highp vec4 _WorldSpaceLightPos0;\n";
        return "  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz);\n"
               "  highp float attenuation = 1.0;\n";
    }
    uniforms += "uniform highp vec4 _WorldSpaceLightPos0;\n";
    std::string code = "  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - xlv_WORLDPOS * "
                       "_WorldSpaceLightPos0.w);\n";
    switch (v.addLight)
    {
    case AddLight::kSpot:
        // The light matrix's projection puts the cone's rim at 0.5 from its axis.
        return code
            + "  highp vec2 cone = xlv_LIGHTCOORD.xy / max(xlv_LIGHTCOORD.w, 0.000001);\n"
              "  highp float attenuation = xlv_LIGHTCOORD.z > 0.0 ? clamp((0.5 - length(cone)) * 8.0, 0.0, 1.0) : "
              "0.0;\n"
              "  attenuation *= max(1.0 - dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz), 0.0);\n";
    case AddLight::kPointCookie:
        uniforms += "uniform lowp samplerCube _LightTexture0;\n";
        return code
            + "  highp float attenuation = max(1.0 - dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz), 0.0) * "
              "textureCube(_LightTexture0, xlv_LIGHTCOORD.xyz).a;\n";
    case AddLight::kDirectionalCookie:
        uniforms += "uniform lowp sampler2D _LightTexture0;\n";
        return "  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz);\n"
               "  highp float attenuation = texture2D(_LightTexture0, xlv_LIGHTCOORD.xy).a;\n";
    default:
        return code + "  highp float attenuation = max(1.0 - dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz), 0.0);\n";
    }
}

// The lit colour of a forward pass: diffuse and specular of the one light, plus for the base pass
// the ambient, lightmap, vertex lights and emission.
std::string ForwardFragment(const Look& look, const Variant& v, std::string& uniforms, std::string& extensions)
{
    std::string code = AlbedoCode(look, v, uniforms);
    if (Bumped(look, v))
    {
        uniforms += "uniform sampler2D _BumpMap;\n";
        code += "  mediump vec3 bump = texture2D(_BumpMap, xlv_TEXCOORD0).xyz * 2.0 - 1.0;\n"
                "  mediump vec3 normal = normalize(xlv_TANGENT * bump.x + xlv_BINORMAL * bump.y + xlv_NORMAL * "
                "bump.z);\n";
    }
    else
        code += "  mediump vec3 normal = normalize(xlv_NORMAL);\n";
    code += LightCode(v, uniforms);
    uniforms += "uniform lowp vec4 _LightColor0;\n";
    code += v.pass == Pass::kBase ? ShadowCode(v.shadow, uniforms, extensions) : "  highp float shadow = 1.0;\n";
    code += "  lowp vec3 lightColor = _LightColor0.rgb * attenuation * shadow;\n"
            "  mediump float diffuse = max(dot(normal, toLight), 0.0);\n";
    const bool metallic = look.surface == Surface::kStandard;
    if (metallic)
    {
        uniforms += "uniform mediump float _Metallic;\nuniform mediump float _Glossiness;\n";
        code += "  lowp vec3 surface = albedo.rgb * (1.0 - 0.96 * _Metallic);\n"
                "  lowp vec3 specularColor = mix(vec3(0.04), albedo.rgb, _Metallic);\n"
                "  mediump float power = exp2(10.0 * _Glossiness + 1.0);\n";
    }
    else if (look.specular)
    {
        uniforms += "uniform lowp vec4 _SpecColor;\nuniform mediump float _Shininess;\n";
        code += "  lowp vec3 surface = albedo.rgb;\n"
                "  lowp vec3 specularColor = _SpecColor.rgb * albedo.a;\n"
                "  mediump float power = max(_Shininess, 0.01) * 128.0;\n";
    }
    else
        code += "  lowp vec3 surface = albedo.rgb;\n";
    code += "  lowp vec3 color = surface * lightColor * diffuse;\n";
    if (look.specular)
    {
        uniforms += "uniform highp vec3 _WorldSpaceCameraPos;\n";
        code += "  highp vec3 toEye = normalize(_WorldSpaceCameraPos - xlv_WORLDPOS);\n"
                "  mediump float facing = max(dot(normal, normalize(toLight + toEye)), 0.0);\n"
                "  color += specularColor * lightColor * pow(facing, power) * (diffuse > 0.0 ? 1.0 : 0.0);\n";
    }
    if (v.pass == Pass::kBase)
    {
        uniforms += "uniform lowp vec4 glstate_lightmodel_ambient;\n";
        if (v.lightmap)
        {
            uniforms += "uniform sampler2D velto_Lightmap;\n";
            code += "  color += surface * 2.0 * texture2D(velto_Lightmap, xlv_LIGHTMAP).rgb;\n";
        }
        else
            code += "  color += surface * glstate_lightmodel_ambient.rgb * 2.0;\n";
        if (v.vertexLights)
            code += "  color += surface * xlv_VERTEXLIGHT;\n";
        if (metallic && v.emission)
        {
            uniforms += "uniform lowp vec4 _EmissionColor;\n";
            code += "  color += _EmissionColor.rgb;\n";
        }
        if (look.selfIllumin)
        {
            uniforms += "uniform sampler2D _Illum;\n";
            code += "  color += albedo.rgb * texture2D(_Illum, xlv_TEXCOORD0).a;\n";
        }
    }
    if (metallic && v.alpha == Alpha::kPremultiply)
        code += "  color *= albedo.a;\n";
    return code;
}

std::string FogCode(const Variant& v, bool additive, std::string& uniforms)
{
    if (v.fog == Fog::kNone)
        return "";
    // Added light fades to nothing in the fog; the base colour fades to the fog's.
    if (additive)
        return "  color *= xlv_FOG;\n";
    uniforms += "uniform lowp vec4 velto_FogColor;\n";
    return "  color = mix(velto_FogColor.rgb, color, xlv_FOG);\n";
}

std::string FragmentStage(const Look& look, const Variant& v, const std::string& vertexStage)
{
    std::string uniforms;
    std::string extensions;
    std::string code;
    std::string output;
    switch (v.pass)
    {
    case Pass::kBase:
    case Pass::kAdd:
        code = ForwardFragment(look, v, uniforms, extensions);
        code += FogCode(v, v.pass == Pass::kAdd || look.surface == Surface::kAddedLayers, uniforms);
        output = BlendsAlpha(look, v) ? "albedo.a" : "1.0";
        break;
    case Pass::kVertex:
        code = AlbedoCode(look, v, uniforms) + "  lowp vec3 color = albedo.rgb * xlv_LIGHT;\n"
            + FogCode(v, false, uniforms);
        output = BlendsAlpha(look, v) ? "albedo.a" : "1.0";
        break;
    case Pass::kCaster:
        if (CutsOut(look, v))
            code = AlbedoCode(look, v, uniforms);
        if (v.cubeCaster)
        {
            uniforms += "uniform highp vec4 _LightPositionRange;\n";
            code += "  highp float distance = length(xlv_WORLDPOS - _LightPositionRange.xyz) * _LightPositionRange.w;\n"
                    "  gl_FragColor = vec4(distance);\n";
        }
        else
            code += "  gl_FragColor = vec4(0.0);\n";
        break;
    default:
        if (look.model == Model::kParticle)
        {
            uniforms += "uniform lowp vec4 _TintColor;\nuniform sampler2D _MainTex;\n";
            code = "  lowp vec4 albedo = 2.0 * xlv_COLOR * _TintColor * texture2D(_MainTex, xlv_TEXCOORD0);\n"
                   "  lowp vec3 color = albedo.rgb;\n";
            code += FogCode(v, look.surface == Surface::kAdditive, uniforms);
        }
        else
            code = AlbedoCode(look, v, uniforms) + "  lowp vec3 color = albedo.rgb;\n" + FogCode(v, false, uniforms);
        output = BlendsAlpha(look, v) || look.surface == Surface::kAdditive ? "albedo.a" : "1.0";
        break;
    }
    if (!output.empty())
        code += "  gl_FragColor = vec4(color, " + output + ");\n";
    return "#ifdef FRAGMENT\n" + extensions + uniforms + FragmentVaryings(vertexStage) + "void main() {\n" + code
        + "}\n#endif\n";
}

// ---- the skyboxes ----

// The sky's direction from the object's (the camera's) position, at the far plane.
const char kSkyVertexStage[] = "#ifdef VERTEX\n"
                               "attribute highp vec4 _glesVertex;\n"
                               "uniform highp mat4 glstate_matrix_mvp;\n"
                               "varying highp vec3 xlv_TEXCOORD0;\n"
                               "void main() {\n"
                               "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                               "  xlv_TEXCOORD0 = _glesVertex.xyz;\n"
                               "}\n"
                               "#endif\n";

std::string SkyFragmentStage(Model model)
{
    if (model == Model::kProceduralSky)
        // A sky of "_SkyTint" brightening towards the horizon, the ground below it, the sun's disc
        // round "_WorldSpaceLightPos0".
        return "#ifdef FRAGMENT\n"
               "uniform lowp vec4 _SkyTint;\n"
               "uniform lowp vec4 _GroundColor;\n"
               "uniform mediump float _Exposure;\n"
               "uniform mediump float _SunSize;\n"
               "uniform highp vec4 _WorldSpaceLightPos0;\n"
               "uniform lowp vec4 _LightColor0;\n"
               "varying highp vec3 xlv_TEXCOORD0;\n"
               "void main() {\n"
               "  highp vec3 direction = normalize(xlv_TEXCOORD0);\n"
               "  lowp vec3 horizon = vec3(0.85, 0.9, 1.0);\n"
               "  lowp vec3 sky = mix(horizon, _SkyTint.rgb * vec3(0.45, 0.62, 1.0), sqrt(max(direction.y, 0.0)));\n"
               "  lowp vec3 color = direction.y >= 0.0 ? sky : mix(horizon, _GroundColor.rgb, "
               "min(-direction.y * 8.0, 1.0));\n"
               "  highp float sun = max(dot(direction, normalize(_WorldSpaceLightPos0.xyz)), 0.0);\n"
               "  color += _LightColor0.rgb * (sun > 1.0 - _SunSize * 0.02 ? 1.0 : 0.0);\n"
               "  gl_FragColor = vec4(color * _Exposure, 1.0);\n"
               "}\n"
               "#endif\n";
    // Six textures, one per axis: the major axis of the direction picks the face, the two others
    // its texture coordinate.
    return "#ifdef FRAGMENT\n"
           "uniform lowp vec4 _Tint;\n"
           "uniform mediump float _Exposure;\n"
           "uniform sampler2D _FrontTex;\n"
           "uniform sampler2D _BackTex;\n"
           "uniform sampler2D _LeftTex;\n"
           "uniform sampler2D _RightTex;\n"
           "uniform sampler2D _UpTex;\n"
           "uniform sampler2D _DownTex;\n"
           "varying highp vec3 xlv_TEXCOORD0;\n"
           "void main() {\n"
           "  highp vec3 d = xlv_TEXCOORD0;\n"
           "  highp vec3 a = abs(d);\n"
           "  lowp vec4 texel;\n"
           "  if (a.z >= a.x && a.z >= a.y)\n"
           "    texel = d.z > 0.0 ? texture2D(_FrontTex, vec2(d.x, d.y) / a.z * 0.5 + 0.5)\n"
           "                      : texture2D(_BackTex, vec2(-d.x, d.y) / a.z * 0.5 + 0.5);\n"
           "  else if (a.x >= a.y)\n"
           "    texel = d.x > 0.0 ? texture2D(_LeftTex, vec2(-d.z, d.y) / a.x * 0.5 + 0.5)\n"
           "                      : texture2D(_RightTex, vec2(d.z, d.y) / a.x * 0.5 + 0.5);\n"
           "  else\n"
           "    texel = d.y > 0.0 ? texture2D(_UpTex, vec2(d.x, -d.z) / a.y * 0.5 + 0.5)\n"
           "                      : texture2D(_DownTex, vec2(d.x, d.z) / a.y * 0.5 + 0.5);\n"
           "  gl_FragColor = vec4(texel.rgb * _Tint.rgb * 2.0 * _Exposure, 1.0);\n"
           "}\n"
           "#endif\n";
}

// ---- the variants of each pass ----

const Fog kFogs[] = { Fog::kNone, Fog::kLinear, Fog::kExp, Fog::kExp2 };

// The metallic shader's feature combinations, or the one empty one for the others.
std::vector<Variant> FeatureVariants(const Look& look)
{
    if (look.surface != Surface::kStandard)
        return { Variant() };
    std::vector<Variant> features;
    for (Alpha alpha : { Alpha::kOpaque, Alpha::kTest, Alpha::kBlend, Alpha::kPremultiply })
        for (bool normalMap : { false, true })
            for (bool emission : { false, true })
            {
                Variant v;
                v.alpha = alpha;
                v.normalMap = normalMap;
                v.emission = emission;
                features.push_back(v);
            }
    return features;
}

std::vector<Variant> PassVariants(const Look& look, Pass pass)
{
    std::vector<Variant> variants;
    for (const Variant& feature : FeatureVariants(look))
    {
        Variant v = feature;
        v.pass = pass;
        switch (pass)
        {
        case Pass::kBase:
            for (Shadow shadow : { Shadow::kOff, Shadow::kScreen, Shadow::kNative })
                for (bool lightmap : { false, true })
                    for (Fog fog : kFogs)
                        for (bool vertexLights : { false, true })
                        {
                            v.shadow = shadow;
                            v.lightmap = lightmap;
                            v.fog = fog;
                            v.vertexLights = vertexLights;
                            variants.push_back(v);
                        }
            break;
        case Pass::kAdd:
            for (AddLight light : { AddLight::kPoint, AddLight::kSpot, AddLight::kDirectional, AddLight::kPointCookie,
                     AddLight::kDirectionalCookie })
                for (Fog fog : kFogs)
                {
                    v.addLight = light;
                    v.fog = fog;
                    variants.push_back(v);
                }
            break;
        case Pass::kCaster:
            // Only the alpha test changes what casts a shadow.
            if (v.normalMap || v.emission || v.alpha == Alpha::kBlend || v.alpha == Alpha::kPremultiply)
                break;
            for (bool cube : { false, true })
            {
                v.cubeCaster = cube;
                variants.push_back(v);
            }
            break;
        case Pass::kSky:
            variants.push_back(v);
            break;
        default:
            for (Fog fog : kFogs)
            {
                v.fog = fog;
                variants.push_back(v);
            }
            break;
        }
    }
    return variants;
}

// The passes of a look, each with its light mode and render state.
struct PassPlan
{
    Pass pass;
    const char* lightMode;
    std::string state;
};

std::string SurfaceState(const Look& look)
{
    switch (look.surface)
    {
    case Surface::kTransparent:
        return look.model == Model::kParticle ? "Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha"
                                              : "ZWrite Off Blend SrcAlpha OneMinusSrcAlpha";
    case Surface::kAdditive:
        return "Cull Off ZWrite Off Blend SrcAlpha One";
    case Surface::kStandard:
        return "Blend [_SrcBlend] [_DstBlend] ZWrite [_ZWrite] Cull [_Cull]";
    case Surface::kAddedLayers:
        return "ZWrite Off ZTest LEqual Blend One One";
    default:
        return "";
    }
}

std::vector<PassPlan> PassPlans(const Look& look)
{
    const std::string state = SurfaceState(look);
    const std::string addState = look.surface == Surface::kStandard ? "Blend [_SrcBlend] One ZWrite Off Cull [_Cull]"
        : look.surface == Surface::kOpaque || look.surface == Surface::kCutout || look.surface == Surface::kAddedLayers
        ? "ZWrite Off Blend One One"
        : "ZWrite Off Blend SrcAlpha One";
    // The terrain's first pass casts the terrain's shadow; its added layers need not again.
    const bool casts = look.surface != Surface::kTransparent && look.surface != Surface::kAddedLayers;
    std::vector<PassPlan> plans;
    switch (look.model)
    {
    case Model::kPixelLit:
        plans.push_back({ Pass::kBase, "ForwardBase", state });
        plans.push_back({ Pass::kAdd, "ForwardAdd", addState });
        if (casts)
            plans.push_back(
                { Pass::kCaster, "ShadowCaster", look.surface == Surface::kStandard ? "Cull [_Cull]" : "" });
        break;
    case Model::kVertexLit:
        plans.push_back({ Pass::kVertex, "Vertex", state });
        if (casts)
            plans.push_back({ Pass::kCaster, "ShadowCaster", "" });
        break;
    case Model::kProceduralSky:
    case Model::kSixSidedSky:
        plans.push_back({ Pass::kSky, "", "Cull Off ZWrite Off" });
        break;
    default:
        plans.push_back({ Pass::kPlain, "", state });
        break;
    }
    return plans;
}

std::string Properties(const Look& look)
{
    switch (look.model)
    {
    case Model::kProceduralSky:
        return "_SkyTint (\"Sky Tint\", Color) = (.5,.5,.5,1) _GroundColor (\"Ground\", Color) = (.369,.349,.341,1) "
               "_Exposure (\"Exposure\", Range(0,8)) = 1.3 _SunSize (\"Sun Size\", Range(0,1)) = 0.04";
    case Model::kSixSidedSky:
        return "_Tint (\"Tint Color\", Color) = (.5,.5,.5,.5) _Exposure (\"Exposure\", Range(0,8)) = 1.0 "
               "_FrontTex (\"Front [+Z]\", 2D) = \"grey\" {} _BackTex (\"Back [-Z]\", 2D) = \"grey\" {} "
               "_LeftTex (\"Left [+X]\", 2D) = \"grey\" {} _RightTex (\"Right [-X]\", 2D) = \"grey\" {} "
               "_UpTex (\"Up [+Y]\", 2D) = \"grey\" {} _DownTex (\"Down [-Y]\", 2D) = \"grey\" {}";
    case Model::kParticle:
        return "_TintColor (\"Tint Color\", Color) = (0.5,0.5,0.5,0.5) _MainTex (\"Particle Texture\", 2D) = "
               "\"white\" {}";
    default:
        break;
    }
    std::string properties = "_Color (\"Color\", Color) = (1,1,1,1)";
    if (look.texture)
        properties += " _MainTex (\"Base (RGB)\", 2D) = \"white\" {}";
    if (look.surface == Surface::kStandard)
        return properties
            + " _Cutoff (\"Alpha Cutoff\", Range(0,1)) = 0.5 _Glossiness (\"Smoothness\", Range(0,1)) = 0.5 "
              "_Metallic (\"Metallic\", Range(0,1)) = 0 _BumpMap (\"Normal Map\", 2D) = \"bump\" {} "
              "_EmissionColor (\"Emission\", Color) = (0,0,0,1) _SrcBlend (\"Src\", Float) = 1 "
              "_DstBlend (\"Dst\", Float) = 0 _ZWrite (\"ZWrite\", Float) = 1 _Cull (\"Cull\", Float) = 2";
    if (look.specular)
        properties += " _SpecColor (\"Specular Color\", Color) = (0.5,0.5,0.5,1) _Shininess (\"Shininess\", "
                      "Range(0.01,1)) = 0.078125";
    if (look.bump)
        properties += " _BumpMap (\"Normalmap\", 2D) = \"bump\" {}";
    if (look.selfIllumin)
        properties += " _Illum (\"Illumin (A)\", 2D) = \"white\" {}";
    if (look.surface == Surface::kCutout)
        properties += " _Cutoff (\"Alpha cutoff\", Range(0,1)) = 0.5";
    return properties;
}

std::string Tags(const Look& look)
{
    switch (look.model)
    {
    case Model::kProceduralSky:
    case Model::kSixSidedSky:
        return "\"Queue\"=\"Background\" \"RenderType\"=\"Background\" \"PreviewType\"=\"Skybox\"";
    default:
        break;
    }
    switch (look.surface)
    {
    case Surface::kTransparent:
    case Surface::kAdditive:
        return "\"Queue\"=\"Transparent\" \"IgnoreProjector\"=\"True\" \"RenderType\"=\"Transparent\"";
    case Surface::kCutout:
        return "\"Queue\"=\"AlphaTest\" \"IgnoreProjector\"=\"True\" \"RenderType\"=\"TransparentCutout\"";
    default:
        return "\"RenderType\"=\"Opaque\"";
    }
}

std::string FileName(const std::string& name)
{
    std::string file = name;
    std::replace(file.begin(), file.end(), ' ', '-');
    std::replace(file.begin(), file.end(), '/', '-');
    return file;
}

ShaderDataWriter::GpuProgramEntry MakeEntry(const Look& look, const Variant& v)
{
    ShaderDataWriter::GpuProgramEntry entry;
    entry.programType = 5;
    entry.keywords = Keywords(v);
    if (v.pass == Pass::kSky)
        entry.code = kSkyVertexStage + SkyFragmentStage(look.model);
    else
    {
        const std::string vertex = VertexStage(look, v);
        entry.code = vertex + FragmentStage(look, v, vertex);
    }
    // (shader channel, vertex component) of each input the vertex stage reads.
    const struct
    {
        const char* attribute;
        uint32_t channel;
        uint32_t component;
    } inputs[] = { { "_glesVertex", 0, 0 }, { "_glesNormal", 1, 2 }, { "_glesColor", 2, 1 },
        { "_glesMultiTexCoord0", 3, 4 }, { "_glesMultiTexCoord1", 4, 5 }, { "_glesTANGENT", 7, 6 } };
    for (const auto& input : inputs)
        if (entry.code.find(input.attribute) != std::string::npos)
            entry.bindings.push_back({ input.channel, input.component });
    return entry;
}
} // namespace

const std::vector<std::string>& ShaderNames()
{
    static const std::vector<std::string> s_Names = []
    {
        std::vector<std::string> names;
        for (const Look& look : kLooks)
            names.push_back(look.name);
        return names;
    }();
    return s_Names;
}

bool IsKnownName(const std::string& name)
{
    return FindLook(name) != nullptr;
}

namespace
{
std::vector<Program> LookPrograms(const Look& look)
{
    std::vector<Program> programs;
    for (const PassPlan& plan : PassPlans(look))
        for (const Variant& v : PassVariants(look, plan.pass))
            programs.push_back({ plan.lightMode, Keywords(v), MakeEntry(look, v) });
    return programs;
}

std::string PassesText(const Look& look, std::vector<std::vector<uint8_t>>& entries)
{
    std::string passes;
    for (const PassPlan& plan : PassPlans(look))
    {
        std::string es2;
        std::string es3;
        for (const Variant& v : PassVariants(look, plan.pass))
        {
            // A stored program carries its own keywords, and the player reads them from there, so
            // the text names only the program: the Standard shader's thousand variants would
            // otherwise spell every keyword list out twice and make the text several times longer.
            const ShaderDataWriter::GpuProgramEntry entry = MakeEntry(look, v);
            es2 += "SubProgram \"gles \" { GpuProgramIndex " + std::to_string(entries.size()) + " } ";
            es3 += "SubProgram \"gles3 \" { GpuProgramIndex " + std::to_string(entries.size() + 1) + " } ";
            entries.push_back(ShaderDataWriter::WriteGpuProgramEntry(entry));
            entries.push_back(ShaderDataWriter::WriteGpuProgramEntry(GlslES3Entries::MakeES3Entry(entry)));
        }
        const std::string tags
            = plan.lightMode[0] != '\0' ? std::string("Tags { \"LightMode\"=\"") + plan.lightMode + "\" } " : "";
        // The GLES 3 forms come first: a headless player keeps only those, and passes over the GLES 2
        // blocks that follow them without making their records.
        passes += "Pass { " + tags + plan.state + " Program \"vp\" { " + es3 + es2 + "} Program \"fp\" { " + es3 + es2
            + "} } ";
    }
    return passes;
}
} // namespace

std::vector<Program> MakePrograms(const std::string& name)
{
    const Look* look = FindLook(name);
    return look != nullptr ? LookPrograms(*look) : std::vector<Program>();
}

std::vector<Program> MakeTerrainPrograms(TerrainAlbedo albedo)
{
    return LookPrograms(TerrainLook(albedo));
}

std::string MakeTerrainPasses(TerrainAlbedo albedo, std::vector<std::vector<uint8_t>>& entries)
{
    return PassesText(TerrainLook(albedo), entries);
}

ShaderDataWriter::StoredShader MakeShader(const std::string& name)
{
    const Look* look = FindLook(name);
    if (look == nullptr)
        return ShaderDataWriter::MakeStoredShader(FileName(name), "Shader \"" + name + "\" { }", {});
    std::vector<std::vector<uint8_t>> entries;
    const std::string passes = PassesText(*look, entries);
    const std::string text = "Shader \"" + name + "\" { Properties { " + Properties(*look) + " } SubShader { Tags { "
        + Tags(*look) + " } " + passes + "} Fallback Off }";
    return ShaderDataWriter::MakeStoredShader(FileName(name), text, entries);
}
} // namespace SurfaceShaders
