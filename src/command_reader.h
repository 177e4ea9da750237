// Standard input's bytes made a game's commands, one a line: whatever the
// reads cut, a UTF-8 byte-order mark (Notepad's) skipped, UTF-16 with its
// mark (what Windows PowerShell 5.1's > writes) read as UTF-16 and made
// UTF-8, a CRLF line end's CR dropped, a line longer than the longest
// dropped to its newline. Bytes in, lines out; no I/O. Its buffers are
// fixed, as is the longest line kept, so that no input makes it grow.
#pragma once

#include <cstddef>
#include <string>

// The text of standard input as its first bytes tell.
enum class InputText { unknown, utf8, utf16le, utf16be };

struct CommandReader {
    // The bytes made UTF-8 and not yet taken: commandBytes[commandStart]
    // on, commandCount of them.
    char commandBytes[4096];
    size_t commandStart;
    size_t commandCount;
    bool inputEnded;  // the end of input was read: nothing more comes
    InputText inputText;
    // The bytes as read and not yet made commandBytes: the first few, until
    // they tell the encoding, or an odd byte of UTF-16. Two thirds of
    // commandBytes, since UTF-16 takes up to half as much room again as UTF-8.
    unsigned char rawBytes[sizeof commandBytes * 2 / 3];
    size_t rawCount;
};

// A reader before its first byte.
void startCommands(CommandReader &reader);

// Whether everything read has been taken and more may come: only then is
// standard input read again.
bool wantsInput(const CommandReader &reader);

// Where the next read goes, and at most how many bytes of it (never 0 while
// the reader wants input).
char *inputRoom(CommandReader &reader, size_t &room);

// Takes the count bytes just read into inputRoom; 0 is the end of input.
void addInput(CommandReader &reader, size_t count);

// What takeCommandLine found.
enum class LineTaken {
    part,     // the line goes on in bytes not read yet
    line,     // a line, in line
    tooLong,  // a line longer than longestCommandLine, taken to its end; line left empty
    end,      // the end of input, with no line before it
};

// Takes what was read of the next line into line, which holds the part of
// it taken before; tooLong says that the line was found too long, and its
// bytes are no longer kept. Both are given afresh (empty, false) for each
// line, and the same again after each part.
LineTaken takeCommandLine(CommandReader &reader, std::string &line, bool &tooLong);
