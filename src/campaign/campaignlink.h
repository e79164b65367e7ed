#pragma once
// The campaign's side of the world: the mission table, the game texts, the objectives
// tracker and the mission page, answering the world's CampaignHooks. Wired by linkcampaign.

// Makes the campaign the world's campaign.
void linkcampaign();
