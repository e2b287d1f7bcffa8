// Searches of the directory as a table of cases: each a query, the names of the page it
// finds in order, and the count of all matches.
#pragma once

#include "directory/directory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace station::test {

struct FindCase {
  const char *what;
  StationQuery query;
  std::vector<std::string> names;
  std::int64_t total;
};

inline StationQuery find_query(std::string text, std::string country, std::string language,
                               std::string tag, std::string codec, std::int64_t bitrate,
                               int offset = 0, int limit = 50) {
  return StationQuery{std::move(text), std::move(country), std::move(language), std::move(tag),
                      std::move(codec), bitrate, offset, limit};
}

// Runs every case's search and compares its page and count.
inline void expect_finds(Directory &directory, const std::vector<FindCase> &cases) {
  for (const auto &c : cases) {
    const StationPage page = directory.find(c.query);
    std::vector<std::string> names;
    for (const auto &s : page.stations)
      names.push_back(s.name);
    EXPECT_EQ(names, c.names) << c.what;
    EXPECT_EQ(page.total, c.total) << c.what;
  }
}

} // namespace station::test
