// The ship design window's refresh: which chassis, equipment and module buttons can be used,
// the design's picture with an icon in every slot, and the texts of its picture box, upgrade
// button and prototype button.
#include <string>

#include "foundation/util.h"
#include "ui/guimanager.h"
#include "ui/image.h"
#include "ui/layout.h"
#include "world/design.h"
#include "world/game.h"
#include "world/research.h"

namespace {

// The side of one icon cell as a fraction of the atlas texture.
constexpr float CELL = 17.0f / 256.0f;
// A widget's id minus its base is the equipment or module number, and a slot's widget has the id
// base + k. The bases lie 100 apart, so the ranges must stay shorter than that.
constexpr int32_t CHASSIS_BASE = 4264, EQUIPMENT_BASE = 4364, MODULE_BASE = 4464;
constexpr int32_t WEAPON_SLOT_BASE = 4564, MODULE_SLOT_BASE = 4664;
// The atlas row that holds the slot backgrounds, and the column in it that the module slots use.
constexpr int32_t SLOT_ROW = 14, MODULE_SLOT_COLUMN = 8;

// The centre of each slot icon as {x, y}, in units of 1/128 of the picture box's width. Slots
// without an entry are zero.
struct Hardpoints {
    int weapons[DESIGN_SLOTS][2];
    int modules[DESIGN_SLOTS][2];
};

// Indexed by Design::chassis, so the order of the rows must follow the chassis numbers.
const Hardpoints kHardpoints[6] = {
    {{{34, 9}, {64, 9}, {94, 9}, {34, 119}, {64, 119}, {94, 119}, {119, 49}, {119, 79}},
     {{39, 39}, {39, 64}, {39, 89}, {64, 39}, {64, 89}, {89, 39}, {89, 64}, {89, 89}}},
    {{{72, 20}, {72, 108}}, {{64, 64}}},
    {{{122, 48}, {122, 80}, {50, 19}, {50, 109}}, {{33, 64}, {63, 64}, {93, 64}}},
    {{{20, 34}, {20, 94}, {60, 19}, {60, 109}, {110, 49}, {110, 79}},
     {{80, 64}, {50, 49}, {50, 79}, {20, 64}}},
    {{{77, 21}, {77, 110}, {106, 44}, {106, 84}}, {{44, 64}, {74, 64}}},
    {{{140, 49}, {140, 79}, {80, 34}, {80, 94}, {50, 19}, {50, 109}},
     {{110, 64}, {80, 64}, {50, 49}, {50, 79}, {20, 49}, {20, 79}}},
};

// The research topic a chassis button waits for, by widget id; -1 means it needs no research.
int32_t chassistopic(int32_t id) {
    switch (id) {
        case 4265: return 19;
        case 4268: return 20;
        case 4266: return 21;
        case 4267: return 22;
        case 4264: return 23;
        default: return -1;
    }
}

// The same for module buttons. Topics 19 and 20 appear in both tables, so each of them opens a
// chassis and a module together.
int32_t moduletopic(int32_t id) {
    switch (id) {
        case 4465: return 20;
        case 4467: return 30;
        case 4470: return 32;
        case 4466: return 19;
        case 4468: return 31;
        default: return -1;
    }
}

// Cells are counted from the top left, ten to a row, while v runs upwards, so v is the cell's
// lower edge. Cell 65 is column 5 of row 6: u = 85/256 and v = 1 - 119/256 = 137/256.
void setcell(Image* image, int32_t cell) {
    image->u = float(cell % 10) * CELL;
    image->v = 1.0f - float(cell / 10 + 1) * CELL;
    image->uwidth = image->vheight = CELL;
}

// A negative column takes the background away. An image that is not an IconImage has no background
// and is left as it is.
void setbackground(Image* image, int32_t column) {
    IconImage* icon = dynamic_cast<IconImage*>(image);
    if (!icon) return;
    if (column < 0) {
        icon->bgu = icon->bgv = icon->bgwidth = icon->bgheight = 0.0f;
        return;
    }
    icon->bgu = float(column) * CELL;
    icon->bgv = 1.0f - float(SLOT_ROW + 1) * CELL;
    icon->bgwidth = icon->bgheight = CELL;
}

// V shows what N shows.
void copyrect(Image* to, const Image* from) {
    if (!to || !from) return;
    // Only the picture's rectangle is copied, so callers have to set the background on both images
    // themselves.
    to->u = from->u;
    to->v = from->v;
    to->uwidth = from->uwidth;
    to->vheight = from->vheight;
}

// For a slot the chassis does not have. The widget's size goes to zero as well as its picture; the
// next refresh gives it a size again through setrect before looking at the slot.
void hide(Widget* w) {
    Image* n = w->theme->normal;
    n->uwidth = n->vheight = 0.0f;
    w->width = w->height = 0.0f;
    w->enabled = 0;
    setbackground(n, -1);
    setbackground(w->theme->hover, -1);
    copyrect(w->theme->hover, n);
}

// The change in green or red, or nothing when the value is the same. The caller's `close` ends the
// bracket and the colour, so 5 with ")<#>" gives " <#0F0>(+5)<#>". A negative number brings its
// own minus sign.
std::string delta(int32_t change, const char* close) {
    if (change == 0) return "";
    if (change > 0) return " <#0F0>(+" + std::to_string(change) + close;
    return " <#F00>(" + std::to_string(change) + close;
}

}  // namespace

