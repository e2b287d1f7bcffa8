// The copy of the community radio directory: its pages read and written with the import
// rules, matched by stationuuid, stations that leave hidden but kept, and the copy kept
// in step against a fake of the directory's API (on loopback) that answers well or badly.
#include "directory/seed.h"
#include "import/community_copy.h"
#include "import/click_reporter.h"
#include "import/community_sync.h"
#include "import/import_text.h"
#include "news/news_store.h"
#include "pages/pages.h"
#include "pages/stream_player_page.h"
#include "text/cp1252.h"
#include "community_fake.h"
#include "find_cases.h"
#include "told_lines.h"
#include "raw_client.h"
#include "upstream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sqlite3.h>

namespace station {
namespace {

using namespace std::chrono_literals;
using test::FakeDirectory;
using test::find_query;
using test::list_of;
using test::station_json;
using test::Upstream;

std::string uuid(int n) { return test::station_uuid(n); }

constexpr std::int64_t kNow = 1'700'000'000;

ReadLimits page_limits(std::size_t page = 1000) {
  ReadLimits limits;
  limits.max_entries = page;
  limits.max_depth = 8;
  return limits;
}

std::optional<std::int64_t> id_of(Directory &directory, const std::string &name) {
  for (const auto &s : directory.search(name, 100))
    if (s.name == name)
      return s.id;
  return std::nullopt;
}

TEST(CommunityCopy, FirstCopyReplacesTheDemoKeepingTheImportRules) {
  Directory directory(":memory:");
  seed_if_new(directory, kNow);
  CommunityCopy copy(directory, kNow);
  const std::string page = list_of(
      {station_json(uuid(1), "Radio Uno", "http://one.example/live", 50),
       station_json(uuid(2), "caricamento", "http://two.example/live"),
       station_json(uuid(3), "RADIO:-Tre", "http://three.example/live"),
       station_json(uuid(4), "Radio Uno", "http://four.example/live"),
       station_json(uuid(5), "\xE6\x9D\xB1\xE4\xBA\xAC FM", "http://tokyo.example/live"),
       station_json(uuid(6), "\xD0\xA0\xD0\xB0\xD0\xB4\xD0\xB8\xD0\xBE", "http://ru.example/live")});
  const CopyCounts counts = copy.add_page(page, page_limits());
  ASSERT_EQ(counts.error, "");
  EXPECT_EQ(counts.added, 6u);
  // Not shown before the copy is good: the demo is what the lists show until then.
  EXPECT_TRUE(directory.holds_demo());
  EXPECT_EQ(directory.community_count(), 0);
  ASSERT_EQ(copy.finish(), "");
  EXPECT_FALSE(directory.holds_demo());
  EXPECT_FALSE(directory.station(1)); // a demo station
  EXPECT_EQ(directory.community_count(), 6);
  EXPECT_EQ(directory.station_count(), 6);

  std::set<std::string> names;
  for (const auto &s : directory.newest(15)) {
    names.insert(s.name);
    EXPECT_EQ(cp1252_to_utf8(utf8_to_cp1252(s.name)), s.name) << s.name;
  }
  // Letters that Windows-1252 lacks are dropped; a name with none left takes its stream's
  // host; the words the client reads as signals are changed; names stay apart.
  EXPECT_EQ(names, (std::set<std::string>{"Radio Uno", "Radio caricamento", "RADIO: -Tre",
                                          "Radio Uno (2)", "FM", "ru.example"}));

  const auto id = id_of(directory, "Radio Uno");
  ASSERT_TRUE(id);
  const auto stream = directory.stream(*id);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->stream, "http://one.example/live");
  EXPECT_EQ(stream->country, "IT");
  EXPECT_EQ(stream->bitrate, 128);
  const auto facts = directory.community(*id);
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->uuid, uuid(1));
  EXPECT_EQ(facts->favicon, "https://home.example/logo.png");
  EXPECT_EQ(facts->tags, "jazz,blues,soul,funk");
  EXPECT_EQ(facts->language, "italian");
  EXPECT_EQ(directory.station(*id)->genre, "jazz, blues, soul");
  EXPECT_EQ(directory.station(*id)->created_at, parse_change_time("2023-11-01 10:00:00"));
}

