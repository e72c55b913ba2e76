#!/usr/bin/env bash
# Holds the component descriptions to names typed once: a field's or operation's name comes from
# its member through QM_MEMBER (platform/reflect.hpp), never from a string typed beside it. Fails
# on a MemberName made by hand, and on an operation named apart from its member (opNamed) that is
# not one of the few below, each kept on purpose with its reason beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
allowed=(
  'src/platform/audio.cpp:opNamed("Play", &AudioSource::play)'
  'src/platform/audio.cpp:opNamed("Stop", &AudioSource::stop)'
  'src/platform/curve.cpp:opNamed("Play", &Animation::play)'
)
mapfile -t files < <(find src tests bench tools fuzz web -name '*.cpp' -o -name '*.hpp' | sort)
failed=0
for f in "${files[@]}"; do
  [ -f "$f" ] && [ "$f" != src/platform/reflect.hpp ] || continue
  # Whitespace and line breaks taken out, so a call clang-format split over lines is seen whole.
  flat=$(tr -d ' \t\n' < "$f")
  if grep -qE 'MemberName[{(]' <<< "$flat"; then
    echo "names: $f makes a MemberName by hand; use QM_MEMBER(Class, member)" >&2
    failed=1
  fi
  while IFS= read -r use; do
    found=0
    for a in "${allowed[@]}"; do
      [ "$f:$use" = "$(tr -d ' ' <<< "$a")" ] && found=1
    done
    if [ $found = 0 ]; then
      echo "names: $f: $use names an operation apart from its member; use QM_MEMBER, or add it to" \
           "scripts/check-names.sh with the reason beside it" >&2
      failed=1
    fi
  done < <(grep -oE 'opNamed\([^)]*\)' <<< "$flat" || true)
done
[ $failed = 0 ] && echo "names: every described field and operation takes its member's name"
exit $failed
