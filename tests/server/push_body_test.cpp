// Answers whose body another thread writes over time (relayed streams): bounded, with
// backpressure both ways, never holding up other connections, and let go of as soon as
// the client leaves.
#include "http/http_server.h"
#include "http/push_body.h"
#include "eventually.h"
#include "raw_client.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace station {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::eventually;

TEST(PushBody, TakesWhatFitsAndSaysWhenThereIsRoomAgain) {
  PushBody body(10);
  int rooms = 0;
  int readable = 0;
  body.set_on_room([&rooms] { ++rooms; });
  body.bind([&readable] { ++readable; });
  char out[16];
  std::size_t count = 0;
  EXPECT_EQ(body.read(out, sizeof out, count), PushBody::Read::Wait);
  EXPECT_EQ(body.push("0123456789abc"), 10u); // full: three bytes left out
  EXPECT_EQ(readable, 1);                     // the waiting reader is called once
  EXPECT_EQ(body.room(), 0u);
  EXPECT_EQ(body.push("x"), 0u);
  EXPECT_EQ(body.read(out, 4, count), PushBody::Read::Bytes);
  EXPECT_EQ(std::string(out, count), "0123");
  EXPECT_EQ(rooms, 1);
  EXPECT_EQ(body.push("abcdef"), 4u); // round the ring
  EXPECT_EQ(body.read(out, sizeof out, count), PushBody::Read::Bytes);
  EXPECT_EQ(std::string(out, count), "456789abcd");
  EXPECT_EQ(rooms, 2);
  body.finish();
  EXPECT_EQ(body.push("late"), 0u);
  EXPECT_EQ(body.read(out, sizeof out, count), PushBody::Read::End);
}

class PushedAnswers : public ::testing::Test {
protected:
  void SetUp() override {
    server_ = std::make_unique<HttpServer>(
        HttpServerSettings{},
        [this](const HttpRequest &request) {
          HttpAnswer answer;
          answer.headers = {{"Content-Type", "audio/mpeg"}};
          if (request.path != "/stream") {
            answer.set_body("page");
            return answer;
          }
          auto body = std::make_shared<PushBody>(kCapacity);
          body->set_on_room([this] { ++rooms_; });
          answer.pushed = body;
          const std::lock_guard lock(mutex_);
          bodies_.push_back(body);
          changed_.notify_all();
          return answer;
        },
        nullptr);
    ASSERT_TRUE(server_->start(0));
  }
  void TearDown() override { server_->stop(); }

  std::weak_ptr<PushBody> body(std::size_t n) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 5s, [&] { return bodies_.size() >= n; });
    return bodies_.size() >= n ? bodies_[n - 1] : std::weak_ptr<PushBody>();
  }

  static constexpr std::size_t kCapacity = 64 * 1024;
  std::unique_ptr<HttpServer> server_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::weak_ptr<PushBody>> bodies_;
  std::atomic<int> rooms_{0};
};

TEST_F(PushedAnswers, BytesPushedOverTimeArriveWholeWhileOtherPagesAreServed) {
  const int port = server_->port();
  std::string sent;
  std::thread writer([this, &sent] {
    const auto weak = body(1);
    for (int n = 0; n < 40; ++n) {
      const std::string piece = "piece " + std::to_string(n) + ";";
      sent += piece;
      std::this_thread::sleep_for(20ms);
      if (const auto b = weak.lock())
        b->push(piece);
    }
    if (const auto b = weak.lock())
      b->finish();
  });
  std::optional<std::string> answer;
  std::thread listener([&] {
    answer = test::exchange(port, "GET /stream HTTP/1.1\r\nHost: x\r\n\r\n", 10000ms);
  });
  // Meanwhile pages come at once.
  ASSERT_TRUE(body(1).lock());
  for (int n = 0; n < 5; ++n) {
    const auto start = Clock::now();
    const auto page = test::exchange(port, "GET /page HTTP/1.1\r\nHost: x\r\n\r\n", 2000ms);
    ASSERT_TRUE(page);
    EXPECT_EQ(test::body_of(*page), "page");
    EXPECT_LT(Clock::now() - start, 200ms);
  }
  writer.join();
  listener.join();
  ASSERT_TRUE(answer);
  EXPECT_EQ(test::status_of(*answer), 200);
  EXPECT_EQ(answer->find("Content-Length"), std::string::npos);
  EXPECT_EQ(test::body_of(*answer), sent);
}

TEST_F(PushedAnswers, AClientThatStopsReadingFillsItsBodyAndOneThatLeavesLetsItGo) {
  const int fd = test::connect_to(server_->port());
  ASSERT_GE(fd, 0);
  const std::string request = "GET /stream HTTP/1.1\r\nHost: x\r\n\r\n";
  ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(request.size()));
  const auto weak = body(1);
  // The client reads nothing: once the sockets' buffers are full, the body fills and
  // takes no more.
  const std::string chunk(16 * 1024, 'a');
  std::size_t pushed = 0;
  ASSERT_TRUE(eventually([&] {
    const auto b = weak.lock();
    if (!b)
      return true;
    pushed += b->push(chunk);
    return b->room() == 0;
  }, 10000ms));
  ASSERT_TRUE(weak.lock());
  EXPECT_LT(pushed, 16u * 1024 * 1024); // bounded: the sockets' buffers and the body
  const int rooms_before = rooms_.load();
  // It reads again: room comes, and the writer hears of it.
  char buffer[65536];
  ASSERT_TRUE(eventually([&] {
    while (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
    return rooms_.load() > rooms_before;
  }));
  // It leaves: the server lets the body go, and the writer sees it gone.
  close(fd);
  EXPECT_TRUE(eventually([&] {
    if (const auto b = weak.lock())
      b->push(chunk); // the next send finds the connection closed
    return weak.expired();
  }));
}

} // namespace
} // namespace station
