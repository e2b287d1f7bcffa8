#include "net/fetcher.h"

#include "net/answer_head.h"
#include "net/fetch_address.h"
#include "text/printable.h"

#include <curl/curl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace station {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char *kUserAgent = "sintonia-station-service";

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string ms_text(std::chrono::milliseconds ms) { return std::to_string(ms.count()) + " ms"; }

// The address as curl is to read it: rebuilt from what parse_feed_url read, so that
// curl and the checks here see one host, one port and one path.
std::string canonical(const FeedUrl &url) {
  return std::string(url.tls ? "https://" : "http://") + url.host_text() + ":" +
         std::to_string(url.port) + url.target;
}

// `location` relative to `base`; nullopt when curl cannot make an address of it.
std::optional<std::string> resolve_location(const std::string &base, const std::string &location) {
  CURLU *url = curl_url();
  if (!url)
    return std::nullopt;
  std::optional<std::string> resolved;
  char *text = nullptr;
  if (curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
      curl_url_set(url, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
      curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK) {
    resolved = text;
    curl_free(text);
  }
  curl_url_cleanup(url);
  return resolved;
}

// One fetch: its request, its hops, and the state of the hop under way.
struct Transfer {
  FetchId id = 0;
  FetchRequest request;
  Fetcher::Done done;
  Clock::time_point deadline;
  Clock::time_point last_byte;
  std::string url; // of the hop under way, as curl reads it
  bool tls = false;
  int redirects = 0;
  CURL *easy = nullptr;
  char error_text[CURL_ERROR_SIZE] = "";
  const ConnectPolicy *policy = nullptr;
  std::mutex *policy_mutex = nullptr;
  std::unique_ptr<StreamHandlers> stream; // a stream: its body goes there as it comes
  bool paused = false;                    // by the stream's receiver
  bool head_given = false;

  // The hop under way.
  AnswerHead head{0, 0};
  std::string body;
  std::string refusal;         // why a callback stopped the hop
  std::string address_refused; // the last connection the policy refused
  bool follow = false;         // the hop ended on a redirect to follow
  std::string icy_metaint;     // of a stream's answer
  curl_slist *stream_headers = nullptr;
  curl_slist *icy_aliases = nullptr;
};

constexpr std::size_t kMaxIcyValue = 32;

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size())
    return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i])
      return false;
  }
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() &&
         (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

std::size_t on_header(char *data, std::size_t size, std::size_t count, void *user) {
  auto &t = *static_cast<Transfer *>(user);
  const std::size_t length = size * count;
  t.last_byte = Clock::now();
  std::string_view line(data, length);
  std::string status_line;
  if (t.stream) {
    // "ICY 200 OK" (older stream servers) is read as the HTTP/1.0 answer it stands for.
    if (line.starts_with("ICY ")) {
      status_line = "HTTP/1.0 " + std::string(line.substr(4));
      line = status_line;
    } else if (starts_with_nocase(line, "icy-metaint:")) {
      t.icy_metaint = printable_ascii(trimmed(line.substr(12)), kMaxIcyValue);
    }
  }
  switch (t.head.take(line)) {
  case AnswerHead::Next::More:
  case AnswerHead::Next::Body:
    return length;
  case AnswerHead::Next::Follow:
    t.follow = true;
    return 0;
  case AnswerHead::Next::Refuse:
    t.refusal = t.head.refusal();
    return 0;
  }
  return 0;
}

std::size_t on_stream_body(Transfer &t, std::string_view bytes) {
  if (!t.head.complete() || t.head.status() != 200) {
    t.refusal = "no HTTP answer";
    return 0;
  }
  try {
    if (!t.head_given) {
      t.head_given = true;
      if (t.stream->head)
        t.stream->head({t.url, t.head.content_type(), t.icy_metaint});
    }
    if (t.stream->bytes && !t.stream->bytes(bytes)) {
      t.paused = true;
      return CURL_WRITEFUNC_PAUSE;
    }
  } catch (...) {
    t.refusal = "the receiver of the stream failed";
    return 0;
  }
  return bytes.size();
}

std::size_t on_body(char *data, std::size_t size, std::size_t count, void *user) {
  auto &t = *static_cast<Transfer *>(user);
  const std::size_t length = size * count;
  t.last_byte = Clock::now();
  if (t.stream)
    return on_stream_body(t, std::string_view(data, length));
  if (t.body.size() + length > t.request.limits.max_bytes) {
    t.refusal = "larger than " + std::to_string(t.request.limits.max_bytes) + " bytes";
    return 0;
  }
  t.body.append(data, length);
  return length;
}

curl_socket_t on_open_socket(void *user, curlsocktype, curl_sockaddr *address) {
  auto &t = *static_cast<Transfer *>(user);
  const auto to = endpoint_of(&address->addr, address->addrlen);
  if (!to) {
    t.address_refused = "address not allowed: not an IP address";
    return CURL_SOCKET_BAD;
  }
  std::string refused;
  {
    const std::lock_guard lock(*t.policy_mutex);
    refused = t.policy->check(*to, t.request.reach);
  }
  if (!refused.empty()) {
    t.address_refused = std::move(refused);
    return CURL_SOCKET_BAD;
  }
  return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

} // namespace

struct Fetcher::Impl {
  struct Command {
    FetchId id = 0;
    bool cancel = false;
    FetchRequest request;
    Done done;
    std::unique_ptr<StreamHandlers> stream;
    bool resume = false;
  };
  struct Socket {
    int what = 0; // CURL_POLL_*
    FetchId id = 0;
  };

  ConnectPolicy policy;
  std::mutex policy_mutex;
  std::string ca_file;

  std::mutex mutex; // guards the fields up to `thread`
  std::deque<Command> commands;
  bool stopping = false;
  bool stopped = false; // the thread takes no more commands
  FetchId last_id = 0;
  std::thread thread;

  // Of the fetcher's thread only.
  CURLM *multi = nullptr;
  int wake_fd = -1;
  std::map<FetchId, std::unique_ptr<Transfer>> transfers;
  std::map<curl_socket_t, Socket> sockets;
  std::optional<Clock::time_point> curl_timer;

  Impl() {
    init_curl_once();
    multi = curl_multi_init();
    wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &Impl::on_socket);
    curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &Impl::on_timer);
    curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
  }
  ~Impl() {
    curl_multi_cleanup(multi);
    close(wake_fd);
  }

  void wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wake_fd, &one, sizeof one);
  }

  static int on_socket(CURL *easy, curl_socket_t fd, int what, void *user, void *) {
    auto &self = *static_cast<Impl *>(user);
    if (what == CURL_POLL_REMOVE) {
      self.sockets.erase(fd);
      return 0;
    }
    Transfer *t = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &t);
    self.sockets[fd] = {what, t ? t->id : 0};
    return 0;
  }

  static int on_timer(CURLM *, long timeout_ms, void *user) {
    auto &self = *static_cast<Impl *>(user);
    if (timeout_ms < 0)
      self.curl_timer.reset();
    else
      self.curl_timer = Clock::now() + std::chrono::milliseconds(timeout_ms);
    return 0;
  }

  void run();
  bool take_commands();
  void begin(std::unique_ptr<Transfer> transfer);
  std::string begin_hop(Transfer &t, const std::string &url);
  void set_options(Transfer &t, const std::string &url);
  void end_hop(Transfer &t);
  void hop_done(FetchId id, CURLcode code);
  void finish(FetchId id, FetchResult result);
  void finish(FetchId id, std::string error) {
    FetchResult result;
    result.error = std::move(error);
    finish(id, std::move(result));
  }
  void check_clocks();
  int poll_timeout() const;
};

