#!/usr/bin/env bash
# Builds the relay's ICY title reader fuzz target with clang's libFuzzer (plus ASan and
# UBSan) and runs it for a bounded time. Usage: run-icy-fuzz.sh <source dir> <work dir> <seconds>
set -euo pipefail
src=$1 work=$2 seconds=$3
server="$src/server"
mkdir -p "$work/corpus-icy"
printf '\x10\x05aaaaaaaaaaaaaaaa\x02StreamTitle='"'"'A - B'"'"';\0\0\0\0\0\0\0\0\0\0\0\0\0bbbbbbbbbbbbbbbb\x00cccc' \
  > "$work/corpus-icy/titles"
printf '\x04\x40aaaa\xFFStreamTitle='"'"'Caff\xE8'"'"';zzzzzzzzzzzzzzzzzzzzzzzz' > "$work/corpus-icy/liar"
binary="$work/fuzz_icy"
sources=("$src/tests/fuzz/fuzz_icy.cpp" "$server/relay/icy_reader.cpp" "$server/text/numbers.cpp"
         "$server/text/utf8.cpp")
if [ ! -x "$binary" ] || [ -n "$(find "${sources[@]}" -newer "$binary")$(find "$server" -name '*.h' -newer "$binary")" ]; then
  clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$server" "${sources[@]}" -o "$binary"
fi
ASAN_OPTIONS=detect_leaks=0 "$binary" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
  -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus-icy"
