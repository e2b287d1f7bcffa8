#include "upstream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace station::test {

namespace {

constexpr std::chrono::milliseconds kTick{20};

} // namespace

bool Upstream::Peer::send(std::string_view bytes) {
  while (!bytes.empty()) {
    if (upstream_.stopping_)
      return false;
    pollfd p{fd_, POLLOUT, 0};
    if (poll(&p, 1, static_cast<int>(kTick.count())) < 0)
      return false;
    if (p.revents & (POLLERR | POLLHUP))
      return false;
    if (!(p.revents & POLLOUT))
      continue;
    const auto n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
      continue;
    if (n <= 0)
      return false;
    upstream_.bytes_sent_ += static_cast<std::uint64_t>(n);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool Upstream::Peer::pause(std::chrono::milliseconds time) {
  const auto until = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < until) {
    if (upstream_.stopping_)
      return false;
    std::this_thread::sleep_for(std::min(kTick, time));
  }
  return !upstream_.stopping_;
}

void Upstream::Peer::stay_silent() {
  while (!upstream_.stopping_) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(kTick.count())) > 0) {
      char buffer[512];
      if (recv(fd_, buffer, sizeof buffer, 0) <= 0)
        return; // the client left
    }
  }
}

void Upstream::Peer::reset() { reset_ = true; }

Upstream::Upstream(Handler handler, std::string address, int port)
    : handler_(std::move(handler)), address_(std::move(address)) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int reuse = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, address_.c_str(), &bound.sin_addr);
  socklen_t size = sizeof bound;
  if (bind(listener_, reinterpret_cast<sockaddr *>(&bound), size) == 0 && listen(listener_, 64) == 0 &&
      getsockname(listener_, reinterpret_cast<sockaddr *>(&bound), &size) == 0)
    port_ = ntohs(bound.sin_port);
  acceptor_ = std::thread([this] { accept_loop(); });
}

Upstream::~Upstream() {
  stopping_ = true;
  acceptor_.join();
  for (auto &connection : connections_)
    connection.join();
  close(listener_);
}

std::string Upstream::url(std::string_view target) const {
  return "http://" + allow_entry() + std::string(target);
}

std::string Upstream::allow_entry() const { return address_ + ":" + std::to_string(port_); }

int Upstream::requests() {
  const std::lock_guard lock(mutex_);
  return requests_;
}

std::string Upstream::last_head() {
  const std::lock_guard lock(mutex_);
  return last_head_;
}

bool Upstream::wait_for_requests(int count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return requests_ >= count; });
}

void Upstream::accept_loop() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(kTick.count())) <= 0)
      continue;
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0)
      connections_.emplace_back([this, fd] { serve(fd); });
  }
}

void Upstream::serve(int fd) {
  std::string head;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && !stopping_ &&
         std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(kTick.count())) <= 0)
      continue;
    char buffer[4096];
    const auto n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0)
      break;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  const auto first_space = head.find(' ');
  const auto second_space = head.find(' ', first_space + 1);
  if (head.find("\r\n\r\n") != std::string::npos && second_space != std::string::npos) {
    {
      const std::lock_guard lock(mutex_);
      ++requests_;
      last_head_ = head;
    }
    changed_.notify_all();
    Peer peer(*this, fd);
    handler_(head.substr(first_space + 1, second_space - first_space - 1), peer);
    if (peer.reset_) {
      const linger now{1, 0}; // close() sends RST
      setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
      close(fd);
      return;
    }
  }
  shutdown(fd, SHUT_RDWR);
  close(fd);
}

std::string http_answer(int status, std::string_view body, std::string_view headers) {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n" + std::string(headers) +
         "\r\n" + std::string(body);
}

std::string redirect_to(std::string_view location, int status) {
  return http_answer(status, "", "Location: " + std::string(location) + "\r\n");
}

} // namespace station::test
