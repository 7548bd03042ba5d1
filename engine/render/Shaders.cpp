#include "engine/render/Shaders.h"

namespace engine::shaders {

const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aM0;
layout(location = 5) in vec4 aM1;
layout(location = 6) in vec4 aM2;
layout(location = 7) in vec4 aM3;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uSunDir;     // direction the light travels
uniform vec3 uSunColor;   // colour x intensity
uniform vec3 uAmbient;
uniform vec4 uColor;
uniform vec4 uUvST;       // scale xy, offset zw
uniform vec3 uFog;        // start, end, on (0/1)
uniform float uLit;       // 1 lit, 0 unlit
uniform vec3 uFogColor;
#ifdef TEXTURED
out vec2 vUv;
#endif
out vec4 vColor;
#if defined(TEXTURED) || defined(SHADOWS)
out float vFog;
#endif
#ifdef SHADOWS
uniform mat4 uShadowVP;   // world to the sun's shadow map (0..1 after the divide)
uniform float uShadowLift;  // the map is read this far out along the surface's normal
out vec3 vShadow;
out vec3 vSun;            // the sun's share of the colour, dimmed per pixel in shadow
#endif
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    vec4 wp = m * vec4(aPos, 1.0);
    gl_Position = uViewProj * wp;
    vec3 n = normalize(mat3(m) * aNormal);
    float d = max(dot(n, -uSunDir), 0.0);
    vec3 albedo = aColor.rgb * uColor.rgb;
#ifdef SHADOWS
    vec3 light = mix(vec3(1.0), uAmbient, uLit);
    vSun = albedo * uSunColor * (d * uLit);
    vShadow = (uShadowVP * (wp + vec4(n * uShadowLift, 0.0))).xyz * 0.5 + 0.5;
#else
    vec3 light = mix(vec3(1.0), uAmbient + uSunColor * d, uLit);
#endif
    vColor = vec4(albedo * light, aColor.a * uColor.a);
#ifdef TEXTURED
    vUv = aUv * uUvST.xy + uUvST.zw;
#endif
    float dist = length(wp.xyz - uCamPos);
    float fog = uFog.z * clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
#if defined(TEXTURED) || defined(SHADOWS)
    vFog = fog;
#else
    vColor.rgb = mix(vColor.rgb, uFogColor, fog);
#endif
}
)";

// TEXTURED: the material has a main texture (without one, the plain white of an untextured
// material needs no fetch and no texture coordinates). SHADOWS: the surface reaches into the
// sun's shadow map. With neither, the fog is mixed in per vertex too and the pixels only take
// the colour handed to them: most of a world (its ground, trees and rocks) is drawn that way.
const char* const kSurfaceFragment = R"(
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
in vec4 vColor;
#if defined(TEXTURED) || defined(SHADOWS)
in float vFog;
uniform vec3 uFogColor;
#endif
#ifdef SHADOWS
in vec3 vShadow;
in vec3 vSun;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowBias;  // how far a surface's own depth is pulled towards the sun
#endif
out vec4 fragColor;
void main() {
#ifdef SHADOWS
    float lit = 1.0;
    if (all(greaterThan(vShadow, vec3(0.0))) && all(lessThan(vShadow, vec3(1.0)))) {
        vec3 p = vShadow - vec3(0.0, 0.0, uShadowBias);
        float o = uShadowTexel;
        lit = 0.25 * (texture(uShadowMap, p + vec3(-o, -o, 0.0)) +
                      texture(uShadowMap, p + vec3(o, -o, 0.0)) +
                      texture(uShadowMap, p + vec3(-o, o, 0.0)) +
                      texture(uShadowMap, p + vec3(o, o, 0.0)));
    }
    vec4 c = vec4(vColor.rgb + vSun * lit, vColor.a);
#else
    vec4 c = vColor;
#endif
#ifdef TEXTURED
    c *= texture(uTex, vUv);
#endif
#if defined(TEXTURED) || defined(SHADOWS)
    fragColor = vec4(mix(c.rgb, uFogColor, vFog), c.a);
#else
    fragColor = c;
#endif
}
)";

const char* const kDepthFragment = R"(
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// The sky is a grid across the screen on the far plane (8 x 12 cells, two triangles each, made
// from the vertex index). Its gradient and the sun's glow are worked out per vertex: a
// software rasteriser fills every sky pixel, and per vertex both are smooth enough not to show
// the grid. It is no finer than that: on a software rasteriser each triangle edge costs more
// than the pixels it bounds (a grid twice as fine took 0.3 ms more of each 1280x720 frame, for
// a gradient within 9 levels in 255 of this one).
// PANORAMA: the sky material's texture, looked up per pixel.
const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;  // from clip space to world directions (no translation)
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
#ifdef PANORAMA
out vec3 vDir;
out vec3 vGlow;
#else
out vec3 vColor;
#endif
const int kColumns = 8;
const float kRows = 12.0;
const ivec2 kCorner[6] = ivec2[6](ivec2(0, 0), ivec2(1, 0), ivec2(1, 1),
                                  ivec2(0, 0), ivec2(1, 1), ivec2(0, 1));
