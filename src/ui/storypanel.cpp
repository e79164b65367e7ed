/*
 * Shows the current story page as a picture with text or as a scrolling summary, and draws the
 * fade over it. showstorypage copies the page's text into the widget that suits its type, while
 * drawat reads the current page again each frame to choose the layout, the visible buttons and the
 * backdrop. The panel registers itself as gStoryPanel for as long as it lives.
 */
#include "ui/storypanel.h"

#include "render/shellglobals.h"
#include "render/texturehandler.h"
#include "ui/guimanager.h"
#include "ui/image.h"
#include "ui/layout.h"
#include "ui/loadingscreen.h"
#include "world/clock.h"

StoryPanel::StoryPanel(Widget* parent) : Widget(nullptr) {
    parent->addchild(this);
    Theme* buttons = framebuttontheme();
    holdtheme(buttons);
    // Shares its id with Next Page, so a click anywhere above the button row turns the page too.
    // It starts at -0.875, where the buttons end.
    clickarea = new Widget(nullptr);
    add(clickarea, STORY_NEXT_ID, "");
    clickarea->setrect(-2.0f, -0.875f, 4.0f, 2.0f);
    nextpage = new Widget(buttons);
    add(nextpage, STORY_NEXT_ID, "Next Page");
    skip = new Widget(buttons);
    add(skip, STORY_SKIP_ID, "Skip Story");
    continuebutton = new Widget(buttons);
    add(continuebutton, STORY_NEXT_ID, "Continue");
    picturetext = new TextBox(nullptr);
    addchild(picturetext);
    summary = new ScrollTextList(this, nullptr);
    summarybar = new ScrollBar(this, summary, buttons);
    releaseimage(buttons);
    // Set after the widgets exist, because showstorypage writes to summary and picturetext.
    gStoryPanel = this;
    ::showstorypage();
}

StoryPanel::~StoryPanel() {
    if (gStoryPanel == this) gStoryPanel = nullptr;
}

void StoryPanel::showstorypage() {
    const StoryPage* page = currentstorypage();
    if (!page) return;
    const char* pagetext = page->text ? page->text : "";
    if (page->type == STORYPAGE_SUMMARY || page->type == STORYPAGE_LOSTSUMMARY) {
        summary->text = pagetext;
        summary->wraptext();
    } else {
        picturetext->text = pagetext;
    }
}

void StoryPanel::drawat(GuiOrigin origin, Theme* t) {
    const StoryPage* page = currentstorypage();
    const int32_t type = page ? page->type : 0;
    const double a = gAspect;
    // The starting values 0.0 and -1 force a layout on the first draw.
    if (a != laidoutaspect || type != laidouttype) {
        laidoutaspect = a;
        laidouttype = type;
        const float fa = float(a);
        const bool summarypage = type == STORYPAGE_SUMMARY || type == STORYPAGE_LOSTSUMMARY;
        // The area overlaps the summary list; disabled, it posts no press, so clicks on the list
        // do not turn the page.
        clickarea->enabled = summarypage ? 0 : 1;
        picturetext->visible = summarypage ? 0 : 1;
        summary->visible = summarybar->visible = summarypage ? 1 : 0;
        if (summarypage) {
            summary->setrect(0.025f - fa, -0.8125f, 2.0f * fa - 0.15f, 1.625f);
            summarybar->setrect(fa - 0.075f, -0.8125f, 0.05f, 1.625f);
            summary->wraptext();
        } else {
            picturetext->setrect(0.025f, -0.8125f, fa - 0.05f, 1.625f);
        }
        // At an aspect of 1.6 this button is centred on 0.8 and Skip Story on -0.8, with Continue
        // in the middle.
        nextpage->setrect(fa / 2.0f - 0.25f, -1.0f, 0.5f, 0.125f);
        continuebutton->setrect(-0.25f, -1.0f, 0.5f, 0.125f);
        skip->setrect(-fa / 2.0f - 0.25f, -1.0f, 0.5f, 0.125f);
    }
    const bool last = storyonlastpage();
    // Continue and Next Page exclude each other; Skip Story joins Next Page only in a briefing.
    continuebutton->visible = last ? 1 : 0;
    nextpage->visible = last ? 0 : 1;
    skip->visible = (!last && gStoryIsBriefing) ? 1 : 0;
    if (page && page->image)
        drawbackdrop(page->image, type == STORYPAGE_PICTURE ? BACKDROP_LEFT : BACKDROP_DETAIL);
    Widget::drawat(origin, t);
    // Drawn after the widgets so that it covers them, and stepped afterwards, so this frame shows
    // the value it began with.
    drawfade(gStoryFade);
    stepstoryfade(frametime());
}

StoryPanel* createstorypanel(Widget* parent) { return new StoryPanel(parent); }