TEST(CommunityCopy, SecondCopyUpdatesAddsAndHidesWhatLeftKeepingIds) {
  Directory directory(":memory:");
  seed_if_new(directory, kNow);
  {
    CommunityCopy first(directory, kNow);
    ASSERT_EQ(first.add_page(list_of({station_json(uuid(1), "Alfa", "http://a.example/"),
                                      station_json(uuid(2), "Beta", "http://b.example/"),
                                      station_json(uuid(3), "Gamma", "http://c.example/")}),
                             page_limits())
                  .error,
              "");
    ASSERT_EQ(first.finish(), "");
  }
  const auto alfa = *id_of(directory, "Alfa");
  const auto gamma = *id_of(directory, "Gamma");
  CommunityCopy second(directory, kNow + 86400);
  const CopyCounts counts =
      second.add_page(list_of({station_json(uuid(1), "Alfa Nuova", "http://a2.example/"),
                               station_json(uuid(2), "Beta", "http://b.example/"),
                               station_json(uuid(4), "Delta", "http://d.example/")}),
                      page_limits());
  ASSERT_EQ(counts.error, "");
  EXPECT_EQ(counts.updated, 1u);
  EXPECT_EQ(counts.unchanged, 1u);
  EXPECT_EQ(counts.added, 1u);
  ASSERT_EQ(second.finish(), "");

  EXPECT_EQ(directory.station(alfa)->name, "Alfa Nuova"); // matched by its uuid, same id
  EXPECT_EQ(directory.stream(alfa)->stream, "http://a2.example/");
  ASSERT_TRUE(directory.station(gamma));                   // gone from the source, kept
  EXPECT_TRUE(directory.station(gamma)->hidden);
  EXPECT_FALSE(id_of(directory, "Gamma"));                 // and found nowhere
  for (const auto &s : directory.newest(15))
    EXPECT_NE(s.id, gamma);
  EXPECT_TRUE(id_of(directory, "Delta"));
  EXPECT_EQ(directory.community_count(), 3);
  const auto found = [&](const std::string &text) {
    StationQuery query;
    query.text = text;
    return directory.find(query).total;
  };
  EXPECT_EQ(found("Alfa Nuova"), 1);
  EXPECT_EQ(found("Gamma"), 0);
  EXPECT_EQ(found("Delta"), 1);
  EXPECT_EQ(found(""), 3); // the demo went with the first copy

  // It comes back when the source lists it again.
  CommunityCopy third(directory, kNow + 2 * 86400);
  third.add_page(list_of({station_json(uuid(1), "Alfa Nuova", "http://a2.example/"),
                          station_json(uuid(2), "Beta", "http://b.example/"),
                          station_json(uuid(3), "Gamma", "http://c.example/")}),
                 page_limits());
  ASSERT_EQ(third.finish(), "");
  EXPECT_FALSE(directory.station(gamma)->hidden);
}

TEST(CommunityCopy, PlayerPageOfAStationThatLeftSaysItIsGone) {
  Directory directory(":memory:");
  seed_if_new(directory, kNow);
  {
    CommunityCopy first(directory, kNow);
    first.add_page(list_of({station_json(uuid(1), "Alfa", "http://a.example/"),
                            station_json(uuid(2), "Beta", "http://b.example/")}),
                   page_limits());
    ASSERT_EQ(first.finish(), "");
  }
  const auto beta = *id_of(directory, "Beta");
  CommunityCopy second(directory, kNow);
  second.add_page(list_of({station_json(uuid(1), "Alfa", "http://a.example/")}), page_limits());
  ASSERT_EQ(second.finish(), "");

  NewsStore news;
  PageContext context{directory, {}, news};
  QueryParams params{{"Id", std::to_string(beta)}};
  const PageRequest request{{PortKind::Mirror, 1}, "GET", "/Radio/mostraRadio.asp", params,
                            "127.0.0.1:1", {}, kNow};
  const Reply reply = player_page(request, context);
  EXPECT_EQ(reply.status, 410);
  EXPECT_NE(reply.body.find("<h1>Beta</h1>"), std::string::npos);
  EXPECT_NE(reply.body.find("non \xE8 pi\xF9 nell'elenco delle radio"), std::string::npos);
  EXPECT_EQ(reply.body.find("<audio"), std::string::npos);
  EXPECT_EQ(directory.click_count(beta, 0, kNow + 1), 0);
}