// While an upgrade is being made, its copy is what the window shows and counts; the design itself
// serves for comparison. Null stays null.
const Design* showndesign(const Design* d) { return d && d->upgrade ? d->upgrade : d; }

// Builds the prototype button's text and decides through `enabled`, which must not be null,
// whether it can be clicked.
std::string prototypetext(const Design* d, bool* enabled) {
    *enabled = false;
    if (!d) return " \n  No design selected";
    const Design* sd = showndesign(d);
    const bool u = d->upgrade != nullptr;
    int emptyweapons = 0, emptymodules = 0;
    for (int k = 0; k < DESIGN_SLOTS; ++k) {
        // An empty weapon mount holds its slot kind, a code from SLOT_FIGHTER to SLOT_CAPITAL, in
        // place of a weapon. A 0 is no mount at all and is not counted.
        if (sd->weapons[k] >= SLOT_FIGHTER && sd->weapons[k] <= SLOT_CAPITAL) ++emptyweapons;
        if (sd->modules[k] == MODULE_EMPTY) ++emptymodules;
    }
    std::string t = " \n";
    // The button works only for an unfinished design with no empty slot. The other branch adds a
    // blank line instead, so the figures below do not move.
    if (!sd->valid && emptyweapons == 0 && emptymodules == 0) {
        t += u ? "  <#FF0>Click to Apply Upgrade<#>\n" : "  <#FF0>Click to Prototype<#>\n";
        *enabled = true;
    } else {
        t += " \n";
    }
    const int32_t hull = sd->hull(), shields = sd->shields(), bays = sd->hangarspace();
    if (!u) {
        t += "  Armour: " + std::to_string(hull) + "\n";
        if (shields > 0) t += "  Shields: " + std::to_string(shields) + "%\n";
        if (bays > 0) t += "  Fighter Bays: " + std::to_string(bays) + "\n";
    } else {
        t += "  Armour: " + std::to_string(hull) + delta(hull - d->hull(), ")<#>") + "\n";
        // Also shown when just the old design has shields, so that losing them is visible: from 20
        // to 0 reads "0%" with a red (-20%).
        if (shields > 0 || d->shields() > 0)
            t +=
                "  Shields: " + std::to_string(shields) + "%" + delta(shields - d->shields(), "%)<#>") + "\n";
        if (bays > 0 || d->hangarspace() > 0)
            t += "  Fighter Bays: " + std::to_string(bays) + delta(bays - d->hangarspace(), ")<#>") + "\n";
    }
    t += "  Cost: " + formatthousands(sd->buildcost) + "$\n";
    // buildtime is for one ship, so a wing multiplies it: 6 ships of 5 days each read as 30 days
    // per squadron.
    if (sd->wingsize() == 1)
        t += "  Time: " + std::to_string(sd->buildtime) + " days\n";
    else
        t += "  Time: " + std::to_string(sd->wingsize() * sd->buildtime) + " days per squadron\n";
    t += "  Fuel: " + std::to_string(sd->fuel()) + "\n";
    if (emptyweapons > 0)
        t += "  <#F00>" + std::to_string(emptyweapons) + " weapon" + (emptyweapons == 1 ? "" : "s") +
             " empty<#>\n";
    if (emptymodules > 0)
        t += "  <#F00>" + std::to_string(emptymodules) + " module" + (emptymodules == 1 ? "" : "s") +
             " empty<#>\n";
    return t;
}

