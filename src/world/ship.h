#pragma once
// One ship or fighter wing in space. Stand-in until the ship code lands: the position the
// battle camera measures. Ship of the ship code replaces it.

#include "foundation/linklist.h"

class Ship : public linkable {
public:
    Ship() = default;
    ~Ship() override = default;

    float x = 0.0f, y = 0.0f, z = 0.0f;
};
