// Placeholder pack writer: writes an empty file until the real writer lands.
#include <cstdio>
#include <cstring>
int main(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-o") == 0) {
            std::FILE* f = std::fopen(argv[i + 1], "wb");
            if (!f)
                return 1;
            std::fclose(f);
            return 0;
        }
    return 1;
}
