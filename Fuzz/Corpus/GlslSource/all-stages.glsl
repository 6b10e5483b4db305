5#version 310 es
#ifdef VERTEX
in vec4 in_INTERNALTESSPOS0;
void main() { gl_Position = in_INTERNALTESSPOS0; }
#endif
#ifdef HULL
layout(vertices = 3) out;
void main() {}
#endif
#ifdef DOMAIN
layout(triangles) in;
void main() {}
#endif
#ifdef GEOMETRY
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
void main() {}
#endif
#ifdef FRAGMENT
void main() {}
#endif
