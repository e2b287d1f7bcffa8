// The fields of a station as the import rules keep them, for every way stations come
// into the directory (imported files, the copy of the community directory).
#pragma once

#include <string>
#include <string_view>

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

} // namespace station
