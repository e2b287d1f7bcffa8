// The song titles that an HLS player page reads from the ID3 tags in the stream's
// segments. The page's own script text runs here in a JavaScript engine: the ID3 reader
// against a table of tags (good ones in every version and text encoding, and tags that
// lie, are cut short or are junk), its cleaning against the relay's cleaning of ICY
// titles, and the queue that shows each title when its part of the stream plays.
#include "pages/hls_titles.h"
#include "relay/icy_reader.h"

#include <QByteArray>
#include <QJSEngine>
#include <QJSValue>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <string>
#include <vector>

namespace station {
namespace {

using Bytes = std::string;

Bytes be32(std::uint32_t n) {
  return {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
          static_cast<char>(n)};
}
Bytes syncsafe(std::uint32_t n) {
  return {static_cast<char>((n >> 21) & 0x7F), static_cast<char>((n >> 14) & 0x7F),
          static_cast<char>((n >> 7) & 0x7F), static_cast<char>(n & 0x7F)};
}
Bytes unsynchronised(const Bytes &b) {
  Bytes out;
  for (const char c : b) {
    out += c;
    if (static_cast<unsigned char>(c) == 0xFF)
      out += '\0';
  }
  return out;
}

// A frame of ID3v2.4 (syncsafe size), v2.3 (plain size) or v2.2 (three-letter id).
Bytes frame4(const Bytes &id, const Bytes &data, unsigned flags = 0) {
  return id + syncsafe(static_cast<std::uint32_t>(data.size())) + '\0' + static_cast<char>(flags) + data;
}
Bytes frame3(const Bytes &id, const Bytes &data, unsigned flags = 0) {
  return id + be32(static_cast<std::uint32_t>(data.size())) + '\0' + static_cast<char>(flags) + data;
}
Bytes frame2(const Bytes &id, const Bytes &data) {
  const auto n = static_cast<std::uint32_t>(data.size());
  return id + static_cast<char>(n >> 16) + static_cast<char>(n >> 8) + static_cast<char>(n) + data;
}
// A tag around `body`; its size is the body's unless told.
Bytes tag(int major, const Bytes &body, unsigned flags = 0, std::int64_t size = -1) {
  return Bytes("ID3") + static_cast<char>(major) + '\0' + static_cast<char>(flags) +
         syncsafe(static_cast<std::uint32_t>(size < 0 ? body.size() : size)) + body;
}
Bytes text(int encoding, const Bytes &bytes) { return static_cast<char>(encoding) + bytes; }

// UTF-16 of ASCII text, big- or little-endian.
Bytes wide(const std::string &ascii, bool big = true) {
  Bytes out;
  for (const char c : ascii)
    out += big ? Bytes{'\0', c} : Bytes{c, '\0'};
  return out;
}

const Bytes kBomLE = "\xFF\xFE";
const Bytes kBomBE = "\xFE\xFF";
const Bytes kPriv = frame4("PRIV", Bytes("com.apple.streaming.transportStreamTimestamp") + '\0' +
                                       Bytes("\0\0\0\0\0\0\x1F\x40", 8));

class PageScript : public testing::Test {
protected:
  void SetUp() override {
    const QJSValue loaded = engine_.evaluate(QString::fromStdString(hls_titles_script()));
    ASSERT_FALSE(loaded.isError()) << loaded.toString().toStdString();
    title_ = engine_.evaluate(QStringLiteral("(function (b) { return sintoniaId3.title(new Uint8Array(b)); })"));
    ASSERT_TRUE(title_.isCallable());
  }

  // The title the page's reader finds in one sample, as UTF-8.
  std::string title(const Bytes &sample) {
    const QJSValue got = title_.call({engine_.toScriptValue(QByteArray(sample.data(), qsizetype(sample.size())))});
    EXPECT_FALSE(got.isError()) << got.toString().toStdString();
    EXPECT_TRUE(got.isString());
    return got.toString().toStdString();
  }
  QJSValue run(const char *script) {
    const QJSValue got = engine_.evaluate(QString::fromUtf8(script));
    EXPECT_FALSE(got.isError()) << script << ": " << got.toString().toStdString();
    return got;
  }

