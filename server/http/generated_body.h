// A body that the server computes while it sends it, instead of holding it whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace station {

// A body computed while it is sent (the audio streams): its size, and what
// writes the bytes [offset, offset + length) into `out`, returning how many
// it wrote. Ranges of it may be asked for.
struct GeneratedBody {
  std::uint64_t size = 0;
  std::function<std::size_t(std::uint64_t offset, std::size_t length, char *out)> read;
};

} // namespace station
