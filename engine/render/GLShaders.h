/*
 * Supplies the shader text for four kinds of drawing: meshes, world-space vertices with their own
 * colour, a sky gradient and a depth-only pass from the light. The depth pass and the mesh pass
 * share uLightViewProjection: one fills a depth map, the other projects each fragment into it and
 * compares. The strings contain no #version line, so that line and the variant defines have to be
 * put in front before compiling. Mesh and dynamic colours end in the same exponential fog, which
 * blends towards uFogColor and leaves alpha alone.
 */
#pragma once

// Sources of the built-in GLSL ES 3.00 shaders; included only by the GL backend.
namespace engine::gl_shaders {

// Vertex attribute locations shared by every program.
enum Attribute : unsigned {
    // These numbers are repeated as literals in the layout(location = N) lines of the shaders, so
    // a change here must be made there too, or the attributes read the wrong data.
    kPosition = 0,
    kNormal = 1,
    kUv = 2,
    kColor = 3,
    // A mat4 attribute takes one location per column, which is why the next entry starts at 8.
    kModel = 4,        // 4 columns: 4..7
    // GLSL ES 3.00 guarantees at least 16 attribute locations, so 11 to 15 are still free.
    kNormalMatrix = 8, // 3 columns: 8..10
};

// Tiling multiplies the local position by the length of each model matrix column, which is the
// scale on that axis. A unit cube scaled to 10 x 1 x 4 with uTiling 2 has top corners at x = 0.5 *
// 10 / 2 = 2.5 and -2.5, so 5 tiles along x and 2 along z. The largest normal component picks the
// projection; ties go to y, then x. PER_VERTEX must be defined for both mesh stages or neither,
// since the fragment stage reads vLight and vFog from here. uLightDirection points away from the
// light, hence its minus sign.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 4) in mat4 iModel;
layout(location = 8) in mat3 iNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uTiling;
out vec3 vWorldPosition;
out vec3 vLocalPosition;
out vec3 vNormal;
out vec2 vUv;
out vec2 vTiledUv;
out vec4 vShadowPosition;
#ifdef PER_VERTEX
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform float uFogDensity;
out vec3 vLight;
out float vFog;
#endif
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vLocalPosition = aPosition;
    vNormal = iNormalMatrix * aNormal;
    // "_Tiling": the texture repeats every that many metres of the part, projected along the
    // face's axis, so a long platform shows many tiles instead of one stretched picture.
    vec3 tiles = aPosition * vec3(length(iModel[0].xyz), length(iModel[1].xyz), length(iModel[2].xyz)) /
                 max(uTiling, 0.001);
    vec3 axis = abs(aNormal);
    vUv = aUv;
    vTiledUv = axis.y >= axis.x && axis.y >= axis.z ? tiles.xz : (axis.x >= axis.z ? tiles.zy : tiles.xy);
    vShadowPosition = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
#ifdef PER_VERTEX
    vLight = uAmbient + uLightColor * max(dot(normalize(vNormal), -uLightDirection), 0.0);
    vFog = exp(-uFogDensity * distance(world.xyz, uCameraPosition));
#endif
}
)";

// LIT is defined for the lit variants, FROST and DISSOLVE add the condition effects on top.
// PER_VERTEX makes the cheap variants of low quality: light and fog come from the vertices, and
// nothing samples the shadow map.
inline constexpr const char* kMeshFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorldPosition;
in vec3 vLocalPosition;
in vec3 vNormal;
in vec2 vUv;
in vec2 vTiledUv;
in vec4 vShadowPosition;
#ifdef PER_VERTEX
in vec3 vLight;
in float vFog;
#endif
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec3 uEmission;
uniform float uGrayscale;
uniform float uTiling;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float uAmount;
uniform vec3 uEffectColor;

// Smooth value noise in 0..1 over the mesh's own space, so a pattern stays on its part as it moves.
float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float Noise(vec3 p) {
    vec3 i = floor(p);
    vec3 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x), mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x), mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y),
               f.z);
}
float Pattern(vec3 p) { return Noise(p * 3.0) * 0.65 + Noise(p * 7.0) * 0.35; }

float Shadow(float slope) {
    if (uShadowStrength <= 0.0) return 1.0;
    vec3 p = vShadowPosition.xyz / vShadowPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float depth = p.z - uShadowTexel * (1.5 + 3.0 * slope);
    float lit = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 offset = (vec2(float(i & 1), float(i >> 1)) - 0.5) * uShadowTexel * 1.5;
        lit += texture(uShadowMap, vec3(p.xy + offset, depth));
    }
    return mix(1.0, lit * 0.25, uShadowStrength);
}

