// D3DX effects read from our own effect file format (described in d3dx9.h): techniques of
// passes, each a GLSL program with render and sampler states; parameters are the programs'
// uniforms by name.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "platform/d3dx9/d3dx9.h"
#include "platform/d3dx9/d3dx9_internal.h"
#include "platform/d3d9/gl_device.h"

using namespace d3dgl;

namespace {

// Pairs a word of the effect format with its Direct3D value. The tables below are arrays of it and
// are searched linearly while parsing, so a new word needs just a new row, plus a case in
// renderstatevalue or samplervalue if its values have names of their own.
struct Named {
    const char* name;
    DWORD value;
};

const Named kRenderStates[] = {
    {"ZENABLE", D3DRS_ZENABLE},
    {"FILLMODE", D3DRS_FILLMODE},
    {"SHADEMODE", D3DRS_SHADEMODE},
    {"ZWRITEENABLE", D3DRS_ZWRITEENABLE},
    {"ALPHATESTENABLE", D3DRS_ALPHATESTENABLE},
    {"SRCBLEND", D3DRS_SRCBLEND},
    {"DESTBLEND", D3DRS_DESTBLEND},
    {"CULLMODE", D3DRS_CULLMODE},
    {"ZFUNC", D3DRS_ZFUNC},
    {"ALPHAREF", D3DRS_ALPHAREF},
    {"ALPHAFUNC", D3DRS_ALPHAFUNC},
    {"ALPHABLENDENABLE", D3DRS_ALPHABLENDENABLE},
    {"FOGENABLE", D3DRS_FOGENABLE},
    {"SPECULARENABLE", D3DRS_SPECULARENABLE},
    {"STENCILENABLE", D3DRS_STENCILENABLE},
    {"STENCILFUNC", D3DRS_STENCILFUNC},
    {"STENCILREF", D3DRS_STENCILREF},
    {"STENCILPASS", D3DRS_STENCILPASS},
    {"STENCILFAIL", D3DRS_STENCILFAIL},
    {"STENCILZFAIL", D3DRS_STENCILZFAIL},
    {"STENCILMASK", D3DRS_STENCILMASK},
    {"STENCILWRITEMASK", D3DRS_STENCILWRITEMASK},
    {"TEXTUREFACTOR", D3DRS_TEXTUREFACTOR},
    {"LIGHTING", D3DRS_LIGHTING},
    {"CLIPPLANEENABLE", D3DRS_CLIPPLANEENABLE},
    {"COLORWRITEENABLE", D3DRS_COLORWRITEENABLE},
    {"BLENDOP", D3DRS_BLENDOP},
    {"SCISSORTESTENABLE", D3DRS_SCISSORTESTENABLE},
    {"SEPARATEALPHABLENDENABLE", D3DRS_SEPARATEALPHABLENDENABLE},
    {"SRCBLENDALPHA", D3DRS_SRCBLENDALPHA},
    {"DESTBLENDALPHA", D3DRS_DESTBLENDALPHA},
    {"BLENDOPALPHA", D3DRS_BLENDOPALPHA},
    {"DEPTHBIAS", D3DRS_DEPTHBIAS},
    {"SLOPESCALEDEPTHBIAS", D3DRS_SLOPESCALEDEPTHBIAS},
    {"POINTSIZE", D3DRS_POINTSIZE},
};

const Named kBlends[] = {
    {"ZERO", D3DBLEND_ZERO},
    {"ONE", D3DBLEND_ONE},
    {"SRCCOLOR", D3DBLEND_SRCCOLOR},
    {"INVSRCCOLOR", D3DBLEND_INVSRCCOLOR},
    {"SRCALPHA", D3DBLEND_SRCALPHA},
    {"INVSRCALPHA", D3DBLEND_INVSRCALPHA},
    {"DESTALPHA", D3DBLEND_DESTALPHA},
    {"INVDESTALPHA", D3DBLEND_INVDESTALPHA},
    {"DESTCOLOR", D3DBLEND_DESTCOLOR},
    {"INVDESTCOLOR", D3DBLEND_INVDESTCOLOR},
    {"SRCALPHASAT", D3DBLEND_SRCALPHASAT},
    {"BLENDFACTOR", D3DBLEND_BLENDFACTOR},
    {"INVBLENDFACTOR", D3DBLEND_INVBLENDFACTOR},
};
const Named kCompares[] = {
    {"NEVER", D3DCMP_NEVER},
    {"LESS", D3DCMP_LESS},
    {"EQUAL", D3DCMP_EQUAL},
    {"LESSEQUAL", D3DCMP_LESSEQUAL},
    {"GREATER", D3DCMP_GREATER},
    {"NOTEQUAL", D3DCMP_NOTEQUAL},
    {"GREATEREQUAL", D3DCMP_GREATEREQUAL},
    {"ALWAYS", D3DCMP_ALWAYS},
};
const Named kCulls[] = {{"NONE", D3DCULL_NONE}, {"CW", D3DCULL_CW}, {"CCW", D3DCULL_CCW}};
const Named kBlendOps[] = {
    {"ADD", D3DBLENDOP_ADD}, {"SUBTRACT", D3DBLENDOP_SUBTRACT}, {"REVSUBTRACT", D3DBLENDOP_REVSUBTRACT},
    {"MIN", D3DBLENDOP_MIN}, {"MAX", D3DBLENDOP_MAX},
};
const Named kFills[] = {{"POINT", D3DFILL_POINT}, {"WIREFRAME", D3DFILL_WIREFRAME}, {"SOLID", D3DFILL_SOLID}};
const Named kBools[] = {{"TRUE", 1}, {"FALSE", 0}};
const Named kSamplerStates[] = {
    {"ADDRESSU", D3DSAMP_ADDRESSU},       {"ADDRESSV", D3DSAMP_ADDRESSV},
    {"ADDRESSW", D3DSAMP_ADDRESSW},       {"BORDERCOLOR", D3DSAMP_BORDERCOLOR},
    {"MAGFILTER", D3DSAMP_MAGFILTER},     {"MINFILTER", D3DSAMP_MINFILTER},
    {"MIPFILTER", D3DSAMP_MIPFILTER},     {"MIPMAPLODBIAS", D3DSAMP_MIPMAPLODBIAS},
    {"MAXMIPLEVEL", D3DSAMP_MAXMIPLEVEL}, {"MAXANISOTROPY", D3DSAMP_MAXANISOTROPY},
};
const Named kFilters[] = {{"NONE", D3DTEXF_NONE},
                          {"POINT", D3DTEXF_POINT},
                          {"LINEAR", D3DTEXF_LINEAR},
                          {"ANISOTROPIC", D3DTEXF_ANISOTROPIC}};
const Named kAddresses[] = {
    {"WRAP", D3DTADDRESS_WRAP},     {"MIRROR", D3DTADDRESS_MIRROR},         {"CLAMP", D3DTADDRESS_CLAMP},
    {"BORDER", D3DTADDRESS_BORDER}, {"MIRRORONCE", D3DTADDRESS_MIRRORONCE},
};

// The array reference lets the compiler deduce the table's length, so callers can't pass a wrong
// one. The comparison is case-sensitive, and `out` keeps its old content when nothing matches.
template <size_t N>
bool lookup(const Named (&table)[N], const std::string& s, DWORD& out) {
    for (const Named& n : table)
        if (s == n.name) {
            out = n.value;
            return true;
        }
    return false;
}

// A number (decimal, 0x hex, or with a '.' a float stored as its bits) or a name of the
// given table.
template <size_t N>
bool parsevalue(const std::string& s, const Named (&names)[N], DWORD& out) {
    // Names go first, and TRUE and FALSE are accepted for every state, whichever table was passed
    // in.
    if (lookup(names, s, out) || lookup(kBools, s, out)) return true;
    if (s.empty()) return false;
    char* end = nullptr;
    // The '.' alone decides between float and integer. "1.5" is stored as the bits 0x3FC00000, the
    // form in which Direct3D takes float states such as D3DRS_DEPTHBIAS, while "1" is stored as
    // the integer 1.
    if (s.find('.') != std::string::npos) {
        float f = std::strtof(s.c_str(), &end);
        if (*end) return false;
        std::memcpy(&out, &f, 4);
        return true;
    }
    // Base 0 makes strtoll read the prefix itself, so "0x10" gives 16. It parses in 64 bits to let
    // both signed and unsigned 32-bit spellings through: "-1" and "4294967295" both end up as
    // 0xFFFFFFFF. Trailing characters, as in "12abc", reject the value.
    long long v = std::strtoll(s.c_str(), &end, 0);
    if (*end || v < -2147483648LL || v > 4294967295LL) return false;
    out = static_cast<DWORD>(v);
    return true;
}

// Picks the table whose words make sense for the state, so the same word can't be used for the
// wrong kind: LESSEQUAL is good for ZFUNC but fails for SRCBLEND. States that fall to the default,
// STENCILPASS among them, take numbers or TRUE and FALSE.
bool renderstatevalue(DWORD state, const std::string& s, DWORD& out) {
    switch (state) {
        case D3DRS_SRCBLEND:
        case D3DRS_DESTBLEND:
        case D3DRS_SRCBLENDALPHA:
        case D3DRS_DESTBLENDALPHA: return parsevalue(s, kBlends, out);
        case D3DRS_ZFUNC:
        case D3DRS_ALPHAFUNC:
        case D3DRS_STENCILFUNC: return parsevalue(s, kCompares, out);
        case D3DRS_CULLMODE: return parsevalue(s, kCulls, out);
        case D3DRS_BLENDOP:
        case D3DRS_BLENDOPALPHA: return parsevalue(s, kBlendOps, out);
        case D3DRS_FILLMODE: return parsevalue(s, kFills, out);
        default: return parsevalue(s, kBools, out);
    }
}

// Sampler counterpart of renderstatevalue. The two need separate switches because sampler and
// render state numbers are separate enumerations that overlap.
bool samplervalue(DWORD state, const std::string& s, DWORD& out) {
    switch (state) {
        case D3DSAMP_MAGFILTER:
        case D3DSAMP_MINFILTER:
        case D3DSAMP_MIPFILTER: return parsevalue(s, kFilters, out);
        case D3DSAMP_ADDRESSU:
        case D3DSAMP_ADDRESSV:
        case D3DSAMP_ADDRESSW: return parsevalue(s, kAddresses, out);
        default: return parsevalue(s, kBools, out);
    }
}

// Refers to the sampler by parameter name, since its texture unit is not known until the pass's
// program has been built and its uniforms listed.
struct SamplerSetting {
    std::string parameter;
    DWORD state, value;
};

struct Parameter;

// Once parsing ends, a pass must stay at its address: the effect points at the active one, and the
// device is handed pointers to the programs inside it.
struct Pass {
    std::string name, vertex, pixel;
    std::vector<std::pair<DWORD, DWORD>> renderstates;
    std::vector<SamplerSetting> samplers;
    Program program;
    // Units are numbered from 0 in each pass, so one texture can sit on different units: a pass
    // sampling "diffuse" and "glow" has glow on unit 1, one sampling just "glow" has it on unit 0.
    std::vector<std::pair<std::string, DWORD>> textureunits;  // sampler uniform -> unit
    // The parameters the program reads, with the version of each it holds: a commit
    // uploads only what was set since, as the program keeps its uniforms between draws.
    struct Binding {
        // `uploaded` belongs to one program and one uniform. It starts at 0 like
        // Parameter::version, so a parameter that was never set is not sent and the uniform keeps
        // the value it got at linking.
        GLint location;
        Program::Info info;
        const Parameter* parameter;
        uint64_t uploaded;
    };
    std::vector<Binding> bindings;
    std::vector<std::pair<const Parameter*, DWORD>> units;  // textureunits, resolved
    // The same program without the alpha test, built at the first commit the test is off
    // for: a shader that can discard keeps the rasteriser off its faster paths (early depth
    // test, whole opaque blocks). Draws take it whenever the alpha test passes everything.
    std::string vertexsource, pixelsource;
    Program opaque;
    std::vector<Binding> opaquebindings;
    // Set before the build is attempted, so a variant that fails to compile is not compiled again
    // at each commit.
    bool opaquetried = false;
    // `program` and `opaque` leave the clip distances out; these two write them, built at
    // the first commit with a user clip plane on.
    Program clipped, clippedopaque;
    std::vector<Binding> clippedbindings, clippedopaquebindings;
    bool clippedtried = false, clippedopaquetried = false;
};

struct Technique {
    std::string name;
    std::vector<Pass> passes;
};

// Values are kept as floats whatever the uniform's type; upload converts them for int and bool
// uniforms. Bindings hold pointers to these objects, so entries must not be erased from the table
// while the effect lives.
struct Parameter {
    std::string name;
    std::vector<float> values;
    UINT stride = 1;  // floats per element as set: 4 for vectors, 16 for matrices
    // Holds a reference, taken in SetTexture and given back when replaced or when the effect is
    // destroyed.
    IDirect3DBaseTexture9* texture = nullptr;
    // Compared with Binding::uploaded. Texture changes don't count here, because a commit sets the
    // textures of the pass again anyway.
    uint64_t version = 0;  // counts the changes of values or stride
};

// `line` is the line in the effect file where the source begins; it goes into a #line directive so
// that compiler messages refer to the effect file.
struct Shader {
    std::string source;
    int line = 0;
};

// White space of the effect format; trimming and splitting into words share it, so a line
// that trims to something always has a first word.
constexpr const char* kWhite = " \t\r\n\v\f";

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(kWhite);
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(kWhite);
    return s.substr(a, b - a + 1);
}

