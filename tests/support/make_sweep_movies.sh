#!/bin/sh
# Makes the small movies whose times the first one-bit damage sweeps damaged, from which the media
# fuzz target's seeds are made with their worst bits flipped (tests/fuzz/seed_writer.cpp), with the
# ffmpeg tool (the build runs this): 3 s or 20 s of 64 x 48 pictures at 30 a second, each showing its number n (due
# at n / 30 s) as the timed movies do (bit k white in the k-th 16 x 16 block, four to a row, from
# the top left), with a 440 Hz tone where the movie has sound.
# The program streams' pictures carry noise besides their number, so that each fills a packet of
# its own and bears its own stamps (small plain pictures share packets, and only a packet's first
# picture is stamped).
# - sweep-sound.mpg: MPEG program stream, MPEG-1 video with B-frames (pictures with a decoding
#   stamp beside their presentation stamp), MP2 sound.
# - sweep-silent-1h.mpg: MPEG program stream, MPEG-2 video with B-frames, no sound, its times
#   starting at 1 h.
# - sweep-bframes.mp4: H.264 with two B-frames (composition offsets in a ctts box), AAC sound.
# - sweep.avi: MPEG-4 video, MP2 sound.
# - sweep.mp4: MPEG-4 video, AAC sound.
# And 20 s movies of the same pictures, so that a hold of more than 10 s shows, made in one run of
# the tool (the pictures drawn once):
# - sweep20.mpg: MPEG program stream, MPEG-1 video, MP2 sound, in packets of 64 bytes so that most
#   pictures start a packet of their own and bear their own stamp (each picture a key frame with
#   some noise, larger than a packet).
# - sweep20.ts: MPEG transport stream, MPEG-2 video, MP2 sound.
# - sweep20.asf: WMV2 video, WMA2 sound.
# - sweep20.mkv: Matroska, MPEG-4 video, Vorbis sound.
# - sweep20.mp4: MPEG-4 video, AAC sound; sweep20.avi: MPEG-4 video, MP2 sound.
# - sweep20-silent.mkv, sweep20-silent.mp4: MPEG-4 video alone.
# Usage: make_sweep_movies.sh FFMPEG OUTDIR
set -eu
ffmpeg=$1
out=$2
mkdir -p "$out"
seconds=3
# numbered SECONDS: the pictures, each showing its number
numbered() {
  echo "color=c=black:s=64x48:r=30:d=$1,geq=lum='255*mod(floor(N/pow(2\,floor(X/16)+4*floor(Y/16)))\,2)':cb=128:cr=128"
}
marked=$(numbered $seconds)
noisy="$marked,noise=alls=24:allf=t"
tone="sine=f=440:d=$seconds:sample_rate=22050"
# make NAME PICTURES ARGUMENTS... (with sound)
make() {
  name=$1 pictures=$2
  shift 2
  "$ffmpeg" -nostdin -hide_banner -loglevel error -y -filter_threads 1 -f lavfi -i "$pictures" \
    -f lavfi -i "$tone" -threads 1 -ac 1 -bitexact "$@" "$out/$name"
}
make sweep-sound.mpg "$noisy" -c:v mpeg1video -bf 2 -q:v 2 -c:a mp2 -b:a 64k -ar 44100
make sweep-bframes.mp4 "$marked" -c:v libx264 -bf 2 -qp 10 -pix_fmt yuv420p -c:a aac -b:a 16k
make sweep.avi "$marked" -c:v mpeg4 -q:v 3 -c:a mp2 -b:a 64k -ar 44100
make sweep.mp4 "$marked" -c:v mpeg4 -q:v 3 -c:a aac -b:a 16k
"$ffmpeg" -nostdin -hide_banner -loglevel error -y -filter_threads 1 -f lavfi -i "$noisy" \
  -threads 1 -bitexact -an -c:v mpeg2video -bf 2 -q:v 2 -output_ts_offset 3600 -f mpeg \
  "$out/sweep-silent-1h.mpg"
long=20
each="-threads 1 -bitexact"
sound="$each -ac 1"
# shellcheck disable=SC2086
"$ffmpeg" -nostdin -hide_banner -loglevel error -y -filter_threads 1 \
  -f lavfi -i "$(numbered $long)" -f lavfi -i "sine=f=440:d=$long:sample_rate=22050" \
  $sound -vf noise=alls=16:allf=t -c:v mpeg1video -g 1 -q:v 31 -c:a mp2 -b:a 16k -packetsize 64 \
  -f mpeg "$out/sweep20.mpg" \
  $sound -c:v mpeg2video -q:v 8 -c:a mp2 -b:a 16k "$out/sweep20.ts" \
  $sound -c:v wmv2 -q:v 8 -c:a wmav2 -b:a 24k "$out/sweep20.asf" \
  $sound -c:v mpeg4 -q:v 8 -c:a libvorbis -q:a 0 "$out/sweep20.mkv" \
  $sound -c:v mpeg4 -q:v 8 -c:a aac -b:a 16k "$out/sweep20.mp4" \
  $sound -c:v mpeg4 -q:v 8 -c:a mp2 -b:a 16k "$out/sweep20.avi" \
  $each -an -c:v mpeg4 -q:v 8 "$out/sweep20-silent.mkv" \
  $each -an -c:v mpeg4 -q:v 8 "$out/sweep20-silent.mp4"
