// Waiting in a test for something another thread or process brings about, never without
// a time limit.
#pragma once

#include <chrono>
#include <thread>

namespace station::test {

// Whether `condition` holds within `limit`, asked every 10 ms.
template <typename Condition>
bool eventually(Condition condition,
                std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

} // namespace station::test
