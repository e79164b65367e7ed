// Globals of the shell that the drawing layer, the texture table and the interface read.
// The device callbacks write them; everything runs on the one thread.
#pragma once

#include <cstdint>

struct IDirect3DDevice9;

extern IDirect3DDevice9* gDevice;  // valid while a device exists
extern uint8_t gInScene;           // set between BeginScene and EndScene
extern int32_t gScreenWidth;       // back-buffer size in pixels
extern int32_t gScreenHeight;
extern int32_t gDisplayWidth;  // back-buffer size as the interface sees it (960 x 720 until the first reset)
extern int32_t gDisplayHeight;
extern double gAspect;        // gDisplayWidth / gDisplayHeight
extern int32_t gBlankFrames;  // while above 0 each frame is only cleared
