// GLSL programs: the prelude and epilogue that carry Direct3D's conventions, program
// building, and the generator of the fixed-function programs.
#include <cstdio>

#include "platform/d3d9/gl_device.h"

namespace d3dgl {

std::string vertexprelude(bool clip) {
    return std::string(
               "#version 330 core\n"
               "#define DX_POSITION 0\n#define DX_NORMAL 1\n#define DX_COLOR0 2\n#define DX_COLOR1 3\n"
               "#define DX_TEXCOORD0 4\n#define DX_TEXCOORD1 5\n#define DX_TANGENT 6\n"
               "#define DX_BINORMAL 7\n#define DX_TEXCOORD2 8\n#define DX_TEXCOORD3 9\n"
               "#define DX_PSIZE 10\n") +
           (clip ? "out float gl_ClipDistance[6];\n" : "") +
           "uniform vec2 dx_pixel;\n"
           "uniform vec4 dx_clipplanes[6];\n"
           "uniform float dx_zfix;\n"
           "bool dx_ownclip = false;\n"
           "#define main dx_user_main\n"
           "#line 1\n";
}

// Direct3D clip coordinates in gl_Position become OpenGL's: clip planes (in clip space,
// unless the program wrote its own), the half-pixel offset, row 0 at the top, and depth
// 0..1 mapped to -1..1 where the driver cannot clip to 0..1 itself. A program built
// without `clip` writes no clip distances at all: the software rasteriser carries and
// tests every distance a program writes, planes on or off.
std::string vertexepilogue(bool clip) {
    // `#undef main` has to precede the real entry point. Clip distances are taken from `c` before
    // it is altered, as the planes expect Direct3D clip space. The pixel offset is scaled by `c.w`
    // so that it is a constant shift after the perspective divide. With `c.w` = 1, the depth step
    // sends z 0 to -1, 0.5 to 0 and 1 to 1.
    return std::string(
               "\n#undef main\n"
               "void main() {\n"
               "    dx_user_main();\n"
               "    vec4 c = gl_Position;\n") +
           (clip ? "    if (!dx_ownclip) for (int i = 0; i < 6; ++i) gl_ClipDistance[i] = dot(c, "
                   "dx_clipplanes[i]);\n"
                 : "") +
           "    c.x += c.w * dx_pixel.x;\n"
           "    c.y -= c.w * dx_pixel.y;\n"
           "    c.y = -c.y;\n"
           "    if (dx_zfix > 0.5) c.z = 2.0 * c.z - c.w;\n"
           "    gl_Position = c;\n"
           "}\n";
}

// A fragment source must put its result in `dx_FragColor`, declared here: the epilogue's alpha
// test reads the alpha from it. `main` is renamed for the same wrapping as in the vertex stage.
std::string fragmentprelude() {
    return "#version 330 core\n"
           "layout(location = 0) out vec4 dx_FragColor;\n"
           "uniform int dx_alphafunc;\n"
           "uniform float dx_alpharef;\n"
           "#define main dx_user_main\n"
           "#line 1\n";
}

// The alpha test applies to every program, as it does on Direct3D 9. A program built for
// draws that pass every fragment leaves the test out: a shader that can discard keeps the
// rasteriser off its faster paths.
std::string fragmentepilogue(bool alphatest) {
    // The wrapper is still needed without the test, because the prelude has renamed the program's
    // `main` and the shader would otherwise have no entry point.
    if (!alphatest)
        return "\n#undef main\n"
               "void main() {\n"
               "    dx_user_main();\n"
               "}\n";
    // Alpha is rounded to a whole number from 0 to 255 before comparing, so `dx_alpharef` must be
    // on that scale and equality is exact: 0.5 becomes floor(128.0) = 128. The function numbers
    // are Direct3D's comparison values, and one outside 1 to 7 passes. A `return` in the program's
    // own `main` only comes back to this wrapper, so the test still runs.
    return "\n#undef main\n"
           "bool dx_alphapass(float a) {\n"
           "    float v = floor(clamp(a, 0.0, 1.0) * 255.0 + 0.5);\n"
           "    if (dx_alphafunc == 1) return false;\n"
           "    if (dx_alphafunc == 2) return v < dx_alpharef;\n"
           "    if (dx_alphafunc == 3) return v == dx_alpharef;\n"
           "    if (dx_alphafunc == 4) return v <= dx_alpharef;\n"
           "    if (dx_alphafunc == 5) return v > dx_alpharef;\n"
           "    if (dx_alphafunc == 6) return v != dx_alpharef;\n"
           "    if (dx_alphafunc == 7) return v >= dx_alpharef;\n"
           "    return true;\n"
           "}\n"
           "void main() {\n"
           "    dx_user_main();\n"
           "    if (!dx_alphapass(dx_FragColor.a)) discard;\n"
           "}\n";
}

// A shader's or a program's info log, through the getters of its kind.
template <class GetValue, class GetLog>
static std::string infolog(GLuint object, GetValue getvalue, GetLog getlog) {
    // The reported length counts the terminator and is 0 when there is no log. The buffer
    // therefore holds at least one zero character, and returning through `c_str()` cuts the text
    // at the first terminator.
    GLint n = 0;
    getvalue(object, GL_INFO_LOG_LENGTH, &n);
    std::string msg(static_cast<size_t>(std::max(n, 1)), '\0');
    getlog(object, n, nullptr, msg.data());
    return msg.c_str();
}

// Returns the shader, which the caller then owns, or 0 after deleting it on failure. Messages are
// appended to `log`, so those of several stages can collect in one string; `log` may be null.
static GLuint compile(GLenum type, const std::string& src, std::string* log) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        if (log)
            *log += (type == GL_VERTEX_SHADER ? "vertex shader: " : "pixel shader: ") +
                    infolog(s, glGetShaderiv, glGetShaderInfoLog) + "\n";
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Wraps both sources in their prelude and epilogue, links them and records the uniforms. On
// failure it returns early, before `id` or the uniform tables are filled in, with the reason
// appended to `log`. `alphatest` and `clip` are fixed into the program text, so a change of either
// needs another program.
Program buildprogram(const std::string& vertexsource, const std::string& fragmentsource, std::string* log,
                     bool alphatest, bool clip) {
    Program p;
    p.clips = clip;
    GLuint vs = compile(GL_VERTEX_SHADER, vertexprelude(clip) + vertexsource + vertexepilogue(clip), log);
    GLuint fs =
        compile(GL_FRAGMENT_SHADER, fragmentprelude() + fragmentsource + fragmentepilogue(alphatest), log);
    // Both stages are compiled before either result is checked, so the log can report errors from
    // both. Whichever one succeeded must be deleted here, as no program holds it yet.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return p;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // Shaders attached to a program are only marked for deletion here; OpenGL frees them when the
    // program goes, so the failure path below has just the program to delete.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (log) *log += "link: " + infolog(id, glGetProgramiv, glGetProgramInfoLog) + "\n";
        glDeleteProgram(id);
        return p;
    }
    p.id = id;
    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    // Only uniforms the linker kept are listed, so one that is declared but has no effect gets no
    // entry in `uniforms` or `info`.
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id, static_cast<GLuint>(i), sizeof name, &len, &size, &type, name);
        std::string n(name, static_cast<size_t>(len));
        // OpenGL reports an array by its first element, so `uLightPos[0]` is stored as
        // `uLightPos`. The size check keeps the subtraction from wrapping on short names. The
        // location is still asked for with the name as reported.
        if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
        p.uniforms[n] = glGetUniformLocation(id, name);
        p.info[n] = {type, size};
    }
    // Per-draw locations are looked up by name once here, so that later code can index `draw` with
    // a DU_ constant instead of searching by string.
    for (int u = 0; u < DU_COUNT; ++u) p.draw[u] = p.uniform(kDrawUniformNames[u]);
    return p;
}