// Runs of white space separate words and produce no empty ones: "  a \t b" gives "a" and "b".
// There is no quoting, so names in the format can't contain blanks.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    size_t at = s.find_first_not_of(kWhite);
    while (at != std::string::npos) {
        size_t end = s.find_first_of(kWhite, at);
        out.push_back(s.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? end : s.find_first_not_of(kWhite, end);
    }
    return out;
}

// Life of an effect: parse fills `techniques` and `parameters` once, and from then on their
// entries stay in place, because handles, bindings and the device point into them. Drawing goes
// Begin, BeginPass, EndPass, End, with setters and CommitChanges allowed in between. EffectRefresh
// lets the device ask for a new commit when its clip planes change.
class Effect final : public RefCounted<ID3DXEffect>, public EffectRefresh {
  public:
    explicit Effect(IDirect3DDevice9* d) : device(d) { device->AddRef(); }

    ~Effect() override {
        // Ending first detaches the programs from the device before they are destroyed, and
        // releases the textures saved by Begin.
        if (begun) End();
        // Deleting GL programs works on the current context, so the device's one must be current
        // here.
        devicefrom(device)->makecurrent();
        for (auto& t : techniques)
            for (auto& p : t.passes) {
                destroyprogram(p.program);
                destroyprogram(p.opaque);
                destroyprogram(p.clipped);
                destroyprogram(p.clippedopaque);
            }
        for (auto& [n, p] : parameters)
            if (p.texture) p.texture->Release();
        // Comes last because End and makecurrent above still use the device.
        device->Release();
    }

