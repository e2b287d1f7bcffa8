// The station search of the "Ricerca radio" section and of the personal-station picker:
// by name, country, language, tag, codec and a least bitrate, combinable, in pages of
// results with their count, the most popular first.
#pragma once

#include "directory/directory.h"
#include "pages/pages.h"

#include <optional>
#include <string>
#include <string_view>

namespace station {

inline constexpr int kSearchPageSize = 50;
// The form's fields wrap in rows that fit the picker's 544 pixels.
inline constexpr std::string_view kSearchStyle =
    ".ricerca{display:flex;flex-wrap:wrap;gap:4px 8px;align-items:center;margin:0 0 6px}"
    ".ricerca input,.ricerca select{font-size:12px}.pagine a{margin-right:12px}";
inline constexpr int kMaxSearchPage = 10000;

struct StationSearch {
  StationQuery query; // as the form gave it, UTF-8
  int page = 1;       // from 1
  // Whether the form named anything to look for.
  bool asked() const;
};

// The search of a request (parameters cerca, paese, lingua, genere, codec, bitrate,
// pagina; forms of these pages send Windows-1252, '+' for a blank); nothing when a text
// is too long. Unusable numbers and codes count as not given.
std::optional<StationSearch> read_station_search(const PageRequest &request);

// The GET form on `action`, filled with the search, every field labelled.
std::string station_search_form(std::string_view action, const StationSearch &search);

// The count, the page's stations as links `link_prefix` + id, and links to the pages
// before and after it on `action`.
std::string station_search_results(const StationPage &page, const StationSearch &search,
                                   std::string_view action, std::string_view link_prefix);

// The directory's page of results for the search.
StationPage run_station_search(Directory &directory, const StationSearch &search);

} // namespace station