TEST(CommunityCopy, PlayerPageShowsAnHttpsLogoWithNoReferrerAndNoBrokenFrame) {
  Directory directory(":memory:");
  seed_if_new(directory, kNow);
  CommunityCopy copy(directory, kNow);
  const auto logo = [](const std::string &address) { return ",\"favicon\":\"" + address + "\""; };
  struct Case {
    const char *name;
    std::string favicon;
    std::string shown; // the img element's start, or empty for none
  };
  const std::vector<Case> cases = {
      {"Con Logo", "https://logo.example/a.png",
       "<img id=\"logo\" src=\"https://logo.example/a.png\" alt=\"\" referrerpolicy=\"no-referrer\""},
      {"Logo In Chiaro", "http://logo.example/a.png", ""},
      {"Logo Script", "javascript:alert(1)", ""},
      {"Logo Virgolette", "https://logo.example/a.png\\\"onload=alert(1)",
       "<img id=\"logo\" src=\"https://logo.example/a.png%22onload=alert(1)\""},
  };
  std::vector<std::string> stations;
  for (std::size_t i = 0; i < cases.size(); ++i)
    stations.push_back(station_json(uuid(static_cast<int>(i) + 1), cases[i].name,
                                    "http://s" + std::to_string(i) + ".example/", 0,
                                    logo(cases[i].favicon)));
  ASSERT_EQ(copy.add_page(list_of(stations), page_limits()).error, "");
  ASSERT_EQ(copy.finish(), "");
  for (const auto &c : cases) {
    const auto id = *id_of(directory, c.name);
    const Reply reply = stream_player_page(*directory.station(id), *directory.stream(id), kNow, nullptr);
    if (c.shown.empty()) {
      EXPECT_EQ(reply.body.find("<img"), std::string::npos) << c.name;
      continue;
    }
    EXPECT_NE(reply.body.find(c.shown), std::string::npos) << c.name << reply.body;
    EXPECT_NE(reply.body.find("Paese: IT \xB7 Lingua: italian \xB7 MP3 \xB7 128 kbit/s"),
              std::string::npos)
        << c.name;
    // Hidden until it has loaded; a failed one is taken away; never larger than 96 pixels.
    EXPECT_NE(reply.body.find("display:none;max-width:96px;max-height:96px"), std::string::npos);
    EXPECT_NE(reply.body.find("onerror=\"this.remove()\""), std::string::npos);
  }
}

TEST(CommunityCopy, MostClickedJoinsTheDirectorysClicksWithPlaysHere) {
  Directory directory(":memory:");
  seed_if_new(directory, kNow);
  CommunityCopy copy(directory, kNow);
  copy.add_page(list_of({station_json(uuid(1), "Poco", "http://a.example/", 3),
                         station_json(uuid(2), "Molto", "http://b.example/", 40),
                         station_json(uuid(3), "Medio", "http://c.example/", 10),
                         station_json(uuid(4), "Mai", "http://d.example/", 0)}),
                page_limits());
  ASSERT_EQ(copy.finish(), "");
  const auto poco = *id_of(directory, "Poco");
  std::vector<Click> plays(20, Click{poco, kNow - 60});
  directory.add_clicks(plays);
  std::vector<std::string> order;
  for (const auto &s : directory.most_clicked(kNow - 7 * 86400, kNow, 15))
    order.push_back(s.name);
  EXPECT_EQ(order, (std::vector<std::string>{"Molto", "Poco", "Medio"}));
}

TEST(CommunityCopy, AFailedCopyKeepsTheLastGoodOne) {
  Directory directory(":memory:");
  seed_if_new(directory, kNow);
  const int demo = directory.station_count();
  {
    CommunityCopy copy(directory, kNow);
    copy.add_page(list_of({station_json(uuid(1), "Alfa", "http://a.example/")}), page_limits());
    // No finish: the copy failed on a later page.
  }
  EXPECT_TRUE(directory.holds_demo());
  EXPECT_EQ(directory.newest(100).size(), static_cast<std::size_t>(demo));
  EXPECT_FALSE(id_of(directory, "Alfa"));

  {
    CommunityCopy good(directory, kNow);
    good.add_page(list_of({station_json(uuid(1), "Alfa", "http://a.example/"),
                           station_json(uuid(2), "Beta", "http://b.example/")}),
                  page_limits());
    ASSERT_EQ(good.finish(), "");
  }
  CommunityCopy empty(directory, kNow);
  EXPECT_EQ(empty.add_page("[]", page_limits()).error, "");
  EXPECT_NE(empty.finish(1), ""); // a source that lists nothing is no copy
  EXPECT_TRUE(id_of(directory, "Alfa"));
  EXPECT_TRUE(id_of(directory, "Beta"));
}

