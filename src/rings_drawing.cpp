#include "rings_drawing.h"

#include <cstring>

// The rings four at a time, from a table of the sixteen ways four rings
// can lie (bit k for the k-th of them on), then one at a time; then the
// arrows, usually one.
void drawRows(Position position, uint32_t arrowRings, char *top, char *bottom)
{
    static constexpr char onRow[16][4] = {
        {' ', ' ', ' ', ' '}, {'O', ' ', ' ', ' '}, {' ', 'O', ' ', ' '}, {'O', 'O', ' ', ' '},
        {' ', ' ', 'O', ' '}, {'O', ' ', 'O', ' '}, {' ', 'O', 'O', ' '}, {'O', 'O', 'O', ' '},
        {' ', ' ', ' ', 'O'}, {'O', ' ', ' ', 'O'}, {' ', 'O', ' ', 'O'}, {'O', 'O', ' ', 'O'},
        {' ', ' ', 'O', 'O'}, {'O', ' ', 'O', 'O'}, {' ', 'O', 'O', 'O'}, {'O', 'O', 'O', 'O'},
    };
    const int count = position.rings;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const unsigned four = (position.on >> i) & 15U;
        memcpy(top + i, onRow[four], 4);
        memcpy(bottom + i, onRow[four ^ 15U], 4);
    }
    for (; i < count; ++i) {
        const bool on = ((position.on >> i) & 1U) != 0;
        top[i] = " O"[on];
        bottom[i] = "O "[on];
    }
    const uint32_t within = count >= 32 ? ~uint32_t{0} : (uint32_t{1} << count) - 1;
    for (uint32_t left = arrowRings & within; left != 0; left &= left - 1) {
        const int ring = lowestBit(left);  // the lowest arrow left
        const bool on = ((position.on >> ring) & 1U) != 0;
        (on ? bottom : top)[ring] = on ? '^' : 'v';
    }
}