void Fetcher::Impl::run() {
  while (take_commands()) {
    std::vector<pollfd> fds;
    fds.push_back({wake_fd, POLLIN, 0});
    for (const auto &[fd, watched] : sockets) {
      short events = 0;
      if (watched.what == CURL_POLL_IN || watched.what == CURL_POLL_INOUT)
        events |= POLLIN;
      if (watched.what == CURL_POLL_OUT || watched.what == CURL_POLL_INOUT)
        events |= POLLOUT;
      fds.push_back({fd, events, 0});
    }
    poll(fds.data(), fds.size(), poll_timeout());

    if (fds[0].revents & POLLIN) {
      std::uint64_t count = 0;
      [[maybe_unused]] const auto read_bytes = read(wake_fd, &count, sizeof count);
    }
    int running = 0;
    for (std::size_t i = 1; i < fds.size(); ++i) {
      const short revents = fds[i].revents;
      if (revents == 0)
        continue;
      int action = 0;
      if (revents & POLLIN) {
        action |= CURL_CSELECT_IN;
        // Bytes came in: the peer is not silent, whatever curl makes of them.
        if (const auto found = sockets.find(fds[i].fd); found != sockets.end())
          if (const auto t = transfers.find(found->second.id); t != transfers.end())
            t->second->last_byte = Clock::now();
      }
      if (revents & POLLOUT)
        action |= CURL_CSELECT_OUT;
      if (revents & (POLLERR | POLLHUP | POLLNVAL))
        action |= CURL_CSELECT_ERR;
      curl_multi_socket_action(multi, fds[i].fd, action, &running);
    }
    if (curl_timer && Clock::now() >= *curl_timer) {
      curl_timer.reset();
      curl_multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &running);
    }

    int left = 0;
    while (const CURLMsg *message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE)
        continue;
      Transfer *t = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
      if (t)
        hop_done(t->id, message->data.result);
    }
    check_clocks();
  }
  // Stopping: what runs and what was asked for since ends as cancelled.
  while (!transfers.empty())
    finish(transfers.begin()->first, "cancelled");
}

