// A real offscreen device with the Renderer built on the game's own pack (effect file and
// built-in meshes), the standard textures loaded and a camera looking down +z.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "foundation/bitmap.h"
#include "foundation/packfile.h"
#include "foundation/packwriter.h"
#include "render/render_device.h"
#include "render/mesh.h"
#include "render/renderer.h"

// A pack of its own holding the given files (name to contents), current while it lives;
// the pack that was current before comes back when it goes.
class ScratchPack {
  public:
    explicit ScratchPack(const std::map<std::string, std::string>& files) {
        namespace fs = std::filesystem;
        root = fs::path(DROVANEL_TEST_HOME) /
               ("scratch" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        fs::remove_all(root);
        for (const auto& [name, text] : files) {
            fs::path p = root / "files" / name;
            fs::create_directories(p.parent_path());
            std::ofstream(p, std::ios::binary) << text;
        }
        fs::create_directories(root / "files");
        std::vector<PackSourceFile> list;
        std::string error;
        if (collectpackfiles({(root / "files").string()}, list, error))
            writepack((root / "t.pak").string(), list, error);
        previous = gPackDirectory;
        pack = new PackDirectory((root / "t.pak").string());
    }
    ~ScratchPack() {
        delete pack;
        gPackDirectory = previous;
        // The packs share their channels: the game's pack is read in again.
        if (previous) previous->load(DROVANEL_PAK_PATH);
        std::filesystem::remove_all(root);
    }
    ScratchPack(const ScratchPack&) = delete;
    ScratchPack& operator=(const ScratchPack&) = delete;

  private:
    static inline int serial = 0;
    std::filesystem::path root;
    PackDirectory* previous = nullptr;
    PackDirectory* pack = nullptr;
};

template <int Width, int Height>
class RendererTestOf : public RenderDeviceTestOf<Width, Height> {
  protected:
    using Base = RenderDeviceTestOf<Width, Height>;
    using Base::dev;
    using Base::H;
    using Base::W;
    PackDirectory* previouspack = nullptr;
    PackDirectory* pack = nullptr;
    Renderer* renderer = nullptr;
    uint8_t previousshaders = 1;

    void SetUp() override {
        Base::SetUp();
        previouspack = gPackDirectory;
        pack = new PackDirectory(DROVANEL_PAK_PATH);
        previousshaders = gUseShaders;
        gDisplayWidth = W;
        gDisplayHeight = H;
        new Texturehandler;
        gTexturehandler->loadtextures();
        renderer = new Renderer;
        gGlowCount = gBeamCount = 0;
    }

    void TearDown() override {
        delete renderer;  // clears and deletes the texture table too
        gUseShaders = previousshaders;
        delete pack;
        gPackDirectory = previouspack;
        gDisplayWidth = 960;
        gDisplayHeight = 720;
        Base::TearDown();
    }

    D3DCOLOR at(const std::vector<D3DCOLOR>& px, int x, int y) { return px.at(size_t(y) * W + size_t(x)); }
    static int red(D3DCOLOR c) { return int((c >> 16) & 0xFF); }
    static int green(D3DCOLOR c) { return int((c >> 8) & 0xFF); }
    static int blue(D3DCOLOR c) { return int(c & 0xFF); }
    static int brightness(D3DCOLOR c) { return red(c) + green(c) + blue(c); }

    // Writes the back buffer as a BMP for a person to look at (kept in the build's test home).
    void save(const std::vector<D3DCOLOR>& px, const std::string& name) {
        std::vector<uint32_t> argb(px.begin(), px.end());
        writebmp((std::string(DROVANEL_TEST_HOME) + "/" + name).c_str(), argb.data(), W * 4, W, H, false);
    }

    // A mesh loaded from OBJ text through a scratch pack (not registered).
    static Mesh* meshfromtext(const std::string& text) {
        ScratchPack p(std::map<std::string, std::string>{{"m.obj", text}});
        auto* m = new Mesh(0, "m.obj");
        m->load("m.obj");
        return m;
    }

    // Camera at the origin looking along +z (the view stack holds the identity).
    void camera() {
        grmatrixmode(GR_VIEW);
        grloadidentity();
        grmatrixmode(GR_MODELVIEW);
        grloadidentity();
        grresetuploads();
    }
};

using RendererTest = RendererTestOf<64, 48>;
