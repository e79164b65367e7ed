/*
 * Reads the manual text from the pack, cuts it into chapters and runs the screen that shows them.
 * The guide owns the chapters and the selected number, while a PlayGuideWindow enters itself in
 * guide->window when built and takes itself out when destroyed. So selectchapter works with or
 * without a screen: without one it only stores the number, and the next window applies it as the
 * last step of its constructor. A chapter's index is also the offset of its list row from
 * MENUID_CHAPTER, which is how rows are found again.
 */
#include "ui/playguide.h"

#include <cctype>
#include <cstdio>

#include "foundation/packfile.h"
#include "render/shellglobals.h"
#include "render/texturehandler.h"
#include "ui/guimanager.h"
#include "ui/image.h"
#include "ui/layout.h"
#include "ui/menuscreen.h"

PlayGuide* gPlayGuide = nullptr;

namespace {

constexpr int LINE_BUFFER = 1024;

bool startswith(const std::string& s, const char* prefix) {
    return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

PlayGuide::PlayGuide() {
    gPlayGuide = this;
    std::string text;
    // If the file cannot be opened, text stays empty and parse leaves no chapters.
    if (FILE* f = packfopen("readme.dat", "rb")) {
        // A line longer than the buffer arrives in several pieces; joining all of them before
        // parsing makes it whole again.
        char buf[LINE_BUFFER];
        while (packfgets(buf, LINE_BUFFER, f)) text += buf;
        packfclose(f);
    }
    parse(text);
}

PlayGuide::~PlayGuide() {
    // Cleared only while it still points here, so destroying an older guide does not unhook a
    // newer one.
    if (gPlayGuide == this) gPlayGuide = nullptr;
}

PlayGuide* PlayGuide::get() { return gPlayGuide; }

// The text is cut at its line ends, so a line of any length is one line.
void PlayGuide::parse(const std::string& text) {
    chapters.clear();
    bool started = false;
    Chapter* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // One past the newline, so each line keeps its own; a last line without one runs to the
        // end of the text.
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(pos, end - pos);
        pos = end;
        if (!started) {
            started = startswith(line, "PLAY GUIDE");
            continue;
        }
        if (startswith(line, "*")) {
            auto c = std::make_unique<Chapter>();
            // "* Trade\r\n" gives "Trade\r\n" and then "Trade". The size test matters for a lone
            // "*", where substr(2) would throw.
            c->title = line.size() > 2 ? line.substr(2) : std::string();
            c->title = c->title.substr(0, c->title.find_first_of("\r\n"));
            c->index = int32_t(chapters.size());
            // The chapter is held by pointer, so current stays valid when the vector grows.
            current = c.get();
            chapters.push_back(std::move(c));
            continue;
        }
        if (!current) continue;
        if (current->body.empty() && line.size() <= 1) continue;
        if (startswith(line, ".")) {
            // The summary is a copy of the body so far, and the body itself goes on after a
            // newline in place of the marker. A second '.' line replaces the summary with the
            // longer text; without one it stays empty.
            current->summary = current->body;
            current->body += "\n";
            continue;
        }
        current->body += line;
    }
}

// Exact match, first of equal titles, null when none; the pointer lasts until the next parse.
const Chapter* PlayGuide::findchapter(const std::string& t) const {
    for (const auto& c : chapters)
        if (c->title == t) return c.get();
    return nullptr;
}

void PlayGuide::selectchapter(int32_t n) {
    if (!window) {
        selected = n;
        return;
    }
    // The old row is enabled before the new one is disabled, so choosing the current chapter again
    // still leaves its row disabled.
    if (Widget* old = window->chapterlist->find(MENUID_CHAPTER + selected)) old->enabled = 1;
    if (n >= 0 && n < int32_t(chapters.size())) {
        window->title->text = "<#FF0>" + chapters[size_t(n)]->title + "<#>";
        window->textlist->text = chapters[size_t(n)]->body;
    }
    if (Widget* entry = window->chapterlist->find(MENUID_CHAPTER + n)) entry->enabled = 0;
    window->textlist->wraptext();
    selected = n;
}

void fillchapterlist(ScrollList* list) {
    PlayGuide* guide = PlayGuide::get();
    if (!guide || !list) return;
    Theme* theme = gDefaultThemes ? gDefaultThemes->buttontheme : nullptr;
    for (const auto& c : guide->chapters) {
        const bool numbered = !c->title.empty() && std::isdigit(static_cast<unsigned char>(c->title[0]));
        Label* label = new Label(theme);
        label->colour = 0xFFFFFF00u;
        list->add(label, MENUID_CHAPTER + c->index, (numbered ? " " : "      ") + c->title);
    }
}

PlayGuideWindow::PlayGuideWindow(Widget* masterwidget) : Widget(nullptr) {
    if (PlayGuide* guide = PlayGuide::get()) guide->window = this;
    // Attached before its own children are added, because addchild hands the master only to the
    // child it is given.
    masterwidget->addchild(this);
    Theme* buttontheme = framebuttontheme();
    // Held for the length of the constructor, since several widgets share this theme; releaseimage
    // below gives up this hold.
    holdtheme(buttontheme);
    title = new Label(nullptr);
    add(title, -1, "Title");
    textlist = new ScrollTextList(this, nullptr);
    textbar = new ScrollBar(this, textlist, buttontheme);
    buttons = new StackLayout(new Theme);
    addchild(buttons);
    buttons->add(new Widget(buttontheme), MENUID_BACK, "Back");
    chapterlist = new ScrollList(this, new Theme(new FrameImage(guitexture(TEX_FRAMELIGHT))));
    chapterlist->itemheight = 0.0625f;
    fillchapterlist(chapterlist);
    chapterbar = new ScrollBar(this, chapterlist, buttontheme);
    releaseimage(buttontheme);
    // Needs title, textlist and the filled chapterlist, so it comes after all of them.
    if (PlayGuide* guide = PlayGuide::get()) guide->selectchapter(guide->selected);
    laidoutaspect = 0.0;
}

PlayGuideWindow::~PlayGuideWindow() {
    if (PlayGuide* guide = PlayGuide::get())
        if (guide->window == this) guide->window = nullptr;
}

void PlayGuideWindow::drawat(GuiOrigin origin, Theme* t) {
    const double a = gAspect;
    // The layout is redone only when the aspect changes; the initial 0.0 forces it on the first
    // draw. At 1.6 the list spans -1.6 to -0.9, its bar ends at -0.85, and the text spans -0.825
    // to 1.525 with its bar from 1.55 to 1.6.
    if (a != laidoutaspect) {
        laidoutaspect = a;
        const float fa = float(a);
        chapterlist->setrect(-fa, -1.0f, 0.7f, 2.0f);
        chapterbar->setrect(0.7f - fa, -1.0f, 0.05f, 2.0f);
        title->setrect(0.775f - fa, 0.85f, 2.0f * fa - 0.85f, 0.1f);
        textlist->setrect(0.775f - fa, -0.8125f, 2.0f * fa - 0.85f, 1.625f);
        textbar->setrect(fa - 0.05f, -0.8125f, 0.05f, 1.625f);
        buttons->setrect(fa - 0.5f, -1.0f, 0.5f, 0.125f);
        textlist->wraptext();
        // The chosen chapter's row is in view, wherever it stands in the list.
        if (PlayGuide* guide = PlayGuide::get()) chapterlist->showrow(guide->selected);
    }
    Widget::drawat(origin, t);
}
