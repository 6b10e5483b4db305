0uniform vec4 _Color;
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 v;
void main() { v = _glesColor; gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
varying lowp vec4 v;
void main() { gl_FragColor = v * _Color; }
#endif
