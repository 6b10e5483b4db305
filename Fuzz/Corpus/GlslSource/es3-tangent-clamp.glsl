3#version 300 es
#extension GL_EXT_shader_texture_lod : enable
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_TANGENT0;
in vec2 in_TEXCOORD0;
out vec4 t;
void main() { t = clamp(in_TANGENT0, 0.0, 1.0); gl_Position = in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
in vec4 t;
out vec4 c;
#if defined(SHADER_API_GLES3)
uniform sampler2D hlslcc_zcmp_ShadowMap;
#endif
void main() { c = t; }
#endif
