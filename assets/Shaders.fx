// Drovanel's effect file: every technique the renderer, the model queue and the particles
// select, in the platform's effect format (GLSL 330 blocks, techniques of passes).
//
// Surface normals arrive pointing inwards (the mesh loader's convention, and the close
// planet's surface mesh's too); the shaders turn them round before lighting.
//
// Camera-facing sprites (stars, beams, halos, particles) arrive as their centre with the
// corner offset in the normal slot; the vertex shaders expand them in clip space, scaled by
// the projection's own x and y scale so that they match the processor's expansion.

// ---------------------------------------------------------------------------------------
// Sprites

shader SpriteVS
uniform mat4 g_mWVP;
layout(location = DX_POSITION) in vec3 inPos;
layout(location = DX_NORMAL) in vec3 inOffset;
layout(location = DX_COLOR0) in vec4 inColour;
layout(location = DX_TEXCOORD0) in vec2 inUV;
out vec4 colour;
out vec2 uv;
void main()
{
    // Offsets carry the screen's aspect in x already: one scale for both axes.
    float sy = length(vec3(g_mWVP[0][1], g_mWVP[1][1], g_mWVP[2][1]));
    vec4 clip = g_mWVP * vec4(inPos, 1.0);
    clip.xy += inOffset.xy * sy;
    gl_Position = clip;
    colour = inColour;
    uv = inUV;
}
endshader

shader ParticleVS
uniform mat4 g_mWVP;
layout(location = DX_POSITION) in vec3 inPos;
layout(location = DX_NORMAL) in vec3 inOffset;
layout(location = DX_COLOR0) in vec4 inColour;
layout(location = DX_TEXCOORD0) in vec2 inUV;
out vec4 colour;
out vec2 uv;
void main()
{
    // The offsets are in world units along the camera's right and up axes.
    float sx = length(vec3(g_mWVP[0][0], g_mWVP[1][0], g_mWVP[2][0]));
    float sy = length(vec3(g_mWVP[0][1], g_mWVP[1][1], g_mWVP[2][1]));
    vec4 clip = g_mWVP * vec4(inPos, 1.0);
    clip.xy += inOffset.xy * vec2(sx, sy);
    gl_Position = clip;
    colour = inColour;
    uv = inUV;
}
endshader

shader SpritePS
uniform sampler2D g_txScene;
in vec4 colour;
in vec2 uv;
void main() { dx_FragColor = texture(g_txScene, uv) * colour; }
endshader

// A star glow: the texture's soft disc with a hot, whitened centre.
shader StarPS
uniform sampler2D g_txScene;
in vec4 colour;
in vec2 uv;
void main()
{
    vec4 t = texture(g_txScene, uv);
    float core = smoothstep(0.22, 0.0, length(uv - vec2(0.5)));
    vec3 c = mix(colour.rgb, vec3(1.0), core) * t.rgb;
    dx_FragColor = vec4(c, t.a * colour.a);
}
endshader

// A beam: bright along its middle line, fading across its width.
shader BeamPS
uniform sampler2D g_txScene;
in vec4 colour;
in vec2 uv;
void main()
{
    vec4 t = texture(g_txScene, uv);
    float across = 1.0 - abs(uv.x * 2.0 - 1.0);
    float core = pow(across, 6.0);
    vec3 c = mix(colour.rgb, vec3(1.0), core * 0.8) * (across + core);
    dx_FragColor = vec4(c * t.rgb, colour.a * t.a);
}
endshader

technique RenderStar
pass P0
vertexshader SpriteVS
pixelshader StarPS
renderstate ZWRITEENABLE FALSE
renderstate CULLMODE NONE
endpass
endtechnique

technique RenderBeam
pass P0
vertexshader SpriteVS
pixelshader BeamPS
renderstate ZWRITEENABLE FALSE
endpass
endtechnique

technique RenderHalo
pass P0
vertexshader SpriteVS
pixelshader SpritePS
renderstate CULLMODE NONE
endpass
endtechnique

