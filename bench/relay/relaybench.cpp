// The station service's relay of one 320 kbit/s stream with ICY titles: the CPU it takes
// per stream-hour with one listener, the memory each further listener costs, and the
// delay it adds to the first byte of sound against the station heard directly. The
// station and the listeners run in a child process, so that the figures of this process
// are the relay's alone (its fetcher, HTTP server and keeper). Prints its figures; never
// fails on time.
#include "http/answer_promise.h"
#include "http/http_server.h"
#include "icy_station.h"
#include "net/fetcher.h"
#include "raw_client.h"
#include "relay/relay_hub.h"
#include "upstream.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using namespace station;

constexpr std::size_t kBytesPerSecond = 320 * 1000 / 8;
constexpr std::size_t kInterval = 16000;
constexpr int kExtraListeners = 20;
constexpr auto kCpuTime = 20s;

double cpu_seconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

long rss_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmRSS:"))
      return std::stol(line.substr(6));
  return 0;
}

void put(int fd, char c) { [[maybe_unused]] auto n = write(fd, &c, 1); }
char take(int fd) {
  char c = 0;
  return read(fd, &c, 1) == 1 ? c : 0;
}
void put_int(int fd, int value) { [[maybe_unused]] auto n = write(fd, &value, sizeof value); }
int take_int(int fd) {
  int value = 0;
  return read(fd, &value, sizeof value) == sizeof value ? value : 0;
}

// A listener: the socket of a GET of `target`, its head read.
int open_listener(int port, const std::string &target) {
  const int fd = test::connect_to(port);
  if (fd < 0)
    return -1;
  const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  return fd;
}

// Milliseconds from the request to the first byte of the body.
double first_byte_ms(int port, const std::string &target) {
  const auto start = Clock::now();
  const int fd = open_listener(port, target);
  std::string got;
  while (Clock::now() - start < 10s) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0)
      continue;
    char buffer[4096];
    const auto n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0)
      break;
    got.append(buffer, static_cast<std::size_t>(n));
    const auto end = got.find("\r\n\r\n");
    if (end != std::string::npos && got.size() > end + 4)
      break;
  }
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  close(fd);
  return ms;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The station and the listeners.
int child(int to_parent, int from_parent) {
  test::Upstream radio([](const std::string &, test::Upstream::Peer &peer) {
    test::serve_icy(peer, {kInterval,
                           std::chrono::milliseconds(1000 * kInterval / kBytesPerSecond), 5000ms,
                           "Artista - Canzone "});
  });
  put_int(to_parent, radio.port());
  const int relay = take_int(from_parent);

  std::vector<double> direct, relayed;
  for (int n = 0; n < 5; ++n) {
    direct.push_back(first_byte_ms(radio.port(), "/live"));
    relayed.push_back(first_byte_ms(relay, "/relay/" + std::to_string(1000 + n)));
  }
  std::printf("first byte: station %.1f ms, through the relay %.1f ms: the relay adds %.1f ms "
              "(medians of 5, each a new connection to the station)\n",
              median(direct), median(relayed), median(relayed) - median(direct));
  std::fflush(stdout);

  std::mutex mutex;
  std::vector<int> listeners{open_listener(relay, "/relay/1")};
  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> heard{0};
  std::thread reader([&] {
    std::vector<char> buffer(65536);
    while (!stop) {
      std::vector<pollfd> fds;
      {
        const std::lock_guard lock(mutex);
        for (const int fd : listeners)
          fds.push_back({fd, POLLIN, 0});
      }
      if (poll(fds.data(), fds.size(), 100) <= 0)
        continue;
      for (const auto &p : fds)
        if (p.revents & POLLIN) {
          const auto n = recv(p.fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
          if (n > 0)
            heard += static_cast<std::uint64_t>(n);
        }
    }
  });
  std::this_thread::sleep_for(2s);
  put(to_parent, '1');
  std::this_thread::sleep_for(kCpuTime);
  put(to_parent, '2');
  {
    const std::lock_guard lock(mutex);
    for (int n = 0; n < kExtraListeners; ++n)
      listeners.push_back(open_listener(relay, "/relay/1"));
  }
  std::this_thread::sleep_for(5s);
  put(to_parent, '3');
  take(from_parent);
  stop = true;
  reader.join();
  std::printf("listeners heard %.1f MB in all\n", static_cast<double>(heard) / 1e6);
  std::fflush(stdout);
  for (const int fd : listeners)
    close(fd);
  return 0;
}

} // namespace

int main() {
  int up[2], down[2];
  if (pipe(up) != 0 || pipe(down) != 0)
    return 1;
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0)
    _exit(child(up[1], down[0]));

  const int radio = take_int(up[0]);
  Fetcher fetcher(AddressPolicy{{"127.0.0.1:" + std::to_string(radio)}, {}});
  RelayHub hub(fetcher);
  HttpServer server(
      HttpServerSettings{},
      [&hub, radio](const HttpRequest &request) {
        HttpAnswer answer = status_answer(504);
        auto promise = std::make_shared<AnswerPromise>();
        answer.later = promise;
        answer.delay = 10s;
        hub.join(request.path, "http://127.0.0.1:" + std::to_string(radio) + "/live",
                 Reach::HomeNetwork, [promise](RelayJoin joined) {
                   HttpAnswer given = status_answer(joined.status);
                   if (joined.status == 200) {
                     given = HttpAnswer{};
                     given.headers = {{"Content-Type", joined.content_type}};
                     given.pushed = joined.body;
                   }
                   promise->fulfil(std::move(given));
                 });
        return answer;
      },
      nullptr);
  if (!server.start(0))
    return 1;
  put_int(down[1], server.port());

  take(up[0]); // one listener plays
  const double cpu_start = cpu_seconds();
  const auto start = Clock::now();
  const long rss_one = rss_kb();
  take(up[0]);
  const double cpu = cpu_seconds() - cpu_start;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  take(up[0]); // and 20 more
  const long rss_more = rss_kb();
  put(down[1], 'q');
  waitpid(pid, nullptr, 0);

  const double share = cpu / seconds;
  std::printf("relay of a 320 kbit/s stream, one listener: %.1f CPU seconds per stream-hour "
              "(%.3f %% of a core), measured over %.0f s\n",
              share * 3600, share * 100, seconds);
  std::printf("memory: %ld kB resident with one listener, %ld kB with %d; %.0f kB per further "
              "listener (bound: %zu kB of sound waiting for each)\n",
              rss_one, rss_more, 1 + kExtraListeners,
              static_cast<double>(rss_more - rss_one) / kExtraListeners,
              RelayLimits{}.listener_buffer / 1024);
  return 0;
}
