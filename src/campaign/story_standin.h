#pragma once
// Stand-in for the story pages that the campaign calls: the story is the one mission page,
// and all it keeps is whether that page is showing.

namespace standin {

// startstory with the one-page list of the mission page.
void startmissionpagestory();
// startstory(null).
void clearstory();
bool storyrunning();

}  // namespace standin
