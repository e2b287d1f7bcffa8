// What an import may do in the directory while its transaction is open
// (Directory::import_transaction).
#pragma once

#include "directory/directory.h"
#include "directory/sql_statement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace station {

class ImportTransaction {
public:
  // Stations named `name` in any case of its ASCII letters: their ids, with
  // the stream address of the imported ones (empty for the others).
  std::vector<std::pair<std::int64_t, std::string>> holders_of(const std::string &name);
  // The imported station of a stream address.
  std::optional<ImportedStation> imported(const std::string &address);
  // Removes every station that was not imported, its clicks, and the mark
  // of the demo directory.
  void drop_demo();
  // A new station, numbered from kFirstImportedId on, hidden when station.hidden;
  // returns its id.
  std::int64_t add(const Station &station, const StationStream &stream);
  // The station of station.id; its creation date and whether it is hidden stay.
  void update(const Station &station, const StationStream &stream);

  // Copies of the community directory (directory_community.cpp).
  // The copied station of a stationuuid, hidden or not.
  std::optional<ImportedStation> copied(const std::string &uuid);
  std::optional<CommunityFacts> facts(std::int64_t station_id);
  // Sets the facts of a copied station and marks it seen by copy `run`.
  void set_facts(std::int64_t station_id, const CommunityFacts &facts, std::int64_t run);
  // Ends copy `run`: the copied stations it saw are shown, the others hidden.
  // Returns how many are shown.
  std::int64_t settle(std::int64_t run);

private:
  friend class Directory;
  explicit ImportTransaction(sql::Engine &engine);

  sql::Engine &engine_;
  sql::Statement holders_;
  sql::Statement imported_;
  sql::Statement add_;
  sql::Statement add_stream_;
  sql::Statement update_;
  sql::Statement update_stream_;
  std::optional<sql::Statement> copied_;
  std::optional<sql::Statement> facts_;
  std::optional<sql::Statement> set_facts_;
  std::int64_t next_id_ = 0;
};

} // namespace station
