#pragma once
// Whether a key or mouse button (a Windows virtual-key code 0..255) is held down, as the
// application framework's key state (appiskeydown) reports it: the keys and buttons of the
// messages its window has seen.

bool keyheld(int virtualkey);
