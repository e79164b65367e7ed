#pragma once
// Story pages: the full-screen pages shown between play (the history pages that open the
// campaign, the briefing before a mission, the summary after it). A story is a
// null-terminated list of pages shown one after the other, each fading in; when the list
// runs out the story ends and the menu moves on. The page shown is drawn by a view the
// interface registers in gStoryPanel.

#include <cstdint>

#include "campaign/campaign.h"  // StoryPage

constexpr int32_t STORYPAGE_PICTURE = 1;
constexpr int32_t STORYPAGE_SUMMARY = 2;
constexpr int32_t STORYPAGE_LOSTSUMMARY = 3;

// Widget ids of the story panel's buttons: skip, and next page (also the click area and
// Continue).
constexpr int32_t STORY_SKIP_ID = 4163;
constexpr int32_t STORY_NEXT_ID = 4164;

// The interface's panel that shows the current page.
class StoryView {
  public:
    virtual void showstorypage() = 0;

  protected:
    ~StoryView() = default;
};

extern StoryPage** gStoryPages;  // the running story, null when none
extern int32_t gStoryPageIndex;
extern float gStoryFade;       // 0..1, 1 fully shown
extern int32_t gStoryAdvance;  // 1 while the page fades out towards the next
extern StoryView* gStoryPanel;

// The four history pages and the mission page; the mission page alone.
extern StoryPage* gIntroPages[];
extern StoryPage* gSummaryPages[];
// The history texts of the intro, in page order.
extern const char* const gHistoryTexts[4];

void startstory(StoryPage** pages);
StoryPage* currentstorypage();
// True on the last page of a running story.
bool storyonlastpage();
void requestnextpage();
void nextstorypage();
void skipstory();
void endstory();
void showstorypage();
// The fade step of one frame of `seconds`.
void stepstoryfade(float seconds);
