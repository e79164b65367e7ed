// The program's main: the platform keeps the arguments as the process's command line, which
// the framework parses for its switches.
//
// Also the running game's side of input translation (what a key, the wheel or a speed key
// does to the game, the camera and the interface). It lives here, outside the libraries, so
// that it is linked into the program only; tests of the translator keep its own stand-ins,
// as does whatever of it is not built yet.
#include "platform/d3d9.h"
#include "platform/windows.h"
#include "render/camera.h"
#include "shell/input.h"
#include "shell/program.h"
#include "ui/guimanager.h"
#include "world/clock.h"
#include "world/game.h"

// The framework finds the Direct3D runtime by name at run time; this reference links it in.
IDirect3D9* (WINAPI* volatile gDirect3DRuntime)(UINT) = &Direct3DCreate9;

int main(int argc, char** argv)
{
    win32setcommandline(argc, argv);
    return wWinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), 0);
}

namespace inputgame {

void gamekeydown(uint32_t key)
{
    if (gGame)
        gGame->onkeydown(int(key));
}

void camerakeydown(uint32_t key)
{
    if (Camera* c = getcamera())
        c->keydown(int(key));
}

void camerakeyup(uint32_t key)
{
    if (Camera* c = getcamera())
        c->keyup(int(key));
}

void toggleshipdisplay()
{
    if (gGuiManager)
        gGuiManager->shipdisplay = gGuiManager->shipdisplay ? 0 : 1;
}

void setspeed(int speed)
{
    setgamespeed(speed);
}

bool menuopen()
{
    return gGuiManager && gGuiManager->menu;
}

bool modalopen()
{
    return gGuiManager && gGuiManager->modalpanel;
}

bool battleview()
{
    return gGuiManager && gGuiManager->battleview;
}

int viewlevel()
{
    return gGame ? gGame->viewlevel : 0;
}

void setviewlevel(int level)
{
    if (gGame)
        gGame->viewlevel = level;
}

float& battlezoom()
{
    static float none = 6.0f;
    return gGame ? gGame->battlezoom : none;
}

void addwheel(int step)
{
    if (gGuiManager)
        gGuiManager->wheel += step;
}

} // namespace inputgame