// A copy with stations of several countries, languages, tags, codecs and bitrates.
void copy_varied(Directory &directory) {
  const auto one = [](int n, const std::string &name, int clicks, const std::string &country,
                      const std::string &language, const std::string &tags,
                      const std::string &codec, int bitrate) {
    return "{\"stationuuid\":\"" + test::station_uuid(n) + "\",\"name\":\"" + name +
           "\",\"url\":\"http://s" + std::to_string(n) + ".example/\",\"countrycode\":\"" +
           country + "\",\"language\":\"" + language + "\",\"tags\":\"" + tags +
           "\",\"codec\":\"" + codec + "\",\"bitrate\":" + std::to_string(bitrate) +
           ",\"clickcount\":" + std::to_string(clicks) + "}";
  };
  seed_if_new(directory, kNow);
  CommunityCopy copy(directory, kNow);
  ASSERT_EQ(copy.add_page(list_of({one(1, "Jazz Roma", 10, "IT", "italian", "jazz,swing", "MP3", 128),
                                   one(2, "Jazz Paris", 30, "FR", "french", "jazz", "AAC", 64),
                                   one(3, "Rock Roma", 20, "IT", "italian,english", "rock", "MP3", 320),
                                   one(4, "Classica Milano", 5, "IT", "italian", "classical", "OGG", 192),
                                   one(5, "Jazz Gone", 99, "IT", "italian", "jazz", "MP3", 128)}),
                          page_limits())
                .error,
            "");
  ASSERT_EQ(copy.finish(), "");
  // The last one leaves the directory.
  CommunityCopy second(directory, kNow);
  second.add_page(list_of({one(1, "Jazz Roma", 10, "IT", "italian", "jazz,swing", "MP3", 128),
                           one(2, "Jazz Paris", 30, "FR", "french", "jazz", "AAC", 64),
                           one(3, "Rock Roma", 20, "IT", "italian,english", "rock", "MP3", 320),
                           one(4, "Classica Milano", 5, "IT", "italian", "classical", "OGG", 192)}),
                  page_limits());
  ASSERT_EQ(second.finish(), "");
}

TEST(CommunitySearch, CombinedPartsMostPopularFirstInPages) {
  Directory directory(":memory:");
  copy_varied(directory);
  const std::vector<test::FindCase> cases = {
      {"everything", find_query("", "", "", "", "", 0),
       {"Jazz Paris", "Rock Roma", "Jazz Roma", "Classica Milano"}, 4},
      {"name", find_query("jazz", "", "", "", "", 0), {"Jazz Paris", "Jazz Roma"}, 2},
      {"name and country", find_query("jazz", "IT", "", "", "", 0), {"Jazz Roma"}, 1},
      {"language", find_query("", "", "english", "", "", 0), {"Rock Roma"}, 1},
      {"tag", find_query("", "", "", "swing", "", 0), {"Jazz Roma"}, 1},
      {"codec in any case", find_query("", "", "", "", "mp3", 0), {"Rock Roma", "Jazz Roma"}, 2},
      {"least bitrate", find_query("", "IT", "", "", "", 192), {"Rock Roma", "Classica Milano"}, 2},
      {"a page", find_query("", "", "", "", "", 0, 1, 2), {"Rock Roma", "Jazz Roma"}, 4},
      {"past the end", find_query("", "", "", "", "", 0, 10, 2), {}, 4},
      {"wildcards are letters", find_query("%", "", "", "", "", 0), {}, 0},
      {"nothing", find_query("", "DE", "", "", "", 0), {}, 0},
  };
  test::expect_finds(directory, cases);
}

