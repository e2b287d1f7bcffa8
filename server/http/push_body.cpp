#include "http/push_body.h"

#include <algorithm>
#include <cstring>

namespace station {

PushBody::PushBody(std::size_t capacity) : ring_(std::max<std::size_t>(capacity, 1)) {}

std::size_t PushBody::room() const {
  const std::lock_guard lock(mutex_);
  return finished_ ? 0 : ring_.size() - size_;
}

bool PushBody::has_room(std::size_t bytes) {
  const std::lock_guard lock(mutex_);
  if (finished_)
    return false;
  if (ring_.size() - size_ >= bytes)
    return true;
  writer_waits_ = true;
  return false;
}

std::size_t PushBody::push(std::string_view bytes) {
  std::function<void()> wake;
  std::size_t taken = 0;
  {
    const std::lock_guard lock(mutex_);
    if (finished_)
      return 0;
    taken = std::min(bytes.size(), ring_.size() - size_);
    for (std::size_t done = 0; done < taken;) {
      const auto at = (start_ + size_) % ring_.size();
      const auto n = std::min(taken - done, ring_.size() - at);
      std::memcpy(ring_.data() + at, bytes.data() + done, n);
      done += n;
      size_ += n;
    }
    if (taken < bytes.size() || size_ == ring_.size())
      writer_waits_ = true; // full: the writer hears when there is room again
    if (taken > 0 && reader_waits_) {
      reader_waits_ = false;
      wake = readable_;
    }
  }
  if (wake)
    wake();
  return taken;
}

void PushBody::finish() {
  std::function<void()> wake;
  {
    const std::lock_guard lock(mutex_);
    if (finished_)
      return;
    finished_ = true;
    if (reader_waits_) {
      reader_waits_ = false;
      wake = readable_;
    }
  }
  if (wake)
    wake();
}

void PushBody::set_on_room(std::function<void()> on_room) {
  const std::lock_guard lock(mutex_);
  on_room_ = std::move(on_room);
}

PushBody::Read PushBody::read(char *out, std::size_t max, std::size_t &count) {
  std::function<void()> room;
  Read result = Read::Bytes;
  count = 0;
  {
    const std::lock_guard lock(mutex_);
    if (size_ == 0) {
      if (finished_)
        return Read::End;
      reader_waits_ = true;
      return Read::Wait;
    }
    count = std::min(max, size_);
    for (std::size_t done = 0; done < count;) {
      const auto n = std::min(count - done, ring_.size() - start_);
      std::memcpy(out + done, ring_.data() + start_, n);
      done += n;
      start_ = (start_ + n) % ring_.size();
    }
    size_ -= count;
    if (writer_waits_) {
      writer_waits_ = false;
      room = on_room_;
    }
  }
  if (room)
    room();
  return result;
}

void PushBody::bind(std::function<void()> readable) {
  const std::lock_guard lock(mutex_);
  readable_ = std::move(readable);
}

} // namespace station
