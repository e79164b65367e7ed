#pragma once
// Stand-in for the story pages that the campaign calls: the story is the one mission page,
// and all it keeps is whether that page is showing.

namespace standin {

// startstory with the one-page list of the mission page.
void startmissionpagestory();
// startstory with the introduction pages: there are none, so the story is the mission page
// that the briefing puts last.
void startintroductionstory();
// startstory(null).
void clearstory();
bool storyrunning();

}  // namespace standin
