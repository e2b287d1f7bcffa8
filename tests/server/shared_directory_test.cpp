// Services that share one PostgreSQL directory, seen through their connections: the
// version of its tables, imports that take turns, and the community directory's copy
// made by one service for all. Each test makes a database of its own on the cluster that
// SINTONIA_TEST_PG names, and is skipped without one.
#include "directory/import_transaction.h"
#include "directory/pg_schema.h"
#include "directory/shared_turn.h"
#include "directory/sql_engine.h"
#include "import/community_sync.h"
#include "community_fake.h"
#include "eventually.h"
#include "pg_test_database.h"
#include "told_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>

namespace station {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using test::eventually;
using test::fresh_database;
using test::integer_of;

class SharedDirectory : public testing::Test {
protected:
  void SetUp() override {
    if (test::test_cluster().empty())
      GTEST_SKIP() << "SINTONIA_TEST_PG names no PostgreSQL database";
  }
};

TEST_F(SharedDirectory, TablesCarryTheirVersionAndANewerOneIsRefused) {
  const std::string uri = fresh_database("sintonia_schema_test");
  auto kept = std::make_unique<Directory>(uri); // made at this service's version
  auto engine = sql::open_engine(uri);
  EXPECT_EQ(sql::pg_schema_version(*engine), sql::kPgSchemaVersion);
  const auto id = kept->add_station({"Radio Uno", "una", "pop", 1});

  // Tables of a service from before versions were kept: brought up, stations kept.
  engine->exec("DELETE FROM meta WHERE key = 'schema_version'");
  EXPECT_EQ(sql::pg_schema_version(*engine), 0);
  EXPECT_EQ(Directory(uri).station(id)->name, "Radio Uno");
  EXPECT_EQ(sql::pg_schema_version(*engine), sql::kPgSchemaVersion);

  struct Case {
    std::string version;
    std::string message;
    bool too_new;
  };
  const std::vector<Case> cases = {
      {"3", "station directory was written by a newer service (schema 3, this service knows 2)",
       true},
      {"99999", "station directory was written by a newer service (schema 99999, this service "
                "knows 2)",
       true},
      {"x1", "station directory: unreadable schema version \"x1\"", false},
      {"", "station directory: empty schema version", false},
  };
  for (const auto &c : cases) {
    sql::Statement set(*engine, "UPDATE meta SET value = ?1 WHERE key = 'schema_version'");
    set.bind(1, c.version).step();
    try {
      Directory refused(uri);
      ADD_FAILURE() << c.version << ": opened";
    } catch (const DirectoryTooNew &e) {
      EXPECT_TRUE(c.too_new) << c.version;
      EXPECT_EQ(std::string(e.what()), c.message);
    } catch (const DirectoryError &e) {
      EXPECT_FALSE(c.too_new) << c.version;
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // Nothing of it was changed, and the service of that version still reads it.
  EXPECT_EQ(kept->station(id)->name, "Radio Uno");
}

// Tables of version 1, whose search read a view over the stations and whose ascii_fold
// folded with translate(), are brought up with their stations searchable, in the same
// order, and the search follows the stations changed afterwards.
TEST_F(SharedDirectory, UpgradeFromTheSearchViewKeepsTheStationsSearchable) {
  const std::string uri = fresh_database("sintonia_search_upgrade_test");
  const auto find = [](Directory &directory, const std::string &text) {
    StationQuery query;
    query.text = text;
    std::vector<std::string> names;
    const auto page = directory.find(query);
    for (const auto &s : page.stations)
      names.push_back(s.name);
    EXPECT_EQ(page.total, static_cast<std::int64_t>(names.size())) << text;
    return names;
  };
  using Names = std::vector<std::string>;
  {
    Directory before(uri);
    before.import_transaction([](ImportTransaction &transaction) { transaction.drop_demo(); });
    for (const auto *name : {"Radio Uno", "radio due", "Radio Çentro", "Onda 100%"})
      before.add_station({name, name, "pop", 1});
  }
  auto engine = sql::open_engine(uri);
  engine->exec(R"sql(
    DROP TABLE finder;
    DROP FUNCTION finder_refresh(BIGINT), finder_follow_station(), finder_follow_part() CASCADE;
    DROP EXTENSION IF EXISTS pg_trgm;
    CREATE OR REPLACE FUNCTION ascii_fold(t TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE STRICT
      PARALLEL SAFE AS $$ SELECT translate(t, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ',
                                              'abcdefghijklmnopqrstuvwxyz') $$;
    CREATE VIEW finder AS SELECT s.id AS station_id, COALESCE(c.clickcount, 0) AS clicks,
      s.name AS name, s.name || ' ' || s.caption || ' ' || s.genre AS words,
      COALESCE(t.country, '') AS country, COALESCE(c.language, '') AS language,
      COALESCE(c.tags, s.genre) AS tags, COALESCE(t.codec, '') AS codec,
      COALESCE(t.bitrate, 0) AS bitrate
      FROM stations s LEFT JOIN streams t ON t.station_id = s.id
      LEFT JOIN community c ON c.station_id = s.id WHERE s.hidden = 0;
    UPDATE meta SET value = '1' WHERE key = 'schema_version';
  )sql");
  ASSERT_EQ(sql::pg_schema_version(*engine), 1);

  Directory after(uri);
  EXPECT_EQ(sql::pg_schema_version(*engine), sql::kPgSchemaVersion);
  EXPECT_EQ(integer_of(*engine, "SELECT COUNT(*) FROM pg_tables WHERE tablename = 'finder'"), 1);
  EXPECT_EQ(integer_of(*engine, sql::kPgSearchHasTrigrams), 1);
  EXPECT_EQ(find(after, "RADIO"), (Names{"radio due", "Radio Uno", "Radio Çentro"}));
  EXPECT_EQ(find(after, "çentro"), Names{});
  EXPECT_EQ(find(after, "0%"), (Names{"Onda 100%"}));
  const auto tre = after.add_station({"Radio Tre", "tre", "jazz", 2});
  EXPECT_EQ(find(after, "tre"), (Names{"Radio Tre"}));
  EXPECT_EQ(after.station(tre)->name, "Radio Tre");
}

// A role that may not make extensions in its database: the directory is made without the
// trigram indexes, searches as it would with them, and the log says so once.
TEST_F(SharedDirectory, WithoutTrigramsTheSearchIsTheSameAndSaysSoOnce) {
  const std::string uri = fresh_database("sintonia_no_trigram_test");
  // The database's owner, whose right to make things in it (extensions) is taken away;
  // its schema it owns still.
  sql::open_engine(test::with_setting(test::test_cluster(), "dbname=postgres"))
      ->exec("DROP ROLE IF EXISTS sintonia_no_trigram; CREATE ROLE sintonia_no_trigram LOGIN;"
             " ALTER DATABASE sintonia_no_trigram_test OWNER TO sintonia_no_trigram;"
             " REVOKE CREATE ON DATABASE sintonia_no_trigram_test FROM sintonia_no_trigram");
  const std::string weak = test::with_setting(uri, "user=sintonia_no_trigram");
  testing::internal::CaptureStderr();
  {
    Directory first(weak);
    first.import_transaction([](ImportTransaction &transaction) { transaction.drop_demo(); });
    for (const auto *name : {"Radio Uno", "ONDA uno", "Notte"})
      first.add_station({name, name, "pop", 1});
    StationQuery query;
    query.text = "UNO";
    const auto page = first.find(query);
    ASSERT_EQ(page.total, 2);
    EXPECT_EQ(page.stations.at(0).name, "ONDA uno");
    EXPECT_EQ(page.stations.at(1).name, "Radio Uno");
  }
  Directory second(weak);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(integer_of(*sql::open_engine(uri), sql::kPgSearchHasTrigrams), 0);
  const std::string told = "the pg_trgm extension could not be made";
  const auto at = log.find(told);
  EXPECT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find(told, at + 1), std::string::npos) << log;
}

// A service that starts while another writes (here: an import in the middle of its
// transaction) finds the tables of its version and waits for nothing.
TEST_F(SharedDirectory, AServiceStartsWhileAnotherWrites) {
  const std::string uri = fresh_database("sintonia_start_beside_test");
  Directory writing(uri);
  std::promise<void> written, done;
  std::thread importing([&] {
    writing.import_transaction([&](ImportTransaction &transaction) {
      StationStream stream;
      stream.address = stream.stream = "http://a.example/";
      transaction.add(Station{0, "Alfa", "caption", "jazz", 1, false}, stream);
      written.set_value();
      done.get_future().wait_for(20s);
    });
  });
  ASSERT_EQ(written.get_future().wait_for(10s), std::future_status::ready);
  auto opened = std::async(std::launch::async, [&] { return Directory(uri).station_count(); });
  const bool in_time = opened.wait_for(2s) == std::future_status::ready;
  done.set_value();
  importing.join();
  EXPECT_TRUE(in_time);
  EXPECT_EQ(opened.get(), 0); // the import was not yet committed when it counted
}

// Two imports at once, each by its own connection (its own service): the second waits for
// the first to end, then numbers its stations after the first's.
TEST_F(SharedDirectory, ImportsTakeTurns) {
  const std::string uri = fresh_database("sintonia_import_turns_test");
  Directory first(uri), second(uri);
  auto watcher = sql::open_engine(uri);
  const auto station = [](const std::string &name) {
    return Station{0, name, "caption", "jazz", 1, false};
  };
  const auto stream = [](const std::string &address) {
    StationStream s;
    s.address = address;
    s.stream = address;
    return s;
  };

  std::promise<void> written;
  bool waited = false;
  std::thread one([&] {
    first.import_transaction([&](ImportTransaction &transaction) {
      transaction.add(station("Alfa"), stream("http://a.example/"));
      written.set_value();
      // Until the other import waits on this one (or gives up).
      waited = eventually(
          [&] {
            return integer_of(*watcher, "SELECT COUNT(*) FROM pg_stat_activity WHERE datname ="
                                        " current_database() AND wait_event_type = 'Lock'") > 0;
          },
          10s);
    });
  });
  ASSERT_EQ(written.get_future().wait_for(10s), std::future_status::ready);
  std::string error;
  try {
    second.import_transaction([&](ImportTransaction &transaction) {
      transaction.add(station("Beta"), stream("http://b.example/"));
    });
  } catch (const DirectoryError &e) {
    error = e.what();
  }
  one.join();
  EXPECT_TRUE(waited);
  EXPECT_EQ(error, "");
  const auto alfa = first.imported("http://a.example/");
  const auto beta = first.imported("http://b.example/");
  ASSERT_TRUE(alfa && beta);
  EXPECT_EQ(alfa->station.id, kFirstImportedId);
  EXPECT_EQ(beta->station.id, kFirstImportedId + 1);
}

// While another service's import holds the turn, an import waiting for it leaves its
// directory free: the pages' calls are answered in the meantime, not after both imports.
TEST_F(SharedDirectory, AnImportWaitingItsTurnLeavesTheDirectoryFree) {
  const std::string uri = fresh_database("sintonia_import_wait_test");
  Directory first(uri), second(uri);
  auto watcher = sql::open_engine(uri);
  const auto id = second.add_station({"Radio Uno", "una", "pop", 1});

  std::promise<void> holding, release;
  auto released = release.get_future().share();
  std::thread one([&] {
    first.import_transaction([&](ImportTransaction &) {
      holding.set_value();
      released.wait_for(20s);
    });
  });
  ASSERT_EQ(holding.get_future().wait_for(10s), std::future_status::ready);
  std::atomic<bool> imported{false};
  std::string error;
  std::thread two([&] {
    try {
      second.import_transaction([](ImportTransaction &) {});
      imported = true;
    } catch (const DirectoryError &e) {
      error = e.what();
    }
  });
  EXPECT_TRUE(eventually(
      [&] {
        return integer_of(*watcher, "SELECT COUNT(*) FROM pg_stat_activity WHERE datname ="
                                    " current_database() AND wait_event_type = 'Lock'") > 0;
      },
      10s));
  Clock::duration longest{};
  for (int i = 0; i < 20; ++i) {
    const auto start = Clock::now();
    EXPECT_EQ(second.station(id)->name, "Radio Uno");
    longest = std::max(longest, Clock::now() - start);
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_LT(longest, 500ms);
  EXPECT_FALSE(imported.load());
  release.set_value();
  one.join();
  two.join();
  EXPECT_TRUE(imported.load());
  EXPECT_EQ(error, "");
}

// Two services take the same new address (in two cases of its letters) at the same moment:
// one adds it, the other finds it there, and neither fails.
TEST_F(SharedDirectory, TwoServicesAddingOneAddressAtOnce) {
  const std::string uri = fresh_database("sintonia_subscribe_race_test");
  Directory first(uri), second(uri);
  constexpr int kRounds = 40;
  std::barrier meet(2);
  std::mutex mutex;
  std::vector<std::string> errors;
  std::array<std::vector<Directory::Subscription>, 2> results;
  const auto subscribe = [&](Directory &directory, std::size_t side) {
    for (int round = 0; round < kRounds; ++round) {
      const std::string address =
          (side ? "Pari" : "pari") + std::to_string(round) + "@example.org";
      meet.arrive_and_wait();
      try {
        results[side].push_back(directory.subscribe(address, 1000 + round, 1000));
      } catch (const std::exception &e) {
        const std::lock_guard lock(mutex);
        errors.push_back(e.what());
        results[side].push_back(Directory::Subscription::ListFull);
      }
    }
  };
  std::thread one(subscribe, std::ref(first), 0), two(subscribe, std::ref(second), 1);
  one.join();
  two.join();
  EXPECT_TRUE(errors.empty()) << errors.size() << " failed, the first: " << errors.front();
  using enum Directory::Subscription;
  for (std::size_t round = 0; round < kRounds; ++round) {
    std::array got{results[0][round], results[1][round]};
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::array{Added, AlreadyThere})) << "round " << round;
  }
  EXPECT_TRUE(first.subscribed("PARI0@example.org"));
}

// The copy of the community directory, by one service for all: the one without the turn
// leaves it, makes no request, and takes it up when the turn is free; a good copy by one
// counts for the others.
TEST_F(SharedDirectory, OneServiceCopiesTheCommunityDirectoryForAll) {
  const std::string uri = fresh_database("sintonia_copy_turns_test");
  test::FakeDirectory fake;
  fake.set_stations({test::station_json(test::station_uuid(1), "Alfa", "http://a.example/"),
                     test::station_json(test::station_uuid(2), "Beta", "http://b.example/")});
  AddressPolicy policy;
  policy.allowed = {fake.upstream().allow_entry()};
  Fetcher fetcher(policy);
  SyncSettings settings;
  settings.servers = {fake.base()};
  settings.page_size = 10;
  settings.fetch.connect_timeout = 2s;
  settings.fetch.total_time = 3s;
  settings.retry = 1s;
  settings.take_turn = [uri] { return try_take_turn(uri, sql::kCopyLock); };

  auto others_turn = try_take_turn(uri, sql::kCopyLock);
  ASSERT_TRUE(others_turn);
  EXPECT_FALSE(try_take_turn(uri, sql::kCopyLock)); // one at a time

  Directory directory(uri);
  test::ToldLines log;
  CommunitySync sync(fetcher, directory, settings, log.report());
  sync.start();
  ASSERT_TRUE(eventually([&] { return log.has("another service is copying it; this one leaves it"); },
                         10s));
  EXPECT_TRUE(fake.targets().empty());
  EXPECT_EQ(sync.copies(), 0u);

  others_turn.reset(); // that service ends, or ends its copy
  ASSERT_TRUE(sync.wait_for_copies(1, 10s));
  EXPECT_EQ(directory.community_count(), 2);
  const auto requests = fake.targets().size();
  EXPECT_EQ(requests, 1u);

  // Another service started now finds the copy made.
  Directory elsewhere(uri);
  CommunitySync later(fetcher, elsewhere, settings, {});
  later.start();
  EXPECT_FALSE(later.wait_for_copies(1, 1500ms));
  later.stop();
  sync.stop();
  EXPECT_EQ(fake.targets().size(), requests);
}

} // namespace
} // namespace station
