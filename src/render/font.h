// The bitmap font. Stand-in with what the Renderer calls (create, load, delete); the font
// and markup text code replaces this header and the bodies in textparticles_standins.cpp.
#pragma once

class Font {
  public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    // Reads the metrics file; the stand-in reads nothing.
    void load(const char* file);
};
