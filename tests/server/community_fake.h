// A fake of the community radio directory's API for tests: the station list in pages, as
// /json/stations gives it, on loopback.
#pragma once

#include "upstream.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace station::test {

// One station of the directory's JSON list.
inline std::string station_json(const std::string &uuid, const std::string &name,
                                const std::string &url, int clicks = 0,
                                const std::string &extra = {}) {
  return "{\"stationuuid\":\"" + uuid + "\",\"name\":\"" + name + "\",\"url\":\"" + url +
         "\",\"url_resolved\":\"" + url + "\",\"homepage\":\"https://home.example/\","
         "\"favicon\":\"https://home.example/logo.png\",\"tags\":\"jazz,blues,soul,funk\","
         "\"country\":\"Italy\",\"countrycode\":\"IT\",\"language\":\"italian\",\"codec\":\"MP3\","
         "\"bitrate\":128,\"clickcount\":" +
         std::to_string(clicks) + ",\"clicktrend\":1,\"lastchangetime\":\"2023-11-01 10:00:00\"" +
         extra + "}";
}

inline std::string station_uuid(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012x", n, n);
  return text;
}

inline std::string list_of(const std::vector<std::string> &stations) {
  std::string json = "[";
  for (std::size_t i = 0; i < stations.size(); ++i)
    json += (i ? "," : "") + stations[i];
  return json + "]";
}

// A fake of the directory's API: the station list in pages, as /json/stations gives it.
class FakeDirectory {
public:
  FakeDirectory()
      : upstream_([this](const std::string &target, Upstream::Peer &peer) { serve(target, peer); }) {}

  void set_stations(std::vector<std::string> stations) {
    const std::lock_guard lock(mutex_);
    stations_ = std::move(stations);
  }
  std::string base() const { return "http://" + upstream_.allow_entry(); }
  Upstream &upstream() { return upstream_; }
  std::vector<std::string> targets() {
    const std::lock_guard lock(mutex_);
    return targets_;
  }
  // Waits until `count` requests have reached the fake's handler.
  bool wait_for_targets(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return targets_.size() >= count; });
  }

private:
  static std::size_t number(const std::string &target, const std::string &key) {
    const auto at = target.find(key + "=");
    return at == std::string::npos ? 0 : std::stoul(target.substr(at + key.size() + 1));
  }
  void serve(const std::string &target, Upstream::Peer &peer) {
    std::vector<std::string> page;
    {
      const std::lock_guard lock(mutex_);
      targets_.push_back(target);
      changed_.notify_all();
      if (!target.starts_with("/json/stations?hidebroken=true&")) {
        peer.send(http_answer(404, "no"));
        return;
      }
      const auto limit = number(target, "limit"), offset = number(target, "offset");
      for (std::size_t i = offset; i < stations_.size() && i < offset + limit; ++i)
        page.push_back(stations_[i]);
    }
    peer.send(http_answer(200, list_of(page), "Content-Type: application/json\r\n"));
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> stations_;
  std::vector<std::string> targets_;
  Upstream upstream_;
};

} // namespace station::test
