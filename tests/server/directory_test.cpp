// The directory's contract on both engines, and the demo seed. Each case of
// DirectoryContract runs on an SQLite file and, when SINTONIA_TEST_PG gives the libpq URI
// of a database (scripts/test-session.sh starts a throwaway cluster), on PostgreSQL: the
// database is emptied before each case.
#include "pages/catalogue.h"
#include "directory/directory.h"
#include "directory/import_transaction.h"
#include "directory/seed.h"
#include "directory/sql_engine.h"
#include "engine_case.h"
#include "find_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace station {
namespace {

constexpr std::int64_t kNow = 1'700'000'000;
constexpr std::int64_t kWeek = 7 * 86400;

using test::find_query;

class DirectoryContract : public test::EngineCase {
protected:
  // The test database of the cluster, emptied.
  std::string postgres_location() override {
    const std::string uri = test::test_cluster();
    sql::open_engine(uri)->exec("DROP SCHEMA public CASCADE; CREATE SCHEMA public");
    return uri;
  }
  // A new connection to the case's directory.
  std::unique_ptr<Directory> open() { return std::make_unique<Directory>(location_); }
};

INSTANTIATE_TEST_SUITE_P(Engines, DirectoryContract, testing::Values("sqlite", "postgresql"),
                         [](const auto &engine) { return engine.param; });

TEST_P(DirectoryContract, FirstStartWritesTheDemoDirectoryOnce) {
  auto opened = open();
  Directory &directory = *opened;
  EXPECT_TRUE(seed_if_new(directory, kNow));
  const int stations = directory.station_count();
  EXPECT_GE(stations, 40);
  const auto clicks = directory.click_count(0, 0, kNow);
  EXPECT_FALSE(seed_if_new(directory, kNow + 60));
  EXPECT_EQ(directory.station_count(), stations);
  EXPECT_EQ(directory.click_count(0, 0, kNow + 60), clicks);
}

TEST_P(DirectoryContract, DemoListsFullWithDistinctNamesAndAccentedLetters) {
  auto opened = open();
  Directory &directory = *opened;
  seed_if_new(directory, kNow);
  const auto top = directory.most_clicked(kNow - kWeek, kNow, 15);
  const auto fresh = directory.newest(15);
  ASSERT_EQ(top.size(), 15u);
  ASSERT_EQ(fresh.size(), 15u);

  std::set<std::string> names;
  bool accented = false;
  for (int id = 1; id <= directory.station_count(); ++id) {
    const auto s = directory.station(id);
    ASSERT_TRUE(s);
    EXPECT_TRUE(names.insert(s->name).second) << s->name;
    EXPECT_FALSE(s->caption.empty());
    EXPECT_LE(s->caption.size(), 20u) << s->caption; // fits a list row
    EXPECT_LE(s->created_at, kNow);
    accented = accented || s->name.find("à") != std::string::npos;
  }
  EXPECT_TRUE(accented);
  // The week's ranking is not the all-time one: it is a ranking of the week.
  const auto all_time = directory.most_clicked(0, kNow, 15);
  std::vector<std::int64_t> week_ids, all_ids;
  for (const auto &s : top)
    week_ids.push_back(s.id);
  for (const auto &s : all_time)
    all_ids.push_back(s.id);
  EXPECT_NE(week_ids, all_ids);
  // The newest list is ordered by creation date.
  for (std::size_t i = 1; i < fresh.size(); ++i)
    EXPECT_GE(fresh[i - 1].created_at, fresh[i].created_at);
}

TEST(DemoSeed, SameClockSameDirectory) {
  Directory a(":memory:"), b(":memory:");
  seed_if_new(a, kNow);
  seed_if_new(b, kNow);
  const auto lines_a = catalogue_lines(load_catalogue(a, 25, kNow, "h", {}));
  const auto lines_b = catalogue_lines(load_catalogue(b, 25, kNow, "h", {}));
  EXPECT_EQ(lines_a, lines_b);
  EXPECT_EQ(lines_a[120], "Onde Italiane");
}

TEST_P(DirectoryContract, AWeekWithoutClicksGetsAFreshDemoWeek) {
  auto opened = open();
  Directory &directory = *opened;
  seed_if_new(directory, kNow);
  const std::int64_t later = kNow + 30 * 86400;
  ASSERT_EQ(directory.click_count(0, later - kWeek, later), 0);
  EXPECT_FALSE(seed_if_new(directory, later));
  EXPECT_EQ(directory.most_clicked(later - kWeek, later, 15).size(), 15u);
}

TEST_P(DirectoryContract, KeepsItsContentAcrossReopening) {
  {
    auto directory = open();
    EXPECT_EQ(directory->add_station({"Radio Città", "Città", "Pop", kNow}), 1);
    EXPECT_EQ(directory->add_station({"Onda", "Onda", "", kNow}), 2);
    directory->set_trailer(25, {"p", "s", "c", "u"});
    directory->set_trailer(25, {"P", "S", "C", "U"});
    directory->set_meta("key", "one");
    directory->set_meta("key", "two");
  }
  auto directory = open();
  EXPECT_EQ(directory->station_count(), 2);
  EXPECT_EQ(directory->station(1)->name, "Radio Città");
  EXPECT_EQ(directory->trailer(25), (Trailer{"P", "S", "C", "U"}));
  EXPECT_EQ(directory->trailer(0), Trailer{});
  EXPECT_EQ(directory->meta("key"), "two");
  EXPECT_EQ(directory->meta("other"), std::nullopt);
}

TEST_P(DirectoryContract, SearchAnyFieldAsciiCaseFoldedWildcardsLiteral) {
  auto opened = open();
  Directory &directory = *opened;
  for (const auto *name : {"Radio 100% Jazz", "Radio_Uno", "Caffè Notte", "Onda Blu"})
    directory.add_station({name, name, std::string(name) == "Onda Blu" ? "Blues" : "", kNow});
  auto names = [&](const std::string &text) {
    std::vector<std::string> found;
    for (const auto &s : directory.search(text, 10))
      found.push_back(s.name);
    return found;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(names(""), (Names{"Caffè Notte", "Onda Blu", "Radio 100% Jazz", "Radio_Uno"}));
  EXPECT_EQ(names("RADIO"), (Names{"Radio 100% Jazz", "Radio_Uno"}));
  EXPECT_EQ(names("blu"), (Names{"Onda Blu"})); // name and genre, found once
  EXPECT_EQ(names("caffè"), (Names{"Caffè Notte"}));
  EXPECT_EQ(names("CAFFÈ"), Names{}); // only the ASCII letters are folded
  EXPECT_EQ(names("%"), (Names{"Radio 100% Jazz"}));
  EXPECT_EQ(names("_"), (Names{"Radio_Uno"}));
  EXPECT_EQ(names("o_U"), (Names{"Radio_Uno"}));
  EXPECT_EQ(names("\\"), Names{});
  EXPECT_EQ(names("' OR 1=1 --"), Names{});
  EXPECT_EQ(directory.search("", 2).size(), 2u);
}

TEST_P(DirectoryContract, NewsletterEachAddressOnceAndNoMoreThanTheLimit) {
  auto opened = open();
  Directory &directory = *opened;
  using S = Directory::Subscription;
  EXPECT_EQ(directory.subscribe("anna@example.it", kNow, 2), S::Added);
  EXPECT_EQ(directory.subscribe("ANNA@Example.IT", kNow, 2), S::AlreadyThere);
  EXPECT_TRUE(directory.subscribed("Anna@example.it"));
  EXPECT_EQ(directory.subscribe("luca@example.it", kNow, 2), S::Added);
  EXPECT_EQ(directory.subscribe("sara@example.it", kNow, 2), S::ListFull);
  EXPECT_FALSE(directory.subscribed("sara@example.it"));
  EXPECT_EQ(directory.subscribe("luca@example.it", kNow, 2), S::AlreadyThere);
}

// A station copied from the community directory, written as a copy writes it.
struct Copied {
  const char *name;
  const char *country;
  const char *language;
  const char *tags;
  const char *codec;
  std::int64_t bitrate;
  std::int64_t clicks;
};

std::int64_t add_copied(ImportTransaction &transaction, int n, const Copied &c, std::int64_t run) {
  const std::string uuid = "uuid-" + std::to_string(n);
  const std::int64_t id = transaction.add(
      {0, c.name, c.name, "", kNow, false},
      {community_stream_key(uuid), "http://s" + std::to_string(n) + ".example/", "", c.country,
       c.codec, c.bitrate});
  transaction.set_facts(id, {uuid, c.language, c.tags, "", c.clicks, 0}, run);
  return id;
}

TEST_P(DirectoryContract, FindCombinesItsPartsMostClickedFirst) {
  auto directory = open();
  directory->import_transaction([](ImportTransaction &transaction) {
    add_copied(transaction, 1, {"Jazz Roma", "IT", "italian", "jazz,swing", "MP3", 128, 10}, 1);
    add_copied(transaction, 2, {"Jazz Paris", "FR", "french", "jazz", "AAC", 64, 30}, 1);
    add_copied(transaction, 3, {"Rock Roma", "IT", "italian,english", "rock", "MP3", 320, 20}, 1);
    add_copied(transaction, 4, {"Classica Milano", "IT", "italian", "classical", "OGG", 192, 5}, 1);
    add_copied(transaction, 5, {"alfa 100%", "IT", "italian", "pop", "MP3", 128, 5}, 1);
    add_copied(transaction, 6, {"Gone", "IT", "italian", "jazz", "MP3", 128, 99}, 1);
    transaction.add({0, "Radio Blu", "Blu", "Blues", kNow, false},
                    {"http://blu.example/", "http://blu.example/", "", "", "", 0});
  });
  directory->import_transaction([](ImportTransaction &transaction) {
    for (int n = 1; n <= 5; ++n)
      transaction.set_facts(transaction.copied("uuid-" + std::to_string(n))->station.id,
                            *transaction.facts(transaction.copied("uuid-" + std::to_string(n))
                                                   ->station.id),
                            2);
    EXPECT_EQ(transaction.settle(2), 5); // Gone was not seen by the second copy
  });
  const std::vector<test::FindCase> cases = {
      {"everything", find_query("", "", "", "", "", 0),
       {"Jazz Paris", "Rock Roma", "Jazz Roma", "alfa 100%", "Classica Milano", "Radio Blu"}, 6},
      {"name in any case", find_query("JAZZ", "", "", "", "", 0), {"Jazz Paris", "Jazz Roma"}, 2},
      {"genre of a station without tags", find_query("", "", "", "blues", "", 0), {"Radio Blu"}, 1},
      {"name and country", find_query("jazz", "IT", "", "", "", 0), {"Jazz Roma"}, 1},
      {"language", find_query("", "", "english", "", "", 0), {"Rock Roma"}, 1},
      {"tag", find_query("", "", "", "swing", "", 0), {"Jazz Roma"}, 1},
      {"codec in any case", find_query("", "", "", "", "mp3", 0),
       {"Rock Roma", "Jazz Roma", "alfa 100%"}, 3},
      {"least bitrate", find_query("", "IT", "", "", "", 192), {"Rock Roma", "Classica Milano"}, 2},
      {"a page", find_query("", "", "", "", "", 0, 1, 2), {"Rock Roma", "Jazz Roma"}, 6},
      {"past the end", find_query("", "", "", "", "", 0, 10, 2), {}, 6},
      {"a percent sign is a letter", find_query("0%", "", "", "", "", 0), {"alfa 100%"}, 1},
      {"an underscore is a letter", find_query("_", "", "", "", "", 0), {}, 0},
      {"hidden", find_query("gone", "", "", "", "", 0), {}, 0},
  };
  test::expect_finds(*directory, cases);
  EXPECT_EQ(directory->community_count(), 5);
  // The directory's clicks and the plays here, added.
  const auto gone = directory->find(find_query("jazz", "FR", "", "", "", 0)).stations.at(0).id;
  const auto roma = directory->find(find_query("jazz roma", "", "", "", "", 0)).stations.at(0).id;
  const std::vector<Click> plays(25, Click{roma, kNow});
  directory->add_clicks(plays);
  const auto top = directory->most_clicked(kNow - kWeek, kNow, 2);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].id, roma); // 10 + 25
  EXPECT_EQ(top[1].id, gone); // 30
}

