// The two ways to start a run: all rings off, or all rings on.
#pragma once

// Shows the moves that take ringCount rings off, from all rings on.
// More than maxItems rings are refused with "Too many items".
void startAllRingDown(int ringCount);

// Shows the moves that put ringCount rings on, from all rings off.
void startAllRingUp(int ringCount);
