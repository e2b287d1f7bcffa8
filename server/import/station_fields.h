// The fields of a station as the import rules keep them, for every way stations come
// into the directory (imported files, the copy of the community directory).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace station {

// Two capital letters, or empty.
std::string country_code(std::string_view text);

// Letters, digits and "+-./ " of the codec's name, cleaned and cut to 16 characters.
std::string codec_name(std::string_view text);

// The host of a checked address, for a station that has no name.
std::string host_name(const std::string &address);

// The player page is titled with the station's name, and the client reads two
// titles as signals: "caricamento" (still loading: reload the page) and
// "RADIO:-" followed by a name (the page announces what it plays). A name
// that reads as either is changed a little.
std::string page_safe_name(std::string name);

// Where the search for a free name stopped the time before, by the lower-case name.
using NameSuffixes = std::unordered_map<std::string, std::size_t>;

// `wanted` when it is not `taken`, else the wanted name (cut to make room) with the
// first free " (n)", n from 2 on. A name once kept stays kept for the rest of the
// run, so the search for a name goes on from where it stopped the time before.
std::string free_name(const std::string &wanted, NameSuffixes &suffixes,
                      const std::function<bool(const std::string &)> &taken);

} // namespace station