technique RenderPtcl
pass P0
vertexshader ParticleVS
pixelshader SpritePS
renderstate ZWRITEENABLE FALSE
renderstate CULLMODE NONE
endpass
endtechnique

// ---------------------------------------------------------------------------------------
// Bodies of the solar-system view and the asteroid belt (immediate vertices in world space)

shader BodyVS
uniform mat4 g_mWVP;
uniform mat4 g_mWorld;
layout(location = DX_POSITION) in vec3 inPos;
layout(location = DX_NORMAL) in vec3 inNormal;
layout(location = DX_COLOR0) in vec4 inColour;
layout(location = DX_TEXCOORD0) in vec2 inUV;
out vec3 worldPos;
out vec3 normal;
out vec4 colour;
out vec2 uv;
void main()
{
    gl_Position = g_mWVP * vec4(inPos, 1.0);
    worldPos = (g_mWorld * vec4(inPos, 1.0)).xyz;
    normal = inNormal;
    colour = inColour;
    uv = inUV;
}
endshader

// Lit from the star at the centre of the system, with a rim of light at the edge.
shader PlanetPS
uniform sampler2D g_txScene;
uniform vec4 g_vEye;
uniform vec4 lhtDir = vec4(1.0, 0.0, 0.0, 1.0);
uniform vec4 PlanetAmbient = vec4(0.16, 0.18, 0.24, 1.0);
uniform vec4 PlanetFresnel = vec4(0.1, 0.1, 0.15, 1.0);
in vec3 worldPos;
in vec3 normal;
in vec4 colour;
in vec2 uv;
void main()
{
    vec4 t = texture(g_txScene, uv) * colour;
    vec3 n = -normalize(normal);
    // The star sits at the origin; a body drawn at the origin itself glows evenly.
    float d = length(worldPos);
    vec3 l = d > 0.0001 ? -worldPos / d : normalize(lhtDir.xyz);
    float lit = d > 0.0001 ? max(dot(n, l), 0.0) : 1.0;
    vec3 v = normalize(g_vEye.xyz - worldPos);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0);
    vec3 c = t.rgb * (lit + PlanetAmbient.rgb) + PlanetFresnel.rgb * rim * 4.0 * (0.3 + lit);
    dx_FragColor = vec4(c, t.a);
}
endshader

shader AsteroidPS
uniform sampler2D g_txScene;
in vec3 worldPos;
in vec3 normal;
in vec4 colour;
in vec2 uv;
void main()
{
    // The band's grey level varies the rocks' tone without turning any of them black.
    vec4 t = texture(g_txScene, uv) * vec4(vec3(0.55 + 0.45 * colour.rgb), colour.a);
    vec3 n = -normalize(normal);
    float d = length(worldPos);
    float lit = d > 0.0001 ? max(dot(n, -worldPos / d), 0.0) * 0.6 + 0.6 : 1.0;
    dx_FragColor = vec4(t.rgb * lit, t.a);
}
endshader

technique RenderPlanet
pass P0
vertexshader BodyVS
pixelshader PlanetPS
endpass
endtechnique

technique RenderAsteroids
pass P0
vertexshader BodyVS
pixelshader AsteroidPS
renderstate CULLMODE NONE
endpass
endtechnique

// ---------------------------------------------------------------------------------------
// Mesh vertices: the close planet's surface, cloud shells, structures and ships

