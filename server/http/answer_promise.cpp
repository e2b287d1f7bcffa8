#include "http/answer_promise.h"

#include "http/http_answer.h"

namespace station {

void AnswerMailbox::post(std::uint64_t connection, HttpAnswer answer) {
  const std::lock_guard lock(mutex_);
  if (!open_)
    return;
  posted_.emplace_back(connection, std::move(answer));
  wake_(wake_fd_);
}

std::vector<std::pair<std::uint64_t, HttpAnswer>> AnswerMailbox::take() {
  const std::lock_guard lock(mutex_);
  return std::exchange(posted_, {});
}

void AnswerMailbox::ready(std::uint64_t connection) {
  const std::lock_guard lock(mutex_);
  if (!open_)
    return;
  ready_.push_back(connection);
  wake_(wake_fd_);
}

std::vector<std::uint64_t> AnswerMailbox::take_ready() {
  const std::lock_guard lock(mutex_);
  return std::exchange(ready_, {});
}

void AnswerMailbox::close() {
  const std::lock_guard lock(mutex_);
  open_ = false;
  posted_.clear();
  ready_.clear();
}

AnswerPromise::AnswerPromise() = default;
AnswerPromise::~AnswerPromise() = default;

void AnswerPromise::fulfil(HttpAnswer answer) {
  std::shared_ptr<AnswerMailbox> mailbox;
  {
    const std::lock_guard lock(mutex_);
    if (given_)
      return;
    given_ = true;
    if (!mailbox_) {
      early_ = std::make_unique<HttpAnswer>(std::move(answer));
      return;
    }
    mailbox = mailbox_;
  }
  mailbox->post(connection_, std::move(answer));
}

void AnswerPromise::bind(std::shared_ptr<AnswerMailbox> mailbox, std::uint64_t connection) {
  std::unique_ptr<HttpAnswer> early;
  {
    const std::lock_guard lock(mutex_);
    mailbox_ = mailbox;
    connection_ = connection;
    early = std::move(early_);
  }
  if (early)
    mailbox->post(connection, std::move(*early));
}

} // namespace station
