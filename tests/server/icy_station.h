// An Icecast-like station for the relay's tests: an endless "MP3" whose bytes count
// 0, 1, ... 250 and round again, with a song title in the stream (ICY metadata) after
// every `interval` bytes of sound, the title changing every `title_every`.
#pragma once

#include "upstream.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace station::test {

struct IcyStation {
  std::size_t interval = 1000;
  std::chrono::milliseconds pace{5}; // between blocks: about 200 KB/s of sound
  std::chrono::milliseconds title_every{1000};
  std::string title = "Canzone "; // followed by the song's number, from 1
};

// The head and the endless body, until the client leaves.
void serve_icy(Upstream::Peer &peer, const IcyStation &station);

// A metadata block: its length byte, the text, NUL padding.
std::string icy_block(std::string_view text);

// Whether the bytes go on counting from their first one: none left out or added.
bool continues_count(std::string_view sound);

} // namespace station::test