shader MeshVS
uniform mat4 g_mWVP;
uniform mat4 g_mWorld;
layout(location = DX_POSITION) in vec3 inPos;
layout(location = DX_TEXCOORD0) in vec2 inUV;
layout(location = DX_NORMAL) in vec3 inNormal;
layout(location = DX_TANGENT) in vec3 inTangent;
layout(location = DX_BINORMAL) in vec3 inBinormal;
out vec3 worldPos;
out vec3 normal;
out vec3 tangent;
out vec3 binormal;
out vec2 uv;
void main()
{
    gl_Position = g_mWVP * vec4(inPos, 1.0);
    worldPos = (g_mWorld * vec4(inPos, 1.0)).xyz;
    normal = (g_mWorld * vec4(inNormal, 0.0)).xyz;
    tangent = (g_mWorld * vec4(inTangent, 0.0)).xyz;
    binormal = (g_mWorld * vec4(inBinormal, 0.0)).xyz;
    uv = inUV;
}
endshader

shader SurfacePS
uniform sampler2D g_txScene;
uniform sampler2D g_txSceneNM;
uniform vec4 g_vEye;
uniform vec4 lhtDir = vec4(1.0, 0.0, 0.0, 1.0);
uniform vec4 gLgtWS = vec4(0.0);
uniform vec4 PlanetDiffuse = vec4(1.5, 1.45, 1.4, 1.0);
uniform vec4 PlanetAmbient = vec4(0.3, 0.35, 0.45, 1.0);
uniform vec4 PlanetFresnel = vec4(0.1, 0.1, 0.15, 1.0);
in vec3 worldPos;
in vec3 normal;
in vec3 tangent;
in vec3 binormal;
in vec2 uv;
// The normal from the normal map in world space; the geometric one without a tangent frame.
vec3 mappednormal(sampler2D map, vec2 uv, vec3 n, vec3 t, vec3 b)
{
    vec3 g = length(n) > 0.0 ? -normalize(n) : vec3(0.0, 0.0, 1.0);
    if (length(t) == 0.0 || length(b) == 0.0)
        return g;
    vec3 m = texture(map, uv).rgb * 2.0 - 1.0;
    if (dot(m, m) < 0.01)
        return g;
    return normalize(normalize(t) * m.x + normalize(b) * m.y + g * m.z);
}
vec3 unitor(vec3 v, vec3 fallback) { return dot(v, v) > 0.0 ? normalize(v) : fallback; }
void main()
{
    vec4 t = texture(g_txScene, uv);
    vec3 n = mappednormal(g_txSceneNM, uv, normal, tangent, binormal);
    // The atlas holds each polar cap as a disc and the rest as a band, and a triangle takes
    // one or the other whole: where the discs give way to the band the rock's detail would
    // change at once, along the triangles' jagged edges. Across a belt of latitudes each
    // pixel blends in the other half's colour, its coordinates made here as the batch makes
    // them for a vertex, and the relief, whose directions differ between the two halves,
    // flattens out.
    // The planet's centre is the frame's origin. Its bulk shades the night side, however a
    // slope there faces: else the steep slopes near the rim catch the light from behind.
    vec3 g = length(normal) > 0.0 ? -normalize(normal) : n;
    vec3 up = length(worldPos) > 0.0 ? normalize(worldPos) : g;
    vec3 d = -up;
    vec3 ddx = dFdx(d), ddy = dFdy(d);
    float r2 = 2.0 * (d.x * d.x + d.y * d.y);
    float toband = smoothstep(0.6, 0.9, r2);
    bool inband = uv.y > 0.5;  // the band lies in the atlas's lower half
    float other = inband ? 1.0 - toband : toband;
    vec2 capuv = vec2(-0.35355339 * d.x + 0.25, 0.35355339 * d.y + 0.25);
    vec2 capgx = vec2(-0.35355339 * ddx.x, 0.35355339 * ddx.y);
    vec2 capgy = vec2(-0.35355339 * ddy.x, 0.35355339 * ddy.y);
    if (d.z > 0.0) {
        capuv = vec2(capuv.x + 0.5, 0.5 - capuv.y);
        capgx.y = -capgx.y;
        capgy.y = -capgy.y;
    }
    float around = max(d.x * d.x + d.y * d.y, 1e-8);
    vec2 banduv = vec2(atan(d.x, d.y) * 0.15915494 + 0.5, 0.25 * d.z + 0.75);
    vec2 bandgx = vec2((d.y * ddx.x - d.x * ddx.y) / around * 0.15915494, 0.25 * ddx.z);
    vec2 bandgy = vec2((d.y * ddy.x - d.x * ddy.y) / around * 0.15915494, 0.25 * ddy.z);
    if (other > 0.0)
        t = mix(t, textureGrad(g_txScene, inband ? capuv : banduv, inband ? capgx : bandgx,
                               inband ? capgy : bandgy), other);
    float even = smoothstep(0.5, 0.65, r2) * (1.0 - smoothstep(0.9, 1.0, r2));
    n = unitor(mix(n, g, even), n);
    // The star's light travels along gLgtWS to the planet, whose frame shares the system's
    // axes; a planet at the star itself takes the fixed key light.
    vec3 l = dot(gLgtWS.xyz, gLgtWS.xyz) > 0.0 ? -normalize(gLgtWS.xyz) : normalize(lhtDir.xyz);
    float day = smoothstep(-0.05, 0.2, dot(up, l));
    float lit = max(dot(n, l), 0.0) * day;
    vec3 v = normalize(g_vEye.xyz - worldPos);
    // The rim follows the sphere, not the slopes: a ring at the disc's edge.
    float rim = pow(1.0 - max(dot(up, v), 0.0), 3.0);
    // The texture holds the sector colours at 9/16 of their value.
    vec3 albedo = t.rgb * (16.0 / 9.0);
    vec3 e = albedo * (PlanetDiffuse.rgb * lit + PlanetAmbient.rgb * 0.4);
    // An exposure curve: dark rock is lifted, pale rock rolls off before white.
    vec3 c = 1.0 - exp(-2.0 * e);
    c += PlanetFresnel.rgb * rim * 3.0 * (0.5 + 0.5 * max(dot(up, l), 0.0));
    dx_FragColor = vec4(c, 1.0);
}
endshader