void main() {
    vec4 base = uColor * texture(uMainTex, uTiling > 0.0 ? vTiledUv : vUv);
    float gray = clamp(uGrayscale - 1.0, 0.0, 1.0);
    base.rgb = mix(base.rgb, vec3(dot(base.rgb, vec3(0.299, 0.587, 0.114))), gray);
    vec3 glow = vec3(0.0);
#ifdef FROST
    // "_DissolveAmount": ice spreads in patches until it covers the part at 0.3 (a freeze shatters
    // the body at about 0.35), with a bright rim where it is still growing.
    float frostFront = uAmount / 0.3 - Pattern(vLocalPosition);
    float frost = smoothstep(-0.04, 0.04, frostFront);
    base.rgb = mix(base.rgb, uEffectColor * (0.6 + 0.25 * Noise(vLocalPosition * 23.0)), frost);
    glow = uEffectColor * 0.1 * frost + vec3(0.9, 0.97, 1.0) * (1.0 - smoothstep(0.0, 0.12, abs(frostFront))) * step(0.001, uAmount);
#endif
#ifdef DISSOLVE
    // "_Amount": the body burns away in holes that grow until nothing is left at 2, with a glowing
    // edge and ash around it.
    float dissolveFront = Pattern(vLocalPosition) * 1.8 + 0.1 - uAmount;
    if (dissolveFront < 0.0) discard;
    float edge = 1.0 - smoothstep(0.0, 0.12, dissolveFront);
    base.rgb = mix(base.rgb, vec3(0.08, 0.07, 0.06), 1.0 - smoothstep(0.05, 0.3, dissolveFront));
    glow = uEffectColor * edge * 2.0;
#endif
    vec3 color = base.rgb + glow;
#if defined(LIT) && defined(PER_VERTEX)
    color = base.rgb * vLight + uEmission + glow;
#elif defined(LIT)
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float facing = dot(n, -uLightDirection);
    float direct = max(facing, 0.0);
    float shadow = facing > 0.0 ? Shadow(1.0 - facing) : 1.0;
    color = base.rgb * (uAmbient + uLightColor * direct * shadow) + uEmission + glow;
#endif
#ifdef PER_VERTEX
    float fog = vFog;
#else
    float fog = exp(-uFogDensity * distance(vWorldPosition, uCameraPosition));
#endif
    fragColor = vec4(mix(uFogColor, color, fog), base.a);
}
)";

// Positions arrive already in world space, so there is no model matrix, and vWorldPosition feeds
// the fog distance unchanged.
inline constexpr const char* kDynamicVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
out vec2 vUv;
out vec4 vColor;
void main() {
    vWorldPosition = aPosition;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Uniform, texture and vertex colour multiply, alpha included: alphas of 0.5, 1 and 0.5 give 0.25.
// With uFogDensity 0.01 at distance 100 the fog factor is exp(-1), about 0.37, so 37% of the
// colour remains and 63% is fog.
inline constexpr const char* kDynamicFragment = R"(
precision highp float;
in vec3 vWorldPosition;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogDensity;
void main() {
    vec4 c = uColor * texture(uMainTex, vUv) * vColor;
    float fog = exp(-uFogDensity * distance(vWorldPosition, uCameraPosition));
    fragColor = vec4(mix(uFogColor, c.rgb, fog), c.a);
}
)";

// Needs no vertex buffer: vertex ids 0, 1 and 2 become (-1,-1), (3,-1) and (-1,3), one triangle
// that covers the whole screen. z = w = 1 puts it on the far plane, so against a depth buffer
// cleared to 1 it passes GL_LEQUAL but not GL_LESS.
inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel on the near and far planes; their difference is the view ray, with the
// camera position cancelled out. Both halves start from uHorizon at dir.y = 0, so they meet
// without a seam. A larger uExponent widens the horizon band: at dir.y = 0.5, exponent 1 gives t =
// 0.5 and exponent 2 gives 0.25. It must be above 0, because pow(0, y) is undefined otherwise.
inline constexpr const char* kSkyFragment = R"(
precision highp float;
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInverseViewProjection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
void main() {
    vec4 nearPoint = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    float t = pow(abs(dir.y), uExponent);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, t) : mix(uHorizon, uBottom, t);
    fragColor = vec4(c, 1.0);
}
)";

// Transforms in the same order as the mesh shader, so the depth stored here is comparable with
// vShadowPosition there.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 iModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * (iModel * vec4(aPosition, 1.0));
}
)";

// Depth is written from gl_Position without any shader output, but a GLSL ES program still needs a
// fragment stage to link.
inline constexpr const char* kDepthFragment = R"(
precision mediump float;
void main() {}
)";

} // namespace engine::gl_shaders