    // Works in two phases. The text is read first into shaders, techniques and passes; then every
    // pass is compiled and its uniforms form the parameter table. The first problem stops it with
    // a message in `errors`, and the half-filled effect is left for the caller to release.
    // `defines` goes in front of the GLSL sources and has no effect on the keywords read here.
    bool parse(const std::string& text, const std::string& defines, std::string& errors) {
        std::map<std::string, Shader> shaders;
        std::istringstream in(text);
        std::string raw;
        int lineno = 0;
        // `tech` and `pass` are the blocks now open, null when outside. They point into vectors,
        // which is sound because neither vector grows while its last element is open: a technique
        // or pass can't start inside another.
        Technique* tech = nullptr;
        Pass* pass = nullptr;
        auto fail = [&](const std::string& msg) {
            errors += "line " + std::to_string(lineno) + ": " + msg + "\n";
            return false;
        };
        while (std::getline(in, raw)) {
            ++lineno;
            std::string line = trim(raw);
            // Comments must have a line to themselves. In "renderstate ZENABLE TRUE // on" the
            // last two words would be counted too, giving five instead of three, and the line is
            // refused.
            if (line.empty() || line[0] == '#' || line.compare(0, 2, "//") == 0) continue;
            auto w = words(line);
            const std::string& k = w[0];
            if (k == "shader") {
                if (w.size() != 2 || tech) return fail("shader needs a name, outside techniques");
                Shader s;
                s.line = lineno + 1;
                bool closed = false;
                // Shader text is taken raw up to endshader, so preprocessor lines and GLSL
                // comments, which the outer loop would skip, reach the compiler. Lines are still
                // counted, to keep later messages correct.
                while (std::getline(in, raw)) {
                    ++lineno;
                    if (trim(raw) == "endshader") {
                        closed = true;
                        break;
                    }
                    s.source += raw + "\n";
                }
                if (!closed) return fail("shader " + w[1] + " has no endshader");
                // A second shader of the same name replaces the first, even for passes already
                // read, since passes store the name and sources are fetched after the whole text
                // is read.
                shaders[w[1]] = s;
            } else if (k == "technique") {
                if (w.size() != 2 || tech) return fail("technique needs a name and cannot nest");
                techniques.push_back({w[1], {}});
                tech = &techniques.back();
            } else if (k == "endtechnique") {
                if (!tech || pass) return fail("endtechnique without technique");
                // Refusing empty techniques and, at endpass, passes without both shaders means the
                // build phase below can rely on having two sources for each pass.
                if (tech->passes.empty()) return fail("technique " + tech->name + " has no pass");
                tech = nullptr;
            } else if (k == "pass") {
                if (!tech || pass || w.size() != 2) return fail("pass needs a name inside a technique");
                tech->passes.push_back({});
                pass = &tech->passes.back();
                pass->name = w[1];
            } else if (k == "endpass") {
                if (!pass) return fail("endpass without pass");
                if (pass->vertex.empty() || pass->pixel.empty())
                    return fail("pass " + pass->name + " needs a vertex and a pixel shader");
                pass = nullptr;
            } else if (k == "vertexshader" || k == "pixelshader") {
                if (!pass || w.size() != 2) return fail(k + " needs a shader name inside a pass");
                // Shaders must stand above the passes that use them. This check also keeps the
                // `shaders[...]` lookups of the build phase from creating empty entries.
                if (!shaders.count(w[1])) return fail("unknown shader " + w[1]);
                (k == "vertexshader" ? pass->vertex : pass->pixel) = w[1];
            } else if (k == "renderstate") {
                DWORD st, v;
                if (!pass || w.size() != 3)
                    return fail("renderstate needs a state and a value inside a pass");
                if (!lookup(kRenderStates, w[1], st)) return fail("unknown render state " + w[1]);
                if (!renderstatevalue(st, w[2], v)) return fail("bad value " + w[2] + " for " + w[1]);
                // Order is kept and repeats are allowed: BeginPass sets the states in this order,
                // so the last line for a state wins.
                pass->renderstates.push_back({st, v});
            } else if (k == "sampler") {
                DWORD st, v;
                if (!pass || w.size() != 4)
                    return fail("sampler needs a parameter, a state and a value inside a pass");
                if (!lookup(kSamplerStates, w[2], st)) return fail("unknown sampler state " + w[2]);
                if (!samplervalue(st, w[3], v)) return fail("bad value " + w[3] + " for " + w[2]);
                pass->samplers.push_back({w[1], st, v});
            } else {
                return fail("unknown keyword " + k);
            }
        }
        if (tech || pass) return fail("file ends inside a technique");
        if (techniques.empty()) return fail("no technique");
        // Build every pass program.
        devicefrom(device)->makecurrent();
        for (auto& t : techniques)
            for (auto& p : t.passes) {
                const Shader& vs = shaders[p.vertex];
                const Shader& ps = shaders[p.pixel];
                std::string log;
                // The sources are kept with their macros in place because buildvariant compiles
                // them again later, long after `shaders` is gone.
                p.vertexsource = defines + "#line " + std::to_string(vs.line) + "\n" + vs.source;
                p.pixelsource = defines + "#line " + std::to_string(ps.line) + "\n" + ps.source;
                // This form has the alpha test and no clip distances. It must build for the effect
                // to be created, whereas the other three are optional and wait for the commit that
                // needs them.
                p.program = buildprogram(p.vertexsource, p.pixelsource, &log, true, false);
                if (!p.program.id) {
                    errors += "technique " + t.name + " pass " + p.name + ":\n" + log;
                    return false;
                }
                // glUniform1i below acts on the program in use, so the new one must be bound
                // first.
                glUseProgram(p.program.id);
                // Copied into a sorted map so that units follow the names' order and don't depend
                // on the order in which the program lists its uniforms.
                std::map<std::string, Program::Info> byname(p.program.info.begin(), p.program.info.end());
                DWORD unit = 0;
                for (auto& [name, info] : byname) {
                    // Names starting with "dx_" stay out of the table, so callers can't find or
                    // set them as parameters.
                    if (name.compare(0, 3, "dx_") == 0) continue;
                    // Passes sharing a uniform name share one parameter: setting it once serves
                    // all programs that read it.
                    parameters[name].name = name;
                    if (info.type == GL_SAMPLER_2D) {
                        glUniform1i(p.program.uniform(name.c_str()), static_cast<GLint>(unit));
                        p.textureunits.push_back({name, unit++});
                    }
                }
                // Has to wait for the program, as texture names are known from its uniforms. A
                // misspelt name fails the effect instead of being dropped silently.
                for (const auto& s : p.samplers)
                    if (!parameters.count(s.parameter)) {
                        errors +=
                            "pass " + p.name + ": sampler state for unknown texture " + s.parameter + "\n";
                        return false;
                    }
            }
        glUseProgram(0);
        // The parameter table is complete: its entries keep their places from here on.
        for (auto& t : techniques)
            for (auto& p : t.passes) {
                // A second loop, because the table must hold the uniforms of all passes before
                // pointers into it are taken.
                bindparameters(p.program, p.bindings);
                for (const auto& [name, unit] : p.textureunits) p.units.push_back({&parameters[name], unit});
            }
        current = &techniques[0];
        return true;
    }

