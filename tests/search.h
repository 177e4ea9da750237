// The puzzle searched by brute force, from the rule as a person states it:
// written apart from the program's own arithmetic, so that what the program
// calls shortest is checked against something that shares none of its code.
// A position here is a plain bit set, bit k - 1 for ring k.
#pragma once

#include <cstdint>
#include <vector>

// Ring 1 moves freely; ring k > 1 moves only while ring k - 1 is on and
// every ring before it is off.
bool ruleAllows(uint32_t on, int ring);

// The physical puzzle's double move: rings 1 and 2 together, both off when
// both are on, both on when both are off.
bool doubleAllowed(uint32_t on, int rings);

// The fewest moves from one position of `rings` rings to each of the 2^rings
// positions, found by breadth-first search over the rule, with the double
// move as well when withDouble is set.
std::vector<int> distancesFrom(int rings, uint32_t from, bool withDouble = false);
