// The script of a relayed station's player page, run here in a JavaScript engine over a
// stand-in of its document: what the page says while the relay brings a dropped station
// back in the same stream, and when it stops saying it.
#include "pages/stream_player_page.h"

#include <QJSEngine>
#include <QJSValue>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace station {
namespace {

// The page's script that plays the relay: the one that tells of reconnecting.
std::string relay_play_script() {
  Station station;
  station.id = 7;
  station.name = "Prova";
  StationStream stream;
  stream.stream = "http://radio.example/live";
  const Reply page = stream_player_reply(station, stream, {stream.stream, StreamKind::Direct, {}},
                                         false, true);
  const std::string &body = page.body;
  for (std::size_t at = body.find("<script>"); at != std::string::npos;
       at = body.find("<script>", at + 1)) {
    const auto end = body.find("</script>", at);
    if (end == std::string::npos)
      break;
    std::string script = body.substr(at + 8, end - at - 8);
    if (script.find("Riconnessione") != std::string::npos)
      return script;
  }
  return {};
}

// A document with the player and the message box; the player's events fired by hand,
// timers and fetches kept and never run.
constexpr const char *kStandIn = R"(
var heard = {};
var audio = {paused: false, readyState: 4, currentTime: 0, error: null,
  getAttribute: function () { return '/relay/7'; },
  addEventListener: function (type, f) { (heard[type] = heard[type] || []).push(f); },
  play: function () { return {catch: function () {}}; }};
var box = {textContent: '', hidden: true};
var document = {getElementById: function (id) {
  return id === 'flusso' ? audio : id === 'avviso' ? box : null; }};
function fire(type) { (heard[type] || []).forEach(function (f) { f({target: audio}); }); }
function setTimeout() { return 1; }
function clearTimeout() {}
function setInterval() { return 1; }
function fetch() { return {then: function () {}}; }
)";

struct Step {
  const char *what;
  const char *events; // script run in turn: fire(...), audio.paused = ...
  std::string shown;  // the message box's text, empty when hidden
};

TEST(RelayPageScript, SaysItIsReconnectingWhileTheSoundWaitsInTheSameStream) {
  const std::string script = relay_play_script();
  ASSERT_FALSE(script.empty());
  const std::string reconnecting = "Riconnessione in corso\xE2\x80\xA6";
  const std::vector<Step> steps = {
      {"waiting before it ever played: the start, not a drop", "fire('waiting')", ""},
      {"the sound ran out while playing", "fire('playing'); fire('waiting')", reconnecting},
      {"the sound goes on", "fire('playing'); fire('waiting'); fire('playing')", ""},
      {"waiting after the listener paused", "fire('playing'); audio.paused = true; fire('waiting')",
       ""},
  };
  for (const auto &step : steps) {
    QJSEngine engine;
    ASSERT_FALSE(engine.evaluate(QString::fromUtf8(kStandIn)).isError());
    const QJSValue loaded = engine.evaluate(QString::fromStdString(script));
    ASSERT_FALSE(loaded.isError()) << loaded.toString().toStdString();
    const QJSValue ran = engine.evaluate(QString::fromUtf8(step.events));
    ASSERT_FALSE(ran.isError()) << step.what << ": " << ran.toString().toStdString();
    const bool hidden = engine.evaluate(QStringLiteral("box.hidden")).toBool();
    const std::string text = engine.evaluate(QStringLiteral("box.textContent")).toString().toStdString();
    EXPECT_EQ(hidden ? std::string() : text, step.shown) << step.what;
  }
}

} // namespace
} // namespace station