shader CloudVS
uniform mat4 g_mWVP;
uniform mat4 g_mWorld;
uniform mat4 g_mNormal;
uniform vec4 g_vEye;
uniform vec4 lhtDir = vec4(1.0, 0.0, 0.0, 1.0);
uniform vec4 gLgtWS = vec4(0.0);
layout(location = DX_POSITION) in vec3 inPos;
layout(location = DX_TEXCOORD0) in vec2 inUV;
layout(location = DX_NORMAL) in vec3 inNormal;
out vec2 shade;
out vec2 uv;
void main()
{
    gl_Position = g_mWVP * vec4(inPos, 1.0);
    vec3 worldPos = (g_mWorld * vec4(inPos, 1.0)).xyz;
    // Lit by the star as the ground below: the shells are mirrored, so the light follows
    // the direction from the planet's centre, the shells' frame's origin, not the mesh's
    // normals. Both terms change slowly over a shell: they are worked out per vertex.
    vec3 l = dot(gLgtWS.xyz, gLgtWS.xyz) > 0.0 ? -normalize(gLgtWS.xyz) : normalize(lhtDir.xyz);
    vec3 fromCentre = worldPos - g_mWorld[3].xyz;
    vec3 up = dot(fromCentre, fromCentre) > 0.0 ? normalize(fromCentre) : l;
    shade.x = smoothstep(-0.15, 0.4, dot(up, l)) * 0.8 + 0.2;
    // The shells stand well above the ground: seen edge-on towards their rim they would
    // pile up into a glassy veil round the planet with a hard outline. They thin out there
    // instead, so the clouds sit over the disc and fade into the halo.
    vec3 toeye = g_vEye.xyz - worldPos;
    shade.y = dot(toeye, toeye) > 0.0 ? smoothstep(0.1, 0.75, dot(up, normalize(toeye))) : 1.0;
    uv = inUV;
}
endshader