    // Parameters are counted once per name over all passes, samplers included and "dx_" uniforms
    // left out.
    HRESULT GetDesc(D3DXEFFECT_DESC* d) override {
        if (!d) return D3DERR_INVALIDCALL;
        *d = {"Drovanel", static_cast<UINT>(parameters.size()), static_cast<UINT>(techniques.size()), 0};
        return D3D_OK;
    }

    // A handle is the stored name itself, owned by the effect and valid until it is destroyed.
    // Methods look handles up by their characters, so callers may pass a plain name such as
    // "world" wherever a parameter handle is expected.
    D3DXHANDLE GetParameterByName(D3DXHANDLE, LPCSTR name) override {
        Parameter* p = find(name);
        return p ? p->name.c_str() : nullptr;
    }

    // Null past the end lets a caller walk the techniques by raising the index until null comes
    // back.
    D3DXHANDLE GetTechnique(UINT index) override {
        return index < techniques.size() ? techniques[index].name.c_str() : nullptr;
    }

    D3DXHANDLE GetTechniqueByName(LPCSTR name) override {
        Technique* t = technique(name);
        return t ? t->name.c_str() : nullptr;
    }

    D3DXHANDLE GetCurrentTechnique() override { return current ? current->name.c_str() : nullptr; }

    HRESULT SetTechnique(D3DXHANDLE h) override {
        Technique* t = technique(h);
        if (!t) return D3DERR_INVALIDCALL;
        current = t;
        return D3D_OK;
    }