  QJSEngine engine_;
  QJSValue title_;
};

struct Id3Case {
  const char *what;
  Bytes sample;
  std::string expected;
};

TEST_F(PageScript, ReadsTheTitleOfEveryKindOfTag) {
  const Bytes latin = "Caf\xE9 \"Tango\" ';"; // Latin-1, with the quotes of an ICY title
  const std::vector<Id3Case> cases = {
      {"v2.4, Latin-1, artist and title",
       tag(4, frame4("TIT2", text(0, latin)) + frame4("TPE1", text(0, "Orchestra"))),
       "Orchestra - Caf\xC3\xA9 \"Tango\" ';"},
      {"v2.4, UTF-8 with a character beyond the first plane",
       tag(4, frame4("TPE1", text(3, "Bj\xC3\xB6rk")) + frame4("TIT2", text(3, "Joga \xF0\x9F\x8E\xB5"))),
       "Bj\xC3\xB6rk - Joga \xF0\x9F\x8E\xB5"},
      {"v2.3, UTF-16 little-endian after its mark", tag(3, frame3("TIT2", text(1, kBomLE + wide("Volare", false)))),
       "Volare"},
      {"v2.3, UTF-16 big-endian after its mark",
       tag(3, frame3("TIT2", text(1, kBomBE + wide("Volare") + Bytes("\0\0", 2)))), "Volare"},
      {"v2.4, UTF-16BE, a surrogate pair and a lone surrogate",
       tag(4, frame4("TIT2", text(2, wide("Nota ") + "\xD8\x3C\xDF\xB5" + Bytes("\xD8\x00", 2) + wide("!")))),
       "Nota \xF0\x9F\x8E\xB5!"},
      {"v2.4, UTF-16 with an odd byte at the end", tag(4, frame4("TIT2", text(1, kBomBE + wide("Ciao") + "x"))),
       "Ciao"},
      {"v2.2", tag(2, frame2("TT2", text(0, "Azzurro")) + frame2("TP1", text(0, "Celentano"))),
       "Celentano - Azzurro"},
      {"the title alone", tag(4, frame4("TIT2", text(0, "Solo titolo"))), "Solo titolo"},
      {"the artist alone", tag(4, frame4("TPE1", text(0, "Solo artista"))), "Solo artista"},
      {"several artists", tag(4, frame4("TPE1", text(3, Bytes("Uno\0Due\0", 8))) + frame4("TIT2", text(3, "Insieme"))),
       "Uno / Due - Insieme"},
      {"TXXX StreamTitle", tag(4, kPriv + frame4("TXXX", text(3, Bytes("StreamTitle\0Artista - Brano", 27)))),
       "Artista - Brano"},
      {"TXXX title in UTF-16",
       tag(3, frame3("TXXX", text(1, kBomLE + wide("TITLE", false) + Bytes("\0\0", 2) + kBomLE +
                                         wide("Brano", false)))),
       "Brano"},
      {"TXXX of another name", tag(4, frame4("TXXX", text(3, Bytes("comment\0not a title", 19)))), ""},
      {"TIT2 before TXXX", tag(4, frame4("TXXX", text(3, Bytes("title\0Altro", 11))) + frame4("TIT2", text(3, "Vero"))),
       "Vero"},
      {"only the timestamp of packed audio", tag(4, kPriv), ""},
      {"v2.3 unsynchronised as a whole",
       tag(3, unsynchronised(frame3("TIT2", text(0, "\xFFy\xFF")) + frame3("TPE1", text(0, "Art"))), 0x80),
       "Art - \xC3\xBFy\xC3\xBF"},
      {"v2.4 frame unsynchronised, with its data length",
       tag(4, frame4("TIT2", syncsafe(4) + unsynchronised(text(0, "\xFF\xFF z")), 0x03)), "\xC3\xBF\xC3\xBF z"},
      {"v2.4 frame in a group", tag(4, frame4("TIT2", "\x07" + text(0, "Gruppo"), 0x40)), "Gruppo"},
      {"v2.3 extended header", tag(3, be32(6) + Bytes(6, '\0') + frame3("TIT2", text(0, "Esteso")), 0x40), "Esteso"},
      {"v2.4 extended header", tag(4, syncsafe(6) + Bytes("\x01\x00", 2) + frame4("TIT2", text(0, "Esteso")), 0x40),
       "Esteso"},
      {"padding after the frames", tag(4, frame4("TIT2", text(0, "Riempito")) + Bytes(64, '\0')), "Riempito"},
      {"two tags: the last that names a title",
       tag(4, frame4("TIT2", text(0, "Primo"))) + tag(4, kPriv) + tag(3, frame3("TIT2", text(0, "Secondo"))),
       "Secondo"},
      {"a v2.4 footer", tag(4, frame4("TIT2", text(0, "Piede")), 0x10) + "3DI" + Bytes(7, '\0') +
                           tag(4, frame4("TIT2", text(0, "Dopo il piede"))),
       "Dopo il piede"},
  };
  for (const Id3Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(title(c.sample), c.expected);
  }
}

TEST_F(PageScript, TagsThatLieOrAreCutShortGiveWhatIsSoundInThem) {
  const Bytes good = frame4("TIT2", text(0, "Buono"));
  const Bytes whole = tag(4, good + frame4("TPE1", text(0, "Artista")));
  const std::vector<Id3Case> cases = {
      {"a tag longer than its sample", tag(4, good, 0, 100000), "Buono"},
      {"a frame longer than its tag", tag(4, good + frame4("TPE1", text(0, "Artista")).substr(0, 14)), "Buono"},
      {"a frame size of 2^28 - 1", tag(4, good + "TPE1" + syncsafe(0x0FFFFFFF) + Bytes(2, '\0') + "\x00Art"),
       "Buono"},
      {"a v2.4 size that is not syncsafe", tag(4, "TIT2" + be32(0x00000080) + Bytes(2, '\0') + Bytes(128, 'a')), ""},
      {"a v2.3 size of 4 GB", tag(3, "TIT2" + be32(0xFFFFFFFF) + Bytes(2, '\0') + text(0, "x")), ""},
      {"cut in the middle of its second frame", whole.substr(0, whole.size() - 3), "Buono"},
      {"cut in its first frame's header", whole.substr(0, 15), ""},
      {"cut in its header", whole.substr(0, 9), ""},
      {"an extended header longer than the tag", tag(4, syncsafe(1000) + good, 0x40), ""},
      {"an extended header of 4 GB", tag(3, be32(0xFFFFFFF0) + good, 0x40), ""},
      {"an extended header too short", tag(4, syncsafe(2) + good, 0x40), ""},
      {"an empty frame", tag(4, frame4("TIT2", "") + frame4("TPE1", text(0, "Dopo"))), "Dopo"},
      {"an unknown text encoding", tag(4, frame4("TIT2", text(7, "Sette"))), ""},
      {"a compressed frame", tag(4, frame4("TIT2", text(0, "Compresso"), 0x08)), ""},
      {"an encrypted v2.3 frame", tag(3, frame3("TIT2", text(0, "Cifrato"), 0x40)), ""},
      {"a compressed v2.2 tag", tag(2, frame2("TT2", text(0, "Compresso")), 0x40), ""},
      {"a frame id of junk", tag(4, "T\x01T2" + syncsafe(3) + Bytes(2, '\0') + text(0, "ab")), ""},
      {"version 5", Bytes("ID3\x05", 4) + tag(4, good).substr(4), ""},
      {"a tag size with its high bits set", Bytes("ID3\x04\0\0\x80\0\0\x10", 10) + good, ""},
      {"not a tag", "MP3" + good, ""},
      {"nothing", "", ""},
      {"junk", Bytes("\xFF\xFB\x90\x64\0\0\0\0ID3", 11), ""},
      {"a TXXX without its value", tag(4, frame4("TXXX", text(0, "StreamTitle"))), ""},
      {"a title of controls alone, then the artist",
       tag(4, frame4("TIT2", text(0, "\x01\x02\x1B[31m")) + frame4("TPE1", text(0, "Art"))), "Art - [31m"},
      {"NUL in a title: two strings", tag(4, frame4("TIT2", text(0, Bytes("Prima\0Seconda", 13)))), "Prima / Seconda"},
      {"markup is text", tag(4, frame4("TIT2", text(3, "<b onclick=\"x()\">&amp;</b>"))),
       "<b onclick=\"x()\">&amp;</b>"},
  };
  for (const Id3Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(title(c.sample), c.expected);
  }
}

TEST_F(PageScript, AHugeTitleIsCutAndReadInTime) {
  Bytes huge(1 << 20, 'a');
  huge[5] = '\x01';
  const std::string got = title(tag(4, frame4("TIT2", text(3, huge)) + frame4("TPE1", text(0, "Artista"))));
  EXPECT_EQ(got, clean_title("Artista - " + Bytes(300, 'a')));
  EXPECT_EQ(got.size(), kMaxTitleChars);
  // A megabyte of controls, of NUL, and of UTF-16 that never makes a character.
  Bytes surrogates;
  for (int n = 0; n < (1 << 19); ++n)
    surrogates += Bytes("\xD8\x00", 2);
  const std::vector<std::pair<int, Bytes>> junk = {
      {0, Bytes(1 << 20, '\x01')}, {3, Bytes(1 << 20, '\x01')}, {0, Bytes(1 << 20, '\0')},
      {2, Bytes(1 << 20, '\0')}, {2, surrogates}};
  for (const auto &[encoding, bytes] : junk) {
    SCOPED_TRACE(encoding);
    EXPECT_EQ(title(tag(4, frame4("TIT2", text(encoding, bytes)))), "");
  }
}

// The page shows a title from a segment as the relay shows one from ICY metadata.
TEST_F(PageScript, CleansTitlesAsTheRelayCleansIcyTitles) {
  const std::vector<Bytes> raws = {
      "plain",
      "  blanks \t\r\n around\xC2\xA0" "and  between  ",
      "Caf\xE9 au lait",                  // Latin-1
      "Caf\xC3\xA9 au lait",              // UTF-8
      "half \xC3 UTF-8",                  // malformed: Latin-1
      "overlong \xC0\xAF",                // malformed: Latin-1
      "surrogate \xED\xA0\x80",           // malformed: Latin-1
      "C1 \xC2\x85\xC2\x9F controls",     // dropped
      "\x1B[2Jescape\x7F",                 // control bytes dropped
      "zero\xE2\x80\x8Bwidth \xE2\x80\xAEreversed\xE2\x81\xA6 \xEF\xBB\xBF \xEF\xBF\xB9",
      "line\xE2\x80\xA8separator",
      Bytes(255, 'x') + " y",             // a blank at the limit
      Bytes(254, 'x') + " y",
      Bytes(300, '\xE8'),                 // Latin-1 letters beyond the limit
      std::string(100, ' ') + Bytes(200, 'z') + std::string(100, '\t') + "end",
      "emoji \xF0\x9F\x8E\xB5 " + Bytes(250, 'e'),
  };
  for (const Bytes &raw : raws) {
    SCOPED_TRACE(raw);
    const std::string relay = clean_title(raw);
    EXPECT_EQ(title(tag(4, frame4("TIT2", text(0, raw)))), relay);
    EXPECT_EQ(title(tag(3, frame3("TXXX", text(3, "StreamTitle" + Bytes(1, '\0') + raw)))), relay);
  }
}

// hls.js hands the page the ID3 samples of each segment as it parses them, well before
// they play; each new title waits for its time.
TEST_F(PageScript, ATitleIsShownWhenItsTimePlays) {
  run("var shown = [];"
      "var audio = {currentTime: 0, listeners: {},"
      "  addEventListener: function (name, f) { this.listeners[name] = f; }};"
      "var titles = sintoniaHlsTitles(audio, function (data) { shown.push(data); });"
      "function tagOf(text) {"
      "  var bytes = [0x49, 0x44, 0x33, 4, 0, 0, 0, 0, 0, 11 + text.length,"
      "               0x54, 0x49, 0x54, 0x32, 0, 0, 0, 1 + text.length, 0, 0, 3];"
      "  for (var i = 0; i < text.length; ++i) bytes.push(text.charCodeAt(i));"
      "  return new Uint8Array(bytes);"
      "}"
      "function play(time) { audio.currentTime = time; audio.listeners.timeupdate(); }"
      "function onAir() { return shown.length ? shown[shown.length - 1].in_onda : ''; }");
  // Four segments parsed at once: two songs, the first twice over.
  run("titles.add([{pts: 10, data: tagOf('Uno')}, {pts: 12, data: tagOf('Uno')},"
      " {pts: 14, data: new Uint8Array([1, 2, 3])}, {pts: 16, data: tagOf('Due')}])");
  EXPECT_EQ(run("shown.length").toInt(), 0);
  run("play(9.9)");
  EXPECT_EQ(run("shown.length").toInt(), 0);
  run("play(10)");
  EXPECT_EQ(run("onAir()").toString(), QStringLiteral("Uno"));
  run("play(15.5)");
  EXPECT_EQ(run("shown.length").toInt(), 1); // the same song, and a sample without a title
  run("play(16.2)");
  EXPECT_EQ(run("onAir()").toString(), QStringLiteral("Due"));
  EXPECT_EQ(run("JSON.stringify(shown[1].recenti.map(function (e) { return e.titolo; }))").toString(),
            QStringLiteral("[\"Due\",\"Uno\"]"));
  EXPECT_NEAR(run("shown[1].recenti[0].ora - Date.now() / 1000").toNumber(), 0, 5);

  // A sample without a time, and samples parsed out of order: at once, and in time order.
  run("titles.add([{data: tagOf('Subito')}])");
  EXPECT_EQ(run("onAir()").toString(), QStringLiteral("Subito"));
  run("titles.add([{pts: 40, data: tagOf('Dopo')}, {pts: 30, data: tagOf('Prima')}]); play(41)");
  EXPECT_EQ(run("shown.slice(-2).map(function (d) { return d.in_onda; }).join()").toString(),
            QStringLiteral("Prima,Dopo"));

  // A part already played and read again (after a flush of the buffer) changes nothing.
  run("titles.add([{pts: 35, data: tagOf('Vecchio')}]); play(42)");
  EXPECT_EQ(run("onAir()").toString(), QStringLiteral("Dopo"));

  // The last ten, newest first.
  run("for (var n = 0; n < 15; ++n) titles.add([{pts: 50 + n, data: tagOf('Brano ' + n)}]); play(70)");
  EXPECT_EQ(run("JSON.stringify(shown[shown.length - 1].recenti.map(function (e) { return e.titolo; }))").toString(),
            QStringLiteral("[\"Brano 14\",\"Brano 13\",\"Brano 12\",\"Brano 11\",\"Brano 10\",\"Brano 9\","
                           "\"Brano 8\",\"Brano 7\",\"Brano 6\",\"Brano 5\"]"));

  // What hls.js could never send, but the page still takes without a fault.
  const int before = run("shown.length").toInt();
  run("titles.add(null); titles.add({}); titles.add('ID3'); titles.add([null, {}, {pts: 'x', data: 'ID3'},"
      " {pts: NaN, data: null}, {pts: 71, data: {length: 1e9}}]); play(80)");
  EXPECT_EQ(run("shown.length").toInt(), before);
}

} // namespace
} // namespace station
