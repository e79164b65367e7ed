// Stand-in for the noise value table the texture synthesis owns: the first row of 100
// values drawn from the game's generator seeded with 7654567, the generator put back as it was.
#include "foundation/gamerand.h"
#include "render/systemview.h"

float noisevalue(int index) {
    static float table[100];
    static bool made = false;
    if (!made) {
        const uint32_t state = gamerandstate();
        gamesrand(7654567u);
        for (float& v : table) v = float(gamerand()) * 3.051851e-05f;
        gamesrand(state);
        made = true;
    }
    return index >= 0 && index < 100 ? table[index] : 0.0f;
}
