// A prepared statement of the station directory's engine, in the style of a value:
// bind, step through the rows, reset. Failures throw DirectoryError.
#pragma once

#include "directory/directory.h"
#include "directory/sql_engine.h"

namespace station::sql {

class Statement {
public:
  Statement(Engine &engine, const std::string &sql) : query_(engine.prepare(sql)) {}

  Statement &bind(int index, std::int64_t value) {
    query_->bind(index, value);
    return *this;
  }
  Statement &bind(int index, const std::string &value) {
    query_->bind(index, value);
    return *this;
  }
  // true while a row is available.
  bool step() { return query_->step(); }
  void reset() { query_->reset(); }
  std::int64_t integer(int column) { return query_->integer(column); }
  std::string text(int column) { return query_->text(column); }

private:
  std::unique_ptr<Query> query_;
};

// `text` as a LIKE pattern (with ESCAPE '\\') that matches it anywhere, its own
// wildcards escaped.
inline std::string contains_pattern(const std::string &text) {
  std::string pattern = "%";
  for (const char c : text) {
    if (c == '%' || c == '_' || c == '\\')
      pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

} // namespace station::sql
