// A window built from the toolkit, drawn on a 640 x 480 target and read back: its frame, a
// titled stack of buttons (one hovered, one pressed), a label and a scrolling text beside
// its scroll bar.
#include <string>
#include <vector>

#include "render/font.h"
#include "ui/image.h"
#include "ui/layout.h"
#include "ui_device.h"

namespace {

class WindowDraw : public UiTargetTest {};

int32_t tex(int32_t slot) { return Texturehandler::get()->gettextureid(slot); }

TEST_F(WindowDraw, WindowWithButtonsLabelAndList) {
    Theme* plain = new Theme;
    Theme* buttons = new Theme(new FrameImage(tex(TEX_BUTTONUP)), new FrameImage(tex(TEX_BUTTONOVER)),
                               new FrameImage(tex(TEX_BUTTONDOWN)));
    Window panel(new Theme(new FrameImage(tex(TEX_FRAME))));
    panel.setrect(-1.2f, -0.8f, 2.4f, 1.6f);

    StackLayout* stack = new StackLayout(plain);
    panel.add(stack, -1, "Options");
    const char* labels[] = {"Continue", "Save Game", "Quit"};
    for (int i = 0; i < 3; ++i) stack->add(new Widget(buttons), 20 + i, labels[i]);
    stack->setrect(0.1f, 1.3f, 0.9f, 0.15f);  // title row at the top, buttons below

    Label* label = new Label(plain);
    panel.add(label, -1, "Colonies <#F80>grow<#> while the game runs.");
    label->setrect(0.1f, 0.15f, 0.9f, 0.3f);

    ScrollTextList* list = new ScrollTextList(&panel, plain);
    list->setrect(1.2f, 0.1f, 0.95f, 1.3f);
    list->text =
        "The outer moons hold ore but little air. Build life support before the first "
        "habitat, or the colony will not grow. Power comes from the solar arrays of the "
        "inner planets; trade routes carry it where it is needed.";
    list->wraptext();
    ScrollBar* bar = new ScrollBar(
        &panel, list, new Theme(new FrameImage(tex(TEX_BUTTONDOWN)), new FrameImage(tex(TEX_BUTTONOVER))));
    bar->setrect(2.17f, 0.1f, 0.08f, 1.3f);

    // The mouse over the second button, the third shown pressed.
    Mouse mouse;
    placemouse(mouse, -0.5, 0.2);
    panel.handleinput(&mouse);
    Widget* quit = panel.find(22);
    quit->clicked = 1;
    panel.draw();
    std::vector<D3DCOLOR> px = readback();
    ASSERT_EQ(px.size(), size_t(TW * TH));
    if (const char* folder = std::getenv("DROVANEL_UI_FRAMES"))
        writebmp((std::string(folder) + "/window.bmp").c_str(), px.data(), TW * 4, TW, TH, false);

    // Outside the window nothing; its frame and buttons are drawn.
    EXPECT_EQ(region(px, -1.33f, -1.0f, -1.25f, 1.0f), 0.0);
    EXPECT_GT(region(px, -1.15f, -0.75f, 1.15f, 0.75f), 10.0);
    const double normal = region(px, -1.05f, 0.27f, -0.25f, 0.33f);    // Continue, plain part
    const double hovered = region(px, -1.05f, 0.12f, -0.25f, 0.18f);   // Save Game
    const double pressed = region(px, -1.05f, -0.03f, -0.25f, 0.03f);  // Quit
    EXPECT_NE(normal, hovered);
    EXPECT_NE(normal, pressed);
    EXPECT_GT(list->rowcount(), 3);
}

// The in-game windows' frame is read over a busy scene (planet names, the sun's glow): drawn
// once over black and once over white, its inside may differ by no more than a tenth.
TEST_F(WindowDraw, InGameWindowHidesTheSceneBehindIt) {
    double inside[2];
    for (int white = 0; white < 2; ++white) {
        grclearcolour(float(white), float(white), float(white), 1.0f);
        grclear(GR_COLOURBIT);
        Window panel(new Theme(new FrameImage(tex(TEX_FRAMELIGHT))));
        panel.setrect(-1.15f, -0.6f, 2.3f, 1.2f);
        panel.draw();
        inside[white] = region(readback(), -0.9f, -0.4f, 0.9f, 0.4f);
    }
    grclearcolour(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_GT(inside[0], 10.0) << "no window drawn";
    EXPECT_LE(inside[1] - inside[0], 765.0 * 0.1);
}

}  // namespace
