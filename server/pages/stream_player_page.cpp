#include "pages/stream_player_page.h"

#include "import/stream_address.h"
#include "pages/hls_titles.h"
#include "pages/relay_pages.h"
#include "pages/web_assets.h"

#include <string_view>

namespace station {

namespace {

constexpr std::string_view kStyle =
    "body{background:#000;color:#fff;font-family:Tahoma,Verdana,sans-serif;margin:0;"
    "padding:16px}h1{font-size:20px;margin:0 0 6px}p{font-size:12px;margin:4px 0}"
    "small{color:#999}a{color:#9cf}audio{margin-top:12px;width:320px}"
    ".avviso{color:#fc6;font-weight:bold}#titoli{margin-top:12px}#titoli ol{font-size:12px;"
    "margin:4px 0;padding-left:20px}#titoli li{margin:2px 0}.ora{color:#999}"
    "#titolo-in-onda,.titolo{user-select:text}button{font-size:11px;margin-left:4px}";

// Shown in place of silence when the player gives up on the stream.
constexpr std::string_view kErrorScript =
    "<script>\r\n"
    "document.getElementById('flusso').addEventListener('error', function (e) {\r\n"
    "  var code = e.target.error ? e.target.error.code : 0;\r\n"
    "  var text = code === 4\r\n"
    "    ? 'Questo flusso \\u00e8 in un formato che il programma non riproduce "
    "(per esempio Ogg Vorbis).'\r\n"
    "    : code === 3 ? 'Il flusso non si riesce a decodificare.'\r\n"
    "    : 'Il flusso non risponde: l\\u2019emittente forse non trasmette in questo momento.';\r\n"
    "  var box = document.getElementById('avviso');\r\n"
    "  box.textContent = text;\r\n"
    "  box.hidden = false;\r\n"
    "});\r\n"
    "</script>";

// An HLS stream plays through hls.js (Media Source Extensions), or natively where the
// engine can; a fatal error of the player gets its message. Through hls.js, the song
// titles in the stream's ID3 tags are shown (hls_titles.h).
constexpr std::string_view kHlsScript =
    "<script>\r\n"
    "(function () {\r\n"
    "  var audio = document.getElementById('flusso');\r\n"
    "  var source = audio.getAttribute('data-hls');\r\n"
    "  function fail(text) {\r\n"
    "    var box = document.getElementById('avviso');\r\n"
    "    box.textContent = text;\r\n"
    "    box.hidden = false;\r\n"
    "  }\r\n"
    "  if (window.Hls && Hls.isSupported()) {\r\n"
    "    var player = new Hls();\r\n"
    "    player.on(Hls.Events.ERROR, function (event, data) {\r\n"
    "      if (data.fatal) {\r\n"
    "        player.destroy();\r\n"
    "        fail('Il flusso HLS non si riesce a riprodurre: l\\u2019emittente forse non "
    "trasmette in questo momento.');\r\n"
    "      }\r\n"
    "    });\r\n"
    "    player.loadSource(source);\r\n"
    "    player.attachMedia(audio);\r\n"
    "    player.on(Hls.Events.MANIFEST_PARSED, function () { audio.play().catch(function () {}); });\r\n"
    "    // The song titles in the segments' ID3 tags, each shown when its time plays.\r\n"
    "    var titles = sintoniaHlsTitles(audio, sintoniaTitles);\r\n"
    "    player.on(Hls.Events.FRAG_PARSING_METADATA, function (event, data) {\r\n"
    "      titles.add(data && data.samples);\r\n"
    "    });\r\n"
    "  } else if (audio.canPlayType('application/vnd.apple.mpegurl')) {\r\n"
    "    audio.src = source;\r\n"
    "  } else {\r\n"
    "    fail('Questa emittente trasmette in HLS (a segmenti), un formato che il programma non "
    "riproduce.');\r\n"
    "  }\r\n"
    "})();\r\n"
    "</script>";

// A short drop of the station is ridden out by the relay in the same stream; the page says
// it is reconnecting while its sound waits. A relayed stream that ends (the relay gave the
// station up, the network went away, the machine slept) or stops moving for 10 s is asked
// for again after 1, 2, 4 ... 30 s, for up to 10 minutes, while the page says it is
// reconnecting; then the page says the station cannot be reached. Each try first asks the
// relay for the head alone: a station that answers with an error (404, 403) or a stream
// the engine cannot play is not tried again.
constexpr std::string_view kRelayPlayScript =
    "<script>\r\n"
    "(function () {\r\n"
    "  var audio = document.getElementById('flusso');\r\n"
    "  var box = document.getElementById('avviso');\r\n"
    "  var source = audio.getAttribute('src');\r\n"
    "  var delay = 1, since = 0, timer = 0, over = false, lastTime = -1, still = 0, played = false;\r\n"
    "  function say(text) {\r\n"
    "    box.textContent = text;\r\n"
    "    box.hidden = text === '';\r\n"
    "  }\r\n"
    "  function giveUp(text) {\r\n"
    "    over = true;\r\n"
    "    clearTimeout(timer);\r\n"
    "    timer = 0;\r\n"
    "    say(text);\r\n"
    "  }\r\n"
    "  function later() {\r\n"
    "    if (over || timer) return;\r\n"
    "    if (!since) since = Date.now();\r\n"
    "    if (Date.now() - since >= 600000) {\r\n"
    "      giveUp('L\\u2019emittente non si riesce a raggiungere.');\r\n"
    "      return;\r\n"
    "    }\r\n"
    "    say('Riconnessione in corso\\u2026');\r\n"
    "    timer = setTimeout(probe, delay * 1000);\r\n"
    "    delay = Math.min(delay * 2, 30);\r\n"
    "  }\r\n"
    "  function probe(code) {\r\n"
    "    timer = 0;\r\n"
    "    fetch(source, {method: 'HEAD', cache: 'no-store'}).then(function (r) {\r\n"
    "      if (r.status === 404 || r.status === 403 || r.status === 410) {\r\n"
    "        giveUp('L\\u2019emittente risponde con un errore (' + r.status + '): il flusso non "
    "\\u00e8 disponibile.');\r\n"
    "      } else if (r.ok && code === 4) {\r\n"
    "        giveUp('Questo flusso \\u00e8 in un formato che il programma non riproduce "
    "(per esempio Ogg Vorbis).');\r\n"
    "      } else if (r.ok) {\r\n"
    "        audio.src = source;\r\n"
    "        audio.play().catch(function () {});\r\n"
    "      } else {\r\n"
    "        later();\r\n"
    "      }\r\n"
    "    }, later);\r\n"
    "  }\r\n"
    "  audio.addEventListener('playing', function () {\r\n"
    "    delay = 1;\r\n"
    "    since = 0;\r\n"
    "    played = true;\r\n"
    "    if (!over) say('');\r\n"
    "  });\r\n"
    "  // The sound ran out under a stream that stays open: the relay is bringing the\r\n"
    "  // station back in the same stream.\r\n"
    "  audio.addEventListener('waiting', function () {\r\n"
    "    if (played && !over && !audio.paused) say('Riconnessione in corso\\u2026');\r\n"
    "  });\r\n"
    "  audio.addEventListener('error', function () {\r\n"
    "    if (over || timer) return;\r\n"
    "    var code = audio.error ? audio.error.code : 0;\r\n"
    "    if (!since) {\r\n"
    "      since = Date.now();\r\n"
    "      probe(code); // at once: an error answer or a format it cannot play ends here\r\n"
    "    } else {\r\n"
    "      later();\r\n"
    "    }\r\n"
    "  });\r\n"
    "  audio.addEventListener('ended', later);\r\n"
    "  // Sound that stops moving for 10 s while not paused is a dropped stream too.\r\n"
    "  setInterval(function () {\r\n"
    "    if (over || timer || audio.paused || audio.readyState === 0) {\r\n"
    "      still = 0;\r\n"
    "      return;\r\n"
    "    }\r\n"
    "    if (audio.currentTime !== lastTime) {\r\n"
    "      lastTime = audio.currentTime;\r\n"
    "      still = 0;\r\n"
    "    } else if (++still >= 10) {\r\n"
    "      still = 0;\r\n"
    "      later();\r\n"
    "    }\r\n"
    "  }, 1000);\r\n"
    "})();\r\n"
    "</script>";

// The song titles of a station, shown as plain text (never markup), each with a button
// that copies it: those of a relayed station asked of the relay every few seconds, those
// of an HLS stream read by the page from the stream's segments (hls_titles.h).
constexpr std::string_view kTitlesMarkup =
    "<div id=\"titoli\">\r\n"
    "<p>In onda: <span id=\"titolo-in-onda\"></span><button type=\"button\" id=\"copia-in-onda\" "
    "aria-label=\"Copia il titolo in onda\" hidden>Copia</button></p>\r\n"
    "<p>Ultimi titoli:</p>\r\n"
    "<p id=\"nessun-titolo\"><small>Nessun titolo ancora.</small></p>\r\n"
    "<ol id=\"titoli-recenti\" aria-label=\"Ultimi titoli\"></ol>\r\n"
    "</div>\r\n";

// sintoniaTitles(data): shows the titles of data ({in_onda, recenti: [{titolo, ora}]}, as
// the relay's titles endpoint gives them).
constexpr std::string_view kTitlesViewScript =
    "<script>\r\n"
    "var sintoniaTitles = (function () {\r\n"
    "  var onAir = document.getElementById('titolo-in-onda');\r\n"
    "  var copyOnAir = document.getElementById('copia-in-onda');\r\n"
    "  var list = document.getElementById('titoli-recenti');\r\n"
    "  var shown = '';\r\n"
    "  function copy(text, button) {\r\n"
    "    function done() {\r\n"
    "      button.textContent = 'Copiato';\r\n"
    "      setTimeout(function () { button.textContent = 'Copia'; }, 1500);\r\n"
    "    }\r\n"
    "    function fallback() {\r\n"
    "      var field = document.createElement('textarea');\r\n"
    "      field.value = text;\r\n"
    "      field.setAttribute('readonly', '');\r\n"
    "      field.style.position = 'absolute';\r\n"
    "      field.style.left = '-9999px';\r\n"
    "      document.body.appendChild(field);\r\n"
    "      field.select();\r\n"
    "      try { if (document.execCommand('copy')) done(); } catch (e) {}\r\n"
    "      document.body.removeChild(field);\r\n"
    "      button.focus();\r\n"
    "    }\r\n"
    "    if (navigator.clipboard && navigator.clipboard.writeText)\r\n"
    "      navigator.clipboard.writeText(text).then(done, fallback);\r\n"
    "    else\r\n"
    "      fallback();\r\n"
    "  }\r\n"
    "  function pad(n) { return (n < 10 ? '0' : '') + n; }\r\n"
    "  function clock(seconds) {\r\n"
    "    var d = new Date(seconds * 1000);\r\n"
    "    return pad(d.getHours()) + ':' + pad(d.getMinutes()) + ':' + pad(d.getSeconds());\r\n"
    "  }\r\n"
    "  function item(entry) {\r\n"
    "    var li = document.createElement('li');\r\n"
    "    var time = document.createElement('span');\r\n"
    "    time.className = 'ora';\r\n"
    "    time.textContent = clock(Number(entry.ora) || 0) + ' ';\r\n"
    "    var text = document.createElement('span');\r\n"
    "    text.className = 'titolo';\r\n"
    "    text.textContent = entry.titolo;\r\n"
    "    var button = document.createElement('button');\r\n"
    "    button.type = 'button';\r\n"
    "    button.textContent = 'Copia';\r\n"
    "    button.setAttribute('aria-label', 'Copia il titolo ' + entry.titolo);\r\n"
    "    button.addEventListener('click', function () { copy(entry.titolo, button); });\r\n"
    "    li.appendChild(time);\r\n"
    "    li.appendChild(text);\r\n"
    "    li.appendChild(button);\r\n"
    "    return li;\r\n"
    "  }\r\n"
    "  function show(data) {\r\n"
    "    var now = data && typeof data.in_onda === 'string' ? data.in_onda : '';\r\n"
    "    if (onAir.textContent !== now) onAir.textContent = now;\r\n"
    "    copyOnAir.hidden = now === '';\r\n"
    "    var recent = (data && Array.isArray(data.recenti) ? data.recenti : []).filter(function (e) {\r\n"
    "      return e && typeof e.titolo === 'string';\r\n"
    "    }).slice(0, 10);\r\n"
    "    var key = JSON.stringify(recent);\r\n"
    "    if (key === shown) return; // the list is kept, and the focus on its buttons\r\n"
    "    shown = key;\r\n"
    "    while (list.firstChild) list.removeChild(list.firstChild);\r\n"
    "    recent.forEach(function (entry) { list.appendChild(item(entry)); });\r\n"
    "    document.getElementById('nessun-titolo').hidden = recent.length > 0;\r\n"
    "  }\r\n"
    "  copyOnAir.addEventListener('click', function () {\r\n"
    "    if (onAir.textContent) copy(onAir.textContent, copyOnAir);\r\n"
    "  });\r\n"
    "  return show;\r\n"
    "})();\r\n"
    "</script>";

constexpr std::string_view kRelayTitlesScript =
    "<script>\r\n"
    "(function () {\r\n"
    "  var source = document.getElementById('flusso').getAttribute('src') + '/titoli';\r\n"
    "  function ask() {\r\n"
    "    fetch(source, {cache: 'no-store'})\r\n"
    "      .then(function (r) { return r.ok ? r.json() : null; })\r\n"
    "      .then(function (data) { if (data) sintoniaTitles(data); })\r\n"
    "      .catch(function () {})\r\n"
    "      .then(function () { setTimeout(ask, 3000); });\r\n"
    "  }\r\n"
    "  ask();\r\n"
    "})();\r\n"
    "</script>";

std::string upper(std::string_view text) {
  std::string out(text);
  for (char &c : out)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 32);
  return out;
}

// Known before trying: what this player cannot play.
std::string unplayable_reason(const StationStream &stream, const ResolvedStream &resolved,
                              bool hls_player) {
  if (resolved.kind == StreamKind::Hls && !hls_player)
    return "Questa emittente trasmette in HLS (a segmenti), un formato che il programma non "
           "riproduce.";
  if (resolved.kind == StreamKind::Unresolved)
    return "La playlist dell\xE2\x80\x99" "emittente non porta a un flusso ascoltabile (" +
           resolved.note + ").";
  // "OGG" alone is tried: Ogg Opus plays, and Ogg Vorbis fails with an error
  // that the page's script turns into its message.
  if (upper(stream.codec).find("VORBIS") != std::string::npos)
    return "Questa emittente trasmette in Ogg Vorbis, un formato che il programma non riproduce.";
  return {};
}

std::string details(const Station &station, const StationStream &stream) {
  std::string line;
  auto add = [&line](const std::string &part) {
    if (part.empty())
      return;
    if (!line.empty())
      line += " \xC2\xB7 ";
    line += part;
  };
  add(station.genre);
  add(stream.country.empty() ? std::string() : "Paese: " + stream.country);
  add(stream.language.empty() ? std::string() : "Lingua: " + stream.language);
  add(stream.codec);
  add(stream.bitrate > 0 ? std::to_string(stream.bitrate) + " kbit/s" : std::string());
  return line;
}

} // namespace

