/*
 * Keeps fonts and textures as descriptions first and Direct3D objects second. addfont and
 * addtexture record what is wanted, reuse a matching entry and return its index; the object is
 * made at once if a device is known, otherwise by ondevicecreated. The device calls then run in
 * the usual Direct3D 9 order: created, reset, lost before each further reset, destroyed.
 * Destroying the device drops the objects but keeps the descriptions, so indexes held by dialogs
 * stay good for the next device. The resource cache at the end follows the same calls but forgets
 * its entries together with their objects.
 */
#include "shell/framework/dialogresources.h"

#include <cwchar>
#include <cwctype>
#include <new>

#include "shell/framework/app.h"
#include "shell/framework/apputil.h"
#include "shell/framework/dialogime.h"

DialogResources gDialogResources;

namespace {

// Whether `entry` begins with `wanted`, letter case aside (at most 260 units compared).
bool beginswith(const wchar_t* entry, const wchar_t* wanted) {
    // If the entry is the shorter text, its closing zero differs from the wanted unit and ends the
    // loop, so nothing past it is read: entry "Arial" against wanted "Arial Black" fails at index
    // 5.
    for (int i = 0; i < DIALOG_TEXTSIZE && wanted[i]; ++i)
        if (std::towlower(static_cast<wint_t>(entry[i])) != std::towlower(static_cast<wint_t>(wanted[i])))
            return false;
    return true;
}

template <typename T>
void releaseobject(T*& object) {
    // Clearing the pointer after the release makes a second call harmless, which lets the lost,
    // destroyed and destructor paths overlap.
    if (object) {
        object->Release();
        object = nullptr;
    }
}

}  // namespace

DialogResources::DialogResources() { loaduniscribe(); }

DialogResources::~DialogResources() {
    // The arrays own only their blocks, so each entry's object and then the entry itself must go
    // before removeall drops the pointers.
    for (DialogFontEntry* f : fonts) {
        releaseobject(f->font);
        delete f;
    }
    fonts.removeall();
    for (DialogTextureEntry* t : textures) {
        releaseobject(t->texture);
        delete t;
    }
    textures.removeall();
    releaseobject(sprite);
    releaseobject(stateblock);
    dialogs.removeall();
    unloaduniscribe();
}

// Adds the dialog at the end of the ring. Registering it again changes nothing and reports
// success; null or a failed append reports false with no links touched.
bool DialogResources::registerdialog(Dialog* dialog) {
    if (!dialog) return false;
    if (dialogs.contains(dialog)) return true;
    if (FAILED(dialogs.add(dialog))) return false;
    int n = dialogs.getsize();
    if (n > 1) {
        Dialog* previous = dialogs[n - 2];
        previous->nextdialog = dialog;
        dialog->prevdialog = previous;
    }
    // Closes the ring. With A and B present, adding C has just linked B to C; these two lines link
    // C to A and back. A single dialog becomes its own neighbour on both sides.
    dialogs[n - 1]->nextdialog = dialogs[0];
    dialogs[0]->prevdialog = dialogs[n - 1];
    return true;
}

int DialogResources::dialogposition(const Dialog* dialog) const {
    for (int i = 0; i < dialogs.getsize(); ++i)
        if (dialogs[i] == dialog) return i;
    return -1;
}

void DialogResources::enablekeyboardinputforalldialogs() {
    for (Dialog* d : dialogs) d->keyboardinput = true;
}

int DialogResources::addfont(const wchar_t* face, int height, int weight) {
    // Null is treated as empty text, which as a prefix matches the first entry with the same
    // height and weight, whatever its face.
    if (!face) face = L"";
    for (int i = 0; i < fonts.getsize(); ++i) {
        DialogFontEntry* f = fonts[i];
        if (beginswith(f->face, face) && f->height == height && f->weight == weight) return i;
    }
    DialogFontEntry* entry = new (std::nothrow) DialogFontEntry;
    if (!entry) return -1;
    dialogcopytext(entry->face, DIALOG_TEXTSIZE, face);
    entry->height = height;
    entry->weight = weight;
    // The list takes the entry over only when the append succeeds; until then it must be deleted
    // here.
    if (FAILED(fonts.add(entry))) {
        delete entry;
        return -1;
    }
    int index = fonts.getsize() - 1;
    if (device) createfont(index);  // a failure leaves the entry for the next device
    return index;
}

