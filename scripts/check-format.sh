#!/usr/bin/env bash
# Checks that the project's C++ sources keep to its own style file (.clang-format): lists the
# places that do not and the command that formats them, and fails. `--fix` formats them in place.
# Usage: scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
case "${1:-}" in
  --fix) fix=1 ;;
  "") ;;
  *) echo "usage: scripts/check-format.sh [--fix]" >&2; exit 2 ;;
esac
if ! command -v clang-format >/dev/null; then
  echo "check-format: clang-format is missing (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
# The sources the project keeps: those git tracks, or where there is no repository, every C++ file
# outside the build folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find src tests bench datakit -name '*.cpp' -o -name '*.h' | sort)
fi
if [ "$fix" = 1 ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
report=$(clang-format --dry-run "${files[@]}" 2>&1 || true)
if [ -n "$report" ]; then
  # awk reads the whole report (a reader that stops early would end the script by SIGPIPE).
  printf '%s\n' "$report" | awk '/: (warning|error):/ { n++; split($0, at, ":"); file[at[1]] = 1; if (n <= 40) print }
    END { for (f in file) files++
          printf "check-format: %d places in %d files do not keep to .clang-format; run scripts/check-format.sh --fix\n", n, files }' >&2
  exit 1
fi
echo "check-format: ${#files[@]} files keep to .clang-format"
