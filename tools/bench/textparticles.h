// The text and particle cases of the benchmark: a set-up and one frame's drawing each.
#pragma once

void benchtextsetup();
void benchtextframe();     // 2,000 lines of markup text
void benchtextteardown();  // the drawing layer's colour as it was
void benchparticlesetup();
void benchparticleframe();     // 5,000 particles
void benchparticleteardown();  // the particles go: no later case draws them