// Sets the buttons of the three grids first, then the picture and its slots. It reads the design
// and changes only widgets, so it can be run again after any edit. The equipment and module grids
// are expected to exist whenever the chassis grid does.
void GuiManager::refreshdesignwindow() {
    if (!designwindow || !chassisgrid) return;
    Research* r = Research::get();
    const Design* d = gGame ? gGame->editeddesign : nullptr;
    // Nothing can be added to a finished design, unless it is being upgraded.
    const bool locked = !d || (d->valid && !d->upgrade);
    // The list holds plain links; the cast relies on the grid's children all being widgets.
    for (linkable* l = chassisgrid->children.head; l; l = l->next) {
        Widget* w = static_cast<Widget*>(l);
        const int32_t topic = chassistopic(w->id);
        // A button without a topic is open even when there is no research record; one with a topic
        // is closed then.
        w->enabled = topic < 0 || (r && r->isresearched(topic)) ? 1 : 0;
    }
    chassisgrid->setrect(chassisgrid->x, chassisgrid->y, chassisgrid->width, chassisgrid->height);
    for (linkable* l = equipmentgrid->children.head; l; l = l->next) {
        Widget* w = static_cast<Widget*>(l);
        const int32_t e = w->id - EQUIPMENT_BASE;
        w->enabled = r && r->equipmentavailable(e) ? 1 : 0;
        // locked is true for a null design, so testing it first keeps d from being used when there
        // is none. A free slot of -1 means this equipment has no place left on the design.
        if (locked || d->freeweaponslot(e) == -1) w->enabled = 0;
    }
    equipmentgrid->setrect(equipmentgrid->x, equipmentgrid->y, equipmentgrid->width, equipmentgrid->height);
    for (linkable* l = modulegrid->children.head; l; l = l->next) {
        Widget* w = static_cast<Widget*>(l);
        const int32_t m = w->id - MODULE_BASE;
        const int32_t topic = moduletopic(w->id);
        w->enabled = topic < 0 || (r && r->isresearched(topic)) ? 1 : 0;
        if (locked || d->freemoduleslot(m) == -1) w->enabled = 0;
    }
    modulegrid->setrect(modulegrid->x, modulegrid->y, modulegrid->width, modulegrid->height);

    Widget* box = designwindow->find(4159);
    // The slot icons are looked up inside this box, so without it there is nothing more to
    // refresh.
    if (!box || !box->theme || !box->theme->normal) return;
    Image* picture = box->theme->normal;
    // With no design the picture and the slot icons are blanked and the slots disabled, so nothing
    // of the last design stays on show.
    if (!d) {
        picture->u = picture->v = picture->uwidth = picture->vheight = 0.0f;
        for (int k = 0; k < DESIGN_SLOTS; ++k)
            for (int32_t id : {WEAPON_SLOT_BASE + k, MODULE_SLOT_BASE + k})
                if (Widget* w = box->find(id)) {
                    w->theme->normal->uwidth = w->theme->normal->vheight = 0.0f;
                    w->enabled = 0;
                    setbackground(w->theme->normal, -1);
                }
        return;
    }
    const Design* sd = showndesign(d);
    picture->texture = gIconAtlasTexture;
    // Chassis 0 has its picture in cell 65; the others follow from cell 0, chassis 1 in cell 0 and
    // chassis 5 in cell 4.
    setcell(picture, d->chassis == 0 ? 65 : d->chassis - 1);
    const float s = box->width / 128.0f;
    // An unknown chassis has no table row, and its slots are then placed at the box's corner.
    const Hardpoints* hp = d->chassis >= 0 && d->chassis < 6 ? &kHardpoints[d->chassis] : nullptr;
    for (int k = 0; k < DESIGN_SLOTS; ++k) {
        const int* wp = hp ? hp->weapons[k] : nullptr;
        const int* mp = hp ? hp->modules[k] : nullptr;
        if (Widget* w = box->find(WEAPON_SLOT_BASE + k)) {
            // Scaled to the box and moved back by half the icon's 0.2 so that it is centred: in a
            // box 2.0 wide, x = 64 gives 1.0 - 0.1 = 0.9.
            w->setrect(float(wp ? wp[0] : 0) * s - 0.1f, float(wp ? wp[1] : 0) * s - 0.1f, 0.2f, 0.2f);
            const int32_t weapon = sd->weapons[k];
            Image* n = w->theme->normal;
            if (weapon == 0) {
                hide(w);
            } else if (weapon < SLOT_FIGHTER || weapon > SLOT_CAPITAL) {
                setcell(n, weapon + 9);
                // A fitted weapon can be clicked only while the shown design is unfinished, which
                // includes an upgrade in progress on a finished one.
                w->enabled = sd->valid ? 0 : 1;
                // The slot kind less 41 is the background's column, the same step that an empty
                // mount's code takes below.
                const int32_t column = sd->slotkind(k) - 41;
                setbackground(n, column);
                setbackground(w->theme->hover, column);
                copyrect(w->theme->hover, n);
            } else {
                n->uwidth = n->vheight = 0.0f;
                w->enabled = 0;
                setbackground(n, weapon - 41);
                setbackground(w->theme->hover, weapon - 41);
                copyrect(w->theme->hover, n);
            }
        }
        if (Widget* w = box->find(MODULE_SLOT_BASE + k)) {
            w->setrect(float(mp ? mp[0] : 0) * s - 0.1f, float(mp ? mp[1] : 0) * s - 0.1f, 0.2f, 0.2f);
            const int32_t module = sd->modules[k];
            Image* n = w->theme->normal;
            if (module == 0) {
                hide(w);
                // hide has already removed the background; going on would put the module
                // background back.
                continue;
            }
            // An empty module slot keeps its background but has no icon and takes no click.
            if (module == MODULE_EMPTY) {
                n->uwidth = n->vheight = 0.0f;
                w->enabled = 0;
            } else {
                setcell(n, module + 53);
                w->enabled = sd->valid ? 0 : 1;
            }
            setbackground(n, MODULE_SLOT_COLUMN);
            setbackground(w->theme->hover, MODULE_SLOT_COLUMN);
            copyrect(w->theme->hover, n);
        }
    }
}

