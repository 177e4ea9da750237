// Text from outside the program (a command line, a file, a path, the
// environment) made safe to print in a message.
#pragma once

#include <string>

// The text with control characters written as escapes, so that it can
// neither break the message's line nor reach the terminal as a command: C0
// and C1 controls and DEL, as bytes or as the characters U+0080 to U+009F,
// bytes that are not UTF-8, and the characters that turn the text's
// direction. \n and \t are written so.
std::string escapedText(const std::string &text);
