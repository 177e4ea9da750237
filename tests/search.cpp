#include "search.h"

#include <cstddef>
#include <deque>

bool ruleAllows(uint32_t on, int ring)
{
    if (ring == 1) {
        return true;
    }
    const bool justBeforeOn = ((on >> (ring - 2)) & 1) != 0;
    for (int before = 1; before <= ring - 2; ++before) {
        if (((on >> (before - 1)) & 1) != 0) {
            return false;
        }
    }
    return justBeforeOn;
}

std::vector<int> distancesFrom(int rings, uint32_t from)
{
    std::vector<int> fewest(size_t{1} << rings, -1);
    std::deque<uint32_t> queue = {from};
    fewest[from] = 0;
    while (!queue.empty()) {
        const uint32_t at = queue.front();
        queue.pop_front();
        for (int ring = 1; ring <= rings; ++ring) {
            const uint32_t next = at ^ (uint32_t{1} << (ring - 1));
            if (ruleAllows(at, ring) && fewest[next] < 0) {
                fewest[next] = fewest[at] + 1;
                queue.push_back(next);
            }
        }
    }
    return fewest;
}
