#!/bin/sh
# Makes the movies whose sound and pictures the real-clock scenario holds together, with the ffmpeg
# tool (the build runs this): 5.2 s of black 64 x 48 pictures at 25 a second, with a white flash of
# ten pictures (0.4 s: no slow frame passes over one whole) at 0.60, 1.40, 2.08, 3.00, 3.72 and
# 4.60 s (irregular, so that no flash pairs with a neighbour's beep), and 0.1 s of a 1 kHz beep in
# silence at each of the same times.
# - flash.mpg: MPEG-1 video with MP2 sound, as the demo's opening.
# - flash.mp4: MPEG-4 video with AAC sound.
# Usage: make_flash_movies.sh FFMPEG OUTDIR
set -eu
ffmpeg=$1
out=$2
mkdir -p "$out"
lit="" beeps=""
for n in 15 35 52 75 93 115; do
  lit="$lit+between(N\,$n\,$((n + 9)))"
  beeps="$beeps+between(t\,$n/25\,$n/25+0.1)"
done
video="color=c=black:s=64x48:r=25:d=5.2,geq=lum='255*(0$lit)':cb=128:cr=128"
audio="aevalsrc=0.5*sin(2*PI*1000*t)*(0$beeps):s=44100:c=stereo:d=5.2"
# make NAME CODEC-ARGUMENTS...
make() {
  name=$1
  shift
  "$ffmpeg" -nostdin -hide_banner -loglevel error -y -filter_threads 1 -f lavfi -i "$video" \
    -f lavfi -i "$audio" -threads 1 -bitexact "$@" "$out/$name"
}
make flash.mpg -c:v mpeg1video -q:v 4 -c:a mp2 -b:a 192k
make flash.mp4 -c:v mpeg4 -q:v 4 -c:a aac -b:a 128k