// Entry u names the uniform whose location goes into `draw[u]`, so the order must follow the DU_
// constants. Arrays are listed without `[0]`, matching the stripped keys in `uniforms`. A missing
// entry would leave a null pointer at the end of the table.
const char* const kDrawUniformNames[DU_COUNT] = {
    "dx_pixel",     "dx_clipplanes", "dx_zfix",       "dx_alphafunc",  "dx_alpharef",    "uViewport",
    "uTFactor",     "uFogColour",    "uConstant",     "uFog",          "uWorld",         "uView",
    "uProj",        "uClipWorld",    "uNormalMatrix", "uMatDiffuse",   "uMatAmbient",    "uMatSpecular",
    "uMatEmissive", "uMatPower",     "uAmbient",      "uLightDiffuse", "uLightSpecular", "uLightAmbient",
    "uLightPos",    "uLightDir",     "uLightAtt",     "uLightSpot"};

// Clearing `id` makes a second call harmless. The recorded uniform locations are left in place and
// mean nothing once the program is gone.
void destroyprogram(Program& p) {
    if (p.id) glDeleteProgram(p.id);
    p.id = 0;
}

// ---------------------------------------------------------------------------------------
// Fixed function

static std::string num(int i) { return std::to_string(i); }

// The value of a texture argument in stage s.
static std::string argument(uint8_t arg, int s) {
    // The result must be a name, a call or a parenthesised expression, because `operation` pastes
    // it between operators and appends `.a` or `.rgb` to it.
    std::string v;
    switch (arg & D3DTA_SELECTMASK) {
        case D3DTA_DIFFUSE: v = "vDiffuse"; break;
        case D3DTA_CURRENT: v = s == 0 ? "vDiffuse" : "current"; break;
        case D3DTA_TEXTURE: v = "tex"; break;
        case D3DTA_TFACTOR: v = "uTFactor"; break;
        case D3DTA_SPECULAR: v = "vSpecular"; break;
        case D3DTA_TEMP: v = "temp"; break;
        case D3DTA_CONSTANT: v = "uConstant[" + num(s) + "]"; break;
        default: v = "vec4(1.0)"; break;
    }
    // Replication comes before the complement, so a texture argument with both flags becomes
    // `(vec4(1.0) - vec4(tex.a))`.
    if (arg & D3DTA_ALPHAREPLICATE) v = "vec4(" + v + ".a)";
    if (arg & D3DTA_COMPLEMENT) v = "(vec4(1.0) - " + v + ")";
    return v;
}

