// The relay's pages: the sound of a station and its song titles.
#include "pages/relay_pages.h"

#include "import/stream_address.h"
#include "pages/pages.h"
#include "relay/relay_hub.h"
#include "text/numbers.h"
#include "text/utf8.h"
#include "text/web_address.h"

#include <memory>

namespace station {

namespace {

constexpr std::int64_t kMaxId = 999999999;
constexpr std::string_view kTitlesSuffix = "/titoli";

bool loopback_host(const std::string &host) {
  return host == "localhost" || host == "::1" || host.starts_with("127.");
}

// One of this service's own tones: /stream/N.wav on a loopback host.
bool own_tone(const std::string &address) {
  const auto parsed = parse_web_address(address);
  if (!parsed || !loopback_host(parsed->host))
    return false;
  std::string_view path = parsed->path();
  if (!path.starts_with("/stream/") || !path.ends_with(".wav"))
    return false;
  path.remove_prefix(8);
  path.remove_suffix(4);
  return parse_decimal(path, 0, kMaxId).has_value();
}

void append_json_string(std::string &out, std::string_view text) {
  out += '"';
  std::size_t pos = 0;
  auto escape = [&out](char32_t unit) {
    constexpr std::string_view kHex = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
      out += kHex[(unit >> shift) & 0xF];
  };
  while (pos < text.size()) {
    const auto cp = next_code_point(text, pos);
    if (!cp)
      continue;
    if (*cp == '"' || *cp == '\\') {
      out += '\\';
      out += static_cast<char>(*cp);
    } else if (*cp >= 0x20 && *cp < 0x7F && *cp != '<' && *cp != '>' && *cp != '&') {
      out += static_cast<char>(*cp);
    } else if (*cp > 0xFFFF) {
      const char32_t v = *cp - 0x10000;
      escape(0xD800 + (v >> 10));
      escape(0xDC00 + (v & 0x3FF));
    } else {
      escape(*cp);
    }
  }
  out += '"';
}

Reply plain_answer(int status, std::string_view text) {
  Reply reply;
  reply.status = status;
  reply.content_type = "text/plain; charset=utf-8";
  reply.cache_control = "no-store";
  reply.body = std::string(text) + "\n";
  return reply;
}

// The status a listener gets when the station cannot be relayed: the station's own
// refusal (its page then stops trying), or 502 for a station out of reach.
int failure_status(const RelayJoin &joined) {
  if (joined.status != 502)
    return joined.status;
  for (const int status : {403, 404, 410})
    if (joined.error == "HTTP status " + std::to_string(status))
      return status;
  return 502;
}

Reply sound_reply(RelayJoin joined) {
  if (joined.status != 200) {
    Reply reply = plain_answer(failure_status(joined), joined.error);
    reply.note = "relay";
    return reply;
  }
  Reply reply;
  reply.content_type = joined.content_type;
  reply.cache_control = "no-store";
  reply.pushed = std::move(joined.body);
  return reply;
}

Reply titles_reply(const StationTitles &titles) {
  Reply reply;
  reply.content_type = "application/json";
  reply.cache_control = "no-store";
  reply.body = titles_json(titles);
  return reply;
}

} // namespace

bool relayed_stream(const ResolvedStream &resolved) {
  return resolved.kind == StreamKind::Direct && parse_web_address(resolved.address) &&
         !own_tone(resolved.address);
}

Reach relay_reach(const StationStream &stream) {
  // Copied stations are keyed "community:<uuid>" (directory.h): open internet only.
  if (stream.address.starts_with(community_stream_key({})))
    return Reach::Public;
  return Reach::HomeNetwork;
}

std::string relay_path(std::int64_t station_id) { return "/relay/" + std::to_string(station_id); }

std::string relay_titles_path(std::int64_t station_id) {
  return relay_path(station_id) + std::string(kTitlesSuffix);
}

std::string titles_json(const StationTitles &titles) {
  std::string out = "{\"in_onda\":";
  append_json_string(out, titles.on_air);
  out += ",\"recenti\":[";
  for (std::size_t i = 0; i < titles.recent.size(); ++i) {
    if (i > 0)
      out += ',';
    out += "{\"titolo\":";
    append_json_string(out, titles.recent[i].text);
    out += ",\"ora\":" + std::to_string(titles.recent[i].at) + "}";
  }
  out += "]}";
  return out;
}

Reply relay_page(const PageRequest &request, PageContext &context) {
  // "/relay/<id>" or "/relay/<id>/titoli"
  std::string_view rest = request.path;
  rest.remove_prefix(std::string_view("/relay/").size());
  const bool titles = rest.ends_with(kTitlesSuffix);
  if (titles)
    rest.remove_suffix(kTitlesSuffix.size());
  const auto id = parse_decimal(rest, 1, kMaxId);
  if (!id || !context.relays)
    return not_found_reply();
  if (titles)
    return titles_reply(context.relays->titles(std::to_string(*id)));

  const auto station = context.directory.station(*id);
  const auto stream = context.directory.stream(*id);
  if (!station || !stream || station->hidden)
    return not_found_reply();

  Reply reply = plain_answer(504, "the station did not answer in time");
  reply.later = std::make_shared<LaterReply>();
  reply.later->wait = kRelayWait;
  // A HEAD (the page asking whether the station answers) takes no listener's place and
  // leaves the station's opening to the listener who follows.
  reply.later->start = [relays = context.relays, streams = context.streams, key = std::to_string(*id),
                        address = stream->stream, reach = relay_reach(*stream), now = request.now,
                        head = request.method == "HEAD"](std::function<void(Reply)> give) {
    auto play = [relays, key, reach, head, give](const ResolvedStream &resolved) {
      if (!relayed_stream(resolved))
        return give(plain_answer(404, "this station does not play through the relay"));
      auto answer = [give](RelayJoin joined) { give(sound_reply(std::move(joined))); };
      if (head)
        relays->ask(key, resolved.address, reach, std::move(answer));
      else
        relays->join(key, resolved.address, reach, std::move(answer));
    };
    if (!names_playlist(address))
      return play({address, StreamKind::Direct, {}});
    if (!streams)
      return give(plain_answer(404, "playlists are not read here"));
    streams->resolve(address, now, play);
  };
  return reply;
}

} // namespace station
