// Orders to fleets and colonists from the game view: the deployment question for a body of
// the current system, its confirmation, and the colonisation order with its dialog.
#pragma once

#include <string>

// The body of the current system chosen in the last deployment question that passed the
// travel check, -1 none.
extern int gPendingDeployPlanet;

// The travel dialog's confirmation: the selected travelling fleet goes to the pending body;
// the selection is cleared.
void executedeploy();
// The click on body `planet` of the current system.
void confirmdeploy(int planet);

// The travel dialog's question for a body: its name, the travel time and, when the body is
// defended, both strengths.
std::string deployquestion(const std::string& name, int days, int strength, int defence);

// The colonisation order for `sector` of the current planet: at once where the player is
// present, else the colonisation dialog with the source, travel time and cost, or the reason
// it cannot go.
void ordercolonisation(int sector);
