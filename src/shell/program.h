// The program entry and its framework callbacks: the staged start-up behind the logo and
// the title image, then the game's per-frame update and drawing.
#pragma once

#include <cstdint>

#include "shell/framework/app.h"
#include "world/game.h"

// Start-up stage 0..7; 7 means the game runs.
extern int32_t gLoadStage;
// Seconds spent in the current stage.
extern float gLoadTimer;
// Splash pictures: the maker's logo (stages 0 to 2) and the title image (stages 3 to 6).
extern const char* const gTitleImage;
// Cleared by the first modifydevicesettings: the settings file's values reach the first device only.
extern uint8_t gFirstDeviceSettings;

constexpr int32_t LOADSTAGE_RUNNING = 7;
// Seconds the two waiting stages (2 and 6) keep their picture unless input cuts them short.
constexpr float LOADSTAGE_WAIT = 4.0f;

// Wires the world's hooks to the campaign, the view and the interface.
void linklayers();

int wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandline, int showcommand);

// Framework callbacks.
bool isdeviceacceptable(D3DCAPS9* caps, D3DFORMAT adapterformat, D3DFORMAT backbufferformat, bool windowed,
                        void* context);
bool modifydevicesettings(DeviceSettings* settings, const D3DCAPS9* caps, void* context);
HRESULT ondevicecreated(IDirect3DDevice9* device, const D3DSURFACE_DESC* backbuffer, void* context);
HRESULT ondevicereset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backbuffer, void* context);
void ondevicelost(void* context);
void ondevicedestroyed(void* context);
LRESULT msgproc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, bool* nofurtherprocessing, void* context);
void onframemove(IDirect3DDevice9* device, double time, float elapsed, void* context);
// Hands the handlers above to the framework.
void registerframeworkcallbacks();
void onframerender(IDirect3DDevice9* device, double time, float elapsed, void* context);

// One frame move of the start-up (stages 1 to 6): counts the stage's time, keeps the two
// waiting stages until their time is up or input was seen, and otherwise runs `step` for
// the stage being left and moves on. onframemove passes loadstep.
void runstartupframe(float elapsed, void (*step)());

// Game steps.
void loadstep();
void initgame();
void updategame();
void updateifrunning();
void rendergame();
void setupguirender();
void shutdowngame();
