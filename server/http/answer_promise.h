// An answer that is given later, from any thread: a page that waits on work
// elsewhere (a playlist being fetched) hands the server a promise, and the
// server keeps that connection waiting while it serves every other one.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace station {

struct HttpAnswer;

// Where given answers wait for the server's thread to pick them up. The
// server owns it; promises may outlive the server, and an answer given
// after it closed is dropped.
class AnswerMailbox {
public:
  // `wake` is called (under the mailbox's lock) after an answer is posted.
  explicit AnswerMailbox(void (*wake)(int), int wake_fd) : wake_(wake), wake_fd_(wake_fd) {}

  void post(std::uint64_t connection, HttpAnswer answer);
  std::vector<std::pair<std::uint64_t, HttpAnswer>> take();
  // A pushed body (push_body.h) of the connection has bytes again, or has ended.
  void ready(std::uint64_t connection);
  std::vector<std::uint64_t> take_ready();
  void close();

private:
  std::mutex mutex_;
  void (*wake_)(int);
  int wake_fd_;
  bool open_ = true;
  std::vector<std::pair<std::uint64_t, HttpAnswer>> posted_;
  std::vector<std::uint64_t> ready_;
};

class AnswerPromise {
public:
  AnswerPromise();
  ~AnswerPromise();
  AnswerPromise(const AnswerPromise &) = delete;
  AnswerPromise &operator=(const AnswerPromise &) = delete;

  // Any thread; only the first answer counts. Given before the server took
  // the promise on, it is kept until then.
  void fulfil(HttpAnswer answer);

  // The server's side: the connection the answer goes to.
  void bind(std::shared_ptr<AnswerMailbox> mailbox, std::uint64_t connection);

private:
  std::mutex mutex_;
  std::shared_ptr<AnswerMailbox> mailbox_;
  std::uint64_t connection_ = 0;
  std::unique_ptr<HttpAnswer> early_;
  bool given_ = false;
};

} // namespace station
