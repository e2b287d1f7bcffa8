// `sintonia-station-service --import FILE`: adds the stations of a playlist
// or station list to the directory, prints what it did, and exits.
#pragma once

#include <string>

namespace station {

// Imports the file at `import_path` into the directory file at `db_path`. The process
// exit code: 0 when the file was read (refused entries included), 1 when nothing could
// be imported.
int run_import(const std::string &db_path, const std::string &import_path);

} // namespace station