shader CloudPS
uniform sampler2D g_txScene;
uniform vec4 MaterialDiffuse = vec4(1.0);
in vec2 shade;
in vec2 uv;
void main()
{
    vec4 t = texture(g_txScene, uv);
    float density = max(max(t.r, t.g), t.b);
    dx_FragColor = vec4(MaterialDiffuse.rgb * shade.x, MaterialDiffuse.a * density * t.a * shade.y);
}
endshader

// The sphere's triangles face the eye clockwise on the near side: the far side's go.
technique RenderPlanetSurface
pass P0
vertexshader MeshVS
pixelshader SurfacePS
renderstate CULLMODE CCW
endpass
endtechnique

// The shells are drawn mirrored (a negative scale): culling clockwise-wound faces on
// screen would keep their inner side, so the counter-clockwise ones go and the outer side,
// over the planet, stays.
technique RenderClouds
pass P0
vertexshader CloudVS
pixelshader CloudPS
renderstate CULLMODE CCW
endpass
endtechnique

// Structures: colour texture with normal map, the star's light and a fill light, ambient
// in proportion to the surface facing up or down, and a faction tint on the texture's
// alpha mask. The planet's centre is the frame's origin: a structure on the night side
// stands in the planet's shadow, as the ground around it does.
shader BuildPS
uniform sampler2D g_txScene;
uniform sampler2D g_txSceneNM;
uniform vec4 g_vEye;
uniform vec4 lhtDir = vec4(1.0, 0.0, 0.0, 1.0);
uniform vec4 gLgtWS = vec4(0.0);
uniform vec4 lightDiffuse = vec4(1.6, 1.55, 1.5, 1.0);
uniform vec4 lightFill = vec4(0.27, 0.54, 0.8, 1.0);
uniform vec4 BuildAmbiO = vec4(0.15, 0.15, 0.15, 1.0);
uniform vec4 BuildAmbiB = vec4(0.15, 0.15, 0.15, 1.0);
uniform vec4 g_FactionCol = vec4(1.0);
in vec3 worldPos;
in vec3 normal;
in vec3 tangent;
in vec3 binormal;
in vec2 uv;
// The normal from the normal map in world space; the geometric one without a tangent frame.
vec3 mappednormal(sampler2D map, vec2 uv, vec3 n, vec3 t, vec3 b)
{
    vec3 g = length(n) > 0.0 ? -normalize(n) : vec3(0.0, 0.0, 1.0);
    if (length(t) == 0.0 || length(b) == 0.0)
        return g;
    vec3 m = texture(map, uv).rgb * 2.0 - 1.0;
    if (dot(m, m) < 0.01)
        return g;
    return normalize(normalize(t) * m.x + normalize(b) * m.y + g * m.z);
}
void main()
{
    vec4 t = texture(g_txScene, uv);
    vec3 n = mappednormal(g_txSceneNM, uv, normal, tangent, binormal);
    // From the star, as the ground is lit; the fixed key light where none is set.
    vec3 key = dot(gLgtWS.xyz, gLgtWS.xyz) > 0.0 ? -normalize(gLgtWS.xyz) : normalize(lhtDir.xyz);
    vec3 up = length(worldPos) > 0.0 ? normalize(worldPos) : vec3(0.0, 0.0, 1.0);
    // Daylight: the star's light and the sky's fill go at dusk; only some ambient stays.
    float day = smoothstep(-0.05, 0.2, dot(up, key));
    float lit = max(dot(n, key), 0.0) * day;
    // The fill is the lit sky's: strongest on what faces up, still there on walls, so a
    // structure under a high star keeps its sides.
    float facing = dot(n, up) * 0.5 + 0.5;
    float fill = facing * day;
    vec3 ambient = mix(BuildAmbiB.rgb, BuildAmbiO.rgb, facing) * mix(1.0, 1.4, day);
    vec3 v = normalize(g_vEye.xyz - worldPos);
    vec3 h = normalize(key + v);
    float specular = pow(max(dot(n, h), 0.0), 24.0) * 0.35 * lit;
    vec3 albedo = mix(t.rgb, t.rgb * g_FactionCol.rgb, (1.0 - t.a) * 0.8);
    // The lights at the planet's own strengths, through the ground's exposure curve, so
    // that a structure in daylight is as bright as the ground it stands on.
    vec3 e = albedo * (lightDiffuse.rgb * lit + lightFill.rgb * fill + ambient);
    vec3 c = 1.0 - exp(-1.5 * e) + specular;
    dx_FragColor = vec4(c, 1.0);
}
endshader