void GuiManager::refreshdesigntexts(PanelWindow* w) {
    const Design* d = gGame ? gGame->editeddesign : nullptr;
    // The welcome text shows only without a design; otherwise it is cleared so that it does not
    // cover the picture.
    if (Widget* box = w->find(4159))
        box->text = d ? std::string()
                      : " \n \nWelcome to the ship design screen.\nSelect a ship chassis from the "
                        "list on the left.\nThen add weapons and modules to the chassis to provide "
                        "offensive and defensive capabilities.\nOnce a design is fully loaded, you "
                        "must click on the prototype button below to confirm your choices.";
    // Open only for a finished design with no upgrade under way. The colour repeats the state:
    // grey with nothing to upgrade, yellow while upgrading, white when it can be clicked.
    if (Widget* upgrade = w->find(4156)) {
        if (!d || !d->valid) {
            upgrade->text = "<#888>Upgrade Design<#>";
            upgrade->enabled = 0;
        } else if (d->upgrade) {
            upgrade->text = "<#FF0>Upgrading Design<#>";
            upgrade->enabled = 0;
        } else {
            upgrade->text = "<#FFF>Upgrade Design<#>";
            upgrade->enabled = 1;
        }
    }
    if (Widget* prototype = w->find(4158)) {
        bool enabled = false;
        // The text and the enabled state come from the same call, so they cannot disagree.
        prototype->text = prototypetext(d, &enabled);
        prototype->enabled = enabled ? 1 : 0;
    }
}
