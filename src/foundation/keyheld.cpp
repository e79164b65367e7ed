// Kept apart from the other small functions: it reaches into the application framework, which
// the asset tools that use the rest of foundation do not link.
#include "foundation/util.h"

#include "shell/framework/app.h"

bool keyheld(int virtualkey)
{
    if (virtualkey < 0 || virtualkey > 255)
        return false;
    return appiskeydown(BYTE(virtualkey));
}