int DialogResources::addtexture(const wchar_t* nameornumber, HMODULE module) {
    uintptr_t value = reinterpret_cast<uintptr_t>(nameornumber);
    bool isnumber = value <= 0xFFFF;
    for (int i = 0; i < textures.getsize(); ++i) {
        DialogTextureEntry* t = textures[i];
        // The module is part of the identity, so the same number in two modules gives two entries.
        // Entries loaded from files are not shared through this call.
        if (t->fromfile || t->module != module) continue;
        // A named entry has resource 0, so that test keeps a name from being compared with
        // numbered entries, whose name is empty.
        if (isnumber ? t->resource == value : (t->resource == 0 && beginswith(t->name, nameornumber)))
            return i;
    }
    DialogTextureEntry* entry = new (std::nothrow) DialogTextureEntry;
    if (!entry) return -1;
    entry->module = module;
    if (isnumber)
        entry->resource = value;
    else
        dialogcopytext(entry->name, DIALOG_TEXTSIZE, nameornumber);
    if (FAILED(textures.add(entry))) {
        delete entry;
        return -1;
    }
    int index = textures.getsize() - 1;
    if (device) createtexture(index);
    return index;
}

HRESULT DialogResources::createfont(int i) {
    DialogFontEntry* f = fonts[i];
    // Releasing the old font first lets this run again for the same index without leaking a
    // reference.
    releaseobject(f->font);
    return D3DXCreateFontW(device, f->height, 0, static_cast<UINT>(f->weight), 1, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, f->face,
                           &f->font);
}

// Loads entry i from one of three sources: a media file, the skin image in memory, or a module's
// resources. The width and height are replaced only on success.
HRESULT DialogResources::createtexture(int i) {
    DialogTextureEntry* t = textures[i];
    releaseobject(t->texture);
    D3DXIMAGE_INFO info{};
    HRESULT hr;
    if (t->fromfile) {
        wchar_t path[MAX_PATH];
        hr = findmediafile(path, MAX_PATH, t->name);
        if (FAILED(hr)) return hr;
        hr = D3DXCreateTextureFromFileExW(device, path, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN,
                                          D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr,
                                          &t->texture);
    } else if (t->resource == DIALOG_SKINRESOURCE &&
               reinterpret_cast<uintptr_t>(t->module) == DIALOG_SKINRESOURCE) {
        // The skin value in both module and number is a marker, not a real module handle, so it
        // has to be caught before the resource branch.
        hr = D3DXCreateTextureFromFileInMemoryEx(
            device, gDialogSkinDDS, static_cast<UINT>(gDialogSkinDDSSize), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
            D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &t->texture);
    } else {
        // Win32 accepts a small resource number cast to a string pointer in place of a name.
        const wchar_t* source = t->resource ? reinterpret_cast<const wchar_t*>(t->resource) : t->name;
        hr = D3DXCreateTextureFromResourceExW(device, t->module, source, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                              D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                              &info, nullptr, &t->texture);
    }
    if (FAILED(hr)) return hr;
    // These are the source image's dimensions. With D3DX_DEFAULT the texture itself may be rounded
    // up to powers of two, for example 300 wide to 512.
    t->width = static_cast<int>(info.Width);
    t->height = static_cast<int>(info.Height);
    return S_OK;
}

HRESULT DialogResources::ondevicecreated(IDirect3DDevice9* d3ddevice) {
    // Must be set before the loops, because createfont and createtexture use it. The first failure
    // ends the call and leaves what was already made for ondevicedestroyed to release.
    device = d3ddevice;
    for (int i = 0; i < fonts.getsize(); ++i) {
        HRESULT hr = createfont(i);
        if (FAILED(hr)) return hr;
    }
    for (int i = 0; i < textures.getsize(); ++i) {
        HRESULT hr = createtexture(i);
        if (FAILED(hr)) return hr;
    }
    releaseobject(sprite);
    HRESULT hr = D3DXCreateSprite(device, &sprite);
    if (FAILED(hr)) return hr;
    imesavedefaultcontext(appgethwnd());
    return S_OK;
}

