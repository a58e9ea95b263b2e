#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the two packages that make deb built: their version, that kvarnel-convert
# needs no Qt, that every program is position-independent and linked with BIND_NOW,
# and lintian --pedantic.
# Usage: check-debs.sh KVARNEL.deb KVARNEL-CONVERT.deb
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: check-debs.sh KVARNEL.deb KVARNEL-CONVERT.deb" >&2; exit 2; }
window=$1
convert=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() { echo "check-debs: $*" >&2; failures=$((failures + 1)); }

for deb in "$window" "$convert"; do
  name=$(dpkg-deb -f "$deb" Package)
  [ "$(dpkg-deb -f "$deb" Version)" = 0.4~b ] || fail "$name: version $(dpkg-deb -f "$deb" Version), not 0.4~b"
  [ -z "$(dpkg-deb -f "$deb" Homepage)" ] || fail "$name: has a Homepage, and there is none yet"
  case $(dpkg-deb -f "$deb" Maintainer) in
    *example.*) fail "$name: Maintainer $(dpkg-deb -f "$deb" Maintainer) is a placeholder" ;;
  esac
  dpkg-deb -x "$deb" "$scratch/$name"
  while IFS= read -r -d '' program; do
    flags=$(readelf -d "$program" | grep -E '\((FLAGS|FLAGS_1)\)' || true)
    grep -q BIND_NOW <<<"$flags" || fail "$name: ${program##*/} is not linked with -z now"
    grep -q PIE <<<"$flags" || fail "$name: ${program##*/} is not position-independent"
  done < <(find "$scratch/$name/usr/bin" "$scratch/$name/usr/libexec" -type f -print0 2>/dev/null)
done

# A machine that only converts must not pull Qt or a display stack.
if dpkg-deb -f "$convert" Depends | grep -qi -E 'qt|xcb|libgl'; then
  fail "kvarnel-convert depends on $(dpkg-deb -f "$convert" Depends)"
fi
if readelf -d "$scratch/kvarnel-convert/usr/bin/kvarnel-convert" | grep NEEDED | grep -qi -E 'qt|xcb|libGL'; then
  fail "kvarnel-convert links Qt or X"
fi
# Opened only when needed, so named by hand: the package must still bring them.
for library in libacl1 libattr1 libmeshoptimizer; do
  dpkg-deb -f "$convert" Depends | grep -q "\b$library" ||
    fail "kvarnel-convert does not depend on $library, which its programs open"
done
dpkg-deb -f "$window" Depends | grep -q 'kvarnel-convert (= 0.4~b)' ||
  fail "kvarnel does not depend on the kvarnel-convert of its own version"

# Infos shown too; they do not fail the build, since some are guesses (a program with
# nothing the compiler could fortify is "hardening-no-fortify-functions").
lintian --pedantic --display-info --fail-on error,warning "$window" "$convert" ||
  fail "lintian found problems"
[ "$failures" -eq 0 ]