TEST(CommunitySearch, PagesOfTheSectionAndThePickerSearchTheCopy) {
  Directory directory(":memory:");
  copy_varied(directory);
  NewsStore news;
  PageContext context{directory, {}, news};
  const auto page = [&](const std::string &path, QueryParams params) {
    const PageRequest request{{PortKind::Mirror, 1}, "GET", path, params, "127.0.0.1:1", {}, kNow};
    return path == "/Radio/radioPersonale.asp" ? personal_picker_page(request, context)
                                               : search_page(request, context);
  };
  const Reply search = page("/Radio/ricercaRadio.asp", {{"cerca", "roma"}, {"paese", "it"}, {"bitrate", "256"}});
  ASSERT_EQ(search.status, 200);
  EXPECT_NE(search.body.find("1 emittente trovata."), std::string::npos) << search.body;
  EXPECT_NE(search.body.find(">Rock Roma</a>"), std::string::npos);
  EXPECT_EQ(search.body.find(">Jazz Roma</a>"), std::string::npos);
  EXPECT_NE(search.body.find("<option value=\"256\" selected>"), std::string::npos);
  EXPECT_NE(search.body.find("<label for=\"paese\">"), std::string::npos);
  EXPECT_NE(search.body.find("value=\"IT\""), std::string::npos);

  // The picker pages its results; every link leads to the confirmation page.
  for (int n = 0; n < 60; ++n)
    directory.add_station({"Extra " + std::to_string(n), "Extra", "", kNow});
  const Reply first = page("/Radio/radioPersonale.asp", {});
  EXPECT_NE(first.body.find("64 emittenti trovate (pagina 1 di 2)."), std::string::npos);
  EXPECT_NE(first.body.find("href=\"/Radio/confermaRadioPersonale.asp?Id="), std::string::npos);
  EXPECT_NE(first.body.find("rel=\"next\" href=\"/Radio/radioPersonale.asp?cerca=&amp;paese="),
            std::string::npos);
  const Reply second = page("/Radio/radioPersonale.asp", {{"pagina", "2"}});
  EXPECT_NE(second.body.find("(pagina 2 di 2)"), std::string::npos);
  EXPECT_NE(second.body.find("rel=\"prev\""), std::string::npos);
  EXPECT_EQ(second.body.find("rel=\"next\""), std::string::npos);
  EXPECT_EQ(second.body.find("Jazz Gone"), std::string::npos);

  EXPECT_EQ(page("/Radio/ricercaRadio.asp", {{"lingua", std::string(200, 'x')}}).status, 400);
}

// What the directory may send in place of a page: each page is refused whole (error) or
// station by station, and nothing of an unusable page is written.
TEST(CommunityCopy, HostilePages) {
  const std::string deep = std::string(10000, '[') + std::string(10000, ']');
  std::string hundred_thousand = "[";
  for (int i = 0; i < 100000; ++i)
    hundred_thousand += (i ? "," : "") + station_json(uuid(i + 1), "S" + std::to_string(i),
                                                      "http://s" + std::to_string(i) + ".example/");
  hundred_thousand += "]";
  const std::string long_name(1 << 20, 'n');
  struct Case {
    const char *what;
    std::string page;
    bool unusable;
    std::size_t added;
    std::size_t refused;
  };
  const std::vector<Case> cases = {
      {"an object", "{\"stations\":[]}", true, 0, 0},
      {"a number", "42", true, 0, 0},
      {"cut short", "[" + station_json(uuid(1), "A", "http://a.example/") + ",{\"stationuuid\":",
       true, 0, 0},
      {"10 000 deep", deep, true, 0, 0},
      {"deep inside a station",
       "[" + station_json(uuid(1), "A", "http://a.example/", 0,
                          ",\"x\":" + std::string(5000, '[') + std::string(5000, ']')) + "]",
       true, 0, 0},
      {"not objects", "[1,\"a\",null,[]]", false, 0, 4},
      {"wrong types",
       "[{\"stationuuid\":5,\"name\":\"A\",\"url\":\"http://a.example/\"},"
       "{\"stationuuid\":\"" + uuid(2) + "\",\"name\":[\"B\"],\"url\":{\"u\":1},\"bitrate\":\"x\"},"
       "{\"stationuuid\":\"" + uuid(3) + "\",\"name\":\"C\",\"url\":\"http://c.example/\","
       "\"bitrate\":-5,\"clickcount\":1e300,\"clicktrend\":\"up\"}]",
       false, 1, 2},
      {"no uuid, a uuid that is no uuid",
       "[{\"name\":\"A\",\"url\":\"http://a.example/\"},"
       "{\"stationuuid\":\"../../etc\",\"name\":\"B\",\"url\":\"http://b.example/\"}]",
       false, 0, 2},
      {"duplicate uuids",
       list_of({station_json(uuid(1), "A", "http://a.example/"),
                station_json(uuid(1), "A again", "http://a2.example/"),
                station_json(uuid(1), "A thrice", "http://a3.example/")}),
       false, 1, 2},
      {"bad stream addresses",
       list_of({station_json(uuid(1), "A", "javascript:alert(1)"),
                station_json(uuid(2), "B", "file:///etc/passwd"),
                station_json(uuid(3), "C", "http://c.example/")}),
       false, 1, 2},
      {"a name of a megabyte", list_of({station_json(uuid(1), long_name, "http://a.example/")}), false,
       1, 0},
      {"100 000 stations in a page of 1000", hundred_thousand, false, 1000, 1},
  };
  for (const auto &c : cases) {
    Directory directory(":memory:");
    seed_if_new(directory, kNow);
    CommunityCopy copy(directory, kNow);
    const CopyCounts counts = copy.add_page(c.page, page_limits(1000));
    EXPECT_EQ(!counts.error.empty(), c.unusable) << c.what << ": " << counts.error;
    EXPECT_EQ(counts.added, c.added) << c.what;
    EXPECT_EQ(counts.refused, c.refused) << c.what;
    if (c.unusable) {
      EXPECT_EQ(copy.seen(), 0u) << c.what;
    }
    const int written = directory.station_count() - static_cast<int>(demo_directory(kNow).stations.size());
    EXPECT_EQ(written, static_cast<int>(c.added)) << c.what;
    for (const auto &s : directory.imported_stations())
      EXPECT_LE(s.station.name.size(), 3 * kMaxNameChars) << c.what;
  }
}

