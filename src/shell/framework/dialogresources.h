// The Direct3D objects that every framework dialog draws with: the sprite, the state block
// around dialog drawing, the shared fonts and textures (above all the built-in skin), and
// the ring of registered dialogs that keyboard navigation walks. Dialogs hold indexes into
// its lists. Beside it, the framework's resource cache of textures, effects and fonts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9.h"
#include "shell/framework/dialog.h"
#include "shell/framework/growablearray.h"

struct DialogFontEntry {
    wchar_t face[DIALOG_TEXTSIZE] = {};
    ID3DXFont* font = nullptr;
    int height = 0;
    int weight = 0;
};

struct DialogTextureEntry {
    bool fromfile = false;
    HMODULE module = nullptr;
    uintptr_t resource = 0;  // a number below 0x10000, else 0
    wchar_t name[DIALOG_TEXTSIZE] = {};
    IDirect3DTexture9* texture = nullptr;
    int width = 0;
    int height = 0;
};

class DialogResources {
  public:
    // Looks for the complex-script library first, so that the library table it comes from
    // outlives the resources, whose destruction unloads it.
    DialogResources();
    ~DialogResources();
    DialogResources(const DialogResources&) = delete;
    DialogResources& operator=(const DialogResources&) = delete;

    bool registerdialog(Dialog* dialog);
    void enablekeyboardinputforalldialogs();
    int addfont(const wchar_t* face, int height, int weight);
    // A value of 0xFFFF or less is a resource number, a larger one points to a name.
    int addtexture(const wchar_t* nameornumber, HMODULE module);

    HRESULT ondevicecreated(IDirect3DDevice9* d3ddevice);
    HRESULT ondevicereset();
    void ondevicelost();
    void ondevicedestroyed();

    DialogFontEntry* getfontnode(int i) const { return i >= 0 && i < fonts.getsize() ? fonts[i] : nullptr; }
    DialogTextureEntry* gettexturenode(int i) const {
        return i >= 0 && i < textures.getsize() ? textures[i] : nullptr;
    }
    int dialogposition(const Dialog* dialog) const;

    IDirect3DStateBlock9* stateblock = nullptr;
    ID3DXSprite* sprite = nullptr;
    GrowableArray<Dialog*> dialogs;
    GrowableArray<DialogTextureEntry*> textures;
    GrowableArray<DialogFontEntry*> fonts;
    IDirect3DDevice9* device = nullptr;

  private:
    HRESULT createfont(int i);
    HRESULT createtexture(int i);
};

// The shared instance that the options dialog and the program's device callbacks use.
extern DialogResources gDialogResources;

// The built-in skin: a 256 x 256 DDS image with 32-bit pixels, made at build time.
extern const unsigned char gDialogSkinDDS[];
extern const size_t gDialogSkinDDSSize;

// ---------------------------------------------------------------------------------------
// The framework's resource cache.

struct CachedTexture {
    D3DPOOL pool = D3DPOOL_MANAGED;
    IDirect3DTexture9* texture = nullptr;
};
struct CachedEffect {
    ID3DXEffect* effect = nullptr;
};
struct CachedFont {
    ID3DXFont* font = nullptr;
};

class ResourceCache {
  public:
    ResourceCache() = default;
    ~ResourceCache();
    ResourceCache(const ResourceCache&) = delete;
    ResourceCache& operator=(const ResourceCache&) = delete;

    HRESULT ondevicecreated(IDirect3DDevice9* device);
    HRESULT ondevicereset(IDirect3DDevice9* device);
    HRESULT ondevicelost();
    HRESULT ondevicedestroyed();

    GrowableArray<CachedTexture> texturecache;
    GrowableArray<CachedEffect> effectcache;
    GrowableArray<CachedFont> fontcache;
};

ResourceCache& getresourcecache();
