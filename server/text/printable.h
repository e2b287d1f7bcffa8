// Outside text (a header of another host, an address it names) made fit for a terminal,
// a log or an error message: no control bytes, no escape sequences, bounded length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace station {

enum class Blanks { Keep, Escape };

// Printable ASCII kept (with the space when `blanks` is Keep); every other byte as %XX.
// Cut to max_length characters with "..." at the end.
std::string printable_ascii(std::string_view text, std::size_t max_length,
                            Blanks blanks = Blanks::Keep);

// The usual bound of a quote from outside in an error message.
inline constexpr std::size_t kMaxQuote = 200;

} // namespace station
