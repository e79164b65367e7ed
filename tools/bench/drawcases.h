// The structure and battle cases of the benchmark: a set-up and one frame's drawing each
// (the glows and beams they queue are drawn by the caller).
#pragma once

void benchstructuresetup();
void benchstructureframe();     // the close view with 60 structures
void benchstructureteardown();  // the effect's star direction as it was
void benchfiresetup();
void benchfireframe();  // 50 ships a side with weapon fire