// Starts and cancels what was asked for; false once the fetcher stops.
bool Fetcher::Impl::take_commands() {
  std::deque<Command> taken;
  bool stop = false;
  {
    const std::lock_guard lock(mutex);
    taken.swap(commands);
    stop = stopping;
    if (stop)
      stopped = true;
  }
  for (auto &command : taken) {
    if (command.cancel) {
      if (transfers.contains(command.id))
        finish(command.id, "cancelled");
      continue;
    }
    if (command.resume) {
      const auto found = transfers.find(command.id);
      if (found != transfers.end() && found->second->paused && found->second->easy) {
        found->second->paused = false;
        found->second->last_byte = Clock::now();
        // May hand over the held bytes at once, and pause again.
        curl_easy_pause(found->second->easy, CURLPAUSE_CONT);
      }
      continue;
    }
    auto t = std::make_unique<Transfer>();
    t->id = command.id;
    t->request = std::move(command.request);
    t->done = std::move(command.done);
    t->stream = std::move(command.stream);
    if (stop) {
      const auto id = t->id;
      transfers.emplace(id, std::move(t));
      finish(id, "cancelled");
      continue;
    }
    begin(std::move(t));
  }
  return !stop;
}

void Fetcher::Impl::begin(std::unique_ptr<Transfer> transfer) {
  auto &t = *transfer;
  const auto now = Clock::now();
  t.deadline = t.stream ? Clock::time_point::max() : now + t.request.limits.total_time;
  t.policy = &policy;
  t.policy_mutex = &policy_mutex;
  const auto id = t.id;
  transfers.emplace(id, std::move(transfer));
  const auto parsed = parse_feed_url(t.request.url);
  if (!parsed) {
    finish(id, "not an http(s) address: " + printable_ascii(t.request.url, kMaxQuote));
    return;
  }
  t.tls = parsed->tls;
  if (auto error = begin_hop(t, canonical(*parsed)); !error.empty())
    finish(id, std::move(error));
}

std::string Fetcher::Impl::begin_hop(Transfer &t, const std::string &url) {
  t.url = url;
  t.head = AnswerHead(t.request.limits.max_header_bytes, t.request.limits.max_header_lines);
  t.body.clear();
  t.refusal.clear();
  t.address_refused.clear();
  t.follow = false;
  t.icy_metaint.clear();
  t.paused = false;
  t.error_text[0] = '\0';
  t.last_byte = Clock::now();

  t.easy = curl_easy_init();
  if (!t.easy)
    return "download failed: out of memory";
  set_options(t, url);
  if (curl_multi_add_handle(multi, t.easy) != CURLM_OK) {
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
    return "download failed: cannot start";
  }
  return {};
}

