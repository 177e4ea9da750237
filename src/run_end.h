// What became of a run or a game; main gives the exit status for it.
#pragma once

enum class RunEnd {
    over,         // a run shown to its end, or a game left or solved
    left,         // a run left by q or Esc before its end, where it was said: no wait after it
    refused,      // more than maxItems rings: "Too many items"
    nothingToDo,  // the start was already the goal
    failed,       // a game that could not be taken up, said why on standard error
    signalled,    // a game ended by a signal that asked it to end
};

// What a run or a game of more rings than maxItems says.
constexpr char tooManyItemsText[] = "Too many items";
