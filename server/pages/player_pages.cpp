// The player page of a station and the tone it plays.
#include "import/click_reporter.h"
#include "pages/audio_stream.h"
#include "pages/click_gate.h"
#include "pages/client_address.h"
#include "pages/station_cache.h"
#include "text/numbers.h"
#include "pages/pages.h"
#include "pages/stream_player_page.h"

#include <memory>

namespace station {

namespace {

constexpr std::int64_t kMaxId = 999999999;

constexpr std::string_view kPlayerStyle =
    "body{background:#000;color:#fff;font-family:Tahoma,Verdana,sans-serif;margin:0;"
    "padding:16px}h1{font-size:20px;margin:0 0 6px}p{font-size:12px;margin:4px 0}"
    "small{color:#999}audio{margin-top:12px;width:320px}";

std::string stream_path(std::int64_t id) { return "/stream/" + std::to_string(id) + ".wav"; }

Reply station_not_found() {
  return html_reply(404, "Emittente non trovata",
                    "<h1>Emittente non trovata</h1>\r\n<p>Questa emittente non esiste o non "
                    "trasmette più.</p>",
                    kPlayerStyle);
}

// A copied station that has left the community directory: its id still leads here.
Reply station_gone(const Station &station) {
  Reply reply = html_reply(410, "Emittente non pi\xC3\xB9 disponibile",
                           "<h1>" + html_escape(station.name) +
                               "</h1>\r\n<p>Questa emittente non \xC3\xA8 pi\xC3\xB9 "
                               "nell'elenco delle radio e non si pu\xC3\xB2 ascoltare.</p>",
                           kPlayerStyle);
  reply.cache_control = "no-store";
  return reply;
}

Reply player_reply(std::string_view title, std::string_view heading, std::string_view line,
                   std::int64_t id) {
  const std::string body =
      "<h1>" + html_escape(heading) + "</h1>\r\n<p>" + html_escape(line) +
      "</p>\r\n<audio autoplay controls src=\"" + stream_path(id) +
      "\"></audio>\r\n<p><small>Tono di " + std::to_string(tone_frequency(id)) +
      " Hz</small></p>";
  Reply reply = html_reply(200, title, body, kPlayerStyle);
  reply.cache_control = "no-store";
  return reply;
}

// Stays on its loading title and never plays: the client reloads such a page.
Reply loading_page() {
  Reply reply = html_reply(200, "caricamento", "<p>Caricamento in corso&hellip;</p>", kPlayerStyle);
  reply.cache_control = "no-store";
  return reply;
}

} // namespace

Reply player_page(const PageRequest &request, PageContext &context) {
  const auto id = int_param(request.params, "Id", 1, kMaxId);
  if (!id)
    return station_not_found();
  if (*id == kLoadingPageId)
    return loading_page();
  if (*id == kAnnouncingPageId)
    return player_reply("RADIO:-" + std::string(kAnnouncedName), kAnnouncedName,
                        "Una pagina che annuncia il proprio nome", *id);

  const auto played = context.stations ? context.stations->read(context.directory, *id)
                                        : read_played_station(context.directory, *id);
  if (!played)
    return station_not_found();
  const Station *station = &played->station;
  if (station->hidden)
    return station_gone(*station);
  if (request.method == "GET" && !request.from_elsewhere &&
      (!context.clicks || context.clicks->admit(request.client, *id, request.now))) {
    // Written with the next batch; the directory has the last word on whether it counts.
    context.directory.queue_click({*id, request.now},
                                  context.clicks ? client_of(request.client) : std::string());
    if (context.community_clicks) {
      try {
        if (const auto facts = context.directory.community(*id))
          context.community_clicks->played(facts->uuid, request.now);
      } catch (const DirectoryError &) {
        // The page still plays; the community directory misses this play.
      }
    }
  }
  if (played->stream)
    return stream_player_page(*station, *played->stream, request.now, context.streams,
                              context.relays != nullptr);
  return player_reply(station->name, station->name,
                      station->genre.empty() ? station->caption
                                             : station->caption + " \xC2\xB7 " + station->genre,
                      *id);
}

Reply stream_page(const PageRequest &request, PageContext &) {
  // "/stream/<id>.wav"
  std::string_view name = request.path;
  name.remove_prefix(std::string_view("/stream/").size());
  if (!name.ends_with(".wav"))
    return not_found_reply();
  name.remove_suffix(4);
  const auto id = parse_decimal(name, 1, kMaxId);
  if (!id)
    return not_found_reply();

  auto tone = std::make_shared<const ToneWav>(tone_frequency(*id), kToneRate, kToneSeconds);
  Reply reply;
  reply.content_type = "audio/wav";
  reply.cache_control = "no-store";
  reply.generated = GeneratedBody{
      tone->size(), [tone](std::uint64_t offset, std::size_t length, char *out) {
        return tone->read(offset, length, out);
      }};
  return reply;
}

} // namespace station
