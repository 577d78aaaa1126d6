#!/usr/bin/env bash
# Installs the Debian packages a mode needs, when they are missing. Non-interactive.
#   scripts/setup.sh build         what building and running the driver and ddhost need
#                                  (scripts/run.sh)
#   scripts/setup.sh test          that, and what the tests need: GoogleTest, Google Benchmark,
#                                  the fuzzing toolchain, the browser, its driver and Selenium,
#                                  the MQTT broker, the PostgreSQL server (scripts/test.sh)
#   scripts/setup.sh --list MODE   prints the packages of a mode, one a line, and installs nothing
set -euo pipefail

build=(cmake ninja-build g++ pkg-config nlohmann-json3-dev libcli11-dev libasio-dev
       libcpp-httplib-dev
       # the message bus's client, and the plant store's engines: SQLite, PostgreSQL's client
       libmosquitto-dev libsqlite3-dev libpq-dev)
test=("${build[@]}" libgtest-dev libgmock-dev libbenchmark-dev
      # the fuzzing toolchain (scripts/fuzz.sh)
      clang libclang-rt-dev
      # the browser test of `ddhost ui`
      chromium chromium-driver python3-selenium
      # the message broker the bus tests publish to
      mosquitto
      # the PostgreSQL server the plant tests start in a temporary directory
      postgresql)

list=false
if [ "${1:-}" = "--list" ]; then
  list=true
  shift
fi
case "${1:-}" in
  build) packages=("${build[@]}") ;;
  test) packages=("${test[@]}") ;;
  *)
    echo "usage: scripts/setup.sh [--list] build|test" >&2
    exit 2
    ;;
esac

if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
