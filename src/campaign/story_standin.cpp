/*
 * Keeps one flag for a running story: either start function raises it, and clearstory lowers it.
 */
#include "campaign/story_standin.h"

namespace standin {
namespace {

bool sStoryRunning = false;

}  // namespace

void startmissionpagestory() { sStoryRunning = true; }
void startintroductionstory() { sStoryRunning = true; }
void clearstory() { sStoryRunning = false; }
bool storyrunning() { return sStoryRunning; }

}  // namespace standin
