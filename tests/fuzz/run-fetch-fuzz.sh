#!/usr/bin/env bash
# Builds the fetcher's answer-head fuzz target with clang's libFuzzer (plus ASan and UBSan)
# and runs it for a bounded time. Usage: run-fetch-fuzz.sh <source dir> <work dir> <seconds>
set -euo pipefail
src=$1 work=$2 seconds=$3
server="$src/server"
mkdir -p "$work/corpus-fetch-head"
printf '\x35HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 302 Found\r\nLocation: /next?a=1\r\nContent-Type: text/xml\r\n\r\n' \
  > "$work/corpus-fetch-head/redirect"
printf '\xF3HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Type: application/rss+xml\r\n\r\nhello' \
  > "$work/corpus-fetch-head/ok"
binary="$work/fuzz_fetch_head"
sources=("$src/tests/fuzz/fuzz_fetch_head.cpp" "$server/net/answer_head.cpp" "$server/text/printable.cpp"
         "$server/text/numbers.cpp" "$server/text/web_address.cpp")
if [ ! -x "$binary" ] || [ -n "$(find "${sources[@]}" -newer "$binary")$(find "$server" -name '*.h' -newer "$binary")" ]; then
  clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$server" "${sources[@]}" -o "$binary"
fi
ASAN_OPTIONS=detect_leaks=0 "$binary" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus-fetch-head"
