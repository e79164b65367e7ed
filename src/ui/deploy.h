#pragma once
// The travel orders of the game view: the travel dialog's "Travel" button and a planet
// button of the planet list.

// Sends the selected fleet to the pending destination.
void executedeploy();
// Fills and opens the travel dialog for body `planet` of the current star system.
void confirmdeploy(int planet);