void Fetcher::Impl::set_options(Transfer &t, const std::string &url) {
  CURL *e = t.easy;
  const auto &limits = t.request.limits;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error_text);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L); // followed here, each hop checked
  curl_easy_setopt(e, CURLOPT_PROXY, "");          // no proxy from the environment
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // Every connection new and checked: a connection another fetch was allowed to make is
  // not one this fetch may use.
  curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect_timeout.count()));
  if (t.stream) {
    // The sound as sent, and its song titles asked for.
    t.stream_headers = curl_slist_append(nullptr, "Icy-MetaData: 1");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.stream_headers);
    // Older stream servers answer "ICY 200 OK": a 200 answer of HTTP/1.0.
    t.icy_aliases = curl_slist_append(nullptr, "ICY 200");
    curl_easy_setopt(e, CURLOPT_HTTP200ALIASES, t.icy_aliases);
  } else {
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  }
  curl_easy_setopt(e, CURLOPT_USERAGENT, t.request.user_agent.empty()
                                             ? kUserAgent
                                             : t.request.user_agent.c_str());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &on_header);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &on_body);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &on_open_socket);
  curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &t);
  // Certificates are always verified (curl's default, never turned off here).
  if (!ca_file.empty())
    curl_easy_setopt(e, CURLOPT_CAINFO, ca_file.c_str());
}

void Fetcher::Impl::end_hop(Transfer &t) {
  if (!t.easy)
    return;
  curl_multi_remove_handle(multi, t.easy);
  curl_easy_cleanup(t.easy);
  t.easy = nullptr;
  curl_slist_free_all(t.stream_headers);
  t.stream_headers = nullptr;
  curl_slist_free_all(t.icy_aliases);
  t.icy_aliases = nullptr;
}

void Fetcher::Impl::hop_done(FetchId id, CURLcode code) {
  auto &t = *transfers.at(id);
  end_hop(t);
  const auto &limits = t.request.limits;
  if (t.follow) {
    const auto &location = t.head.location();
    const auto safe_location = printable_ascii(location, kMaxQuote);
    if (t.redirects >= limits.max_redirects)
      return finish(id, "more than " + std::to_string(limits.max_redirects) + " redirects");
    const auto next = resolve_location(t.url, location);
    const auto parsed = next ? parse_feed_url(*next) : std::nullopt;
    if (!parsed)
      return finish(id, "redirected to an address that is not http(s): " + safe_location);
    if (t.tls && !parsed->tls)
      return finish(id, "redirected from https to http: " + safe_location);
    ++t.redirects;
    t.tls = parsed->tls;
    if (auto error = begin_hop(t, canonical(*parsed)); !error.empty())
      finish(id, std::move(error));
    return;
  }
  if (!t.refusal.empty())
    return finish(id, t.refusal);
  if (code == CURLE_OK) {
    if (t.head.status() != 200 || !t.head.complete())
      return finish(id, "no HTTP answer");
    FetchResult result;
    result.body = std::move(t.body);
    result.url = t.url;
    result.content_type = t.head.content_type();
    return finish(id, std::move(result));
  }
  const std::string said = printable_ascii(
      t.error_text[0] ? std::string_view(t.error_text) : curl_easy_strerror(code), kMaxQuote);
  switch (code) {
  case CURLE_COULDNT_CONNECT:
    return finish(id, !t.address_refused.empty() ? t.address_refused : "cannot connect: " + said);
  case CURLE_OPERATION_TIMEDOUT:
    return finish(id, "cannot connect within " + ms_text(limits.connect_timeout));
  case CURLE_COULDNT_RESOLVE_HOST:
    return finish(id, "cannot find the host: " + said);
  case CURLE_PEER_FAILED_VERIFICATION:
    return finish(id, "certificate not accepted: " + said);
  case CURLE_SSL_CONNECT_ERROR:
    return finish(id, "TLS failed: " + said);
  case CURLE_OUT_OF_MEMORY:
    // curl's own bound on a single head line, far above max_header_bytes, was passed
    // before the line reached on_header.
    if (!t.head.complete())
      return finish(id, "answer head larger than " + std::to_string(limits.max_header_bytes) +
                            " bytes");
    return finish(id, "download failed: " + said);
  default:
    return finish(id, "download failed: " + said);
  }
}

void Fetcher::Impl::finish(FetchId id, FetchResult result) {
  const auto found = transfers.find(id);
  if (found == transfers.end())
    return;
  std::unique_ptr<Transfer> t = std::move(found->second);
  transfers.erase(found);
  end_hop(*t);
  if (!result.error.empty()) {
    result.body.clear();
    result.url = t->url;
  }
  auto done = t->stream ? std::move(t->stream->done) : std::move(t->done);
  if (done) {
    try {
      done(std::move(result));
    } catch (...) {
      // A caller's fault ends its own fetch, not the thread of all others.
    }
  }
}