void main() {
    int cell = gl_VertexID / 6;
    ivec2 c = ivec2(cell % kColumns, cell / kColumns) + kCorner[gl_VertexID - cell * 6];
    vec2 p = vec2(c) / vec2(float(kColumns), kRows) * 2.0 - 1.0;
    vec4 h = uInvViewProj * vec4(p, 1.0, 1.0);
    vec3 d = normalize(h.xyz / h.w);
    float s = max(dot(d, -uSunDir), 0.0);
    float s2 = s * s;
    float s4 = s2 * s2;
    vec3 glow = uSunColor * (s4 * s4 * s4 * 0.12);
#ifdef PANORAMA
    vDir = d;
    vGlow = glow;
#else
    float y = abs(d.y);
    vColor = mix(uHorizon, d.y >= 0.0 ? uTop : uBottom, y * (2.0 - y)) + glow;
#endif
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane, behind everything drawn
}
)";

const char* const kSkyFragment = R"(
#ifdef PANORAMA
in vec3 vDir;
in vec3 vGlow;
uniform sampler2D uTex;
#else
in vec3 vColor;
#endif
out vec4 fragColor;
void main() {
#ifdef PANORAMA
    vec3 d = normalize(vDir);
    float u = atan(d.x, d.z) * 0.15915494 + 0.5;
    float v = asin(clamp(d.y, -1.0, 1.0)) * 0.31830989 + 0.5;
    fragColor = vec4(texture(uTex, vec2(u, v)).rgb + vGlow, 1.0);
#else
    fragColor = vec4(vColor, 1.0);
#endif
}
)";

// The sun's disc: a small square around the sun's direction on the far plane, added onto the
// sky; only its own few pixels pay for the disc's edge.
const char* const kSunVertex = R"(
uniform mat4 uViewProjRot;  // the projection times the view's rotation
uniform vec3 uSunDir;
out vec3 vDir;
const vec2 kCorner[6] = vec2[6](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(1.0, 1.0),
                                vec2(-1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, 1.0));
void main() {
    vec3 c = -uSunDir;
    vec3 a = normalize(cross(c, abs(c.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
    vec3 b = cross(c, a);
    vec2 o = kCorner[gl_VertexID] * 0.045;  // the disc's edge is 0.035 from its centre
    vDir = c + a * o.x + b * o.y;
    gl_Position = (uViewProjRot * vec4(vDir, 1.0)).xyww;
}
)";

const char* const kSunFragment = R"(
in vec3 vDir;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    float s = dot(normalize(vDir), -uSunDir);
    fragColor = vec4(uSunColor * (smoothstep(0.9994, 0.9997, s) * 2.0), 1.0);
}
)";

const char* const kColorVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aLocal;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vLocal;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vColor = aColor;
    vLocal = aLocal;
}
)";

const char* const kColorFragment = R"(
in vec4 vColor;
in vec2 vLocal;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

const char* const kBlobFragment = R"(
in vec4 vColor;
in vec2 vLocal;
uniform float uSoftness;  // fraction of the radius that fades out
out vec4 fragColor;
void main() {
    float r = length(vLocal);
    float a = 1.0 - smoothstep(1.0 - uSoftness, 1.0, r);
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalf;
layout(location = 5) in vec2 aParams;  // corner radius, mode
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec2 vHalf;
out vec2 vParams;
void main() {
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vHalf = aHalf;
    vParams = aParams;
}
)";

// PLAIN: quads without a texture (panels, bars). GLYPHS: text alone, coverage in the red
// channel and square corners.
const char* const kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec2 vHalf;
in vec2 vParams;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
#if defined(PLAIN)
    vec4 t = vec4(1.0);
#elif defined(GLYPHS)
    vec4 t = vec4(1.0, 1.0, 1.0, texture(uTex, vUv).r);
#else
    vec4 t = texture(uTex, vUv);
    if (vParams.y > 1.5) t = vec4(1.0, 1.0, 1.0, t.r);
    else if (vParams.y < 0.5) t = vec4(1.0);
#endif
    float a = 1.0;
#ifndef GLYPHS
    if (vParams.x > 0.0) {
        vec2 q = abs(vLocal) - vHalf + vParams.x;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vParams.x;
        a = clamp(0.5 - d, 0.0, 1.0);
    }
#endif
    fragColor = vec4(t.rgb * vColor.rgb, t.a * vColor.a * a);
}
)";

}  // namespace engine::shaders
