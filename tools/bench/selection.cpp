/*
 * Tries each '|'-separated part in turn and stops at the first found in the name.
 */
#include "selection.h"

#include <cstring>
#include <string>

bool benchselected(const char* only, const char* name) {
    if (!only) return true;
    const char* part = only;
    for (;;) {
        const char* end = std::strchr(part, '|');
        const std::string text = end ? std::string(part, end) : std::string(part);
        // strstr finds empty text in every name, hence the check.
        if (!text.empty() && std::strstr(name, text.c_str())) return true;
        if (!end) return false;
        part = end + 1;
    }
}
