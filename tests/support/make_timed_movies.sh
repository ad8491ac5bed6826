#!/bin/sh
# Makes the movies whose pictures the codec and movie tests time, with the ffmpeg tool (the build
# runs this), as encoders leave legitimate files of variable picture rate: each 64 x 48 picture
# shows the number n of its source picture (30 per second, so due at n / 30 s) in binary, bit k
# white in the k-th 16 x 16 block (four to a row, from the top left), with a 440 Hz tone.
# - still.mp4, still.avi, still.asf: 9 s; from 3 to 6 s one still picture (those after it
#   dropped, as duplicates are), and outside it a hold of 7 pictures each second (pictures 23 to
#   29 of every second dropped).
# - slides.mp4, slides.avi, slides.asf: a slide show of four pictures 5 s apart (0, 150, 300, 450)
#   over 20 s of sound.
# Usage: make_timed_movies.sh FFMPEG OUTDIR
set -eu
ffmpeg=$1
out=$2
mkdir -p "$out"
marked() {
  echo "color=c=black:s=64x48:r=30:d=$1,geq=lum='255*mod(floor(N/pow(2\,floor(X/16)+4*floor(Y/16)))\,2)':cb=128:cr=128"
}
still="not(between(n\,91\,179))*not(between(mod(n\,30)\,23\,29))"
slides="not(mod(n\,150))"
# make NAME SECONDS SELECTION CODEC-ARGUMENTS...
make() {
  name=$1 seconds=$2 selection=$3
  shift 3
  "$ffmpeg" -nostdin -hide_banner -loglevel error -y -filter_threads 1 \
    -f lavfi -i "$(marked "$seconds"),select='$selection'" \
    -f lavfi -i "sine=f=440:d=$seconds:sample_rate=22050" \
    -threads 1 -fps_mode vfr -ac 1 -bitexact "$@" "$out/$name"
}
for kind in still slides; do
  if [ "$kind" = still ]; then seconds=9 selection=$still; else seconds=20 selection=$slides; fi
  make "$kind.mp4" "$seconds" "$selection" -c:v mpeg4 -q:v 3 -c:a aac -b:a 16k
  make "$kind.avi" "$seconds" "$selection" -c:v mpeg4 -q:v 3 -c:a mp2 -b:a 16k
  make "$kind.asf" "$seconds" "$selection" -c:v wmv2 -q:v 3 -c:a wmav2 -b:a 24k
done
# Movies whose streams start at different times, on the same pictures (30 per second), in MP4,
# Matroska or AVI, ASF, MPEG-PS (MPEG-1 video, small packets so that the pictures carry their
# times) and MPEG-TS (MPEG-2 video), with a tone from 22,050 Hz mono:
# - late_sound.*: 2 s of pictures, 2 s of sound from 0.5 s; early_sound.*: the pictures from 0.5 s
#   (Matroska, not AVI, which cannot start a stream later).
# - title.*: a title card (picture 0) held 1 s, pictures 30 to 89 after it, the sound from 1 s.
# - last_still.*: pictures 0 to 59, then picture 150 after a 3 s still, with 2 s of sound;
#   last_still_silent.*: the same without sound (AVI).
# - slides_late.mp4, slides_late.mpg: the slide show, the sound from 3 s to 20 s.
# - hour.mpg, hour.ts, hour.asf: 2 s with sound, times from 1 h; hour_silent.mpg without sound.
# - bframes.mp4, bframes.avi: H.264 with B-frames, 5 s, a hold of 7 pictures every second and a
#   still from 1 to 3 s (the AVI's pictures have no time of their own, only the one inferred).
# timed NAME SECONDS SELECTION VIDEO-START SOUND-START SOUND-SECONDS (0: none) CODEC-ARGUMENTS...
timed() {
  name=$1 seconds=$2 selection=$3 vstart=$4 astart=$5 asec=$6
  shift 6
  if [ "$asec" = 0 ]; then
    set -- -itsoffset "$vstart" -f lavfi -i "$(marked "$seconds"),select='$selection'" -an "$@"
  else
    set -- -itsoffset "$vstart" -f lavfi -i "$(marked "$seconds"),select='$selection'" \
      -itsoffset "$astart" -f lavfi -i "sine=f=440:d=$asec:sample_rate=22050" -ac 1 "$@"
  fi
  "$ffmpeg" -nostdin -hide_banner -loglevel error -y -filter_threads 1 "$@" \
    -threads 1 -fps_mode vfr -bitexact "$out/$name"
}
mp4="-c:v mpeg4 -q:v 3 -c:a aac -b:a 16k"
mkv="-c:v mpeg4 -q:v 3 -c:a aac -b:a 16k"
avi="-c:v mpeg4 -q:v 3 -c:a mp2 -b:a 32k"
asf="-c:v wmv2 -q:v 3 -c:a wmav2 -b:a 24k"
mpg="-c:v mpeg1video -q:v 3 -c:a mp2 -b:a 32k -packetsize 64"
ts="-c:v mpeg2video -q:v 3 -c:a mp2 -b:a 32k"
# shellcheck disable=SC2086
for container in mp4 mkv avi asf mpg ts; do
  eval args=\$$container
  if [ "$container" != avi ]; then
    timed "late_sound.$container" 2 1 0 0.5 2 $args
    timed "early_sound.$container" 2 1 0.5 0 2 $args
    timed "title.$container" 3 "not(between(n\,1\,29))" 0 1 2 $args
  fi
  if [ "$container" != mkv ]; then
    timed "last_still.$container" 5.1 "lt(n\,60)+eq(n\,150)" 0 0 2 $args
    timed "last_still_silent.$container" 5.1 "lt(n\,60)+eq(n\,150)" 0 0 0 $args
  fi
done
# shellcheck disable=SC2086
{
  timed slides_late.mp4 20 "$slides" 0 3 17 $mp4
  timed slides_late.mpg 20 "$slides" 0 3 17 $mpg
  timed hour.mpg 2 1 0 0 2 $mpg -output_ts_offset 3600
  timed hour.ts 2 1 0 0 2 $ts -output_ts_offset 3600
  timed hour.asf 2 1 0 0 2 $asf -output_ts_offset 3600
  timed hour_silent.mpg 2 1 0 0 0 $mpg -output_ts_offset 3600
}
held="not(between(n\,31\,89))*not(between(mod(n\,30)\,23\,29))"
h264="-c:v libx264 -bf 2 -g 30 -preset veryfast"
timed bframes.mp4 5 "$held" 0 0 5 $h264 -c:a aac -b:a 16k
timed bframes.avi 5 "$held" 0 0 5 $h264 -c:a mp2 -b:a 32k
