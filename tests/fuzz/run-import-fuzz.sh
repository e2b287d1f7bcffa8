#!/usr/bin/env bash
# Builds one import reader's fuzz target with clang's libFuzzer (plus ASan and UBSan) and runs
# it for a bounded time, starting from the import test files.
# Usage: run-import-fuzz.sh <source dir> <work dir> <seconds> <m3u|pls|station_json>
set -euo pipefail
src=$1 work=$2 seconds=$3 reader=$4
server="$src/server"
mkdir -p "$work/corpus-$reader"
cp -n "$src/tests/server/import/"* "$work/corpus-$reader/" 2>/dev/null || true
binary="$work/fuzz_$reader"
sources=("$src/tests/fuzz/fuzz_$reader.cpp" "$server/import/playlist_reader.cpp" "$server/import/station_json_reader.cpp" "$server/import/import_reader.cpp"
         "$server/import/import_text.cpp" "$server/import/stream_address.cpp" "$server/import/station_import.cpp" "$server/import/station_fields.cpp"
         "$server/directory/directory.cpp" "$server/directory/directory_clicks.cpp" "$server/directory/directory_streams.cpp" "$server/directory/directory_community.cpp" "$server/directory/seed.cpp" "$server/net/fetch_address.cpp"
         "$server/directory/sql_engine.cpp" "$server/directory/sqlite_engine.cpp" "$server/directory/pg_engine.cpp"
         "$server/text/cp1252.cpp" "$server/text/utf8.cpp" "$server/text/numbers.cpp" "$server/text/web_address.cpp"
         "$server/text/printable.cpp")
if [ ! -x "$binary" ] || [ -n "$(find "${sources[@]}" "$src/tests/fuzz/fuzz_import.h" -newer "$binary")$(find "$server" -name '*.h' -newer "$binary")" ]; then
  clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$server" -I"$src/tests/fuzz" \
    $(pkg-config --cflags libpq) "${sources[@]}" -lsqlite3 $(pkg-config --libs libpq) -lpthread -o "$binary"
fi
ASAN_OPTIONS=detect_leaks=0 "$binary" -max_total_time="$seconds" -max_len=65536 -timeout=10 -artifact_prefix="$work/" \
  -print_final_stats=1 "$work/corpus-$reader"