HRESULT DialogResources::ondevicereset() {
    for (DialogFontEntry* f : fonts)
        if (f->font) f->font->OnResetDevice();
    if (sprite) sprite->OnResetDevice();
    // The program's current device is preferred over the stored one; with neither, there is
    // nothing to capture and the call succeeds.
    IDirect3DDevice9* current = appgetdevice() ? appgetdevice() : device;
    if (!current) return S_OK;
    // The block is normally gone since ondevicelost, but a reset that follows creation or another
    // reset may still find one.
    releaseobject(stateblock);
    return current->CreateStateBlock(D3DSBT_ALL, &stateblock);
}

// Direct3D 9 refuses a reset while a state block exists, so it is released, while fonts and sprite
// give up their own device memory. The textures are in the managed pool and survive.
void DialogResources::ondevicelost() {
    for (DialogFontEntry* f : fonts)
        if (f->font) f->font->OnLostDevice();
    if (sprite) sprite->OnLostDevice();
    releaseobject(stateblock);
}

void DialogResources::ondevicedestroyed() {
    // With no device, addfont and addtexture only record entries until the next ondevicecreated.
    device = nullptr;
    for (DialogFontEntry* f : fonts) releaseobject(f->font);
    for (DialogTextureEntry* t : textures) releaseobject(t->texture);
    releaseobject(sprite);
    releaseobject(stateblock);
}

// ---------------------------------------------------------------------------------------
// Resource cache

ResourceCache& getresourcecache() {
    static ResourceCache cache;
    return cache;
}

ResourceCache::~ResourceCache() {
    // Releases the held objects first; the removeall calls after it free only the array blocks.
    ondevicedestroyed();
    texturecache.removeall();
    effectcache.removeall();
    fontcache.removeall();
}

HRESULT ResourceCache::ondevicecreated(IDirect3DDevice9*) { return S_OK; }

HRESULT ResourceCache::ondevicereset(IDirect3DDevice9*) {
    // Textures need no step here: those in the default pool were dropped when the device was lost.
    for (CachedEffect& e : effectcache)
        if (e.effect) e.effect->OnResetDevice();
    for (CachedFont& f : fontcache)
        if (f.font) f.font->OnResetDevice();
    return S_OK;
}

namespace {

// Takes entry i out of the array, keeping the order of the others.
template <typename T>
void removeentry(GrowableArray<T>& array, int i) {
    // With four entries and i = 1, entries 2 and 3 move down to 1 and 2 and the size becomes 3.
    // The capacity stays, and the removed object must already have been released.
    for (int j = i; j + 1 < array.size; ++j) array.data[j] = array.data[j + 1];
    --array.size;
}

}  // namespace

HRESULT ResourceCache::ondevicelost() {
    for (CachedEffect& e : effectcache)
        if (e.effect) e.effect->OnLostDevice();
    for (CachedFont& f : fontcache)
        if (f.font) f.font->OnLostDevice();
    // Default-pool textures cannot outlive a reset, so they leave the cache. Walking backward
    // means a removal shifts only entries already checked; a forward walk would skip the one that
    // slides into the gap.
    for (int i = texturecache.getsize() - 1; i >= 0; --i) {
        if (texturecache[i].pool == D3DPOOL_DEFAULT) {
            releaseobject(texturecache[i].texture);
            removeentry(texturecache, i);
        }
    }
    return S_OK;
}

HRESULT ResourceCache::ondevicedestroyed() {
    // Taking the last entry each time leaves nothing to shift.
    for (int i = effectcache.getsize() - 1; i >= 0; --i) {
        releaseobject(effectcache[i].effect);
        removeentry(effectcache, i);
    }
    for (int i = fontcache.getsize() - 1; i >= 0; --i) {
        releaseobject(fontcache[i].font);
        removeentry(fontcache, i);
    }
    for (int i = texturecache.getsize() - 1; i >= 0; --i) {
        releaseobject(texturecache[i].texture);
        removeentry(texturecache, i);
    }
    return S_OK;
}
