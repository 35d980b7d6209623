// GLSL sources of the peer's drawing models, one program per model: the
// vertex-lit models (flat, Gouraud, lines), the nearest-texel texture, and
// per-pixel lighting with or without a bilinear texture. All light with the
// same three directional lights; the viewer looks along +z (smaller z nearer).
// Each program is compiled from "#version 120", `light_functions`, its body.
#pragma once

namespace brandlow::peers {

// The three lights, shared by the per-vertex and per-pixel programs.
inline constexpr const char* light_functions = R"(
const vec3 light_direction[3] = vec3[3](vec3(-0.37, -0.46, -0.81), vec3(0.51, -0.17, -0.84), vec3(0.0, 0.62, -0.78));
const vec3 light_diffuse[3] = vec3[3](vec3(0.8, 0.55, 0.35), vec3(0.25, 0.45, 0.8), vec3(0.3, 0.6, 0.3));
const vec3 ambient = vec3(0.08, 0.07, 0.06);
vec3 lit(vec3 n) {
  n = normalize(n);
  vec3 colour = ambient;
  for (int i = 0; i < 3; ++i) {
    float d = abs(dot(n, light_direction[i]));  // unknown winding: light both sides
    vec3 h = normalize(light_direction[i] + vec3(0.0, 0.0, -1.0));
    colour += light_diffuse[i] * d + vec3(pow(abs(dot(n, h)), 32.0));
  }
  return min(colour, vec3(1.0));
}
)";

inline constexpr const char* vertex_lit_vertex = R"(
void main() {
  gl_Position = ftransform();
  gl_FrontColor = vec4(lit(gl_NormalMatrix * gl_Normal), 1.0);
}
)";

inline constexpr const char* colour_fragment = R"(
void main() { gl_FragColor = gl_Color; }
)";

inline constexpr const char* coords_vertex = R"(
varying vec2 coord;
void main() {
  gl_Position = ftransform();
  coord = gl_MultiTexCoord0.xy;
}
)";

inline constexpr const char* texture_fragment = R"(
uniform sampler2D image;
varying vec2 coord;
void main() { gl_FragColor = texture2D(image, coord); }
)";

inline constexpr const char* pixel_lit_vertex = R"(
varying vec3 normal;
varying vec2 coord;
void main() {
  gl_Position = ftransform();
  normal = gl_NormalMatrix * gl_Normal;
  coord = gl_MultiTexCoord0.xy;
}
)";

inline constexpr const char* pixel_lit_fragment = R"(
varying vec3 normal;
void main() { gl_FragColor = vec4(lit(normal), 1.0); }
)";

inline constexpr const char* pixel_lit_texture_fragment = R"(
uniform sampler2D image;
varying vec3 normal;
varying vec2 coord;
void main() { gl_FragColor = vec4(lit(normal), 1.0) * texture2D(image, coord); }
)";

}  // namespace brandlow::peers
