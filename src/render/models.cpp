#include "render/models.h"

// Nothing is cached until the drawing code keeps its object map.
int eraseobjectrange(int, int) { return 0; }
