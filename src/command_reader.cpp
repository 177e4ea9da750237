#include "command_reader.h"

#include <cstring>

#include "key_codes.h"  // longestCommandLine

namespace {

constexpr unsigned char utf8Mark[] = {0xef, 0xbb, 0xbf};
constexpr unsigned char utf16leMark[] = {0xff, 0xfe};
constexpr unsigned char utf16beMark[] = {0xfe, 0xff};

template <size_t size> bool startsWith(const CommandReader &reader, const unsigned char (&mark)[size])
{
    return reader.rawCount >= size && memcmp(reader.rawBytes, mark, size) == 0;
}

// Whether the bytes read so far may still be the start of a mark.
template <size_t size> bool mayBegin(const CommandReader &reader, const unsigned char (&mark)[size])
{
    return reader.rawCount < size && memcmp(reader.rawBytes, mark, reader.rawCount) == 0;
}

void dropRaw(CommandReader &reader, size_t count)
{
    memmove(reader.rawBytes, reader.rawBytes + count, reader.rawCount - count);
    reader.rawCount -= count;
}

// The UTF-8 of one UTF-16 unit (a surrogate on its own, as it is no
// command's, comes out as the three bytes that messages escape).
void putUnit(CommandReader &reader, unsigned unit)
{
    char *const out = reader.commandBytes + reader.commandCount;
    if (unit < 0x80) {
        out[0] = static_cast<char>(unit);
        reader.commandCount += 1;
    } else if (unit < 0x800) {
        out[0] = static_cast<char>(0xc0 | unit >> 6);
        out[1] = static_cast<char>(0x80 | (unit & 0x3f));
        reader.commandCount += 2;
    } else {
        out[0] = static_cast<char>(0xe0 | unit >> 12);
        out[1] = static_cast<char>(0x80 | (unit >> 6 & 0x3f));
        out[2] = static_cast<char>(0x80 | (unit & 0x3f));
        reader.commandCount += 3;
    }
}

// Makes what was read commandBytes: once the first bytes tell the
// encoding, its mark dropped; UTF-16 a unit at a time, an odd byte kept for
// the next read (and dropped at the end of input).
void decodeInput(CommandReader &reader)
{
    if (reader.inputText == InputText::unknown) {
        if (!reader.inputEnded &&
            (mayBegin(reader, utf8Mark) || mayBegin(reader, utf16leMark) || mayBegin(reader, utf16beMark))) {
            return;
        }
        reader.inputText = startsWith(reader, utf16leMark)   ? InputText::utf16le
                           : startsWith(reader, utf16beMark) ? InputText::utf16be
                                                             : InputText::utf8;
        dropRaw(reader, startsWith(reader, utf8Mark)          ? sizeof utf8Mark
                        : reader.inputText == InputText::utf8 ? 0
                                                              : sizeof utf16leMark);
    }
    if (reader.inputText == InputText::utf8) {
        memcpy(reader.commandBytes + reader.commandCount, reader.rawBytes, reader.rawCount);
        reader.commandCount += reader.rawCount;
        dropRaw(reader, reader.rawCount);
        return;
    }
    const bool little = reader.inputText == InputText::utf16le;
    const unsigned char *const raw = reader.rawBytes;
    size_t used = 0;
    for (; used + 1 < reader.rawCount; used += 2) {
        putUnit(reader, little ? raw[used] | raw[used + 1] << 8 : raw[used] << 8 | raw[used + 1]);
    }
    dropRaw(reader, reader.inputEnded ? reader.rawCount : used);
}

// Takes what was read, up to the line's newline, into line, as much as the
// longest line and the CR of a CRLF end can be; past that the line is too
// long, and its bytes are dropped instead. Returns whether the newline was
// reached.
bool takeLinePart(CommandReader &reader, std::string &line, bool &tooLong)
{
    const char *const from = reader.commandBytes + reader.commandStart;
    const auto *const newline = static_cast<const char *>(memchr(from, '\n', reader.commandCount));
    const size_t length = newline != nullptr ? static_cast<size_t>(newline - from) : reader.commandCount;
    tooLong = tooLong || line.size() + length > longestCommandLine + 1;
    if (tooLong) {
        line.clear();
    } else {
        line.append(from, length);
    }
    const size_t taken = newline != nullptr ? length + 1 : length;
    reader.commandStart += taken;
    reader.commandCount -= taken;
    return newline != nullptr;
}

}  // namespace

void startCommands(CommandReader &reader)
{
    reader.commandStart = 0;
    reader.commandCount = 0;
    reader.inputEnded = false;
    reader.inputText = InputText::unknown;
    reader.rawCount = 0;
}

bool wantsInput(const CommandReader &reader)
{
    return reader.commandCount == 0 && !reader.inputEnded;
}

char *inputRoom(CommandReader &reader, size_t &room)
{
    room = wantsInput(reader) ? sizeof reader.rawBytes - reader.rawCount : 0;
    return reinterpret_cast<char *>(reader.rawBytes) + reader.rawCount;
}

// Everything before was taken, so the bytes made UTF-8 go at the start.
void addInput(CommandReader &reader, size_t count)
{
    reader.commandStart = 0;
    reader.rawCount += count;
    reader.inputEnded = count == 0;
    decodeInput(reader);
}

LineTaken takeCommandLine(CommandReader &reader, std::string &line, bool &tooLong)
{
    if (wantsInput(reader)) {
        return LineTaken::part;
    }
    if (reader.commandCount == 0 && line.empty() && !tooLong) {
        return LineTaken::end;
    }
    if (reader.commandCount > 0 && !takeLinePart(reader, line, tooLong)) {
        return LineTaken::part;  // the last line may end without its newline: the end of input ends it
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();  // a CRLF line end: the CR is no part of the line
    }
    tooLong = tooLong || line.size() > longestCommandLine;
    if (tooLong) {
        line.clear();
    }
    return tooLong ? LineTaken::tooLong : LineTaken::line;
}
