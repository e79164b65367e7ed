// The framework's hooks into the resource cache of the dialog resources. The cache of
// textures, effects and fonts is not built yet and nothing adds entries to it, so each
// hook succeeds without work. Each is replaced by the matching operation of the resource
// cache: getresourcecache, ResourceCache::ondevicecreated, ::ondevicereset, ::ondevicelost
// and ::ondevicedestroyed.
#pragma once

#include "platform/d3d9/d3d9.h"

inline void appcacheprepare() {}
inline HRESULT appcachedevicecreated(IDirect3DDevice9*) { return S_OK; }
inline HRESULT appcachedevicereset(IDirect3DDevice9*) { return S_OK; }
inline HRESULT appcachedevicelost() { return S_OK; }
inline HRESULT appcachedevicedestroyed() { return S_OK; }
