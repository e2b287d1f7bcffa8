#include "import/import_command.h"

#include "directory/pg_schema.h"
#include "import/station_import.h"

#include <chrono>
#include <cstdio>

namespace station {

int run_import(const std::string &db_path, const std::string &import_path) {
  ImportReport report;
  // The file first: a file that cannot be read leaves no new directory behind.
  const auto text = read_import_bytes(import_path, report.error);
  if (!text) {
    std::fputs(report_text(import_path, report).c_str(), stdout);
    return 1;
  }
  try {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const auto directory = open_user_directory(db_path);
    report = import_text(*directory, *text, now);
  } catch (const DirectoryError &e) {
    // As the service: a database that cannot be used at all is exit code 2.
    const bool unusable = dynamic_cast<const DirectoryUnreachable *>(&e) ||
                          dynamic_cast<const DirectoryTooNew *>(&e);
    std::fprintf(stderr, "sintonia-station-service: %s: nothing imported: %s\n",
                 import_path.c_str(), e.what());
    return unusable ? 2 : 1;
  } catch (const std::exception &e) {
    // Nothing was written: the import's transaction was rolled back.
    std::fprintf(stderr, "sintonia-station-service: %s: nothing imported: %s\n",
                 import_path.c_str(), e.what());
    return 1;
  }
  std::fputs(report_text(import_path, report).c_str(), stdout);
  return report.error.empty() ? 0 : 1;
}

} // namespace station
