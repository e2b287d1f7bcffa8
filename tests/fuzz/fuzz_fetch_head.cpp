// libFuzzer target: any head another host sends, in lines as curl hands them over, goes
// through the fetcher's head reader within its bounds, and whatever of it ends up in an
// error or a content type is printable ASCII.
#include "net/answer_head.h"
#include "text/printable.h"
#include "text/web_address.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool printable(std::string_view text) {
  for (const char c : text)
    if (c < 0x20 || c > 0x7E)
      return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2)
    return 0;
  // The first byte chooses the bounds, so that both are reached often.
  const std::size_t max_bytes = 64 + (data[0] & 0x0F) * 64;
  const std::size_t max_lines = 1 + (data[0] >> 4);
  std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);
  station::AnswerHead head(max_bytes, max_lines);
  std::size_t taken = 0;
  auto next = station::AnswerHead::Next::More;
  while (!bytes.empty() && next == station::AnswerHead::Next::More) {
    const auto end = bytes.find('\n');
    const auto line = bytes.substr(0, end == std::string_view::npos ? bytes.size() : end + 1);
    bytes.remove_prefix(line.size());
    taken += line.size();
    next = head.take(line);
  }
  using Next = station::AnswerHead::Next;
  if (next != Next::Refuse && taken > max_bytes)
    std::abort(); // the byte bound was not kept
  if (head.location().size() > max_bytes || !printable(head.content_type()) ||
      !printable(head.refusal()))
    std::abort();
  if (next == Next::Follow &&
      (head.location().empty() || !station::redirect_status(head.status()) || !head.complete()))
    std::abort();
  if (next == Next::Body && head.status() != 200)
    std::abort();
  const auto quoted = station::printable_ascii(head.location(), station::kMaxQuote);
  if (!printable(quoted) || quoted.size() > station::kMaxQuote + 3)
    std::abort();
  (void)station::parse_web_address(head.location());
  return 0;
}
