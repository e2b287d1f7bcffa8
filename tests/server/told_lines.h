// The lines a part of the service reports from its own threads (a keeper's complaints, a
// copy's progress), kept for the test to read.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace station::test {

class ToldLines {
public:
  // The callback to hand to the part under test; it keeps each line.
  std::function<void(const std::string &)> report() {
    return [this](const std::string &line) {
      const std::lock_guard lock(mutex_);
      lines_.push_back(line);
    };
  }
  // Whether a line holds `part`.
  bool has(const std::string &part) const {
    const std::lock_guard lock(mutex_);
    for (const auto &line : lines_)
      if (line.find(part) != std::string::npos)
        return true;
    return false;
  }
  // Every line so far, each ended by "\n".
  std::string text() const {
    const std::lock_guard lock(mutex_);
    std::string all;
    for (const auto &line : lines_)
      all += line + "\n";
    return all;
  }
  std::vector<std::string> lines() const {
    const std::lock_guard lock(mutex_);
    return lines_;
  }

private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

} // namespace station::test
