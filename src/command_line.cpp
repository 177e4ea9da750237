/*
 * Builds the command line by comparing the request with the defaults and writing only what
 * differs.
 */
#include "command_line.h"

std::string commandLineOf(const Asked &asked)
{
    const int rings = asked.from.rings;
    const bool up = asked.to == allOn(rings);
    const bool fromGiven = asked.from != (up ? allOff(rings) : allOn(rings));
    const bool toGiven = !up && asked.to != allOff(rings);
    std::string line = CHINESE_RINGS_NAME;
    if (asked.game) {
        line += " --play";
    }
    // A written position already carries the ring count, so -n appears only without one: five
    // rings, all on to all off, gives " -n 5".
    if (!fromGiven && !toGiven && rings != defaultRings) {
        line += " -n " + std::to_string(rings);
    }
    if (fromGiven) {
        line += " --from " + positionText(asked.from);
    }
    if (up) {
        line += " -u";
    } else if (toGiven) {
        line += " --to " + positionText(asked.to);
    }
    // A run step by step leaves its delay out, even one that is not the default.
    if (!asked.game && asked.step) {
        line += " --step";
    } else if (asked.delay != defaultDelay) {  // a run's pace, or a game's solve key's
        line += " -d " + std::to_string(asked.delay);
    }
    if (asked.rule == Rule::withDouble) {
        line += " --double";
    }
    return line;
}
