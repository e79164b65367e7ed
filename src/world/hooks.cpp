// The world's hooks into the layers above it: each is the wired implementation, or the Null
// one while none is wired.
#include <ostream>

#include "foundation/textreader.h"
#include "world/campaignhooks.h"
#include "world/effecthooks.h"
#include "world/interfacehooks.h"
#include "world/missionhooks.h"
#include "world/viewhooks.h"

// Null while no mission is wired, so callers test it first.
MissionHooks* gMissionHooks = nullptr;

namespace {
NullInterfaceHooks sNullInterface;
NullViewHooks sNullView;
NullCampaignHooks sNullCampaign;
NullEffectHooks sNullEffects;
// These pointers start at the Null objects and the setters never store null, so the accessors
// dereference them unchecked. Nothing here deletes a wired object.
InterfaceHooks* sInterface = &sNullInterface;
ViewHooks* sView = &sNullView;
CampaignHooks* sCampaign = &sNullCampaign;
EffectHooks* sEffects = &sNullEffects;
}  // namespace

void NullViewHooks::savecamera(std::ostream& out) {
    // Seventeen numbers: a 0, then a 4x4 identity matrix with ones at i = 0, 5, 10 and 15.
    out << "0 ";
    for (int i = 0; i < 16; ++i) out << (i % 5 == 0 ? 1 : 0) << ' ';
}

bool NullViewHooks::loadcamera(TextReader& in) {
    float v = 0.0f;
    // The values are thrown away, but all 17 must be read to leave the stream at what follows.
    for (int i = 0; i < 17; ++i) in >> v;
    return !in.fail() && !in.ranout();
}

InterfaceHooks& interfacehooks() { return *sInterface; }
void setinterfacehooks(InterfaceHooks* hooks) { sInterface = hooks ? hooks : &sNullInterface; }

ViewHooks& viewhooks() { return *sView; }
void setviewhooks(ViewHooks* hooks) { sView = hooks ? hooks : &sNullView; }

CampaignHooks& campaignhooks() { return *sCampaign; }
void setcampaignhooks(CampaignHooks* hooks) { sCampaign = hooks ? hooks : &sNullCampaign; }

EffectHooks& effecthooks() { return *sEffects; }
void seteffecthooks(EffectHooks* hooks) { sEffects = hooks ? hooks : &sNullEffects; }