    // Knowing the name is enough: parse refuses the whole effect if a pass program of any
    // technique fails to build.
    HRESULT ValidateTechnique(D3DXHANDLE h) override { return technique(h) ? D3D_OK : D3DERR_INVALIDCALL; }

    // A null handle starts the walk. With two techniques, null gives the first, the first gives
    // the second, and the second gives index 2, which is past the end: `next` becomes null and the
    // call still succeeds.
    HRESULT FindNextValidTechnique(D3DXHANDLE h, D3DXHANDLE* next) override {
        if (!next) return D3DERR_INVALIDCALL;
        size_t i = 0;
        if (h) {
            Technique* t = technique(h);
            if (!t) return D3DERR_INVALIDCALL;
            i = static_cast<size_t>(t - techniques.data()) + 1;
        }
        *next = i < techniques.size() ? techniques[i].name.c_str() : nullptr;
        return D3D_OK;
    }

    // The bytes are read as packed floats whatever the uniform's type, and a remainder under four
    // bytes is dropped: 18 bytes store 4 floats.
    HRESULT SetValue(D3DXHANDLE h, LPCVOID data, UINT bytes) override {
        if (!data) return D3DERR_INVALIDCALL;
        return setfloats(h, static_cast<const float*>(data), bytes / 4, 1);
    }
    // Stored as 1.0 or 0.0, which upload turns back into an integer for bool and int uniforms and
    // sends as it is to a float one.
    HRESULT SetBool(D3DXHANDLE h, BOOL b) override {
        float f = b ? 1.0f : 0.0f;
        return setfloats(h, &f, 1, 1);
    }
    HRESULT SetInt(D3DXHANDLE h, INT n) override {
        float f = static_cast<float>(n);
        return setfloats(h, &f, 1, 1);
    }
    HRESULT SetFloat(D3DXHANDLE h, FLOAT f) override { return setfloats(h, &f, 1, 1); }
    // Reads the effect's own copy, not GL, so it fails until a value has been set, even if the
    // shader gives the uniform an initial value.
    HRESULT GetFloat(D3DXHANDLE h, FLOAT* f) override {
        Parameter* p = find(h);
        if (!p || !f || p->values.empty()) return D3DERR_INVALIDCALL;
        *f = p->values[0];
        return D3D_OK;
    }
    HRESULT SetFloatArray(D3DXHANDLE h, const FLOAT* f, UINT count) override {
        if (!f) return D3DERR_INVALIDCALL;
        return setfloats(h, f, count, 1);
    }
    // Stride 4 records that the floats came as a vector, which decides how upload steps through
    // them.
    HRESULT SetVector(D3DXHANDLE h, const D3DXVECTOR4* v) override {
        if (!v) return D3DERR_INVALIDCALL;
        return setfloats(h, &v->x, 4, 4);
    }
    HRESULT GetVector(D3DXHANDLE h, D3DXVECTOR4* v) override {
        Parameter* p = find(h);
        if (!p || !v || p->values.size() < 4) return D3DERR_INVALIDCALL;
        *v = D3DXVECTOR4(p->values[0], p->values[1], p->values[2], p->values[3]);
        return D3D_OK;
    }
    HRESULT SetVectorArray(D3DXHANDLE h, const D3DXVECTOR4* v, UINT count) override {
        if (!v) return D3DERR_INVALIDCALL;
        return setfloats(h, &v->x, count * 4, 4);
    }
    HRESULT SetMatrix(D3DXHANDLE h, const D3DXMATRIX* m) override {
        if (!m) return D3DERR_INVALIDCALL;
        return setfloats(h, &m->_11, 16, 16);
    }
    HRESULT GetMatrix(D3DXHANDLE h, D3DXMATRIX* m) override {
        Parameter* p = find(h);
        if (!p || !m || p->values.size() < 16) return D3DERR_INVALIDCALL;
        std::memcpy(&m->_11, p->values.data(), 64);
        return D3D_OK;
    }
    // Gathers the matrices into one block so that element i starts at float i * 16, as upload
    // expects, whatever the size of D3DXMATRIX.
    HRESULT SetMatrixArray(D3DXHANDLE h, const D3DXMATRIX* m, UINT count) override {
        if (!m) return D3DERR_INVALIDCALL;
        std::vector<float> f(static_cast<size_t>(count) * 16);
        for (UINT i = 0; i < count; ++i) std::memcpy(&f[i * 16], &m[i]._11, 64);
        return setfloats(h, f.data(), count * 16, 16);
    }
    // The transposed matrix is what gets stored, so GetMatrix hands back the transpose of `m`.
    HRESULT SetMatrixTranspose(D3DXHANDLE h, const D3DXMATRIX* m) override {
        if (!m) return D3DERR_INVALIDCALL;
        D3DXMATRIX t;
        D3DXMatrixTranspose(&t, m);
        return setfloats(h, &t._11, 16, 16);
    }
    HRESULT SetTexture(D3DXHANDLE h, IDirect3DBaseTexture9* texture) override {
        Parameter* p = find(h);
        if (!p) return D3DERR_INVALIDCALL;
        // The new reference is taken before the old one is dropped: when the same texture is set
        // again and the effect holds its last reference, the other order would destroy it.
        if (texture) texture->AddRef();
        if (p->texture) p->texture->Release();
        p->texture = texture;
        return D3D_OK;
    }
    HRESULT GetTexture(D3DXHANDLE h, IDirect3DBaseTexture9** texture) override {
        Parameter* p = find(h);
        if (!p || !texture) return D3DERR_INVALIDCALL;
        *texture = p->texture;
        if (*texture) (*texture)->AddRef();
        return D3D_OK;
    }

