// Where a camera (set on the view stack) and a placement (on the world stack) put the
// origin, as the pick projection sees it: x and y in 0..1 of the screen, z its depth. The
// stacks are left as they were.
#pragma once

#include "render/gr.h"
#include "render/scene.h"
#include "render/shellglobals.h"

template <typename Camera, typename Place>
void projectorigin(Camera camera, Place place, float out[3]) {
    grmatrixmode(GR_PROJECTION);
    grpushmatrix();
    grloadidentity();
    setpickprojection(float(gAspect));
    camera();
    grmatrixmode(GR_WORLD);
    grpushmatrix();
    grloadidentity();
    place();
    const float o[3] = {0, 0, 0};
    grproject(out, o);
    grpopmatrix();
    grmatrixmode(GR_VIEW);
    grpopmatrix();
    grmatrixmode(GR_PROJECTION);
    grpopmatrix();
    grmatrixmode(GR_MODELVIEW);
}