shader BuildBrightPS
uniform sampler2D g_txScene;
uniform sampler2D g_txSceneNM;
uniform vec4 lhtDir = vec4(1.0, 0.0, 0.0, 1.0);
uniform vec4 gLgtWS = vec4(0.0);
uniform vec4 lightDiffuse = vec4(1.6, 1.55, 1.5, 1.0);
uniform vec4 BuildAmbiO = vec4(0.15, 0.15, 0.15, 1.0);
uniform vec4 g_FactionCol = vec4(1.0);
in vec3 worldPos;
in vec3 normal;
in vec3 tangent;
in vec3 binormal;
in vec2 uv;
// The normal from the normal map in world space; the geometric one without a tangent frame.
vec3 mappednormal(sampler2D map, vec2 uv, vec3 n, vec3 t, vec3 b)
{
    vec3 g = length(n) > 0.0 ? -normalize(n) : vec3(0.0, 0.0, 1.0);
    if (length(t) == 0.0 || length(b) == 0.0)
        return g;
    vec3 m = texture(map, uv).rgb * 2.0 - 1.0;
    if (dot(m, m) < 0.01)
        return g;
    return normalize(normalize(t) * m.x + normalize(b) * m.y + g * m.z);
}
void main()
{
    vec4 t = texture(g_txScene, uv);
    vec3 n = mappednormal(g_txSceneNM, uv, normal, tangent, binormal);
    vec3 key = dot(gLgtWS.xyz, gLgtWS.xyz) > 0.0 ? -normalize(gLgtWS.xyz) : normalize(lhtDir.xyz);
    vec3 up = length(worldPos) > 0.0 ? normalize(worldPos) : vec3(0.0, 0.0, 1.0);
    float lit = max(dot(n, key), 0.0) * smoothstep(-0.05, 0.2, dot(up, key));
    vec3 albedo = mix(t.rgb, t.rgb * g_FactionCol.rgb, (1.0 - t.a) * 0.8);
    // Lit windows and hull lights: never darker than the texture itself.
    vec3 c = albedo * (0.85 + lightDiffuse.rgb * lit * 0.35 + BuildAmbiO.rgb);
    dx_FragColor = vec4(c, 1.0);
}
endshader

// Glass, domes and fields drawn last over the rest: the texture's alpha is the coverage.
shader BuildAPS
uniform sampler2D g_txScene;
uniform vec4 g_vEye;
uniform vec4 lhtDir = vec4(1.0, 0.0, 0.0, 1.0);
uniform vec4 gLgtWS = vec4(0.0);
uniform vec4 lightDiffuse = vec4(1.6, 1.55, 1.5, 1.0);
in vec3 worldPos;
in vec3 normal;
in vec3 tangent;
in vec3 binormal;
in vec2 uv;
void main()
{
    vec4 t = texture(g_txScene, uv);
    vec3 n = length(normal) > 0.0 ? -normalize(normal) : vec3(0.0, 0.0, 1.0);
    vec3 v = normalize(g_vEye.xyz - worldPos);
    float rim = pow(1.0 - abs(dot(n, v)), 2.0);
    vec3 key = dot(gLgtWS.xyz, gLgtWS.xyz) > 0.0 ? -normalize(gLgtWS.xyz) : normalize(lhtDir.xyz);
    vec3 up = length(worldPos) > 0.0 ? normalize(worldPos) : vec3(0.0, 0.0, 1.0);
    float lit = max(dot(n, key), 0.0) * smoothstep(-0.05, 0.2, dot(up, key));
    vec3 c = t.rgb * (0.4 + lightDiffuse.rgb * lit * 0.5) + vec3(0.3, 0.5, 0.7) * rim;
    dx_FragColor = vec4(c, clamp(t.a * 0.6 + rim * 0.4, 0.0, 1.0));
}
endshader