// The search follows stations changed after they were written (renamed, moved to another
// country and codec, clicked more, hidden, shown again, deleted), compares texts with the
// ASCII letters folded and every other byte as it is, and orders equal clicks by the
// folded name, then by number.
TEST_P(DirectoryContract, FindFollowsChangesAndFoldsOnlyAsciiLetters) {
  auto directory = open();
  directory->import_transaction([](ImportTransaction &transaction) {
    transaction.drop_demo();
    add_copied(transaction, 1, {"Caffè Notte", "IT", "italiano", "lounge", "MP3", 128, 7}, 1);
    add_copied(transaction, 2, {"ÉTOILE 50%", "FR", "Français", "chanson", "AAC", 96, 7}, 1);
    add_copied(transaction, 3, {"beta_uno", "IT", "italiano", "pop", "MP3", 128, 7}, 1);
    add_copied(transaction, 4, {"Alfa \\ Rete", "IT", "", "", "", 0, 7}, 1);
    add_copied(transaction, 5, {"alfa \\ rete", "DE", "deutsch", "pop", "OGG", 320, 7}, 1);
    add_copied(transaction, 6, {"Zeta", "DE", "deutsch", "news", "MP3", 64, 1}, 1);
  });
  directory->import_transaction([](ImportTransaction &transaction) {
    // Zeta is renamed and moved, and clicked most; beta_uno is no longer copied.
    const auto zeta = *transaction.copied("uuid-6");
    transaction.update({zeta.station.id, "Zeta Nuova", "Zeta Nuova", "", kNow, false},
                       {zeta.stream.address, zeta.stream.stream, "", "AT", "AAC", 192});
    for (const int n : {1, 2, 4, 5, 6}) {
      const auto id = transaction.copied("uuid-" + std::to_string(n))->station.id;
      auto facts = *transaction.facts(id);
      if (n == 6)
        facts.clickcount = 50;
      transaction.set_facts(id, facts, 2);
    }
    EXPECT_EQ(transaction.settle(2), 5);
  });
  directory->import_transaction([](ImportTransaction &transaction) {
    // Afterwards only the stream of ÉTOILE changes: another country.
    const auto etoile = *transaction.copied("uuid-2");
    transaction.update(etoile.station, {etoile.stream.address, etoile.stream.stream, "", "BE",
                                        etoile.stream.codec, etoile.stream.bitrate});
  });
  // Equal clicks: "Alfa \\ Rete" and "alfa \\ rete" fold alike (by number then),
  // "caffè" before "étoile", whose first letter is not ASCII and sorts after them all.
  const std::vector<std::string> all = {"Zeta Nuova", "Alfa \\ Rete", "alfa \\ rete",
                                        "Caffè Notte", "ÉTOILE 50%"};
  const std::vector<test::FindCase> cases = {
      {"everything, the changed one first", find_query("", "", "", "", "", 0), all, 5},
      {"a page of two", find_query("", "", "", "", "", 0, 2, 2),
       {"alfa \\ rete", "Caffè Notte"}, 5},
      {"the last page", find_query("", "", "", "", "", 0, 4, 2), {"ÉTOILE 50%"}, 5},
      {"no page", find_query("", "", "", "", "", 0, 0, 0), {}, 5},
      {"renamed", find_query("nuova", "", "", "", "", 0), {"Zeta Nuova"}, 1},
      {"moved to another country", find_query("", "AT", "", "", "", 0), {"Zeta Nuova"}, 1},
      {"no longer in its country", find_query("", "DE", "", "", "", 0), {"alfa \\ rete"}, 1},
      {"only its stream changed", find_query("", "BE", "", "", "", 0), {"ÉTOILE 50%"}, 1},
      {"nor in the stream's old one", find_query("", "FR", "", "", "", 0), {}, 0},
      {"another codec", find_query("", "", "", "", "aac", 0), {"Zeta Nuova", "ÉTOILE 50%"}, 2},
      {"another bitrate", find_query("", "", "", "", "", 192), {"Zeta Nuova", "alfa \\ rete"}, 2},
      {"hidden by the copy", find_query("beta", "", "", "", "", 0), {}, 0},
      {"accented letters as they are", find_query("caffè", "", "", "", "", 0),
       {"Caffè Notte"}, 1},
      {"accented capitals are not folded", find_query("CAFFÈ", "", "", "", "", 0), {}, 0},
      {"ASCII letters beside them are", find_query("éTOILE", "", "", "", "", 0), {}, 0},
      {"the same bytes", find_query("ÉtOiLe", "", "", "", "", 0), {"ÉTOILE 50%"}, 1},
      {"language outside ASCII", find_query("", "", "FRANÇAIS", "", "", 0), {}, 0},
      {"language, ASCII folded", find_query("", "", "FRANç", "", "", 0), {"ÉTOILE 50%"}, 1},
      {"a backslash is a letter", find_query("\\ r", "", "", "", "", 0),
       {"Alfa \\ Rete", "alfa \\ rete"}, 2},
      {"two backslashes are two letters", find_query("\\\\", "", "", "", "", 0), {}, 0},
      {"a percent sign is a letter", find_query("50%", "", "", "", "", 0), {"ÉTOILE 50%"}, 1},
      {"a lone percent sign", find_query("%", "", "", "", "", 0), {"ÉTOILE 50%"}, 1},
      {"an underscore is a letter", find_query("_u", "", "", "", "", 0), {}, 0},
      {"a tag of two letters", find_query("", "", "", "po", "", 0), {"alfa \\ rete"}, 1},
      {"a text of one letter", find_query("z", "", "", "", "", 0), {"Zeta Nuova"}, 1},
      {"parts that all hold", find_query("rete", "DE", "deutsch", "pop", "ogg", 320),
       {"alfa \\ rete"}, 1},
      {"one part that does not", find_query("rete", "DE", "deutsch", "pop", "ogg", 321), {}, 0},
  };
  test::expect_finds(*directory, cases);
}