// Ends the fetches whose deadline passed or whose peer fell silent.
void Fetcher::Impl::check_clocks() {
  const auto now = Clock::now();
  std::vector<std::pair<FetchId, std::string>> ended;
  for (const auto &[id, t] : transfers) {
    const auto &limits = t->request.limits;
    if (now >= t->deadline)
      ended.emplace_back(id, "not complete within " + ms_text(limits.total_time));
    else if (!t->paused && now - t->last_byte >= limits.stall_time)
      ended.emplace_back(id, "no byte within " + ms_text(limits.stall_time));
  }
  for (auto &[id, error] : ended)
    finish(id, std::move(error));
}

int Fetcher::Impl::poll_timeout() const {
  std::optional<Clock::time_point> next = curl_timer;
  for (const auto &[id, t] : transfers) {
    const auto due = t->paused ? t->deadline
                               : std::min(t->deadline, t->last_byte + t->request.limits.stall_time);
    if (due == Clock::time_point::max())
      continue;
    if (!next || due < *next)
      next = due;
  }
  if (!next)
    return -1;
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now());
  return static_cast<int>(std::clamp<std::int64_t>(wait.count(), 0, 1000));
}

Fetcher::Fetcher(AddressPolicy policy, std::string ca_file) : impl_(std::make_unique<Impl>()) {
  impl_->policy = ConnectPolicy(policy, &unresolved_);
  impl_->ca_file = std::move(ca_file);
  impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
}

Fetcher::~Fetcher() {
  {
    const std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->wake();
  impl_->thread.join();
}

FetchId Fetcher::start(FetchRequest request, Done done) {
  FetchId id = 0;
  {
    const std::lock_guard lock(impl_->mutex);
    id = ++impl_->last_id;
    if (!impl_->stopped) {
      impl_->commands.push_back({id, false, std::move(request), std::move(done), nullptr, false});
      done = nullptr;
    }
  }
  if (done) { // too late: the thread has ended
    FetchResult result;
    result.error = "cancelled";
    done(std::move(result));
    return id;
  }
  impl_->wake();
  return id;
}

FetchId Fetcher::start_stream(FetchRequest request, StreamHandlers handlers) {
  FetchId id = 0;
  auto stream = std::make_unique<StreamHandlers>(std::move(handlers));
  {
    const std::lock_guard lock(impl_->mutex);
    id = ++impl_->last_id;
    if (!impl_->stopped) {
      Impl::Command command{id, false, std::move(request), nullptr, std::move(stream), false};
      impl_->commands.push_back(std::move(command));
    }
  }
  if (stream) { // too late: the thread has ended
    FetchResult result;
    result.error = "cancelled";
    if (stream->done)
      stream->done(std::move(result));
    return id;
  }
  impl_->wake();
  return id;
}

void Fetcher::resume(FetchId id) {
  {
    const std::lock_guard lock(impl_->mutex);
    if (impl_->stopped)
      return;
    Impl::Command command;
    command.id = id;
    command.resume = true;
    impl_->commands.push_back(std::move(command));
  }
  impl_->wake();
}

void Fetcher::cancel(FetchId id) {
  {
    const std::lock_guard lock(impl_->mutex);
    if (impl_->stopped)
      return;
    impl_->commands.push_back({id, true, {}, {}, nullptr, false});
  }
  impl_->wake();
}

FetchResult Fetcher::get(FetchRequest request) {
  if (std::this_thread::get_id() == impl_->thread.get_id()) {
    FetchResult result;
    result.error = "a fetch cannot wait on the fetcher's own thread";
    return result;
  }
  std::promise<FetchResult> promise;
  auto future = promise.get_future();
  start(std::move(request), [&promise](FetchResult result) { promise.set_value(std::move(result)); });
  return future.get();
}

void Fetcher::set_own_ports(std::vector<int> ports) {
  const std::lock_guard lock(impl_->policy_mutex);
  impl_->policy.set_own_ports(std::move(ports));
}

} // namespace station
