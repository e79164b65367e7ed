/*
 * Lays out and draws the objectives panel at the right edge of the game view. ObjectiveList::draw
 * first draws the check boxes as one batch of quads, then the text lines that objectivepanellines
 * computes without drawing. Both passes walk the goals through shown and step down from kTop by
 * kStep, so a change to the selection or spacing has to reach both, or boxes and texts part.
 */
#include "ui/objectivespanel.h"

#include "campaign/mission.h"
#include "campaign/objectives.h"
#include "render/font.h"
#include "render/gr.h"
#include "render/texturehandler.h"
#include "ui/guimanager.h"

namespace {

constexpr float kTop = 0.81f;
constexpr float kStep = 0.05f;
constexpr float kBox = 0.04f;
constexpr float kCell = 0.1f;
constexpr int kShownOpen = 3;

// Calls `each` for the goals the panel shows: the open list from the head, up to and
// including the one that makes three open goals.
template <class Each>
void shown(const ObjectiveList& list, Each each) {
    // Goals that are no longer open do not count towards the three: open, done, open, open, open
    // shows all five, while a goal after those is left out.
    int openseen = 0;
    for (linkable* l = list.open.head; l; l = l->next) {
        const Objective& g = *static_cast<const Objective*>(l);
        each(g);
        if (g.state == OBJECTIVE_OPEN && ++openseen == kShownOpen) break;
    }
}

uint32_t goalcolour(const Objective& g) {
    // Fades with the countdown: full alpha at kObjectiveCountdown, about 127 half way down, and
    // none at zero or below.
    const int alpha = g.countdown * 255 / kObjectiveCountdown;
    return uint32_t(alpha < 0 ? 0 : alpha) << 24 | 0xFFFFFFu;
}

}  // namespace

std::vector<ObjectivePanelLine> objectivepanellines(const ObjectiveList& list, float aspect, float percent) {
    std::vector<ObjectivePanelLine> lines;
    float y = kTop;
    shown(list, [&](const Objective& g) {
        lines.push_back({g.text + g.progress, aspect - 0.05f, y, 0.036f, goalcolour(g)});
        y -= kStep;
    });
    // This sum scales the percentage's size and alpha alike: 100 gives size 0.04 and alpha 255, 50
    // gives 0.02 and 127.
    const int grow = list.flash + kObjectiveFlash;
    // The cast cuts the fraction, so 99.9 still reads 99%.
    lines.push_back({std::to_string(int(percent)) + "%", aspect, y, float(grow) * 0.04f * 0.01f,
                     uint32_t(grow * 255 / 100) << 24 | 0xFFFFFFu});
    return lines;
}

void ObjectiveList::draw() {
    const float aspect = gGuiManager ? gGuiManager->aspect() : 4.0f / 3.0f;
    if (gTexturehandler) grbindtexture(GR_TEXTURE2D, gTexturehandler->gettextureid(TEX_SPACEICONS));
    grenable(GR_TEXTURE2D);
    grdisable(GR_DEPTHTEST);
    grenable(GR_BLEND);
    grblendfunc(GR_SRCALPHA, GR_ONEMINUSSRCALPHA);
    grcolourargb(0xFFFFFFFFu);

    grbegin(GR_QUADS);
    float y = kTop;
    shown(*this, [&](const Objective& g) {
        float cu = 0.1f, cv = 0.0f;
        if (g.state == OBJECTIVE_DONE) {
            cu = 0.0f;
            cv = 0.1f;
        } else if (g.state != OBJECTIVE_OPEN) {
            cu = 0.6f;
            cv = 0.2f;
        }
        grcolourargb(goalcolour(g));
        grtexcoord2(cu, cv);
        grvertex2(aspect - kBox, y);
        grtexcoord2(cu + kCell, cv);
        grvertex2(aspect, y);
        grtexcoord2(cu + kCell, cv + kCell);
        grvertex2(aspect, y + kBox);
        grtexcoord2(cu, cv + kCell);
        grvertex2(aspect - kBox, y + kBox);
        y -= kStep;
    });
    grend();
    // An opaque white line keeps the current colour, which the last box may have left faded.
    grcolourargb(0xFFFFFFFFu);

    const float percent = gMission ? gMission->progress() : 0.0f;
    for (const ObjectivePanelLine& line : objectivepanellines(*this, aspect, percent))
        drawmarkuptextright(line.text, line.x, line.y, line.size, line.colour);
}
