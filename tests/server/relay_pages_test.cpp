// The relay's side of the player pages: which streams play through it, where it may
// connect, the JSON of the song titles and the page that shows them.
#include "pages/relay_pages.h"
#include "pages/stream_player_page.h"

#include <gtest/gtest.h>

namespace station {
namespace {

TEST(RelayPages, WhichStreamsPlayThroughTheRelay) {
  const std::vector<std::pair<ResolvedStream, bool>> cases = {
      {{"http://radio.example/live.mp3", StreamKind::Direct, {}}, true},
      {{"https://radio.example:8443/live", StreamKind::Direct, {}}, true},
      {{"http://192.168.1.5:8000/stream", StreamKind::Direct, {}}, true},
      {{"http://127.0.0.1:8000/live", StreamKind::Direct, {}}, true}, // a station on loopback
      // The service's own tones play directly.
      {{"http://127.0.0.1:47801/stream/5.wav", StreamKind::Direct, {}}, false},
      {{"http://localhost:40000/stream/12.wav?x", StreamKind::Direct, {}}, false},
      {{"http://radio.example/index.m3u8", StreamKind::Hls, {}}, false},
      {{"http://radio.example/list.pls", StreamKind::Unresolved, "404"}, false},
      {{"ftp://radio.example/live", StreamKind::Direct, {}}, false},
  };
  for (const auto &[resolved, relayed] : cases)
    EXPECT_EQ(relayed_stream(resolved), relayed) << resolved.address;
}

TEST(RelayPages, CopiedStationsReachOnlyTheOpenInternet) {
  StationStream imported;
  imported.address = "http://192.168.1.5:8000/stream";
  EXPECT_EQ(relay_reach(imported), Reach::HomeNetwork);
  StationStream copied;
  copied.address = community_stream_key("96062a7b-0601-11e8-ae97-52543be04c81");
  EXPECT_EQ(relay_reach(copied), Reach::Public);
}

TEST(RelayPages, TitlesAsAsciiJson) {
  struct Case {
    StationTitles titles;
    std::string json;
  };
  const std::vector<Case> cases = {
      {{}, "{\"in_onda\":\"\",\"recenti\":[]}"},
      {{"A \"B\" \\ C", {{"A \"B\" \\ C", 1700000001}, {"Old", 1700000000}}},
       "{\"in_onda\":\"A \\\"B\\\" \\\\ C\",\"recenti\":[{\"titolo\":\"A \\\"B\\\" \\\\ C\","
       "\"ora\":1700000001},{\"titolo\":\"Old\",\"ora\":1700000000}]}"},
      {{"</script><b>&", {}}, "{\"in_onda\":\"\\u003c/script\\u003e\\u003cb\\u003e\\u0026\",\"recenti\":[]}"},
      {{"Caff\xC3\xA8 \xF0\x9F\x8E\xB5", {}},
       "{\"in_onda\":\"Caff\\u00e8 \\ud83c\\udfb5\",\"recenti\":[]}"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(titles_json(c.titles), c.json);
}

TEST(RelayPages, ThePlayerPageShowsTheTitlesAsTextAndKeepsItsTitle) {
  Station station;
  station.id = 10004;
  station.name = "Radio Prova";
  StationStream stream;
  stream.stream = "http://radio.example/live.mp3";
  const ResolvedStream direct{stream.stream, StreamKind::Direct, {}};
  const std::string relayed = stream_player_reply(station, stream, direct, false, true).body;
  EXPECT_NE(relayed.find("<audio id=\"flusso\" autoplay controls src=\"/relay/10004\">"),
            std::string::npos);
  EXPECT_NE(relayed.find("<span id=\"titolo-in-onda\"></span>"), std::string::npos);
  EXPECT_NE(relayed.find("<title>Radio Prova</title>"), std::string::npos);
  EXPECT_NE(relayed.find("textContent"), std::string::npos);
  EXPECT_EQ(relayed.find("innerHTML"), std::string::npos);
  EXPECT_EQ(relayed.find("radio.example"), std::string::npos);
  // Without the relay, or for the service's own tone, the station's own address.
  const std::string direct_page = stream_player_reply(station, stream, direct).body;
  EXPECT_NE(direct_page.find("src=\"http://radio.example/live.mp3\""), std::string::npos);
  EXPECT_EQ(direct_page.find("id=\"titolo-in-onda\""), std::string::npos);
  const ResolvedStream tone{"http://127.0.0.1:47801/stream/5.wav", StreamKind::Direct, {}};
  EXPECT_EQ(stream_player_reply(station, stream, tone, false, true).body.find("/relay/"),
            std::string::npos);
}

} // namespace
} // namespace station
