#!/usr/bin/env bash
# Speaks the demo's voice lines (lines.txt) with espeak-ng and keeps them as small Ogg Opus files
# beside this script, which are committed: espeak-ng's output differs between versions, so the
# build converts these files rather than speaking the lines again. Needs espeak-ng and ffmpeg
# (scripts/install-deps.sh voices).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
while read -r folder file text; do
  case "$folder" in ''|'#'*) continue ;; esac
  # The hero speaks low and slow, the companion higher with a female voice variant.
  case "$file" in
    tam_*) voice=(-v ja+m3 -p 35 -s 140) ;;
    *) voice=(-v ja+f2 -p 60 -s 150) ;;
  esac
  mkdir -p "$here/$folder"
  espeak-ng "${voice[@]}" -w "$work/$file.wav" "$text" 2>/dev/null
  ffmpeg -nostdin -loglevel error -y -i "$work/$file.wav" -ac 1 -c:a libopus -b:a 24k "$here/$folder/$file.ogg"
  echo "$folder/$file.ogg"
done < "$here/lines.txt"
