// The program's standard output and standard error, for a program run from a command
// line or a script: bytes written as they are, with no line-end translation.
#pragma once

#include <string_view>

namespace Console {

enum class Stream { Output, Error };

// The code pages a text may be written in.
constexpr unsigned Utf8CodePage = 65001;
constexpr unsigned JapaneseCodePage = 932;

// Writes `bytes` whole to the stream, byte for byte, whatever it is (a terminal, a pipe,
// a file). A Windows console window shows them in `codePage` for the time of the write
// and has its own code page back after; elsewhere the code page changes nothing. False
// when not all of them were written (a closed pipe, a full disk, no such stream).
bool Write(Stream stream, std::string_view bytes, unsigned codePage);

}  // namespace Console