// Searches of many matches and of few read the same order (most clicked, the name with
// its ASCII letters folded, then the number) at any page, though they may read them apart.
TEST_P(DirectoryContract, FindOrdersManyMatchesAsFew) {
  auto directory = open();
  struct Row {
    std::int64_t id;
    std::string name;
    std::int64_t clicks;
  };
  std::vector<Row> rows;
  directory->import_transaction([&](ImportTransaction &transaction) {
    transaction.drop_demo();
    for (int n = 1; n <= 2600; ++n) {
      // Names that fold alike (Tanto / tANTO) and clicks that tie in sevens.
      const std::string name = (n % 3 ? "Tanto " : "tANTO ") + std::to_string(n % 1300);
      const std::string number = std::to_string(n);
      const std::int64_t id = transaction.add(
          {0, name, "", "", kNow, false}, {"http://many" + number + ".example/", "", "", "", "", 0});
      transaction.set_facts(id, {"many-" + number, "", "", "", n % 7, 0}, 1);
      rows.push_back({id, name, n % 7});
    }
  });
  const auto folded = [](std::string text) {
    for (auto &c : text)
      if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
    return text;
  };
  std::sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
    if (a.clicks != b.clicks)
      return a.clicks > b.clicks;
    if (folded(a.name) != folded(b.name))
      return folded(a.name) < folded(b.name);
    return a.id < b.id;
  });
  struct Case {
    const char *text;
    int offset;
  };
  const std::vector<Case> cases = {
      {"tanto", 0}, {"tanto", 1275}, {"tanto", 2590}, // all 2600
      {"tanto 1", 0}, {"tanto 1", 800},                // 1, 10 to 19, 100 to 199, ...: 822
      {"tanto 12", 0}, {"tanto 12", 150},              // 12, 120 to 129, 1200 to 1299: 222
  };
  for (const auto &c : cases) {
    std::vector<std::int64_t> expected;
    std::int64_t total = 0;
    for (const auto &row : rows) {
      if (folded(row.name).find(c.text) == std::string::npos)
        continue;
      if (total >= c.offset && total < c.offset + 50)
        expected.push_back(row.id);
      ++total;
    }
    StationQuery query;
    query.text = c.text;
    query.offset = c.offset;
    const StationPage page = directory->find(query);
    std::vector<std::int64_t> ids;
    for (const auto &s : page.stations)
      ids.push_back(s.id);
    EXPECT_EQ(page.total, total) << c.text << " from " << c.offset;
    EXPECT_EQ(ids, expected) << c.text << " from " << c.offset;
  }
}

