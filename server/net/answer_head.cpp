#include "net/answer_head.h"

#include "text/ascii.h"
#include "text/numbers.h"
#include "text/printable.h"

#include <optional>

namespace station {

namespace {

// The value of a header line "Name: value\r\n" when its name is `name` (lower case).
std::optional<std::string_view> header_value(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':' ||
      !ascii::starts_with_nocase(line, name))
    return std::nullopt;
  auto value = line.substr(name.size() + 1);
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
    value.remove_suffix(1);
  return ascii::trim_blanks(value);
}

// "HTTP/1.1 200 OK": 200; 0 when the line is no status line.
int status_of_line(std::string_view line) {
  if (!line.starts_with("HTTP/"))
    return 0;
  const auto space = line.find(' ');
  if (space == std::string_view::npos || line.size() < space + 4)
    return 0;
  if (line.size() > space + 4 && line[space + 4] != ' ' && line[space + 4] != '\r' &&
      line[space + 4] != '\n')
    return 0; // not three digits
  const auto code = parse_decimal(line.substr(space + 1, 3), 100, 999);
  return code ? static_cast<int>(*code) : 0;
}

} // namespace

bool redirect_status(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

AnswerHead::Next AnswerHead::take(std::string_view line) {
  bytes_ += line.size();
  ++lines_;
  if (bytes_ > max_bytes_) {
    refusal_ = "answer head larger than " + std::to_string(max_bytes_) + " bytes";
    return Next::Refuse;
  }
  if (lines_ > max_lines_) {
    refusal_ = "answer head of more than " + std::to_string(max_lines_) + " lines";
    return Next::Refuse;
  }
  if (complete_) // trailers after a chunked body: counted, not read
    return Next::More;
  if (const int status = status_of_line(line)) {
    status_ = status;
    location_.clear();
    content_type_.clear();
    return Next::More;
  }
  if (line == "\r\n" || line == "\n") {
    if (status_ >= 100 && status_ < 200)
      return Next::More; // an interim answer; the real one follows
    complete_ = true;
    if (redirect_status(status_) && !location_.empty())
      return Next::Follow;
    if (status_ != 200) {
      refusal_ = status_ == 0 ? std::string("no HTTP answer")
                              : "HTTP status " + std::to_string(status_);
      return Next::Refuse;
    }
    return Next::Body;
  }
  if (const auto value = header_value(line, "location"))
    location_ = *value;
  else if (const auto type = header_value(line, "content-type"))
    content_type_ = printable_ascii(*type, kMaxQuote);
  return Next::More;
}

} // namespace station
