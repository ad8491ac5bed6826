#!/bin/sh
# Makes the movies whose picture width is not a multiple of 16 that the codec tests decode, with
# the ffmpeg tool (the build runs this): narrow-WxH.avi, MPEG-4 at 10 pictures a second for 2 s,
# each picture in four quarters, the top left and bottom right white, the others black.
# Usage: make_narrow_movies.sh FFMPEG OUTDIR
set -eu
ffmpeg=$1
out=$2
mkdir -p "$out"
for size in 24x16 36x20 50x30; do
  "$ffmpeg" -nostdin -hide_banner -loglevel error -y -filter_threads 1 \
    -f lavfi -i "color=c=black:s=$size:r=10:d=2,geq=lum='255*eq(lt(X\,W/2)\,lt(Y\,H/2))':cb=128:cr=128" \
    -threads 1 -c:v mpeg4 -q:v 2 -bitexact "$out/narrow-$size.avi"
done