// Builds a vec4 expression for colour and alpha operations alike; the caller clamps it and keeps
// only `.rgb` or `.a`. Scalar results are therefore widened with `vec4(...)`. `a0` is read only by
// the two three-argument operations.
static std::string operation(uint8_t op, const std::string& a0, const std::string& a1,
                             const std::string& a2) {
    switch (op) {
        case D3DTOP_SELECTARG1:
        case D3DTOP_PREMODULATE:
        case D3DTOP_BUMPENVMAP:
        case D3DTOP_BUMPENVMAPLUMINANCE: return a1;
        case D3DTOP_SELECTARG2: return a2;
        case D3DTOP_MODULATE: return a1 + " * " + a2;
        case D3DTOP_MODULATE2X: return "2.0 * " + a1 + " * " + a2;
        case D3DTOP_MODULATE4X: return "4.0 * " + a1 + " * " + a2;
        case D3DTOP_ADD: return a1 + " + " + a2;
        // The second argument acts as a signed offset around 0.5: 0.75 with 0.5 stays 0.75, and
        // 0.75 with 0.25 gives 0.5.
        case D3DTOP_ADDSIGNED: return a1 + " + " + a2 + " - vec4(0.5)";
        case D3DTOP_ADDSIGNED2X: return "2.0 * (" + a1 + " + " + a2 + " - vec4(0.5))";
        case D3DTOP_SUBTRACT: return a1 + " - " + a2;
        // Adds without overshooting for inputs in 0..1: 0.5 with 0.5 gives 0.5 + 0.5 - 0.25 =
        // 0.75.
        case D3DTOP_ADDSMOOTH: return a1 + " + " + a2 + " - " + a1 + " * " + a2;
        // GLSL's `mix` returns its first operand at weight 0, so `a2` goes first: an alpha of 1
        // selects `a1`, as Direct3D's blends do.
        case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + a2 + ", " + a1 + ", vDiffuse.a)";
        case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + a2 + ", " + a1 + ", tex.a)";
        case D3DTOP_BLENDFACTORALPHA: return "mix(" + a2 + ", " + a1 + ", uTFactor.a)";
        case D3DTOP_BLENDTEXTUREALPHAPM: return a1 + " + " + a2 + " * (1.0 - tex.a)";
        case D3DTOP_BLENDCURRENTALPHA: return "mix(" + a2 + ", " + a1 + ", current.a)";
        case D3DTOP_MODULATEALPHA_ADDCOLOR: return a1 + " + " + a1 + ".a * " + a2;
        case D3DTOP_MODULATECOLOR_ADDALPHA: return a1 + " * " + a2 + " + vec4(" + a1 + ".a)";
        case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return "(1.0 - " + a1 + ".a) * " + a2 + " + " + a1;
        case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
            return "(vec4(1.0) - " + a1 + ") * " + a2 + " + vec4(" + a1 + ".a)";
        // Colours in 0..1 stand for vector components in -1..1. Doubling both sides gives the
        // factor 4: (1, 0.5, 0.5) with itself gives 4 * 0.25 = 1.
        case D3DTOP_DOTPRODUCT3:
            return "vec4(4.0 * dot(" + a1 + ".rgb - vec3(0.5), " + a2 + ".rgb - vec3(0.5)))";
        case D3DTOP_MULTIPLYADD: return a0 + " + " + a1 + " * " + a2;
        case D3DTOP_LERP: return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
        default: return a1;
    }
}