TEST(CommunityCopy, AnOlderDirectoryFileGainsTheCopyAndKeepsItsStations) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("sintonia-community-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto path = (folder / "old.sqlite").string();
  std::filesystem::remove(path);
  {
    // The schema of the service before the copy.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const char *old = R"sql(
      CREATE TABLE stations (id INTEGER PRIMARY KEY, name TEXT NOT NULL, caption TEXT NOT NULL,
        genre TEXT NOT NULL DEFAULT '', created_at INTEGER NOT NULL);
      CREATE TABLE clicks (station_id INTEGER NOT NULL REFERENCES stations(id) ON DELETE CASCADE,
        clicked_at INTEGER NOT NULL);
      CREATE TABLE streams (station_id INTEGER PRIMARY KEY REFERENCES stations(id) ON DELETE CASCADE,
        address TEXT NOT NULL UNIQUE, stream TEXT NOT NULL, homepage TEXT NOT NULL DEFAULT '',
        country TEXT NOT NULL DEFAULT '', codec TEXT NOT NULL DEFAULT '',
        bitrate INTEGER NOT NULL DEFAULT 0);
      CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
      INSERT INTO stations VALUES (10001, 'Vecchia', 'Vecchia', '', 5);
      INSERT INTO streams VALUES (10001, 'http://old.example/', 'http://old.example/', '', '', '', 0);
      PRAGMA user_version = 3;)sql";
    ASSERT_EQ(sqlite3_exec(db, old, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  {
    Directory directory(path);
    ASSERT_TRUE(directory.station(10001));
    EXPECT_FALSE(directory.station(10001)->hidden);
    EXPECT_EQ(directory.newest(5).size(), 1u);
    EXPECT_EQ(directory.find({}).total, 1); // the search knows the stations written before it
    CommunityCopy copy(directory, kNow);
    copy.add_page(list_of({station_json(uuid(1), "Alfa", "http://a.example/")}), page_limits());
    ASSERT_EQ(copy.finish(), "");
    EXPECT_EQ(directory.newest(5).size(), 2u); // the imported station stays, beside the copy
  }
  Directory again(path); // opens as it is now
  EXPECT_EQ(again.community_count(), 1);
  std::filesystem::remove_all(folder);
}

AddressPolicy allowing(std::vector<std::string> entries) {
  AddressPolicy policy;
  policy.allowed = std::move(entries);
  return policy;
}

SyncSettings fast_settings(std::vector<std::string> servers) {
  SyncSettings settings;
  settings.servers = std::move(servers);
  settings.page_size = 2;
  settings.fetch.connect_timeout = 2s;
  settings.fetch.total_time = 3s;
  settings.fetch.stall_time = 500ms;
  settings.fetch.max_bytes = 64 * 1024;
  settings.user_agent = "sintonia-station-service/9.9";
  return settings;
}

TEST(CommunitySync, CopiesEveryPageThenUpdatesFromTheFake) {
  FakeDirectory fake;
  fake.set_stations({station_json(uuid(1), "Alfa", "http://a.example/"),
                     station_json(uuid(2), "Beta", "http://b.example/"),
                     station_json(uuid(3), "Gamma", "http://c.example/")});
  Fetcher fetcher(allowing({fake.upstream().allow_entry()}));
  Directory directory(":memory:");
  seed_if_new(directory, kNow);
  test::ToldLines log;
  CommunitySync sync(fetcher, directory, fast_settings({fake.base()}), log.report());
  ASSERT_EQ(sync.copy_once(kNow), "");
  EXPECT_EQ(fake.targets(), (std::vector<std::string>{
                                "/json/stations?hidebroken=true&limit=2&offset=0",
                                "/json/stations?hidebroken=true&limit=2&offset=2"}));
  EXPECT_NE(fake.upstream().last_head().find("\r\nUser-Agent: sintonia-station-service/9.9\r\n"),
            std::string::npos);
  EXPECT_FALSE(directory.holds_demo());
  EXPECT_EQ(directory.community_count(), 3);

  // One changed, one added, one removed.
  fake.set_stations({station_json(uuid(1), "Alfa Due", "http://a.example/"),
                     station_json(uuid(2), "Beta", "http://b.example/"),
                     station_json(uuid(4), "Delta", "http://d.example/")});
  const auto gamma = *id_of(directory, "Gamma");
  ASSERT_EQ(sync.copy_once(kNow + 86400), "");
  EXPECT_TRUE(id_of(directory, "Alfa Due"));
  EXPECT_TRUE(id_of(directory, "Delta"));
  EXPECT_TRUE(directory.station(gamma)->hidden);
  EXPECT_EQ(directory.community_count(), 3);
}

TEST(CommunitySync, AFailingFirstServerGivesWayToTheNext) {
  Upstream broken([](const std::string &, Upstream::Peer &peer) {
    peer.send(test::http_answer(503, "busy"));
  });
  FakeDirectory fake;
  fake.set_stations({station_json(uuid(1), "Alfa", "http://a.example/")});
  Fetcher fetcher(allowing({broken.allow_entry(), fake.upstream().allow_entry()}));
  Directory directory(":memory:");
  seed_if_new(directory, kNow);
  test::ToldLines log;
  CommunitySync sync(fetcher, directory, fast_settings({"http://" + broken.allow_entry(), fake.base()}),
                     log.report());
  ASSERT_EQ(sync.copy_once(kNow), "");
  EXPECT_TRUE(id_of(directory, "Alfa"));
  const auto lines = log.lines();
  ASSERT_GE(lines.size(), 1u);
  EXPECT_NE(lines[0].find("trying the next server"), std::string::npos) << lines[0];
}

TEST(CommunitySync, TheBackgroundCopyRunsAtStartAndNeverTwiceWithinItsInterval) {
  FakeDirectory fake;
  fake.set_stations({station_json(uuid(1), "Alfa", "http://a.example/")});
  Fetcher fetcher(allowing({fake.upstream().allow_entry()}));
  Directory directory(":memory:");
  seed_if_new(directory, kNow);
  {
    CommunitySync sync(fetcher, directory, fast_settings({fake.base()}), {});
    sync.start();
    ASSERT_TRUE(sync.wait_for_copies(1, 10s));
    EXPECT_TRUE(id_of(directory, "Alfa"));
  }
  // A service started again within the day waits for the rest of it.
  CommunitySync again(fetcher, directory, fast_settings({fake.base()}), {});
  again.start();
  EXPECT_FALSE(again.wait_for_copies(1, 300ms));
  again.stop();
  EXPECT_EQ(fake.targets().size(), 1u);
}

// Each answer a server may give in place of the list: one line in the log, printable,
// and the last good copy stays.
TEST(CommunitySync, HostileServersLeaveTheLastGoodCopy) {
  struct Case {
    const char *what;
    std::function<void(const std::string &, Upstream::Peer &)> answer;
  };
  const std::string big(1 << 20, ' ');
  const std::vector<Case> cases = {
      {"wrong shape", [](auto &, auto &peer) { peer.send(test::http_answer(200, "{\"a\":1}")); }},
      {"deep nesting",
       [](auto &, auto &peer) {
         peer.send(test::http_answer(200, std::string(10000, '[') + std::string(10000, ']')));
       }},
      {"a body past the bound",
       [&big](auto &, auto &peer) { peer.send(test::http_answer(200, "[" + big + "]")); }},
      {"a gzip bomb (64 MB of zeros in 64 KB)",
       [](auto &, auto &peer) {
         peer.send(test::http_answer(200, test::gzip_of_zeros(64u << 20), "Content-Encoding: gzip\r\n"));
       }},
      {"a stall", [](auto &, auto &peer) { peer.stay_silent(); }},
      {"a reset", [](auto &, auto &) {}},
      {"a redirect to another loopback host",
       [](auto &, auto &peer) { peer.send(test::redirect_to("http://127.0.0.2:9/json")); }},
      {"a redirect to a private network",
       [](auto &, auto &peer) { peer.send(test::redirect_to("http://10.0.0.1/json")); }},
      {"control bytes in an error",
       [](auto &, auto &peer) { peer.send(test::http_answer(200, "[\x1b[2J\x07")); }},
  };
  for (const auto &c : cases) {
    FakeDirectory good;
    good.set_stations({station_json(uuid(1), "Alfa", "http://a.example/")});
    Upstream bad([&c](const std::string &target, Upstream::Peer &peer) { c.answer(target, peer); });
    Fetcher fetcher(allowing({good.upstream().allow_entry(), bad.allow_entry()}));
    Directory directory(":memory:");
    seed_if_new(directory, kNow);
    CommunitySync first(fetcher, directory, fast_settings({good.base()}), {});
    ASSERT_EQ(first.copy_once(kNow), "") << c.what;

    test::ToldLines log;
    CommunitySync sync(fetcher, directory, fast_settings({"http://" + bad.allow_entry()}), log.report());
    EXPECT_NE(sync.copy_once(kNow + 86400), "") << c.what;
    EXPECT_TRUE(id_of(directory, "Alfa")) << c.what;
    EXPECT_EQ(directory.community_count(), 1) << c.what;
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u) << c.what;
    for (const char ch : lines[0])
      EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << c.what << ": " << lines[0];
  }
}

TEST(ClickReporter, TellsTheServerOfTheLastGoodCopyOncePerStationADay) {
  FakeDirectory fake;
  fake.set_stations({station_json(uuid(1), "Alfa", "http://a.example/")});
  Fetcher fetcher(allowing({fake.upstream().allow_entry()}));
  Directory directory(":memory:");
  seed_if_new(directory, kNow);
  CommunitySync sync(fetcher, directory, fast_settings({fake.base()}), {});
  test::ToldLines log;
  ClickReporter clicks(fetcher, [&sync] { return sync.server(); }, "sintonia-station-service/9.9",
                       log.report(), 2);
  EXPECT_FALSE(clicks.played(uuid(1), kNow)); // no server known before a good copy
  ASSERT_EQ(sync.copy_once(kNow), "");
  EXPECT_EQ(CommunitySync(fetcher, directory, {}, {}).server(), fake.base()); // kept for a restart

  EXPECT_TRUE(clicks.played(uuid(1), kNow));
  EXPECT_FALSE(clicks.played(uuid(1), kNow + 3600));      // once a day
  EXPECT_TRUE(clicks.played(uuid(2), kNow + 3600));
  EXPECT_FALSE(clicks.played(uuid(3), kNow + 3600));      // its memory is full for the day
  EXPECT_TRUE(clicks.played(uuid(1), kNow + 86400 + 1));  // the next day
  ASSERT_TRUE(clicks.wait_for_calls(3, 5s));
  ASSERT_TRUE(fake.wait_for_targets(4, 5s));
  std::vector<std::string> calls;
  for (const auto &target : fake.targets())
    if (target.starts_with("/json/url/"))
      calls.push_back(target);
  std::sort(calls.begin(), calls.end()); // they run side by side
  EXPECT_EQ(calls, (std::vector<std::string>{"/json/url/" + uuid(1), "/json/url/" + uuid(1),
                                             "/json/url/" + uuid(2)}));
  EXPECT_NE(fake.upstream().last_head().find("User-Agent: sintonia-station-service/9.9"),
            std::string::npos);
  // The fake answers 404: each failed call is one line of the log.
  EXPECT_EQ(log.lines().size(), 3u);
}

} // namespace
} // namespace station
