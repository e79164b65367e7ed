// Program entry. For now it only opens the pack (beside the program, else in the current
// folder); the staged start-up replaces this.
#include "foundation/packfile.h"

int main()
{
    PackDirectory pack;
    return 0;
}
