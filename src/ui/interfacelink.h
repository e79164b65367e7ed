#pragma once
// The interface's side of the game frame: the world's InterfaceHooks answered by the
// interface manager (gGuiManager) and the play guide. Wired into the world by linkinterface.

// Makes the interface manager the world's interface and the scene's.
void linkinterface();
