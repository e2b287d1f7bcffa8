#include "icy_station.h"

namespace station::test {

std::string icy_block(std::string_view text) {
  const std::size_t blocks = std::min<std::size_t>((text.size() + 15) / 16, 255);
  std::string out(1, static_cast<char>(blocks));
  out += text.substr(0, blocks * 16);
  out.append(blocks * 16 - std::min(text.size(), blocks * 16), '\0');
  return out;
}

void serve_icy(Upstream::Peer &peer, const IcyStation &station) {
  if (!peer.send("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-name: Prova\r\n"
                 "icy-metaint: " + std::to_string(station.interval) + "\r\n\r\n"))
    return;
  const auto started = std::chrono::steady_clock::now();
  std::uint64_t count = 0;
  int last_song = 0;
  std::string sound(station.interval, '\0');
  while (true) {
    for (auto &c : sound)
      c = static_cast<char>(count++ % 251);
    const int song = 1 + static_cast<int>((std::chrono::steady_clock::now() - started) /
                                          station.title_every);
    std::string block(1, '\0');
    if (song != last_song) {
      block = icy_block("StreamTitle='" + station.title + std::to_string(song) + "';");
      last_song = song;
    }
    if (!peer.send(sound + block) || !peer.pause(station.pace))
      return;
  }
}

bool continues_count(std::string_view sound) {
  for (std::size_t i = 1; i < sound.size(); ++i)
    if (static_cast<unsigned char>(sound[i]) !=
        (static_cast<unsigned char>(sound[i - 1]) + 1) % 251)
      return false;
  return true;
}

} // namespace station::test
