/*
 * Answers whether a key is held, refusing codes outside one byte.
 */
#include "world/keyheld.h"

#include "shell/framework/app.h"

bool keyheld(int virtualkey) {
    if (virtualkey < 0 || virtualkey > 255) return false;
    return appiskeydown(BYTE(virtualkey));
}
