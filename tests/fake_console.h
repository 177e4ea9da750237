// A stand-in for the console that the board calls: it neither clears nor
// sleeps, and keeps a log of what it was asked to do, each call with the
// number of bytes that had reached standard output by then.
#pragma once

#include <string>
#include <vector>

enum class ConsoleCall { clear, hold };

struct ConsoleEvent {
    ConsoleCall call;
    long outputSize;
};

std::vector<ConsoleEvent> &consoleLog();

void beginCapture();
std::string endCapture();

// Runs body with standard output caught in a file; returns what it wrote.
// consoleLog() is emptied first, and its sizes count from the start of it.
template <typename Body> std::string captureOutput(Body body)
{
    beginCapture();
    body();
    return endCapture();
}
