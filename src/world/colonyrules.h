// What the colony code needs of research, the interface and the campaign, in one place.
#pragma once

class Colony;
class Faction;
class MessageLog;
class Planet;

namespace colonyrules {

bool techresearched(int topic);
bool techavailable(int topic);
// The day's research funding by a player colony with a research facility.
void fundresearch(Faction* faction, MessageLog& log);
float happinessmodifier(const Faction* faction);
unsigned missionflags();

}  // namespace colonyrules
