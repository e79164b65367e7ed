// Orders to fleets and colonists from the game view: the deployment question for a body of
// the current system, its confirmation, and the colonisation order with its dialog.
#pragma once

// The body of the current system chosen in the last deployment question that passed the
// travel check, -1 none.
extern int gPendingDeployPlanet;

// The travel dialog's confirmation: the selected travelling fleet goes to the pending body;
// the selection is cleared.
void executedeploy();
// The click on body `planet` of the current system.
void confirmdeploy(int planet);

// The colonisation order for `sector` of the current planet: at once where the player is
// present, else the colonisation dialog with the source, travel time and cost, or the reason
// it cannot go.
void ordercolonisation(int sector);