TEST_P(DirectoryContract, ImportTransactionIsAllOrNothing) {
  auto directory = open();
  std::int64_t first = 0;
  directory->import_transaction([&](ImportTransaction &transaction) {
    first = transaction.add({0, "Caffè Notte", "Caffè", "Jazz", kNow, false},
                            {"http://a.example/", "http://a.example/", "", "IT", "MP3", 128});
  });
  EXPECT_EQ(first, kFirstImportedId);
  EXPECT_THROW(directory->import_transaction([](ImportTransaction &transaction) {
    transaction.add({0, "Second", "Second", "", kNow, false},
                    {"http://b.example/", "http://b.example/", "", "", "", 0});
    throw DirectoryError("refused");
  }),
               DirectoryError);
  EXPECT_FALSE(directory->imported("http://b.example/"));
  directory->import_transaction([&](ImportTransaction &transaction) {
    const auto holders = transaction.holders_of("CAFFè NOTTE");
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0], std::make_pair(first, std::string("http://a.example/")));
    EXPECT_TRUE(transaction.holders_of("CAFFÈ NOTTE").empty());
    transaction.update({first, "Caffè Notte 2", "Notte", "Jazz", 0, false},
                       {"http://a.example/", "http://a.example/live", "", "IT", "AAC", 64});
  });
  const auto again = open()->imported("http://a.example/");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->station.name, "Caffè Notte 2");
  EXPECT_EQ(again->station.created_at, kNow);
  EXPECT_EQ(again->stream.stream, "http://a.example/live");
  EXPECT_EQ(again->stream.bitrate, 64);
  EXPECT_EQ(open()->imported_stations().size(), 1u);
}

TEST_P(DirectoryContract, VersionMovesWithChangesOfAnyConnection) {
  auto one = open();
  auto other = open();
  const auto before = one->version();
  EXPECT_EQ(one->version(), before);
  other->add_station({"Onda", "Onda", "", kNow});
  const auto after = one->version();
  EXPECT_NE(after, before);
  one->set_meta("k", "v");
  EXPECT_NE(one->version(), after);
}

TEST(DirectoryFile, UnreachablePostgresqlThrowsWithoutItsPassword) {
  try {
    Directory("postgresql://sintonia:secret@127.0.0.1:1/none?connect_timeout=5");
    FAIL() << "opened";
  } catch (const DirectoryError &e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("cannot open station directory postgresql://sintonia:***@127.0.0.1:1"),
              std::string::npos)
        << message;
    EXPECT_EQ(message.find("secret"), std::string::npos) << message;
  }
}

TEST(DirectoryFile, UnopenablePathThrows) {
  EXPECT_THROW(Directory("/nonexistent-dir/sub/stations.db"), DirectoryError);
}

} // namespace
} // namespace station