    // Must be paired with End and can't nest. With D3DXFX_DONOTSAVESTATE `saved` stays empty, so
    // End detaches the program but puts no state back.
    HRESULT Begin(UINT* passes, DWORD flags) override {
        if (!current || begun) return D3DERR_INVALIDCALL;
        begun = true;
        savestate = !(flags & D3DXFX_DONOTSAVESTATE);
        saved = {};
        if (savestate) {
            // Save what the technique's passes will change, to put it back at End.
            Device* dev = devicefrom(device);
            for (const Pass& p : current->passes) {
                for (const auto& [st, v] : p.renderstates)
                    if (!saved.renderstates.count(st)) saved.renderstates[st] = dev->currentstate().rs[st];
                for (const auto& [name, unit] : p.textureunits) {
                    // Units are shared between passes, and GetTexture hands over a reference.
                    // Saving a unit twice would overwrite the first pointer and leave its
                    // reference unreleased.
                    if (!saved.textures.count(unit)) {
                        IDirect3DBaseTexture9* t = nullptr;
                        device->GetTexture(unit, &t);
                        saved.textures[unit] = t;
                    }
                    for (const auto& s : p.samplers)
                        if (s.parameter == name && !saved.samplers.count({unit, s.state}))
                            saved.samplers[{unit, s.state}] = dev->currentstate().samp[unit][s.state];
                }
            }
        }
        if (passes) *passes = static_cast<UINT>(current->passes.size());
        return D3D_OK;
    }