Reply stream_player_reply(const Station &station, const StationStream &stream,
                          const ResolvedStream &resolved,
                          bool hls_player, bool relay) {
  std::string body = "<h1>" + html_escape(station.name) + "</h1>\r\n";
  // The logo of a copied station: from https only, sent no referrer, no larger than 96
  // pixels, and shown only once it has loaded, so a logo that fails leaves no frame.
  if (stream.logo.starts_with("https://"))
    body += "<img id=\"logo\" src=\"" + html_escape(stream.logo) +
            "\" alt=\"\" referrerpolicy=\"no-referrer\" style=\"display:none;max-width:96px;"
            "max-height:96px;margin:0 0 6px\" onload=\"this.style.display='block'\""
            " onerror=\"this.remove()\">\r\n";
  if (const std::string line = details(station, stream); !line.empty())
    body += "<p>" + html_escape(line) + "</p>\r\n";
  if (!stream.homepage.empty())
    body += "<p><a id=\"sito\" href=\"" + html_escape(stream.homepage) +
            "\">Sito dell\xE2\x80\x99" "emittente</a></p>\r\n";

  if (const std::string reason = unplayable_reason(stream, resolved, hls_player); !reason.empty()) {
    body += "<p id=\"avviso\" class=\"avviso\">" + html_escape(reason) + "</p>";
  } else if (resolved.kind == StreamKind::Hls) {
    body += "<audio id=\"flusso\" autoplay controls data-hls=\"" + html_escape(resolved.address) +
            "\"></audio>\r\n<p id=\"avviso\" class=\"avviso\" hidden></p>\r\n";
    body += kTitlesMarkup;
    body += "<script src=\"" + std::string(kHlsPlayerPath) + "\"></script>\r\n";
    body += kTitlesViewScript;
    body += "<script>\r\n" + hls_titles_script() + "</script>\r\n";
    body += kHlsScript;
  } else if (relay && relayed_stream(resolved)) {
    // Through the service's relay, which reads the song titles on the way.
    body += "<audio id=\"flusso\" autoplay controls src=\"" + relay_path(station.id) +
            "\"></audio>\r\n<p id=\"avviso\" class=\"avviso\" hidden></p>\r\n";
    body += kTitlesMarkup;
    body += kRelayPlayScript;
    body += kTitlesViewScript;
    body += kRelayTitlesScript;
  } else {
    body += "<audio id=\"flusso\" autoplay controls src=\"" + html_escape(resolved.address) +
            "\"></audio>\r\n<p id=\"avviso\" class=\"avviso\" hidden></p>\r\n";
    body += kErrorScript;
  }
  Reply reply = html_reply(200, station.name, body, kStyle);
  reply.cache_control = "no-store";
  return reply;
}

