// mkpak -o <out.pak> <root folder> [<root folder>...]
// Packs every file under the roots (merged; a name in two roots is an error) into one pack.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/packwriter.h"

int main(int argc, char** argv) {
    std::string out;
    std::vector<std::string> roots;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc)
            out = argv[++i];
        else
            roots.push_back(argv[i]);
    }
    if (out.empty() || roots.empty()) {
        std::fputs("usage: mkpak -o <out.pak> <root folder> [<root folder>...]\n", stderr);
        return 2;
    }
    std::vector<PackSourceFile> files;
    std::string error;
    if (!collectpackfiles(roots, files, error) || !writepack(out, files, error)) {
        std::fprintf(stderr, "mkpak: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
