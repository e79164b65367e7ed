/*
 * Defines the shell's globals, starting at 960 x 720 with no device.
 */
#include "render/shellglobals.h"

IDirect3DDevice9* gDevice = nullptr;
uint8_t gInScene = 0;
int32_t gScreenWidth = 960;
int32_t gScreenHeight = 720;
int32_t gDisplayWidth = 960;
int32_t gDisplayHeight = 720;
double gAspect = 960.0 / 720.0;
int32_t gBlankFrames = 0;