    HRESULT BeginPass(UINT index) override {
        if (!begun || active || index >= current->passes.size()) return D3DERR_INVALIDCALL;
        active = &current->passes[index];
        // States go to the device before the commit, because CommitChanges reads the alpha test
        // and clip plane states back from it to choose the programs.
        for (const auto& [st, v] : active->renderstates)
            device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(st), v);
        // Sampler settings name a parameter and the device wants a unit, so the two lists are
        // matched by name here.
        for (const auto& [name, unit] : active->textureunits)
            for (const auto& s : active->samplers)
                if (s.parameter == name)
                    device->SetSamplerState(unit, static_cast<D3DSAMPLERSTATETYPE>(s.state), s.value);
        devicefrom(device)->seteffectprogram(&active->program);
        return CommitChanges();
    }

    // Brings the device up to date with the parameters of the active pass. It picks a pair of
    // programs, one with the alpha test and one without, builds the missing ones, uploads changed
    // parameters to both, then gives the pair and the textures to the device. Callers use it after
    // setting parameters within a pass; BeginPass and refreshprograms run it too.
    HRESULT CommitChanges() override {
        if (!active) return D3DERR_INVALIDCALL;
        Device* dev = devicefrom(device);
        dev->makecurrent();
        const DWORD* rs = dev->currentstate().rs;
        Pass& p = *active;
        Program* withtest = &p.program;
        std::vector<Pass::Binding>* testbindings = &p.bindings;
        Program* without = &p.opaque;
        std::vector<Pass::Binding>* withoutbindings = &p.opaquebindings;
        bool* withouttried = &p.opaquetried;
        // The low six bits enable the six user clip planes. If the clipping form fails to build,
        // the pair without clip distances chosen above stays in use.
        if (rs[D3DRS_CLIPPLANEENABLE] & 0x3F) {
            buildvariant(p, p.clipped, p.clippedbindings, p.clippedtried, true, true);
            if (p.clipped.id) {
                withtest = &p.clipped;
                testbindings = &p.clippedbindings;
                without = &p.clippedopaque;
                withoutbindings = &p.clippedopaquebindings;
                withouttried = &p.clippedopaquetried;
            }
        }
        // The form without the test is wanted when the test is off or its function is ALWAYS. With
        // the test on and GREATER, nothing is built here, though a form built earlier is still
        // kept supplied below. Passing `clips` makes the partner agree with the chosen program
        // about clip distances.
        if (!(rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS))
            buildvariant(p, *without, *withoutbindings, *withouttried, false, withtest->clips);
        // Both programs hold the parameters: the device picks one by the alpha test at the
        // draw, which may change after this commit.
        const Program* opaque = without->id ? without : nullptr;
        if (opaque) uploadchanged(*opaque, *withoutbindings);
        uploadchanged(*withtest, *testbindings);
        dev->seteffectprogram(withtest, opaque, this);
        // Done at each commit without a version check. A parameter with no texture sets null,
        // which clears whatever the unit held before.
        for (const auto& [param, unit] : active->units) device->SetTexture(unit, param->texture);
        return D3D_OK;
    }

    // Just closes the pass. The device keeps its program and states until the next BeginPass or
    // End.
    HRESULT EndPass() override {
        if (!active) return D3DERR_INVALIDCALL;
        active = nullptr;
        return D3D_OK;
    }

    HRESULT End() override {
        if (!begun) return D3DERR_INVALIDCALL;
        active = nullptr;
        begun = false;
        Device* dev = devicefrom(device);
        // Detaches the pass programs, so later draws no longer go through this effect.
        dev->seteffectprogram(nullptr);
        for (const auto& [st, v] : saved.renderstates)
            device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(st), v);
        for (const auto& [key, v] : saved.samplers)
            device->SetSamplerState(key.first, static_cast<D3DSAMPLERSTATETYPE>(key.second), v);
        for (auto& [unit, t] : saved.textures) {
            device->SetTexture(unit, t);
            // The device has taken the texture back by now, so the reference that GetTexture gave
            // Begin can go.
            if (t) t->Release();
        }
        saved = {};
        return D3D_OK;
    }

    HRESULT GetDevice(IDirect3DDevice9** out) override { return d3dxgivedevice(device, out); }

    HRESULT OnLostDevice() override { return D3D_OK; }
    HRESULT OnResetDevice() override { return D3D_OK; }

  private:
    // The bindings of every parameter the program reads (the table holds them all by now).
    void bindparameters(const Program& program, std::vector<Pass::Binding>& out) {
        for (const auto& [name, info] : program.info) {
            if (name.compare(0, 3, "dx_") == 0 || info.type == GL_SAMPLER_2D) continue;
            auto it = parameters.find(name);
            if (it == parameters.end()) continue;
            out.push_back({program.uniform(name.c_str()), info, &it->second, 0});
        }
    }

    // Another form of a pass's program, built once at its first use; a form that fails
    // to build leaves the pass with the programs it has.
    void buildvariant(Pass& p, Program& out, std::vector<Pass::Binding>& bindings, bool& tried,
                      bool alphatest, bool clip) {
        if (tried) return;
        tried = true;
        std::string log;
        out = buildprogram(p.vertexsource, p.pixelsource, &log, alphatest, clip);
        if (!out.id) return;
        // Uniform values belong to a program, so the sampler units given to the main program must
        // be set again in this one. The same unit numbers are used, letting the device switch
        // programs without moving textures.
        glUseProgram(out.id);
        for (const auto& [name, unit] : p.textureunits)
            glUniform1i(out.uniform(name.c_str()), static_cast<GLint>(unit));
        bindparameters(out, bindings);
    }

    // A draw's clip planes went on or off after the commit.
    void refreshprograms() override { CommitChanges(); }

    static void uploadchanged(const Program& program, std::vector<Pass::Binding>& bindings) {
        // Where the driver can set a program's uniforms without binding it, the program of
        // the last draw stays bound: switching programs makes the driver check its whole
        // shader state again at the next draw, and a commit feeds two programs.
        static const bool direct =
            epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_separate_shader_objects");
        // Without direct access the program is bound at the first changed parameter, so a commit
        // with no changes binds nothing. Starting at true skips the binding altogether when access
        // is direct.
        bool bound = direct;
        for (Pass::Binding& b : bindings) {
            if (b.uploaded == b.parameter->version) continue;
            if (!bound) glUseProgram(program.id);
            bound = true;
            upload(direct ? program.id : 0, b.location, b.info, *b.parameter);
            b.uploaded = b.parameter->version;
        }
    }

    // The map's transparent comparison searches by the characters directly, with no temporary
    // std::string.
    Parameter* find(D3DXHANDLE h) {
        if (!h) return nullptr;
        auto it = parameters.find(h);
        return it == parameters.end() ? nullptr : &it->second;
    }

    // Returns the first match, so of two techniques with the same name the later one can be
    // reached by current index walks but not by name.
    Technique* technique(D3DXHANDLE h) {
        if (!h) return nullptr;
        for (auto& t : techniques)
            if (t.name == h) return &t;
        return nullptr;
    }

    // All numeric setters end here. Setting the same floats with the same stride leaves the
    // version alone, which spares the upload in each program reading the parameter. The stride
    // takes part in the comparison because equal floats with another stride are spread differently
    // over array elements.
    HRESULT setfloats(D3DXHANDLE h, const float* f, UINT count, UINT stride) {
        Parameter* p = find(h);
        if (!p || !f) return D3DERR_INVALIDCALL;
        // Bits are compared, not numbers: going from 0.0 to -0.0 counts as a change.
        if (p->stride == stride && p->values.size() == count &&
            (count == 0 || std::memcmp(p->values.data(), f, count * sizeof(float)) == 0))
            return D3D_OK;
        p->values.assign(f, f + count);
        p->stride = stride;
        ++p->version;
        return D3D_OK;
    }

    // Values are read element by element: a vec3 set with SetVector takes x, y, z of each
    // four; set with SetFloatArray, three floats after another.
    // Into `program`, or into the bound program when that is 0.
    static void upload(GLuint program, GLint loc, const Program::Info& info, const Parameter& p) {
        if (loc < 0 || p.values.empty()) return;
        auto gather = [&](UINT comps) -> const std::vector<float>& {
            // Distance in floats between elements, never less than the element itself. For a
            // vec3[2] and the floats 0 to 7, stride 4 gives (0,1,2) and (4,5,6), while stride 1
            // gives a distance of 3 and so (0,1,2) and (3,4,5).
            UINT per = p.stride >= comps ? p.stride : comps;
            // One buffer is reused by all uploads to save allocations. The returned reference
            // holds good until the next gather, so a case must not gather twice and keep both
            // results.
            static std::vector<float> out;
            out.clear();
            for (GLint e = 0; e < info.size; ++e)
                for (UINT c = 0; c < comps; ++c) {
                    size_t at = static_cast<size_t>(e) * per + c;
                    // Missing floats become 0, so the vector handed to GL has the full length that
                    // info.size promises: a vec4 given one float 2 gets (2,0,0,0).
                    out.push_back(at < p.values.size() ? p.values[at] : 0.0f);
                }
            return out;
        };
        switch (info.type) {
            case GL_FLOAT: {
                const auto& v = gather(1);
                program ? glProgramUniform1fv(program, loc, info.size, v.data())
                        : glUniform1fv(loc, info.size, v.data());
                break;
            }
            case GL_FLOAT_VEC2: {
                const auto& v = gather(2);
                program ? glProgramUniform2fv(program, loc, info.size, v.data())
                        : glUniform2fv(loc, info.size, v.data());
                break;
            }
            case GL_FLOAT_VEC3: {
                const auto& v = gather(3);
                program ? glProgramUniform3fv(program, loc, info.size, v.data())
                        : glUniform3fv(loc, info.size, v.data());
                break;
            }
            case GL_FLOAT_VEC4: {
                const auto& v = gather(4);
                program ? glProgramUniform4fv(program, loc, info.size, v.data())
                        : glUniform4fv(loc, info.size, v.data());
                break;
            }
            case GL_FLOAT_MAT4: {
                const auto& v = gather(16);
                // GL_FALSE passes the floats on in memory order, so a Direct3D row becomes a GLSL
                // column. The row-vector product v * M of Direct3D is therefore written M * v in
                // the shader.
                program ? glProgramUniformMatrix4fv(program, loc, info.size, GL_FALSE, v.data())
                        : glUniformMatrix4fv(loc, info.size, GL_FALSE, v.data());
                break;
            }
            case GL_INT:
            case GL_BOOL: {
                // Reading element 0 is possible because empty values returned at the top. The cast
                // drops the fraction: 2.7 is sent as 2.
                const GLint v = static_cast<GLint>(p.values[0]);
                program ? glProgramUniform1i(program, loc, v) : glUniform1i(loc, v);
                break;
            }
            default: break;
        }
    }

    // Device state from before Begin. Samplers are keyed by unit and state; the textures carry
    // references that End must release.
    struct Saved {
        std::map<DWORD, DWORD> renderstates;
        std::map<std::pair<DWORD, DWORD>, DWORD> samplers;
        std::map<DWORD, IDirect3DBaseTexture9*> textures;
    };

    IDirect3DDevice9* device;
    std::vector<Technique> techniques;
    std::map<std::string, Parameter, std::less<>> parameters;
    // Set to the first technique by parse, so an effect can be begun without calling SetTechnique.
    Technique* current = nullptr;
    // Null outside a pass, which is how CommitChanges and EndPass recognise a call at the wrong
    // time.
    Pass* active = nullptr;
    bool begun = false;
    bool savestate = true;
    Saved saved;
};

