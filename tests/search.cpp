/*
 * Treats positions as nodes of a graph whose edges are XORs on the bit set: ruleAllows and
 * doubleAllowed decide which edges leave a position, and distancesFrom follows them first in,
 * first out.
 */
#include "search.h"

#include <cstddef>
#include <deque>

bool ruleAllows(uint32_t on, int ring)
{
    if (ring == 1) {
        return true;
    }
    // For ring 3, 0b010 passes: bit 1 is set and bit 0 clear. 0b011 fails in the loop below.
    const bool justBeforeOn = ((on >> (ring - 2)) & 1) != 0;
    for (int before = 1; before <= ring - 2; ++before) {
        if (((on >> (before - 1)) & 1) != 0) {
            return false;
        }
    }
    return justBeforeOn;
}

bool doubleAllowed(uint32_t on, int rings)
{
    return rings >= 2 && (on & 1) == ((on >> 1) & 1);
}

std::vector<int> distancesFrom(int rings, uint32_t from, bool withDouble)
{
    std::vector<int> steps(size_t{1} << rings, -1);  // -1: not reached yet
    std::deque<uint32_t> queue = {from};
    steps[from] = 0;
    while (!queue.empty()) {
        const uint32_t at = queue.front();
        queue.pop_front();
        // One slot per ring plus one for the double move, so rings may be at most 32.
        uint32_t neighbours[33];
        size_t count = 0;
        for (int ring = 1; ring <= rings; ++ring) {
            if (ruleAllows(at, ring)) {
                neighbours[count++] = at ^ (uint32_t{1} << (ring - 1));
            }
        }
        if (withDouble && doubleAllowed(at, rings)) {
            neighbours[count++] = at ^ 3U;
        }
        for (size_t i = 0; i < count; ++i) {
            const uint32_t next = neighbours[i];
            // Every move costs one step, so the first visit is the shortest.
            if (steps[next] < 0) {
                steps[next] = steps[at] + 1;
                queue.push_back(next);
            }
        }
    }
    return steps;
}