// Ships: colour texture with normal map, a key light and a fill light, ambient in
// proportion to the surface facing up or down, and a faction tint on the texture's alpha
// mask.
shader ShipPS
uniform sampler2D g_txScene;
uniform sampler2D g_txSceneNM;
uniform vec4 g_vEye;
uniform vec4 lhtDir = vec4(1.0, 0.0, 0.0, 1.0);
uniform vec4 lightDiffuse = vec4(1.6, 1.55, 1.5, 1.0);
uniform vec4 lightFill = vec4(0.27, 0.54, 0.8, 1.0);
uniform vec4 BuildAmbiO = vec4(0.15, 0.15, 0.15, 1.0);
uniform vec4 BuildAmbiB = vec4(0.15, 0.15, 0.15, 1.0);
uniform vec4 g_FactionCol = vec4(1.0);
in vec3 worldPos;
in vec3 normal;
in vec3 tangent;
in vec3 binormal;
in vec2 uv;
// The normal from the normal map in world space; the geometric one without a tangent frame.
vec3 mappednormal(sampler2D map, vec2 uv, vec3 n, vec3 t, vec3 b)
{
    vec3 g = length(n) > 0.0 ? -normalize(n) : vec3(0.0, 0.0, 1.0);
    if (length(t) == 0.0 || length(b) == 0.0)
        return g;
    vec3 m = texture(map, uv).rgb * 2.0 - 1.0;
    if (dot(m, m) < 0.01)
        return g;
    return normalize(normalize(t) * m.x + normalize(b) * m.y + g * m.z);
}
void main()
{
    vec4 t = texture(g_txScene, uv);
    vec3 n = mappednormal(g_txSceneNM, uv, normal, tangent, binormal);
    vec3 key = normalize(lhtDir.xyz);
    float lit = max(dot(n, key), 0.0);
    float fill = max(dot(n, -key), 0.0);
    vec3 up = length(worldPos) > 0.0 ? normalize(worldPos) : vec3(0.0, 0.0, 1.0);
    float facing = dot(n, up) * 0.5 + 0.5;
    vec3 ambient = mix(BuildAmbiB.rgb, BuildAmbiO.rgb, facing) * 2.0;
    vec3 v = normalize(g_vEye.xyz - worldPos);
    vec3 h = normalize(key + v);
    float specular = pow(max(dot(n, h), 0.0), 24.0) * 0.35 * lit;
    vec3 albedo = mix(t.rgb, t.rgb * g_FactionCol.rgb, (1.0 - t.a) * 0.8);
    vec3 c = albedo * (lightDiffuse.rgb * lit * 0.55 + lightFill.rgb * fill * 0.4 + ambient) + specular;
    dx_FragColor = vec4(c, 1.0);
}
endshader

technique RenderBuild
pass P0
vertexshader MeshVS
pixelshader BuildPS
endpass
endtechnique

technique RenderBuildBright
pass P0
vertexshader MeshVS
pixelshader BuildBrightPS
endpass
endtechnique

technique RenderBuildA
pass P0
vertexshader MeshVS
pixelshader BuildAPS
renderstate ALPHABLENDENABLE TRUE
renderstate SRCBLEND SRCALPHA
renderstate DESTBLEND INVSRCALPHA
renderstate ZWRITEENABLE FALSE
renderstate CULLMODE NONE
endpass
endtechnique

technique RenderSurf
pass P0
vertexshader MeshVS
pixelshader ShipPS
endpass
endtechnique
