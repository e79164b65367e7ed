// The text content of the advisor and event messages, as tables. Titles are given by
// ranges of ids; bodies and hints one entry each. Ids not listed stay empty.
#include "campaign/gametext_data.h"

namespace gametextdata {

// Each row holds a first id, a last id and the title they share. Both ends count, so the row 60 to
// 74 titles fifteen messages and a single message repeats its id. The rows are in rising order
// without overlap; a new title inside a range means splitting that range, since an overlapping row
// would win or lose by its place in the table. Ids 55 and 214 have neither a title nor a body.
// filltexttables copies the strings unchanged, so %p, %r and the colour tags are still in them
// when a message is shown, and each opening colour tag needs its closing one.
const TitleRange kTitles[] = {
    {0, 0, "%p Colonisable"},
    {1, 1, "<#F00>Enemies attacking %p<#>"},
    {2, 2, "<#F00>Combat Started around %p<#>"},
    {3, 3, "<#F00>Colonies on %p overrun<#>"},
    {4, 4, "<#F00>%p recaptured<#>"},
    {5, 5, "<#FF0>Victory at %p<#>"},
    {6, 6, "<#F00>Defeat at %p<#>"},
    {7, 7, "<#FF0>%p Defended<#>"},
    {8, 8, "<#F00>%p captured<#>"},
    {9, 9, "New Colony on %p"},
    {10, 10, "%p Colony matures to Tier 1"},
    {11, 11, "%p Colony matures to Tier 2"},
    {12, 12, "%p Colony matures to Tier 3"},
    {13, 13, "%p Colony matures into City"},
    {14, 14, "%p City matures into a MegaCity!"},
    {15, 15, "<#F00>Unrest on %p<#>"},
    {16, 16, "<#F00>Riots on %p<#>"},
    {17, 17, "<#F00>%p Colony has Revolted!<#>"},
    {18, 19, "NEWS FLASH"},
    {20, 23, "UEO Orders"},
    {24, 24, "<#FF0>Mission Won!<#>"},
    {25, 25, "UEO Orders"},
    {26, 26, "<#F00>Mission Failed!<#>"},
    {27, 27, "UEO Orders"},
    {28, 28, "<#FF0>Mission Won!<#>"},
    {29, 29, "UEO Orders"},
    {30, 30, "<#F00>Mission Failed!<#>"},
    {31, 33, "UEO Orders"},
    {34, 34, "<#FF0>Mission Won!<#>"},
    {35, 39, "UEO Orders"},
    {40, 40, "<#FF8>Important Quenna Orders<#>"},
    {41, 41, "Asian Orders"},
    {42, 42, "<#FF0>Mission Won!<#>"},
    {43, 43, "<#F00>Mission Failed!<#>"},
    {44, 47, "Asian Orders"},
    {48, 50, "Hostile Communications"},
    {51, 51, "Asian Orders"},
    {52, 53, "Faction Communications"},
    {54, 54, "Researched '%r'"},
    {56, 56, "Production complete at %p"},
    {57, 57, "<#F00>Mission Failed!<#>"},
    {58, 58, "Faction Communications"},
    {59, 59, "UEO Congratulations!"},
    {60, 74, "UEO Orders"},
    {75, 79, "UEO Taxes"},
    {80, 80, "<#FF0>Mission Won!<#>"},
    {81, 81, "<#F00>Mission Failed!<#>"},
    {82, 87, "Faction Communications"},
    {88, 88, "Asian Orders"},
    {89, 89, "Hostile Communications"},
    {90, 90, "Asian Orders"},
    {91, 91, "<#F00>Mission Failed!<#>"},
    {92, 92, "Asian Orders"},
    {93, 94, "Faction Communications"},
    {95, 95, "Hostile Communications"},
    {96, 96, "<#F00>Mission Failed!<#>"},
    {97, 97, "Mission Won!"},
    {98, 100, "Asian Orders"},
    {101, 101, "Faction Communications"},
    {102, 102, "<#0F0>Faction Technology<#>"},
    {103, 105, "<#0F0>New Technology<#>"},
    {106, 106, "UEO Communications"},
    {107, 108, "Quenna Orders"},
    {109, 109, "<#0F0>Upgrade Available<#>"},
    {110, 110, "Quenna Orders"},
    {111, 111, "UEO Communications"},
    {112, 112, "Quenna Orders"},
    {113, 113, "Hostile Communications"},
    {114, 114, "Quenna Orders"},
    {115, 115, "UEO Orders"},
    {116, 118, "Quenna Orders"},
    {119, 119, "Hostile Communications"},
    {120, 121, "<#0F0>Faction Technology<#>"},
    {122, 122, "Quenna Orders"},
    {123, 123, "<#F00>Mission Failed!<#>"},
    {124, 124, "<#FF0>Mission Won!<#>"},
    {125, 125, "UEO Orders"},
    {126, 126, "<#F00>Mission Failed!<#>"},
    {127, 127, "UEO Orders"},
    {128, 129, "<#0F0>Upgrade Available<#>"},
    {130, 130, "UEO Orders"},
    {131, 131, "<#0F0>Faction Technology<#>"},
    {132, 132, "Asian Communications"},
    {133, 134, "Hostile Communications"},
    {135, 135, "Tiberne Orders"},
    {136, 136, "Hostile Communications"},
    {137, 137, "UEO Orders"},
    {138, 138, "UEO Communications"},
    {139, 140, "UEO Orders"},
    {141, 142, "Tiberne Orders"},
    {143, 143, "Colonists Lost"},
    {144, 144, "<#F00>Mission Failed!<#>"},
    {145, 145, "<#0F0>Technology Stolen<#>"},
    {146, 146, "<#FF8>Important Tiberne Orders<#>"},
    {147, 147, "Colonists Collected"},
    {148, 151, "Tiberne Orders"},
    {152, 152, "<#FF0>Mission Won!<#>"},
    {153, 153, "Tiberne Orders"},
    {154, 154, "Hostile Communications"},
    {155, 156, "<#F00>Mission Failed!<#>"},
    {157, 157, "%p Colony matures to Tier 1"},
    {158, 158, "%p Colony matures to Tier 2"},
    {159, 159, "%p Colony matures to Tier 3"},
    {160, 165, "<#0F0>Fleet gained level<#>"},
    {166, 168, "American Orders"},
    {169, 169, "Hostile Communications"},
    {170, 170, "<#FF8>Important ENE Communications<#>"},
    {171, 171, "Hostile Communications"},
    {172, 177, "American Orders"},
    {178, 178, "<#FF0>Mission Won!<#>"},
    {179, 179, "<#F00>Mission Failed!<#>"},
    {180, 191, "<#0F0>Upgrade Available<#>"},
    {192, 195, "ENE Orders"},
    {196, 196, "Hostile Communications"},
    {197, 198, "ENE Orders"},
    {199, 199, "<#FF8>Important ENE Communications<#>"},
    {200, 200, "ENE Orders"},
    {201, 201, "<#F00>Mission Failed!<#>"},
    {202, 202, "ENE Orders"},
    {203, 203, "<#F00>Mission Failed!<#>"},
    {204, 204, "<#FF8>Important American Communications<#>"},
    {205, 205, "Hostile Communications"},
    {206, 206, "<#FF0>Mission Won!<#>"},
    {207, 207, "ENE Orders"},
    {208, 212, "Asian Orders"},
    {213, 213, "UEO Communications"},
    {215, 215, "<#0F0>Technology Advance<#>"},
    {216, 222, "Tiberne Orders"},
    {223, 225, "CEPHRUN NEWS"},
    {226, 231, "Tiberne Orders"},
    {232, 232, "<#FF0>Mission Won!<#>"},
    {233, 233, "Tiberne Orders"},
    {234, 234, "Hostile Communications"},
    {235, 235, "Cephrun Orders"},
    {236, 236, "Fleet Redirected"},
    {237, 240, "Cephrun Orders"},
    {241, 241, "<#FF8>Important Cephrun Orders<#>"},
    {242, 242, "Tiberne Orders"},
    {243, 243, "<#F00>Virus infected %p<#>"},
    {244, 244, "<#F00>Virus spread to %p<#>"},
    {245, 245, "Cephrun Orders"},
    {246, 246, "<#F00>Mission Failed!<#>"},
    {247, 247, "Rival Expansion"},
    {248, 248, "<#FF0>Mission Won!<#>"},
    {249, 249, "Tiberne Targets"},
    {250, 250, "<#FF0>Target Reached<#>"},
    {251, 251, "Cephrun Orders"},
    {252, 252, "<#FF0>Mission Won!<#>"},
    {253, 256, "Tiberne Orders"},
    {257, 258, "<#F00>Mission Failed!<#>"},
    {259, 276, "Tiberne Orders"},
    {277, 277, "<#0F0>Upgrade Available<#>"},
    {278, 282, "Tiberne Orders"},
    {283, 283, "<#F00>Mission Failed!<#>"},
    {284, 286, "Tiberne Orders"},
    {287, 287, "Hostile Communications"},
    {288, 290, "Tiberne Orders"},
    {291, 291, "<#0F0>Important Technology Advance<#>"},
    {292, 295, "Tiberne Orders"},
    {296, 296, "<#F00>Mission Failed!<#>"},
    {297, 297, "<#FF0>Mission Won!<#>"},
    {298, 303, "Tiberne Orders"},
    {304, 305, "Hostile Communications"},
    {306, 307, "Tiberne Orders"},
    {308, 310, "Quenna Orders"},
    {311, 311, "Quenna Communications"},
    {312, 312, "Quenna Orders"},
    {313, 313, "Tiberne Orders"},
    {314, 314, "<#F00>Mission Failed!<#>"},
    {315, 315, "Quenna Communications"},
    {316, 316, "<#F00>Mission Failed!<#>"},
    {317, 317, "Tiberne Orders"},
    {318, 318, "<#FF0>Mission Won!<#>"},
    {319, 321, "Tiberne Orders"},
    {322, 322, "<#F00>Mission Failed!<#>"},
    {323, 323, "Hostile Communications"},
    {324, 325, "<#F00>Mission Failed!<#>"},
    {326, 328, "Quenna Orders"},
    {329, 329, "<#FF0>%p Stabilised<#>"},
    {330, 330, "Tiberne Orders"},
    {331, 334, "Quenna Orders"},
    {335, 335, "<#0F0>Important Technology Advance<#>"},
    {336, 338, "Tiberne Orders"},
    {339, 339, "<#F00>%p Lost<#>"},
    {340, 340, "<#FF8>Important Tiberne Orders<#>"},
    {341, 341, "Tiberne Orders"},
    {342, 344, "Quenna Orders"},
    {345, 345, "<#FF0>Cephrun Stabilised<#>"},
    {346, 346, "<#FF0>Ruveve Stabilised<#>"},
    {347, 347, "Tiberne Orders"},
    {348, 348, "Quenna Orders"},
    {349, 349, "<#FF0>Mission Won!<#>"},
    {350, 350, "<#FF8>Important Asian Orders<#>"},
    {351, 351, "Asian Orders"},
    {352, 352, "<#F00>Mission Failed!<#>"},
    {353, 353, "Asian Orders"},
    {354, 354, "<#0F0>Technology Stolen<#>"},
    {355, 358, "NEWS FLASH"},
};
// Counts rows, not titles, because one row can cover many ids. It follows the table by itself, so
// adding a row needs no second edit, but the new ids must still fit below kGameTextCount, the size
// of the arrays that filltexttables allocates.
const int kTitleRangeCount = sizeof(kTitles) / sizeof(kTitles[0]);

// A paragraph break inside a body. It has to be a macro for a string literal: the compiler joins
// neighbouring literals into one, so the two halves of body 5 become a single string with a blank
// line between them. A constant pointer in its place would not compile. It is undefined again
// after the table so the short name does not reach further.
#define BR "\n\n"

// Rows are found by their id and not by their place, so they are grouped by campaign: 33 and 34
// stand after 36, for instance. An id should appear once, because a later row silently replaces an
// earlier one. Bodies 157 to 159 repeat 10 to 12 without the closing advice on growing further, so
// a change of wording belongs in both. Amounts such as the $100,000 in 37 or the 10 million people
// in 57 are only words here; editing them does not change the mission rules, which have to be kept
// in step by hand.
const Body kBodies[] = {
    {0, "Our colony ship engines now have the range to reach %p."},
    {1, "A fleet has been detected heading towards %p. We need to prepare for battle."},
    {2, "Combat has started in orbit around %p."},
    {3, "Your colonies at %p have been overrun by an attacking fleet!" BR
        "Send a fleet to recapture the planet before they gain control."},
    {4, "Your invading forces on %p have been defeated."},
    {5, "Your fleet has vanquished the enemy at %p." BR
        "The planet will be under our control in a matter of days!"},
    {6,
     "Your fleet has been destroyed at %p." BR "Any surviving ships will retreat to one of your colonies."},
    {7, "Your defensive forces have vanquished the invading fleet at %p."},
    {8, "Your defensive forces were driven off and %p has fallen under enemy control." BR
        "Send a fleet to recapture the planet before they finish their invasion."},
    {9,
     "New colony founded on %p, provide food and power supplies to gain access to new "
     "structures."},
    {10,
     "A colony hub on %p has matured into a Tier 1 colony. Tier 1 colonies have access to "
     "more buildings. You will need to provide a trade link with another colony along with "
     "more food in order to expand further."},
    {11,
     "A colony on %p has matured into a Tier 2 colony and expanded its borders. Tier 2 "
     "colonies can provide a tax income if they are happy. Increase the colony's happiness "
     "by constructing Colonial Quarters. To expand this colony further it will require "
     "access to trade goods and more food."},
    {12,
     "A colony on %p has matured into a Tier 3 colony. Tier 3 colonies can provide large "
     "tax revenue if you can keep them happy enough. Increase the colony's happiness by "
     "constructing Colonial Quarters. To expand this colony further it needs a breathable "
     "atmosphere and the planet must be under your control."},
    {13,
     "A colony on %p has grown into a mighty city and further expanded its borders. Cities "
     "provide you with a powerful base of operations that is very hard for an enemy fleet "
     "to capture. Furthermore you can construct starports above cities to provide extra "
     "defences and fleet support. However due to the massive populations contained, cities "
     "tend to dislike colonial rule and will become discontent over time."},
    {14,
     "Your city on %p has grown into a MegaCity! Over a billion inhabitants call this city "
     "home, congratulations on your achievement!"},
    {15,
     "Commander, the colony on %p is becoming unrestful. The settlers are grumbling about "
     "their lot, and grumbling has a way of turning into something louder. Improve their "
     "happiness quickly: Colonial Quarters, food on the table and fewer smokestacks would "
     "all be a good start."},
    {16,
     "The people are in riot within a colony on %p! They are likely to attempt to revolt "
     "against you. Send your fleet to the planet to quell the revolt or construct a "
     "defensive fleet."},
    {17,
     "This colony on %p has revolted against your control and has declared war against "
     "you!"},
    {53,
     "We hereby claim this planet as our sovereign territory. Any further expansion on our "
     "soil will be met with force."},
    {54, "Research of '%r' has been completed."},
    {56, "Production has been completed at the shipyards over %p."},
    {157,
     "A colony hub on %p has matured into a Tier 1 colony. Tier 1 colonies have access to "
     "more buildings."},
    {158,
     "A colony on %p has matured into a Tier 2 colony and expanded its borders. Tier 2 "
     "colonies can provide a tax income if they are happy. Increase the colony's happiness "
     "by constructing Colonial Quarters."},
    {159,
     "A colony on %p has matured into a Tier 3 colony. Tier 3 colonies can provide large "
     "tax revenue if you can keep them happy enough. Increase the colony's happiness by "
     "constructing Colonial Quarters."},
    {160,
     "Your fleet's crew has gained experience providing a boost to their travel speed "
     "between your colonies."},
    {161,
     "Your fleet's crew are now hardened and will repair their ships at double the rate "
     "for half the cost."},
    {162,
     "Your fleet's crew have become veterans and the pilots of it's fighters and corvettes "
     "can now perform tighter combat manoeuvres."},
    {163,
     "Your fleet's crew have raised their close combat skills to dangerous levels "
     "providing a +10% accuracy bonus to all your short ranged weaponry."},
    {164,
     "Your fleet has advanced to deadly status providing your capital ships with a +25% "
     "bonus to their heavy weapon systems' fire rates."},
    {165,
     "Your fleet's crew is the best around, nothing can stand their cobra striking "
     "accuracy."},

    // The campaign's own advisor and story messages.
    // Luna.
    {20,
     "Welcome to Luna, Commander. The colony hub is down, the settlers are unpacking, and "
     "they have already asked twice where dinner is coming from." BR
     "Build <#FF0>2 Hydroponics<#> bays to feed them and a <#FF0>Solar Array<#> to keep the "
     "lights on. A fed, powered colony grows on its own; the rest is patience."},
    {21, "The Luna colony has grown into a Tier 1 colony. Well done." BR
         "The UEO has cleared us to build a Log-G Research Facility. Build one and give it the "
         "power it needs: knowledge is cheaper than rescue missions."},
    {22, "The research facility is running and the lights are staying on." BR
         "Luna will not feed an empire by itself. Found a second colony within reach of a "
         "minerals deposit, and build a Landing area in each colony so they can trade."},
    {23,
     "Our colonies are trading with each other. The settlers call it commerce; the UEO "
     "calls it a promising start." BR
     "Research the fuel synthesiser at your research facility, then build Fuelsynth "
     "Stations until the fleet has 5 points of fuel."},
    {24,
     "The Luna colony is self-sufficient and fuelling our ships. The United Earth Order is "
     "delighted, which happens less often than you would think." BR "Mission accomplished, Commander."},
    {25,
     "Commander, the UEO is watching the calendar. The Luna colony must be fuelling our "
     "ships soon, or the project will be handed to someone more punctual."},
    {26,
     "Time has run out. The UEO has withdrawn its support for the Luna colony and recalled "
     "you to Earth." BR "Mission failed."},
    // Mars.
    {27, "Mars is waiting, Commander. A colony ship stands ready on Luna." BR
         "Choose a clear site on Mars, wait for the ship to land, then raise the colony to Tier 1 "
         "with hydroponics and solar arrays."},
    {28,
     "Mars has a thriving population and an industry that pays its own way. The sceptics on "
     "Earth have gone rather quiet." BR "Mission accomplished, Commander."},
    {29,
     "The UEO reminds us that the Martian project has a deadline. Our investors would like "
     "to see profits, and so, frankly, would I."},
    {30,
     "The deadline has passed and the UEO has lost patience with the colony programme. "
     "Your command is relieved." BR "Mission failed."},
    {31, "Our Martian colony has reached Tier 1." BR
         "Landing areas and starports are now open to you. Build a starport to form a primary "
         "colony, and have your other colonies send it at least 10 units of food."},
    {32, "A Martian colony has reached Tier 2. Tier 2 colonies pay taxes when they are happy." BR
         "Research colonial quarters at a Log-G Research Facility, and keep building until the "
         "colonists are entirely content."},
    {35, "The research facility has found mineral deposits worth digging." BR
         "Build a Mine on a minerals deposit. Ore alone sells poorly, so keep reading."},
    {36,
     "Ore is coming out of the ground. Research colonial industry to turn it into goods, and "
     "sell those goods through your starport for at least $1000 a month."},
    // Venus.
    {33,
     "Commander, several corporations want the right to settle Venus, and the ENE is the "
     "loudest of them." BR
     "Launch a colony ship to Venus, establish a colony with a starport and trade at least "
     "10 food to it. Let us show the UEO who gets things done."},
    {34,
     "The pirate bases are gone and the asteroid belt is safe for honest miners again. The "
     "UEO has taken note of who did it." BR "Mission accomplished, Commander."},
    {59,
     "The UEO congratulates us on beating the ENE to a thriving goods trade. A grant of "
     "$100,000 has been paid into our accounts. Try not to spend it all on one starport."},
    {60, "Venus is ours in all but name. The next step is the asteroid belt." BR
         "Build a Shipyard so that we can construct colony ships of our own."},
    {61, "Our new shipyard is ready." BR
         "Our colony ships cannot yet reach the asteroid belt. Research long range thrust "
         "drives; Ceres is waiting, and Fuelsynth Stations are now available to fuel the trip."},
    {62, "Our primary colony is well supplied. Now the race begins in earnest." BR
         "Grow Venus to 10 million people and build a goods trade before the ENE manages either."},
    {63,
     "Pirates are attacking our colony on %p! Those miners did not come all this way to be "
     "robbed." BR "Research the corvette chassis; we are going to need warships to take it back."},
    {64,
     "Ceres is back in our hands. The pirates have retreated to bases on Pullas, Vesta and "
     "Hygiea." BR "Destroy every one of their colonies."},
    {65,
     "A warship design worth building. Fuel it and build a fleet of 5 corvettes, then go and "
     "reclaim our colony."},
    {66,
     "The UEO's patience is wearing thin, Commander. Clear the asteroid belt of pirates "
     "before the board decides to find someone who will."},
    {67,
     "The corvette chassis is ready. Design a ship with weapon systems; a missile pack would "
     "make the pirates think twice."},
    // The ENE.
    {52,
     "This is the ENE. Venus has room for only one serious colonial power, and we intend it "
     "to be us. We suggest you find another planet."},
    {57,
     "The ENE colonies on Venus have passed 10 million people. The UEO has awarded them the "
     "mining rights, and our shareholders are not pleased." BR "Mission failed."},
    {58,
     "The ENE is already selling $1000 of goods a month from Venus. They were kind enough to "
     "send us their quarterly figures. Unkind, really."},
    // Debt, for every campaign.
    {37,
     "Commander, our accounts are in the red. The UEO has advanced us $100,000 to keep the "
     "colonies running." BR "This is a loan, not a gift. Balance the books."},
    {38,
     "Our debts are growing and our credit is shrinking. The UEO has made a final advance of "
     "$250,000." BR "There will not be another."},
    {39,
     "Our creditors have lost all faith in us. The UEO has taken control of the colonies to "
     "settle our debts." BR "Mission failed."},
    // Luyten.
    {42, "Luyten is ours! Every planet in the system flies our colours." BR
         "The ENE and the Americans will not forgive this. Build a hyperspace capable fleet and "
         "carry the fight to Wolf or Benard before they regroup."},
    {43,
     "We have lost our last foothold in the Luyten system. The remnants of the fleet are "
     "scattering." BR "Mission failed."},
    {44, "Our colony ship has landed. This is home now, Commander." BR
         "Grow the colony to tier 3, then build a shipyard and give it 5 fuel. We will need "
         "ships sooner than we would like."},
    {45,
     "Our fleet is fuelled and ready. Defence alone will not save us: capture an enemy "
     "planet and show them we still have teeth."},
    {46,
     "Our treasury is empty. The board of Asian Industries has released $100,000 from its "
     "reserves. Spend it wisely; there is little more where that came from."},
    {47,
     "Our creditors have agreed, reluctantly, to a last advance of $250,000. After this we "
     "are on our own."},
    {48,
     "Another colony ship of ours has landed in this system. You would be wise to leave "
     "while you still have a fleet to leave with."},
    {49,
     "Asian Industries, you were warned. The ENE now considers itself at war with you. Every "
     "colony you hold in Luyten is a target."},
    {50, "Attention Asian fleet: you have entered American space. Stand down or be destroyed."},
    {51, "We have taken %p! Only our own colony remains on the surface. Hold it, Commander."},
    {210,
     "The system is ours. Our fleets should make the jump at once, before the enemy can "
     "reinforce their last stronghold."},
    {211,
     "The last of our enemies has fallen. Asian Industries has survived, and more than "
     "survived." BR "Mission accomplished, Commander."},
    {212,
     "The UEO has noticed our war. Their cruisers are gathering at the edge of the system, "
     "and they are not here to congratulate us."},
    {213,
     "This is the United Earth Order. All hostilities are to cease immediately. Any faction "
     "that continues to fight will answer to the UEO fleet."},
    {350,
     "Commander, the board expects Luyten to be ours within five years. Every month we wait "
     "the enemy grows stronger."},
    {351,
     "One year remains to take the Luyten system. After that our backers will cut their "
     "losses, and us with them."},
    {352,
     "The deadline has passed and the system is still contested. The board has withdrawn "
     "its support." BR "Mission failed."},
    {353,
     "The Luyten system is explored, and our neighbours are no friends. Conquer the system "
     "before the deadline; there is nowhere else left to run."},
    // News.
    {354,
     "Colonial goods from Venus are turning up in markets across Earth. Analysts say the "
     "company behind them has ambitions that reach far beyond the clouds."},
    {355,
     "Venus trade booms as colonists pour in. The ENE's spokesman declined to comment, "
     "which observers describe as a comment in itself."},
    {356,
     "Martian colonies have begun trading food with each other. Earth's commentators are "
     "calling it the first economy beyond the Moon."},
    {357,
     "A survey of Martian settlers finds most of them happy with their new lives, with the "
     "notable exception of the weather."},
    {358,
     "Goods made on Mars go on sale on Earth for the first time. Prices are high, and "
     "demand is higher."},
    // The story and advisor messages of the later campaigns.
    {18,
     "Reports are coming in of a new colonial venture on the far side of the system. "
     "Analysts expect the scramble for good land to begin within the year."},
    {19,
     "Shares in the colonial corporations climbed again today as the first cargoes of ore "
     "reached Earth orbit. Nobody on the trading floor asked where the miners sleep."},
    {40,
     "Commander, this comes from the Quenna council itself. Every colony we hold must be "
     "ready to defend itself; an attack is expected and it will not be gentle."},
    {41,
     "The board of Asian Industries has approved the expedition. Our fleet is to hold "
     "together, settle where it can and avoid a fight it cannot win."},
    {68,
     "The UEO requires a colony in every habitable corner of the system. Find worlds our "
     "colony ships can reach and settle them before the corporations do."},
    {69,
     "Our colonies are growing faster than their power supply. Build power stations before "
     "the lights start going out."},
    {70,
     "The UEO wants a City in this system within the decade. Feed a colony, keep it happy "
     "and give it a starport to trade through."},
    {71,
     "A new deposit has been charted on %p. The UEO would like it mined, and would like it "
     "mined by us."},
    {72,
     "Our shipyards are to build a fleet fit to defend the colonies. A handful of corvettes "
     "would reassure the settlers no end."},
    {73,
     "The colonies are yours to manage as you see fit, Commander, provided the monthly "
     "accounts stay out of the red."},
    {74,
     "The UEO is pleased with the progress so far. One final push: bring the colonies' "
     "population to the level the board has asked for."},
    {75,
     "The UEO has raised the colonial levy. A share of every credit our colonies earn now "
     "goes to Earth."},
    {76,
     "The colonial levy has been raised again. The UEO calls it a contribution to the common "
     "defence; our accountants call it something else."},
    {77,
     "Good news from Earth: the UEO has lowered the colonial levy for well-run colonies. "
     "Keep the accounts healthy and it stays low."},
    {78,
     "Our colonies have fallen behind on the levy. The UEO expects the arrears to be paid "
     "from next month's income."},
    {79,
     "The UEO has waived this year's levy in recognition of our colonies' growth. Enjoy it; "
     "it will not happen twice."},
    {80,
     "The colonies stand on their own feet and pay their way. The UEO has declared the "
     "programme a success and your name is being mentioned in the right places."},
    {81,
     "The colonies have failed to meet the UEO's targets in time. The programme has been "
     "handed to another commander."},
    {82,
     "Greetings from your neighbours. We see no reason our colonies cannot prosper side by "
     "side, as long as yours stay on your side."},
    {83,
     "We have noticed your colony ships surveying worlds we had marked as our own. Consider "
     "this a friendly reminder."},
    {84,
     "Our two factions have more in common than either would like to admit. We propose a "
     "truce while the pirates remain a threat to us both."},
    {85,
     "Your fleets have been seen near our colonies once too often. The truce between us is "
     "at an end."},
    {86, "We have no quarrel with you today. Tomorrow depends on where your fleets go next."},
    {87,
     "We accept your terms. Our fleets will withdraw from the contested worlds, and we "
     "expect yours to do the same."},
    {88,
     "Our colony ships have the range to reach the inner worlds. Settle them quickly; others "
     "are watching the same planets."},
    {89,
     "Asian Industries, your presence in this system is unwelcome. Withdraw your colonies or "
     "we will remove them for you."},
    {90,
     "The colony on %p is exposed. Build defences there and keep a fleet close by until the "
     "danger has passed."},
    {91,
     "Our colonies have been lost and the board has recalled the expedition. Asian "
     "Industries will not forget this defeat."},
    {92,
     "Intelligence reports that the enemy is massing a fleet for an attack on %p. Be ready "
     "to meet it."},
    {93,
     "We have received your proposal for a trade agreement. Our council will consider it, "
     "slowly."},
    {94, "Your goods have reached our markets. Our traders are impressed, and a little worried."},
    {95,
     "You should not have come here. Every ship you send into this system is a ship you will "
     "not see again."},
    {96, "The enemy holds every world we fought for. The expedition has failed."},
    {97,
     "The system is ours. Asian Industries salutes you, Commander, and has already begun "
     "printing the brochures."},
    {98,
     "Capture the enemy's colonies one at a time. A world that falls quickly costs us fewer "
     "ships."},
    {99,
     "Our fleets need fuel to reach the outer worlds. Build fuelsynth stations wherever "
     "there are minerals to spare."},
    {100,
     "The enemy's main colony is within reach. Take it and the rest of their system will "
     "follow."},
    {101, "We have seen what your fleets can do. Our council is prepared to talk about peace."},
    {102,
     "Our engineers have obtained the plans of a rival faction's technology. It is now open "
     "to our research teams."},
    {103,
     "A new technology has become available to our research teams. Fund the research and it "
     "is ours."},
    {104,
     "Our scientists report a breakthrough that opens a new line of research. Fund it while "
     "our rivals are still arguing about theirs."},
    {105, "Reports from our allies have given our researchers a head start on a new technology."},
    {106,
     "The UEO sends its regards to the Quenna council and asks, politely, whether your "
     "colonies could stop claiming the worlds it had promised to others."},
    {107,
     "The council wants a colony on %p. Send a colony ship and make sure it arrives in one "
     "piece."},
    {108, "The colony on %p is vital to our plans. Keep it fed, powered and out of enemy hands."},
    {109,
     "An upgrade is now available for our ships. Refit the fleet at a shipyard to make use "
     "of it."},
    {110,
     "Our colonies are too far apart to defend. Build a fleet and keep it where it can reach "
     "them all."},
    {111,
     "The UEO reminds the Quenna council that this system lies under its protection. It "
     "would prefer not to have to protect it from you."},
    {112,
     "The council wishes to see our colonies trading with each other. Build landing areas "
     "and a starport and get the goods moving."},
    {113,
     "Quenna ships, you are trespassing. Turn back or share the fate of the last fleet that "
     "tried this."},
    {114,
     "Research into better drives is now our first priority. Our fleets must be able to "
     "reach the outer worlds."},
    {115,
     "The UEO has granted us the right to settle this system. Do not make it regret the "
     "decision."},
    {116,
     "The enemy has withdrawn from the nearer worlds. Claim them before they change their "
     "minds."},
    {117, "Our fleets are stretched thin. Build more ships before the enemy notices."},
    {118,
     "The council thanks you for your service and has one more task: hold every colony until "
     "the relief fleet arrives."},
    {119, "We know where your colonies are, Quenna. We know how few ships guard them."},
    {120,
     "Our agents have brought back the design of an enemy technology. Our researchers are "
     "already studying it."},
    {121,
     "A captured enemy ship has given up its secrets. A new technology is open to our "
     "research teams."},
    {122, "The enemy's fleet has been broken. Now take back the worlds they stole from us."},
    {123, "The Quenna colonies have fallen. The council has lost faith in this command."},
    {124,
     "Every colony stands and the enemy has been driven off. The Quenna council is in your "
     "debt."},
    {125, "The UEO needs a fleet at the edge of the system. Build it, fuel it and send it out."},
    {126, "The UEO has lost its foothold in this system. Your command is withdrawn."},
    {127,
     "Keep the colonies growing, Commander. The larger they are, the harder they are to "
     "take."},
    {128, "Improved weapons are available for our ships. Refit the fleet at a shipyard."},
    {129, "Improved armour is available for our ships. Refit the fleet at a shipyard."},
    {130,
     "The pirates have grown bold. Clear them from the trade routes before our colonies run "
     "short of goods."},
    {131,
     "Our researchers have unravelled a technology used by a rival faction. We can now "
     "develop it ourselves."},
    {132,
     "Asian Industries sends its greetings. We have no wish to fight over this system; there "
     "is ore enough for everyone, for now."},
    {133,
     "This system belongs to us. Your colonies are here on sufferance, and our patience is "
     "short."},
    {134, "Your fleet is outnumbered and outgunned. Leave while you still can."},
    {135,
     "Tiberne command wants %p taken. Its colonies are lightly defended; its owners are not "
     "expecting us."},
    {136, "We know what you are planning, Tiberne. Our fleets are waiting for you."},
    {137, "The UEO asks that Tiberne keep its fleets away from the colonies under its protection."},
    {138,
     "The UEO has noted Tiberne's growing strength in this system with interest, and some "
     "concern."},
    {139, "The UEO has offered us a share of the outer worlds if we keep the pirates in check."},
    {140, "The UEO has withdrawn its offer. From now on Tiberne is on its own in this system."},
    {141,
     "Our colony ships are ready to leave. Choose their destinations well; there are few "
     "spare."},
    {142, "Our fleet is to escort the colony ships to their new homes. Lose none of them."},
    {143,
     "The colonists bound for %p have been lost with their ship. Their families will want to "
     "know why."},
    {144,
     "The colonists have been lost and the expedition with them. Tiberne command has "
     "recalled you."},
    {145,
     "Our agents have stolen the plans of an enemy technology. Our researchers can develop "
     "it now."},
    {146,
     "Orders straight from Tiberne command: the enemy's main colony must fall. Everything "
     "else can wait."},
    {147, "The colonists on %p have been collected and are safely aboard. Bring them home."},
    {148, "Build a shipyard and start on a fleet. Tiberne will need it soon."},
    {149, "The enemy is building up its fleet. We must build faster."},
    {150,
     "Take the enemy's outlying colonies first. Each one we hold is one less they can use "
     "against us."},
    {151,
     "Our colonies must supply the fleet with fuel. Build fuelsynth stations on every "
     "minerals deposit."},
    {152, "The enemy has been beaten and Tiberne holds the system. Well done, Commander."},
    {153, "Hold the worlds we have taken. The enemy will try to win them back."},
    {154, "Tiberne ships, you have made a grave mistake coming here."},
    {155, "Tiberne's colonies in this system have fallen. The mission has failed."},
    {156,
     "The deadline has passed without victory. Tiberne command has handed the campaign to "
     "another commander."},
    {166,
     "Welcome to the frontier, Commander. America expects its colonies to grow, trade and "
     "defend themselves, in roughly that order."},
    {167, "Settle every world our ships can reach. The ENE will be doing the same."},
    {168,
     "Our colonies need a starport to trade with Earth. Build one, and build it before the "
     "ENE does."},
    {169, "Americans, this system is ours by treaty. Remove your colonies or we will."},
    {170,
     "This is the ENE High Command. We are prepared to talk, but do not mistake talk for "
     "weakness."},
    {171, "Your colony on %p stands on ground we claimed first. Leave it or lose it."},
    {172, "The ENE has begun arming its colonies. Build a fleet to match theirs."},
    {173, "Our fleet is ready. Strike at the ENE's nearest colony and show them we mean business."},
    {174, "The ENE is falling back. Press the attack before they regroup."},
    {175, "Our colonies are paying for the war. Keep them happy or the money will dry up."},
    {176, "Research better weapons. The ENE's ships are tougher than we thought."},
    {177, "One more push will finish the ENE in this system. Make it count."},
    {178, "The ENE has been driven from the system. America thanks you, Commander."},
    {179, "Our colonies have been overrun. The American expedition has failed."},
    {180,
     "Improved lasers are available for our ships. Refit the fleet at a shipyard to use "
     "them."},
    {181,
     "Improved missiles are available for our ships. Refit the fleet at a shipyard to use "
     "them."},
    {182,
     "Improved torpedoes are available for our ships. Refit the fleet at a shipyard to use "
     "them."},
    {183,
     "Improved shields are available for our ships. Refit the fleet at a shipyard to use "
     "them."},
    {184, "Improved plating is available for our ships. Refit the fleet at a shipyard to use it."},
    {185,
     "Improved engines are available for our ships. Refit the fleet at a shipyard to use "
     "them."},
    {186,
     "Improved sensors are available for our ships. Refit the fleet at a shipyard to use "
     "them."},
    {187,
     "Improved rail guns are available for our ships. Refit the fleet at a shipyard to use "
     "them."},
    {188,
     "Improved lances are available for our ships. Refit the fleet at a shipyard to use "
     "them."},
    {189,
     "Improved rockets are available for our ships. Refit the fleet at a shipyard to use "
     "them."},
    {190,
     "Improved defence pods are available for our ships. Refit the fleet at a shipyard to "
     "use them."},
    {191,
     "Improved fighter wings are available for our carriers. Refit the fleet at a shipyard "
     "to use them."},
    {192, "ENE High Command has given you this system, Commander. Make the most of it."},
    {193,
     "Our colonies must be self-sufficient. Build farms and power stations before anything "
     "else."},
    {194, "The Americans are expanding quickly. Claim the best worlds before they reach them."},
    {195, "Build a fleet to guard our colonies. The Americans will not stay friendly for long."},
    {196, "ENE ships, you are in American space. This is your only warning."},
    {197, "The Americans have attacked one of our colonies. Answer in kind."},
    {198, "Our fleet must take the Americans' starport colony. Without it their trade collapses."},
    {199, "High Command has learned of an American fleet bound for %p. Reinforce it at once."},
    {200, "The Americans are on the back foot. Keep them there."},
    {201, "The ENE has lost its colonies in this system. High Command has recalled you."},
    {202,
     "Our colonies are thriving. Keep the Americans away from them and the system will be "
     "ours."},
    {203,
     "The deadline has passed and the Americans still hold the system. The campaign has "
     "failed."},
    {204,
     "America is prepared to offer terms. Withdraw your fleets from our worlds and we will "
     "withdraw ours from yours."},
    {205, "You have pushed us too far. Every American ship in the system is coming for you."},
    {206, "The Americans have left the system. The ENE is the only power here now. Well done."},
    {207, "Consolidate what we hold. A colony that cannot feed itself is a colony we will lose."},
    {208, "Our fleets are regrouping. Repair the ships and refuel them before the next push."},
    {209, "Our scouts have found a route to the next system. Prepare the fleet for the journey."},
    {215, "Our researchers have made an advance that opens new possibilities for the fleet."},
    {216,
     "Tiberne command welcomes you to the Cephrun front. The situation is worse than the "
     "briefings said."},
    {217,
     "Our colonies here are few and poorly defended. Strengthen them before the enemy "
     "notices."},
    {218, "Build a fleet at our shipyards. We will need every ship we can get."},
    {219, "Scout the nearby worlds. We need to know who else is out here."},
    {220, "Our colonies must grow. Larger colonies pay more and are harder to take."},
    {221, "The enemy has been seen near our colonies. Keep a fleet close to home."},
    {222, "Our supply lines are stretched. Build fuelsynth stations to keep the fleet moving."},
    {223,
     "Cephrun News reports strange illnesses among the settlers of the outer colonies. "
     "Officials insist there is no cause for alarm."},
    {224,
     "Cephrun News: the sickness in the outer colonies is spreading. Hydroponics crops have "
     "been found rotting in their bays."},
    {225,
     "Cephrun News: the authorities have finally admitted that a virus is loose in the "
     "colonies. Quarantine measures are to follow."},
    {226,
     "Our scientists believe the virus travels with the food. Watch the hydroponics bays of "
     "every colony."},
    {227,
     "The infected colonies must be contained. Keep our fleets away from them until the cure "
     "is ready."},
    {228, "Research into a cure is now our highest priority."},
    {229, "The enemy is using the chaos to advance. Hold the line."},
    {230, "Our healthy colonies must feed the fleet. Build farms wherever the air allows it."},
    {231, "The cure is close. Protect the research facilities at all costs."},
    {232,
     "The virus has been beaten and the colonies are recovering. Tiberne command is proud of "
     "you."},
    {233, "Rebuild the colonies the virus emptied. Settlers are already asking for passage."},
    {234, "You are not welcome here, Tiberne. Leave Cephrun to those who were here first."},
    {235,
     "Cephrun command has placed its fleets under your orders for the duration of the "
     "crisis."},
    {236, "Our fleet has been redirected to deal with a new threat. Its old orders are cancelled."},
    {237, "Cephrun's colonies need protection. Station a fleet in orbit over each one."},
    {238, "Cephrun will supply fuel to your fleets if you keep the pirates from our trade routes."},
    {239, "The virus has reached Cephrun's inner colonies. We need your help to contain it."},
    {240, "Cephrun's researchers are close to a cure. Buy them the time they need."},
    {241, "This is Cephrun command. The situation on %p is desperate; send everything you have."},
    {242,
     "Tiberne command has ordered the evacuation of the worst-hit colonies. Collect the "
     "colonists before it is too late."},
    {243,
     "The virus has broken out on %p. Its hydroponics bays are infected and the colony is in "
     "danger."},
    {244, "The virus has spread to %p. Every colony on the planet is now at risk."},
    {245,
     "Cephrun thanks you for your help. Our fleets will stand with yours when the time "
     "comes."},
    {246, "The virus has overrun the colonies. The mission has failed."},
    {247, "A rival faction has founded a colony on %p. They will not stop there."},
    {248,
     "The crisis is over. Cephrun and Tiberne stand together, and the system is safe once "
     "more."},
    {249,
     "Tiberne command has marked a list of targets. Take them in order, and take them "
     "quickly."},
    {250, "Our fleet has reached its target. Await further orders."},
    {251, "Cephrun's fleets will join the attack. Coordinate with them and strike together."},
    {252, "Every target has fallen. Tiberne command congratulates you on a flawless campaign."},
    {253, "The enemy has fortified its colonies. We will need heavier weapons to break them."},
    {254, "Build stations over our colonies. They will hold the line while the fleet is away."},
    {255, "Our fleet must be larger. Build more ships and keep them together."},
    {256, "The enemy is falling back to its home system. Follow them."},
    {257, "Our fleet has been destroyed. Without it the campaign cannot continue."},
    {258, "The deadline has passed. Tiberne command has called off the campaign."},
    {259, "Tiberne command wants %p secured. It is the key to the whole system."},
    {260, "Our colonies are spread too thin. Concentrate on the worlds we can defend."},
    {261,
     "The enemy has been seen building new ships. Strike their shipyards before the ships "
     "are finished."},
    {262, "Research better drives. The enemy's fleets are faster than ours."},
    {263, "Our colonies must pay for the war. Keep them growing and keep them happy."},
    {264, "The enemy's colonies are poorly defended. Take them before they can build stations."},
    {265, "Hold our ground. Reinforcements are on their way."},
    {266, "The reinforcements have arrived. Now we can take the fight to the enemy."},
    {267, "The enemy has sued for peace. Tiberne command has refused."},
    {268,
     "Take the enemy's starport colony. Without its trade the rest of their colonies will "
     "wither."},
    {269, "The enemy is rebuilding its fleet. Do not give them the time."},
    {270,
     "Our scouts report a new enemy colony at the edge of the system. Destroy it before it "
     "grows."},
    {271, "Our fleet needs repairs. Bring it home to a shipyard before the next battle."},
    {272, "The enemy has abandoned its outer colonies. Claim them."},
    {273, "A new colony ship is ready. Find it a world worth settling."},
    {274, "Keep the colonies supplied with goods. Unhappy colonists make poor taxpayers."},
    {275, "The enemy is desperate. Expect them to throw everything they have at us."},
    {276, "The last enemy colony is within reach. Finish this."},
    {277, "A new upgrade is available for our ships. Refit the fleet at a shipyard to use it."},
    {278,
     "Tiberne command has new orders for you: the neighbouring system must be brought under "
     "our control."},
    {279, "Our fleets must cross to the next system. Make sure they have the fuel for it."},
    {280, "The neighbouring system's colonies are well defended. Take them one at a time."},
    {281, "Our first colony in the new system is down. Protect it while it grows."},
    {282, "The enemy knows we are here now. Expect a counter-attack."},
    {283, "Our foothold in the new system has been lost. The campaign has failed."},
    {284, "Build a starport in the new system. Our fleets will need a base there."},
    {285, "Tiberne command wants a colony on %p. It lies on the route the enemy uses to reach us."},
    {286, "The enemy is massing over %p. Break their fleet before it is ready."},
    {287, "Tiberne, you have taken your last world from us."},
    {288, "Our researchers have found a way to strengthen the fleet's weapons. Fund the research."},
    {289, "The enemy's home colonies are in sight. Prepare the fleet for the final assault."},
    {290, "Hold the worlds we have taken until the fleet is ready."},
    {291, "Our researchers have made an advance that will change the course of the war."},
    {292, "With the new technology our fleets can strike anywhere in the system. Use it well."},
    {293, "The enemy's fleet has been broken. Now take their colonies."},
    {294, "Our colonies are under attack across the system. Defend the largest first."},
    {295, "Tiberne command wants %p held at all costs. Do not let it fall."},
    {296, "The enemy holds our home colonies. The campaign is lost."},
    {297, "The enemy has surrendered. Tiberne command congratulates you on a hard-won victory."},
    {298, "The war is not over yet. Rebuild the fleet and get ready for what comes next."},
    {299, "The Quenna have entered the war. Treat them with care until we know what they want."},
    {300, "A Quenna fleet has been seen near %p. Do not fire first."},
    {301, "The Quenna have asked to settle %p. Tiberne command has agreed, for now."},
    {302, "Keep our fleets away from the Quenna colonies. We cannot afford a second war."},
    {303, "The Quenna are trading with the enemy. Watch them closely."},
    {304, "Tiberne, your war is your own. Keep it away from our colonies."},
    {305, "Tiberne, you have attacked a Quenna colony. There will be consequences."},
    {306, "The Quenna have declared war on us. Defend our colonies."},
    {307, "The Quenna fleet is stronger than we expected. We need more ships."},
    {308, "The Quenna council asks that you protect %p until its defences are ready."},
    {309, "The Quenna colonies need power. Build power stations and share what you can spare."},
    {310, "The Quenna council wants a starport on %p to trade with our colonies."},
    {311, "The Quenna council thanks Tiberne for its help. We will remember it."},
    {312, "Enemy raiders are attacking %p. The Quenna council asks for your help."},
    {313, "The Quenna are our allies now. Help them, and they will help us."},
    {314, "The Quenna colonies have fallen. Without our allies the campaign cannot go on."},
    {315,
     "The Quenna council has agreed to join the final assault. Our fleets are at your "
     "command."},
    {316, "The alliance has collapsed. The campaign has failed."},
    {317, "Together with the Quenna we can end this war. Prepare the combined fleet."},
    {318, "The war is over. Tiberne and the Quenna stand victorious together."},
    {319, "The enemy is building a weapon of some kind. Find out what it is."},
    {320, "Our scouts have found the weapon. It is a device that could tear a planet apart."},
    {321, "Destroy the device before it is finished. Nothing else matters now."},
    {322, "The device has been used. The planet it struck is gone, and with it our hopes."},
    {323, "You are too late, Tiberne. The device is ready."},
    {324, "The enemy's device has destroyed our fleet. The campaign has failed."},
    {325, "The deadline has passed and the device still stands. The campaign has failed."},
    {326, "The Quenna council has learned that the device is hidden near %p."},
    {327, "The Quenna fleet will draw off the enemy's defences. Strike while they are away."},
    {328, "The device is guarded by the enemy's strongest fleet. Do not attack it alone."},
    {329, "The planet %p has been stabilised. Its colonies are safe once more."},
    {330, "The device has been destroyed. Now stabilise the planets it damaged."},
    {331,
     "The Quenna scientists know how to stabilise the damaged planets. Protect them while "
     "they work."},
    {332, "Build gate stabilisers on the damaged planets. The Quenna will show us how."},
    {333, "The stabilisers need power. Build power stations beside them."},
    {334, "The stabiliser on %p is under attack. Defend it."},
    {335,
     "Our researchers have made an advance that will let us stabilise the damaged planets "
     "ourselves."},
    {336, "The damaged planets are becoming more unstable. We must hurry."},
    {337, "Every stabilised planet is a planet we can settle again. Send colony ships."},
    {338, "The enemy is trying to stop the stabilisation. Keep them away from the planets."},
    {339, "We have lost %p. Nothing can be done for it now."},
    {340,
     "Orders from Tiberne command: Cephrun and Ruveve must be stabilised before anything "
     "else."},
    {341, "Cephrun and Ruveve are the most damaged planets. Start with them."},
    {342, "The Quenna council reports that %p is close to breaking apart. Stabilise it now."},
    {343, "The Quenna fleet will guard the stabilisers. Keep our own fleet ready to help."},
    {344, "The stabilisation is almost complete. One more planet to go."},
    {345, "Cephrun has been stabilised. Its people can begin to rebuild."},
    {346, "Ruveve has been stabilised. Its people can begin to rebuild."},
    {347, "Tiberne command wants %p resettled. Send a colony ship as soon as it is safe."},
    {348, "The Quenna council thanks you. Without Tiberne our worlds would have been lost."},
    {349, "The damaged planets are stable and the enemy is beaten. The system is saved."},
};
// The number of rows that filltexttables walks through, worked out from the table. It is not the
// size of the bodies array: with ids 55 and 214 unlisted there are fewer rows than the highest id,
// 358, would suggest. Code that indexes by message id has to use kGameTextCount as its limit.
const int kBodyCount = sizeof(kBodies) / sizeof(kBodies[0]);

#undef BR

// Unlike the bodies, hints carry no id: the place in the list is the index, and the numbers in the
// comments only help with counting. Inserting a line in the middle shifts each hint after it to
// the wrong technology, so the order may change only together with the technology numbers.
// kHintCount fixes the length. Too many rows do not compile, but too few leave null pointers at
// the end, and filltexttables would then assign null to a std::string, which is undefined. A
// technology without a hint therefore still needs a row with an empty string, as at 45.
const char* const kHints[kHintCount] = {
    // 0 fuel cap
    "Building a Fuel Synthery on a minerals deposit increases your fleet's fuel cap by 1 point.",
    // 1
    "Colonial Quarters can now be built in Tier 2 colonies. Comfortable settlers are happy "
    "settlers, and happy settlers pay their taxes.",
    // 2
    "Colonial Quarters Tier 2 can now be built in Tier 3 colonies, replacing the older quarters "
    "with something the colonists will actually want to come home to.",
    // 3
    "Colonial Quarters Tier 3 can now be built in cities. Even a million citizens can be kept "
    "content with enough room to breathe.",
    // 4
    "The Atmospheric Converter slowly thickens a planet's air until it can be breathed. It is "
    "costly and power hungry, but the planet stays changed.",
    // 5
    "The Atmospheric Generator gives a single colony breathable air, letting Tier 3 colonies "
    "grow into cities on worlds without an atmosphere.",
    // 6
    "Orbital Receivers mine the bodies orbiting a planet, supplying ore and fuel. Each orbital "
    "body supports one receiver.",
    // 7
    "The Industrial Centre turns the ore your mines produce into trade goods, which growing "
    "colonies demand.",
    // 8
    "Goods Factories produce trade goods without needing ore, at the price of power, upkeep and "
    "some grumbling from the neighbours.",
    // 9
    "The Power Station supplies far more power than a Solar Array and works at any distance "
    "from the sun.",
    // 10
    "Your colonyships may now travel further from your colonies to reach more worlds.",
    // 11
    "Improved drives carry your colony ships further still, and your fleets travel faster "
    "between your colonies.",
    // 12
    "Nuclear Reactors provide enormous amounts of power. The colonists are less keen on living "
    "next to one.",
    // 13
    "The Hyperspace Gate Stabiliser lets a colony hold a hyperspace gate steady, opening travel "
    "to distant star systems.",
    // 14
    "Governmental Reform allows Government Buildings in cities, letting them govern themselves "
    "and ending their discontent with colonial rule.",
    // 15
    "Intensive farms can be built on worlds with a breathable atmosphere, feeding far more "
    "colonists than hydroponics.",
    // 16
    "Advanced aeroponics doubles the food a colony's growing bays produce, with no need for "
    "breathable air.",
    // 17
    "Colony defence shields protect a powered colony's structures from bombardment from orbit.",
    // 18
    "Sensor arrays let your colonies track fleets approaching their planet.",
    // 19
    "The Fighter chassis: small, cheap craft carried by larger ships and stations.",
    // 20
    "The Corvette chassis: a fast, light warship for screening your fleets.",
    // 21
    "Frigates: sturdy escorts with room for heavier weapons.",
    // 22
    "The Cruiser: a true capital ship, able to carry heavy weapon systems into battle.",
    // 23
    "Space Stations can be built above your colonies to guard them and support your fleets.",
    // 24
    "Missile defence pods shoot down incoming missiles before they strike your ships.",
    // 25
    "Rockets: simple, cheap unguided weapons for your ships.",
    // 26
    "Heavy rockets carry a bigger warhead for a little more weight.",
    // 27
    "Torpedoes: slow but devastating weapons against large ships.",
    // 28
    "Lasers: accurate energy weapons that never run out of ammunition.",
    // 29
    "Lances: long-ranged energy weapons that pierce a target's armour.",
    // 30
    "Energised plating hardens your hulls against incoming fire.",
    // 31
    "ECM scrambles enemy targeting, making your ships harder to hit.",
    // 32
    "Energy shields absorb damage before it reaches the hull and recharge between blows.",
    // 33
    "Advanced missiles track their targets far better than rockets.",
    // 34
    "Military missiles: the heaviest guided warheads available to your fleets.",
    // 35
    "Nuclear rockets: unguided, but with a warhead that ends arguments.",
    // 36
    "Laser blasters fire rapid bursts of energy at close range.",
    // 37
    "Laser beams cut through enemy hulls with sustained fire.",
    // 38
    "Heavy torpedoes can cripple a capital ship with a single hit.",
    // 39
    "Nuclear torpedoes: the most destructive weapon your fleets can carry.",
    // 40
    "Heavy lances strike from extreme range with tremendous force.",
    // 41
    "Gauss guns fire magnetically driven slugs at high speed.",
    // 42
    "Rail guns hurl projectiles with enough force to punch through heavy armour.",
    // 43
    "Rail repeaters trade a little punch for a much faster rate of fire.",
    // 44
    "Heavy rail guns: the most powerful kinetic weapons available.",
    // 45 none
    "",
};

}  // namespace gametextdata
