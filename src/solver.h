// The shortest move sequences of the Chinese rings puzzle, announced move by
// move to the board's printRing.
#pragma once

// Takes rings 1 to ringCount off; they are expected to be on.
void allRingDown(int ringCount);

// Puts rings 1 to ringCount on; they are expected to be off.
void allRingUp(int ringCount);
