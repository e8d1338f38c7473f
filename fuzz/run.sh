#!/usr/bin/env bash
# The fuzz targets under ASan and UBSan (needs Debian's clang and libclang-rt-14-dev):
#   run.sh build DIR                         builds them all with clang in DIR
#   run.sh run DIR TARGET SECONDS [BUILD]    runs TARGET on its kept reproducers, then fuzzes it
#                                            for SECONDS from its seeds (BUILD: a plain build
#                                            whose QX.HLP and install.exe are seeds too)
# A crash leaves its input in DIR/artifacts; keep it in fuzz/crashes/TARGET/ with the fix.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
what=$1
mkdir -p "$2"
dir="$(cd "$2" && pwd)"

if [ "$what" = build ]; then
  if ! command -v clang++ >/dev/null; then
    echo "skipped: clang++ not installed (Debian: clang libclang-rt-14-dev)"
    exit 77
  fi
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -DQX_FUZZ=ON -DQX_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$dir" -j4 --target qx_fuzz_all
  exit 0
fi

target=$3
seconds=$4
plain=${5:-}
bin="$dir/fuzz/$target"
if [ ! -x "$bin" ]; then
  echo "skipped: $target was not built (clang++ not installed)"
  exit 77
fi
corpus="$dir/corpus/$target"
seeds="$dir/seeds/$target"
mkdir -p "$corpus" "$seeds" "$dir/artifacts"
[ -d "$here/seeds/$target" ] && cp "$here/seeds/$target"/* "$seeds/"
extra=()
case $target in
  help_fuzz)
    [ -n "$plain" ] && [ -f "$plain/shell/help/QX.HLP" ] && cp "$plain/shell/help/QX.HLP" "$seeds/"
    ;;
  exe_header_fuzz)
    [ -n "$plain" ] && [ -f "$plain/install/win/install.exe" ] && cp "$plain/install/win/install.exe" "$seeds/"
    ;;
  zip_fuzz)
    work=$(mktemp -d)
    printf 'some text\n%.0s' {1..40} >"$work/a.txt"
    mkdir -p "$work/sub" && printf 'inner' >"$work/sub/b.dat"
    (cd "$work" && zip -q -r "$seeds/made.zip" a.txt sub && zip -q -0 "$seeds/stored.zip" a.txt) || true
    rm -rf "$work"
    [ -d "$root/../shared/fixtures/zip" ] && extra+=("$root/../shared/fixtures/zip")
    ;;
  term_input_fuzz)
    # The bytes real xterm and kitty send, one row of the recording a seed.
    keys="$root/../shared/fixtures/terminals/keys-xterm-kitty.md"
    if [ -f "$keys" ]; then
      n=0
      grep -o '`[^`]*`' "$keys" | tr -d '`' | grep -v '^—$' | while IFS= read -r seq; do
        n=$((n + 1))
        bytes=$(printf '%s' "$seq" | sed -e 's/\\e/\\033/g' -e 's/ //g' \
          -e 's/\^M/\\r/g' -e 's/\^I/\\t/g' -e 's/\^?/\\177/g' -e 's/\^H/\\b/g')
        printf '\001%b' "$bytes" >"$seeds/key-$n"
      done
    fi
    ;;
esac

# What was kept from earlier crashes runs first: each must pass.
if [ -d "$here/crashes/$target" ] && ls "$here/crashes/$target"/* >/dev/null 2>&1; then
  "$bin" -error_exitcode=1 "$here/crashes/$target"/*
fi

max_len=()
case $target in
  zip_fuzz) max_len=(-max_len=200000) ;;
  help_fuzz) max_len=(-max_len=70000) ;;
  qx_ini_fuzz) max_len=(-max_len=6000) ;;
  exe_header_fuzz) max_len=(-max_len=4096) ;;
esac
log="$dir/$target.log"
set +e
QX_FUZZ_SEEDS="$seeds" "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -error_exitcode=1 -timeout_exitcode=1 \
  -print_final_stats=1 -artifact_prefix="$dir/artifacts/$target-" "${max_len[@]}" \
  "$corpus" "$seeds" "${extra[@]}" >"$log" 2>&1
rc=$?
set -e
tail -n 40 "$log"
runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
echo "$target: ${runs:-?} runs in ${seconds} s, exit $rc"
exit $rc
