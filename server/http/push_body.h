// A body that another thread writes while the server sends it (a relayed station
// stream): its bytes wait in a bounded buffer, the writer learns when it is full and
// again when there is room, and the end of the connection ends the body (no
// Content-Length). The server holds the body while it answers; a writer keeps only a
// weak pointer, which expires when the connection is gone.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace station {

class PushBody {
public:
  explicit PushBody(std::size_t capacity);
  PushBody(const PushBody &) = delete;
  PushBody &operator=(const PushBody &) = delete;

  // The writer's side, any thread.
  std::size_t room() const;
  // Whether `bytes` more fit now; when not, the room callback comes at the next read.
  bool has_room(std::size_t bytes);
  // Takes what fits, and says how much that was. Once it is full, the next read that
  // frees room calls the room callback.
  std::size_t push(std::string_view bytes);
  // No more bytes: the answer ends once those taken are sent.
  void finish();
  // Called on the server's thread, with no lock held, when room came after a push that
  // filled the body. Set it before the first push.
  void set_on_room(std::function<void()> on_room);

  // The server's side.
  enum class Read { Bytes, Wait, End };
  // Up to `max` bytes into `out`; Wait when there are none yet: the server's `readable`
  // call (bind) comes once there are.
  Read read(char *out, std::size_t max, std::size_t &count);
  void bind(std::function<void()> readable);

private:
  mutable std::mutex mutex_;
  std::vector<char> ring_;
  std::size_t start_ = 0; // of the oldest byte
  std::size_t size_ = 0;
  bool finished_ = false;
  bool reader_waits_ = false;
  bool writer_waits_ = false;
  std::function<void()> readable_;
  std::function<void()> on_room_;
};

} // namespace station