// A select of the texture in a stage without one takes the other argument, so that the
// default stage states draw untextured primitives in their vertex colour and alpha.
static uint8_t fixselect(uint8_t op, uint8_t a1, uint8_t a2, bool hastexture) {
    // Only selects need changing: a modulate already yields its other argument, since `tex` is
    // white in a stage without a texture. Masking the argument lets one with a complement or
    // replicate flag count as the texture too.
    if (hastexture) return op;
    if (op == D3DTOP_SELECTARG1 && (a1 & D3DTA_SELECTMASK) == D3DTA_TEXTURE) return D3DTOP_SELECTARG2;
    if (op == D3DTOP_SELECTARG2 && (a2 & D3DTA_SELECTMASK) == D3DTA_TEXTURE) return D3DTOP_SELECTARG1;
    return op;
}

// Writes both sources for one description. Its switches are turned into text, while colours,
// matrices and light values stay uniforms, so changing those needs no new program. The sources
// rely on names from the preludes, such as `dx_ownclip` and `dx_FragColor`, and so must go through
// `buildprogram`, with `clip` true whenever `clipmask` is nonzero.
void ffpsources(const FfpDesc& d, std::string& vs, std::string& fs) {
    // The first disabled colour operation ends the chain, so later stages are ignored even if they
    // are enabled.
    int nstages = 0;
    while (nstages < D3D_MAX_TEXTURE_STAGES && d.stages[nstages].colorop != D3DTOP_DISABLE) ++nstages;

    // Vertex stage.
    vs = "layout(location = 0) in vec4 aPos;\n"
         "layout(location = 1) in vec3 aNormal;\n"
         "layout(location = 2) in vec4 aDiffuse;\n"
         "layout(location = 3) in vec4 aSpecular;\n"
         "layout(location = 4) in vec4 aTex0;\nlayout(location = 5) in vec4 aTex1;\n"
         "layout(location = 8) in vec4 aTex2;\nlayout(location = 9) in vec4 aTex3;\n"
         "layout(location = 12) in vec4 aTex4;\nlayout(location = 13) in vec4 aTex5;\n"
         "layout(location = 14) in vec4 aTex6;\nlayout(location = 15) in vec4 aTex7;\n"
         "uniform mat4 uWorld, uView, uProj;\n"
         "uniform mat3 uNormalMatrix;\n"
         "uniform vec4 uViewport;\n"
         "uniform vec4 uLightDiffuse[8], uLightSpecular[8], uLightAmbient[8], uLightPos[8], uLightDir[8], "
         "uLightAtt[8], uLightSpot[8];\n"
         "uniform vec4 uMatDiffuse, uMatAmbient, uMatSpecular, uMatEmissive;\n"
         "uniform float uMatPower;\n"
         "uniform vec4 uAmbient;\n"
         "uniform vec4 uFog;\n"
         "uniform vec4 uClipWorld[6];\n"
         "out vec4 vDiffuse;\nout vec4 vSpecular;\nout vec4 vTex[8];\nout float vFog;\n"
         "float fogfactor(float dist) {\n";
    // The factor is the share of the unfogged colour that remains. In the linear form `uFog.x` is
    // the start and `uFog.y` the end: start 10, end 50 and distance 20 give 30 / 40 = 0.75. Equal
    // ends return 1.0 to avoid dividing by zero. Results can leave 0..1, so the callers clamp.
    if (d.fogmode == D3DFOG_EXP)
        vs += "    return exp(-uFog.z * dist);\n";
    else if (d.fogmode == D3DFOG_EXP2)
        vs += "    return exp(-(uFog.z * dist) * (uFog.z * dist));\n";
    else
        vs += "    return uFog.y == uFog.x ? 1.0 : (uFog.y - dist) / (uFog.y - uFog.x);\n";
    vs +=
        "}\n"
        "void main() {\n"
        "    vec4 diffuse = " +
        std::string(d.hasdiffuse ? "aDiffuse" : "vec4(1.0)") +
        ";\n"
        "    vec4 specular = " +
        std::string(d.hasspecular ? "aSpecular" : "vec4(0.0)") + ";\n";
    // Pretransformed vertices are in pixels with 1/w in `aPos.w`. The viewport mapping is undone
    // and multiplied by w, so OpenGL's divide restores the position while interpolation stays
    // perspective-correct. In a 640 by 480 viewport at the origin, x 480 becomes 0.5 and y 0
    // becomes 1. User planes do not cut these vertices, hence the constant distances.
    if (d.rhw) {
        vs +=
            "    float w = aPos.w == 0.0 ? 1.0 : 1.0 / aPos.w;\n"
            "    vec3 ndc = vec3((aPos.x - uViewport.x) / uViewport.z * 2.0 - 1.0, 1.0 - (aPos.y - "
            "uViewport.y) / uViewport.w * 2.0, aPos.z);\n"
            "    gl_Position = vec4(ndc * w, w);\n"
            "    dx_ownclip = true;\n";
        // Distances of planes that are off are never read: a program for no planes writes none.
        if (d.clipmask) vs += "    for (int i = 0; i < 6; ++i) gl_ClipDistance[i] = 1.0;\n";
        vs += "    vDiffuse = diffuse;\n    vSpecular = specular;\n";
        // Table fog works from the vertex depth; otherwise the vertex supplies its own fog factor
        // in the specular alpha.
        vs += d.fog ? (d.fogtable ? "    vFog = clamp(fogfactor(aPos.z), 0.0, 1.0);\n"
                                  : "    vFog = specular.a;\n")
                    : "    vFog = 1.0;\n";
    } else {
        // The planes in `uClipWorld` are tested against the world position, so `dx_ownclip` must
        // be set to stop the epilogue overwriting the distances with its clip-space test. The view
        // position is kept for lighting and fog.
        vs +=
            "    vec4 wp = uWorld * vec4(aPos.xyz, 1.0);\n"
            "    vec4 vp = uView * wp;\n"
            "    gl_Position = uProj * vp;\n"
            "    dx_ownclip = true;\n";
        if (d.clipmask)
            vs += "    for (int i = 0; i < 6; ++i) gl_ClipDistance[i] = dot(wp, uClipWorld[i]);\n";
        if (d.lighting) {
            // A vertex colour replaces the material's only when vertex colouring is on, the source
            // selects it and the vertex really has it; otherwise the material uniform is used.
            auto src = [&](uint8_t s, const char* mat) -> std::string {
                if (d.colorvertex && s == D3DMCS_COLOR1 && d.hasdiffuse) return "aDiffuse";
                if (d.colorvertex && s == D3DMCS_COLOR2 && d.hasspecular) return "aSpecular";
                return mat;
            };
            // Without a normal, N is zero: diffuse and specular light then add nothing, while
            // ambient and emissive remain. The length test keeps `normalize` from dividing by
            // zero.
            vs +=
                "    vec3 N = " + std::string(d.hasnormal ? "uNormalMatrix * aNormal" : "vec3(0.0)") + ";\n";
            if (d.normalize) vs += "    if (dot(N, N) > 0.0) N = normalize(N);\n";
            // Lighting is done in view space, where the eye is at the origin, so `-P` points to
            // it. Without a local viewer one fixed direction serves for all vertices, which suits
            // Direct3D's view along +z.
            vs +=
                "    vec3 P = vp.xyz;\n"
                "    vec3 V = " +
                std::string(d.localviewer ? "normalize(-P)" : "vec3(0.0, 0.0, -1.0)") +
                ";\n"
                "    vec4 mD = " +
                src(d.diffusesrc, "uMatDiffuse") +
                ";\n"
                "    vec4 mA = " +
                src(d.ambientsrc, "uMatAmbient") +
                ";\n"
                "    vec4 mS = " +
                src(d.specularsrc, "uMatSpecular") +
                ";\n"
                "    vec4 mE = " +
                src(d.emissivesrc, "uMatEmissive") +
                ";\n"
                "    vec3 amb = uAmbient.rgb, dif = vec3(0.0), spe = vec3(0.0);\n";
            // The loop is unrolled into the shader, and a light of type 0 produces no code.
            // Numbering keeps the original index, so gaps do not shift the uniform slots. The
            // braces let each light declare its own `L` and `att`.
            for (int i = 0; i < D3D_MAX_LIGHTS; ++i) {
                uint8_t t = d.lighttypes[i];
                if (!t) continue;
                std::string k = num(i);
                vs += "    {\n        vec3 L; float att = 1.0;\n";
                // The direction is used directly as `L`, so `uLightDir` must hold the way towards
                // the light, in view space.
                if (t == D3DLIGHT_DIRECTIONAL) {
                    vs += "        L = uLightDir[" + k + "].xyz;\n";
                } else {
                    // A vertex at the light's own position gets a fixed direction instead of a
                    // division by zero. Beyond the range in `a.w` the light is off. Factors 1, 0.5
                    // and 0 at distance 2 give 1 / (1 + 1) = 0.5.
                    vs += "        vec3 toL = uLightPos[" + k +
                          "].xyz - P; float dist = length(toL);\n"
                          "        L = dist > 0.0 ? toL / dist : vec3(0.0, 0.0, -1.0);\n"
                          "        vec4 a = uLightAtt[" +
                          k +
                          "];\n"
                          "        float den = a.x + a.y * dist + a.z * dist * dist;\n"
                          "        att = dist > a.w ? 0.0 : (den > 0.0 ? 1.0 / den : 1.0);\n";
                    // `sp.x` and `sp.y` are the cosines of the inner and outer cone, so a larger
                    // `rho` is nearer the axis. With 0.9, 0.7 and falloff 1, a `rho` of 0.8 gives
                    // 0.5. The 1e-6 floor keeps the divisor positive when the cones coincide.
                    if (t == D3DLIGHT_SPOT)
                        vs += "        vec4 sp = uLightSpot[" + k +
                              "];\n"
                              "        float rho = dot(-L, uLightDir[" +
                              k +
                              "].xyz * -1.0);\n"
                              "        float spot = rho > sp.x ? 1.0 : (rho <= sp.y ? 0.0 : pow(max((rho - "
                              "sp.y) / max(sp.x - sp.y, 1e-6), 0.0), sp.z));\n"
                              "        att *= spot;\n";
                }
                // Ambient light fades with distance and cone but ignores the angle of the surface.
                vs +=
                    "        float ndl = max(dot(N, L), 0.0);\n"
                    "        amb += uLightAmbient[" +
                    k +
                    "].rgb * att;\n"
                    "        dif += uLightDiffuse[" +
                    k + "].rgb * ndl * att;\n";
                // The test on `ndl` keeps highlights off surfaces that face away from the light,
                // where the half vector could still give a positive product.
                if (d.specular)
                    vs += "        if (ndl > 0.0) { vec3 H = normalize(L + V); spe += uLightSpecular[" + k +
                          "].rgb * pow(max(dot(N, H), 0.0), uMatPower) * att; }\n";
                vs += "    }\n";
            }
            // Lit alpha comes from the diffuse source alone. The specular alpha passes through
            // from the vertex, as lights do not affect it.
            vs +=
                "    vDiffuse = vec4(clamp(mE.rgb + mA.rgb * amb + mD.rgb * dif, 0.0, 1.0), clamp(mD.a, 0.0, "
                "1.0));\n"
                "    vSpecular = vec4(clamp(mS.rgb * spe, 0.0, 1.0), specular.a);\n";
        } else {
            vs += "    vDiffuse = diffuse;\n    vSpecular = specular;\n";
        }
        if (d.fog) {
            // Distance is the true length from the eye with range fog, otherwise the view depth.
            // With no fog mode at all, the vertex's specular alpha is the factor.
            if (d.fogtable || d.fogmode != D3DFOG_NONE)
                vs += std::string("    vFog = clamp(fogfactor(") +
                      (d.rangefog ? "length(vp.xyz)" : "abs(vp.z)") + "), 0.0, 1.0);\n";
            else
                vs += "    vFog = specular.a;\n";
        } else {
            vs += "    vFog = 1.0;\n";
        }
    }
    static const char* texin[8] = {"aTex0", "aTex1", "aTex2", "aTex3", "aTex4", "aTex5", "aTex6", "aTex7"};
    // Texture coordinates are resolved here, so the pixel stage reads `vTex` by stage number
    // whichever set was chosen; several stages may share one. The mask keeps the index within the
    // eight names.
    for (int s = 0; s < nstages; ++s)
        vs += "    vTex[" + num(s) + "] = " + texin[d.stages[s].texcoord & 7] + ";\n";
    vs += "}\n";

    // Pixel stage.
    fs = "uniform sampler2D uTex0, uTex1, uTex2, uTex3, uTex4, uTex5, uTex6, uTex7;\n"
         "uniform vec4 uTFactor;\n"
         "uniform vec4 uConstant[8];\n"
         "uniform vec4 uFogColour;\n"
         "in vec4 vDiffuse;\nin vec4 vSpecular;\nin vec4 vTex[8];\nin float vFog;\n"
         "void main() {\n"
         "    vec4 current = vDiffuse;\n"
         "    vec4 temp = vec4(0.0);\n"
         "    vec4 tex = vec4(1.0);\n";
    // `current`, `temp` and `tex` live outside the stage blocks and carry results onwards. `tex`
    // is reset to white in a stage without a texture, so that the previous stage's texel is not
    // used again.
    for (int s = 0; s < nstages; ++s) {
        const FfpStage& st = d.stages[s];
        std::string k = num(s);
        fs += "    {\n";
        fs += st.hastexture ? "        tex = texture(uTex" + k + ", vTex[" + k + "].xy);\n"
                            : "        tex = vec4(1.0);\n";
        uint8_t cop = fixselect(st.colorop, st.carg1, st.carg2, st.hastexture);
        std::string c = operation(cop, argument(st.carg0, s), argument(st.carg1, s), argument(st.carg2, s));
        std::string a;
        // With only the alpha operation disabled, the stage passes the incoming alpha through
        // unchanged.
        if (st.alphaop == D3DTOP_DISABLE)
            a = s == 0 ? "vDiffuse" : "current";
        else
            a = operation(fixselect(st.alphaop, st.aarg1, st.aarg2, st.hastexture), argument(st.aarg0, s),
                          argument(st.aarg1, s), argument(st.aarg2, s));
        // Colour and alpha are both worked out before either is stored, since each may read the
        // register about to be overwritten. Clamping in every stage limits what the next one sees:
        // a 4x modulate of 0.5 and 0.8 gives 1.6, stored as 1.
        fs += "        vec4 rc = clamp(" + c +
              ", 0.0, 1.0);\n"
              "        vec4 ra = clamp(" +
              a + ", 0.0, 1.0);\n";
        // A stage that writes `temp` leaves `current` as it was, and only `current` reaches the
        // output.
        fs += std::string("        ") + (st.result == D3DTA_TEMP ? "temp" : "current") +
              " = vec4(rc.rgb, ra.a);\n";
        fs += "    }\n";
    }
    // Specular is added after the last stage and before fog, so that highlights fade into the fog
    // too. Neither step touches alpha, which the epilogue's test then reads.
    if (d.specular) fs += "    current.rgb = clamp(current.rgb + vSpecular.rgb, 0.0, 1.0);\n";
    if (d.fog) fs += "    current.rgb = mix(uFogColour.rgb, current.rgb, vFog);\n";
    fs += "    dx_FragColor = current;\n}\n";
}

}  // namespace d3dgl
