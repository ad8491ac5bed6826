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
# - late_sound.wmv: a Windows Media movie of 9 s of 320 x 240 pictures from 0 and 8 s of sound
#   from 0.95 s (its first data packets hold only pictures), with the loop points "#loop 2.5 7.5"
#   in its description; late_sound.wma: the same sound from 0, alone, with the same loop points.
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
# A sound whose pitches step every eighth and fifth of a second, so that every stretch of it differs,
# alone from 0 and after the pictures from 0.95 s.
sound="aevalsrc='0.4*sin(2*PI*(330+55*floor(t*8))*t)|0.3*sin(2*PI*(220+33*floor(t*5))*t)':s=44100:d=8"
# with_sound NAME INPUT-AND-CODEC-ARGUMENTS...
with_sound() {
  name=$1
  shift
  "$ffmpeg" -nostdin -hide_banner -loglevel error -y -filter_threads 1 "$@" \
    -threads 1 -c:a wmav2 -b:a 64k -bitexact -metadata "comment=#loop 2.5 7.5" "$out/$name"
}
with_sound late_sound.wma -f lavfi -i "$sound"
with_sound late_sound.wmv -f lavfi -i "testsrc=s=320x240:r=30:d=9" -itsoffset 0.95 -f lavfi -i "$sound" \
  -c:v wmv2 -q:v 2
