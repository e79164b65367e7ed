#pragma once
// Building a fresh universe: 210 star systems, the hand-made systems body by body,
// one-star fillers everywhere else, and the home planet's prepared surface. Every
// random draw follows from fixed seeds, so the same universe comes out in every game.

class Planet;
class StarSystem;

constexpr int kStarSystemCount = 210;
constexpr int kStarTintCount = 35;
extern const float gStarTints[kStarTintCount][3];

// The Game's star systems: 210 empty records (the previous array must be freed).
void allocatesystems();
// The standard universe: the home system as system 0, fillers, the home planet's data.
void resetuniverse();

// Hand-made systems; the system's index must be set first.
void createsolsystem(StarSystem& system);
void createbenardsystem(StarSystem& system);
void createwolfsystem(StarSystem& system);
void createluytensystem(StarSystem& system);
// A one-star filler.
void createrandomsystem(StarSystem& system);
// Fills every system without planets with a filler; then no planet is known.
void fillemptysystems();

// The home planet's prepared surface from "planetdata.dat", with its UEO MegaCity.
void loadplanetdata(Planet& planet);
void setplanetname(Planet& planet, const char* name);

// Count of unlocked building types, raised by unlockbuildings.
extern int gUnlockedBuildingCount;

// Lists end with -1.
void unlockbuildings(const int* types);
void unlocktechs(const int* techs);
void granttechs(const int* techs);
