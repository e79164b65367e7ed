// A growable array of plain values (formats, display modes, pointers). It owns its
// data block, never what pointer elements point to. Growth doubles the capacity so that
// appending stays cheap while the device inventory is built.
#pragma once

#include <cstdlib>
#include <type_traits>

#include "platform/win32/wintypes.h"

template <typename T>
struct GrowableArray {
    static_assert(std::is_trivially_copyable_v<T>, "GrowableArray moves its block with realloc");

    T* data = nullptr;
    int size = 0;
    int capacity = 0;

    GrowableArray() = default;
    GrowableArray(const GrowableArray&) = delete;
    GrowableArray& operator=(const GrowableArray&) = delete;
    ~GrowableArray() { removeall(); }

    // Makes room for n elements; the size is left as it is.
    HRESULT setsize(int n) {
        if (n < 0) return E_INVALIDARG;
        if (n == 0) {
            removeall();
            return S_OK;
        }
        if (data && n <= capacity) return S_OK;
        int grown = capacity + capacity + (capacity == 0 ? 16 : 0);
        int newcapacity = n > grown ? n : grown;
        void* block = std::realloc(data, sizeof(T) * static_cast<size_t>(newcapacity));
        if (!block) return E_OUTOFMEMORY;
        data = static_cast<T*>(block);
        capacity = newcapacity;
        return S_OK;
    }

    // An append whose growth fails drops the element; the caller may go on.
    HRESULT add(const T& value) {
        HRESULT hr = setsize(size + 1);
        if (FAILED(hr)) return hr;
        data[size] = value;
        ++size;
        return S_OK;
    }

    bool contains(const T& value) const {
        for (int i = 0; i < size; ++i)
            if (data[i] == value) return true;
        return false;
    }

    int indexof(const T& value) const {
        for (int i = 0; i < size; ++i)
            if (data[i] == value) return i;
        return -1;
    }

    T& getat(int i) { return data[i]; }
    const T& getat(int i) const { return data[i]; }
    T& operator[](int i) { return data[i]; }
    const T& operator[](int i) const { return data[i]; }
    int getsize() const { return size; }

    void removeall() {
        std::free(data);
        data = nullptr;
        size = 0;
        capacity = 0;
    }

    T* begin() { return data; }
    T* end() { return data + size; }
    const T* begin() const { return data; }
    const T* end() const { return data + size; }
};