// Passes the log out as a buffer that the caller releases. One byte more than the text is copied,
// so the message ends in a zero and can be read as a C string. If the buffer can't be created,
// `out` stays null and the log is dropped.
void reporterrors(const std::string& errors, ID3DXBuffer** out) {
    if (!out) return;
    *out = nullptr;
    if (errors.empty() || FAILED(D3DXCreateBuffer(static_cast<DWORD>(errors.size() + 1), out))) return;
    std::memcpy((*out)->GetBufferPointer(), errors.c_str(), errors.size() + 1);
}

}  // namespace

HRESULT WINAPI D3DXCreateEffect(IDirect3DDevice9* device, LPCVOID srcdata, UINT srclen,
                                const D3DXMACRO* defines, ID3DXInclude*, DWORD, ID3DXEffectPool*,
                                ID3DXEffect** effect, ID3DXBuffer** errors) {
    if (errors) *errors = nullptr;
    if (!device || !srcdata || !effect) return D3DERR_INVALIDCALL;
    *effect = nullptr;
    const char* text = static_cast<const char*>(srcdata);
    std::string source(text, srclen);
    // Text after a zero byte is ignored, so callers may count the terminator in srclen. With no
    // zero, find returns npos and the whole text stays.
    source = source.substr(0, source.find('\0'));
    std::string macros;
    // The list ends at an entry whose Name is null. {"SHADOWS", "1"} becomes "#define SHADOWS 1",
    // and a null Definition defines the name as empty.
    for (const D3DXMACRO* m = defines; m && m->Name; ++m)
        macros += std::string("#define ") + m->Name + " " + (m->Definition ? m->Definition : "") + "\n";
    auto* e = new Effect(device);
    std::string log;
    if (!e->parse(source, macros, log)) {
        reporterrors(log, errors);
        // Destroys the effect together with the programs built before the failure, and gives the
        // device reference back.
        e->Release();
        return E_FAIL;
    }
    *effect = e;
    return D3D_OK;
}

// Reads the whole file and hands it to D3DXCreateEffect, which copies the text, so the local
// buffer may go when this returns. A file that can't be read gives D3DERR_NOTFOUND and no message
// in `errors`.
HRESULT WINAPI D3DXCreateEffectFromFileW(IDirect3DDevice9* device, LPCWSTR file, const D3DXMACRO* defines,
                                         ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool,
                                         ID3DXEffect** effect, ID3DXBuffer** errors) {
    if (errors) *errors = nullptr;
    std::vector<uint8_t> data;
    if (!file || !d3dxreadfile(file, data)) return D3DERR_NOTFOUND;
    return D3DXCreateEffect(device, data.data(), static_cast<UINT>(data.size()), defines, include, flags,
                            pool, effect, errors);
}
