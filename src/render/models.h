#pragma once
// The renderer's id-keyed objects. Stand-in: the surface code drops its cached drawing
// handle through eraseobjectrange; the drawing code's object map replaces this.

int eraseobjectrange(int first, int count);
