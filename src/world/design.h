#pragma once
// A ship design. Stand-in until the design code lands: the Game holds ten of them.
// Design of the design code replaces it.

class Design {
public:
    Design() = default;
};

constexpr int DESIGN_COUNT = 10;