Reply stream_player_page(const Station &station, const StationStream &stream, std::int64_t now,
                         StreamCache *streams, bool relay) {
  const bool hls_player = hls_player_script() != nullptr;
  if (!names_playlist(stream.stream))
    return stream_player_reply(station, stream, {stream.stream, StreamKind::Direct, {}},
                               hls_player, relay);
  if (!streams)
    return stream_player_reply(
        station, stream, {stream.stream, StreamKind::Unresolved, "playlists are not read here"},
        hls_player, relay);
  if (const auto known = streams->cached(stream.stream, now))
    return stream_player_reply(station, stream, *known, hls_player, relay);

  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(kPlaylistWait).count();
  Reply reply = stream_player_reply(
      station, stream,
      {stream.stream, StreamKind::Unresolved,
       "the playlist did not come within " + std::to_string(seconds) + " s"},
      hls_player, relay);
  reply.later = std::make_shared<LaterReply>();
  reply.later->wait = kPlaylistWait;
  reply.later->start = [streams, station, stream, now, hls_player,
                        relay](std::function<void(Reply)> give) {
    streams->resolve(stream.stream, now,
                     [give = std::move(give), station, stream, hls_player,
                      relay](ResolvedStream resolved) {
                       give(stream_player_reply(station, stream, resolved, hls_player, relay));
                     });
  };
  return reply;
}

} // namespace station
