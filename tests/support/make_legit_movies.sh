#!/bin/sh
# Makes legitimate movies as people cut, join and shift them with the ffmpeg tool (the build runs
# this), for the test that plays each as FFmpeg's own decode presents it. Every picture is 64 x 64
# and shows the number n of its source picture (30 a second, so made at n / 30 s) in its top 48
# rows, as the flash sweep's movies do (bit k white in the k-th 16 x 16 block, four to a row, from
# the top left); its bottom 16 rows are white while the sound beeps. The sound, where there is one,
# is AAC at 44,100 Hz, mono: silence with a 0.1 s beep of 1 kHz at each of the source pictures
# listed in $beeps, at irregular times, none across a cut. The pictures are H.264 as x264 makes
# them by default: B-frames, and in the movies that are cut a keyframe every 250 pictures (8.3 s),
# so that a cut falls far from one (no keyframe where the band lights up: no scene cuts).
# - trim-Cs.mp4, .mov, .mkv, .ts (C = 3, 5.5, 8): 2 s cut at C s of a 10 s movie by stream copy
#   (ffmpeg -ss C -i SOURCE -t 2 -c copy): the packets from the keyframe before the cut are kept,
#   with an edit that leaves those before the cut out (MP4, MOV) or none (Matroska, MPEG-TS: the
#   MPEG-TS ones are cut from the MP4, as a cut from MPEG-TS by stream copy keeps no picture until
#   the next keyframe); trim-28s.*: 2 s cut at 28 s of a 30 s movie; each with its silent twin
#   trim-Cs-silent.* (-an). trim-8s-from-ts.ts: cut from the MPEG-TS source at 8 s, its pictures
#   starting at the keyframe at 8.3 s, after the sound.
# - two-stretches.mov, two-stretches-silent.mov: the 10 s MOV whose edit lists keep two stretches
#   of each track, 1 to 3 s and 6 to 8 s (pictures 30 to 89 and 180 to 239); the tool writes one
#   edit a track, so the edit lists are rewritten here.
# - joined.mp4, joined.mkv: two 3 s clips (pictures 0 to 89 and 300 to 389) joined by the concat
#   demuxer (-f concat -c copy).
# - sound-delayed.mp4, .mkv: the 10 s MP4's sound delayed by 1.5 s with -itsoffset by stream copy;
#   pictures-delayed.mp4, .mkv: its pictures delayed so.
# - bframes.mp4, .mkv, .ts: 5 s with three B-frames between each two other pictures.
# - vfr.mp4, vfr.mkv: 5 s of a variable picture rate: a still from picture 30 to 90, and in every
#   other second pictures 23 to 29 left out (the picture before them held).
# - outlast.mp4, .mkv, .ts: 6 s of pictures over 2 s of sound.
# - late-sound.mp4, .mkv, .ts: 5 s of pictures, the sound starting at 2.5 s.
# - title-card.mp4, title-card.mkv: silent, picture 0 held 1 s as a title card, then pictures 30 to
#   89.
# - sound-pause.mp4, .mkv, .ts: 2 s of pictures and 6 s of sound whose stamps pause 1.5 s at 3.8 s,
#   after the pictures have ended.
# Usage: make_legit_movies.sh FFMPEG PYTHON OUTDIR
set -eu
ffmpeg=$1
python=$2
out=$3
mkdir -p "$out"
work=$out/sources
mkdir -p "$work"
beeps="14 47 72 100 132 171 208 250 283 318 352 396 434 482 542 581 630 668 719 760 811 856 893"
# Drawn a picture at a time, and the sound switched on and off in frames of a tenth of a picture.
marks="" lit=0 sounding=0
for bit in 0 1 2 3 4 5 6 7 8 9 10 11; do
  # shellcheck disable=SC2017 # the row of four blocks the bit is in
  marks="$marks,drawbox=x=$((bit % 4 * 16)):y=$((bit / 4 * 16)):w=16:h=16:c=white:t=fill"
  marks="$marks:enable='mod(floor(n/$((1 << bit)))\,2)'"
done
for n in $beeps; do
  lit="$lit+between(n\,$n\,$n+2)"
  sounding="$sounding+between(t+FROM\,$n/30-0.001\,$n/30+0.098)"
done
# pictures SECONDS: the numbered pictures; sound SECONDS FROM: the sound made with them, from FROM s.
pictures() {
  echo "color=c=black:s=64x64:r=30:d=$1$marks,drawbox=x=0:y=48:w=64:h=16:c=white:t=fill:enable='$lit'"
}
sound() {
  echo "sine=f=1000:sample_rate=44100:samples_per_frame=147:d=$1,volume=4,volume=0:enable='not($sounding)'" |
    sed "s/FROM/$2/g"
}
run() {
  "$ffmpeg" -nostdin -hide_banner -loglevel error -y -filter_threads 1 "$@"
}
each="-threads 1 -bitexact"
h264="-c:v libx264 -pix_fmt yuv420p"
aac="-c:a aac -b:a 64k"
# The sources, in one run of the tool: 30 s, its first 10 s, and two 3 s parts to be joined (the
# first from 0, the second from 10 s).
long="$each $h264 -x264-params scenecut=0"
ten="-t 10 $long $aac"
# shellcheck disable=SC2086
run -f lavfi -i "$(pictures 30)" -f lavfi -i "$(sound 30 0)" \
  $ten "$work/src10.mp4" $ten "$work/src10.mov" $ten "$work/src10.mkv" $ten "$work/src10.ts" \
  -t 10 $long -an "$work/src10-silent.mov" \
  $long $aac "$work/src30.mp4" $long $aac "$work/src30.mov" $long $aac "$work/src30.mkv" \
  -t 3 $each $h264 $aac "$work/part1.mp4" -ss 10 -t 3 $each $h264 $aac "$work/part2.mp4"

# The cuts of one source container, in one run of the tool: its 10 s movie cut at 3, 5.5 and 8 s
# and its 30 s movie at 28 s, each cut into each container named, with sound and silent.
# cuts SOURCE-CONTAINER CONTAINER...
cuts() {
  source=$1
  shift
  inputs="" outputs="" input=0
  for cut in 3 5.5 8 28; do
    length=10
    [ "$cut" != 28 ] || length=30
    inputs="$inputs -ss $cut -i $work/src$length.$source"
    for container in "$@"; do
      outputs="$outputs -map $input -t 2 -c copy $each $out/trim-${cut}s.$container"
      outputs="$outputs -map $input:v -t 2 -c copy $each $out/trim-${cut}s-silent.$container"
    done
    input=$((input + 1))
  done
  # shellcheck disable=SC2086
  run $inputs $outputs
}
cuts mp4 mp4 ts
cuts mov mov
cuts mkv mkv
# shellcheck disable=SC2086
run -ss 8 -i "$work/src10.ts" -t 2 -c copy $each "$out/trim-8s-from-ts.ts"

# stretches "FROM TO ..." SOURCE TARGET ...: each source MOV written to its target with the edit list
# of each track rewritten to keep the stretches (seconds of its media from the first time its one
# edit keeps), in turn: the boxes that hold it grow, and the movie's and the tracks' lengths become
# the stretches'. The movie's header lies after its data, whose offsets stay.
stretches() {
  "$python" - "$@" <<'EOF'
import struct
import sys


def boxes(data, start, end):
    at = start
    while at + 8 <= end:
        size, kind = struct.unpack(">I4s", data[at : at + 8])
        if size < 8:
            sys.exit("make_legit_movies: a box of an unexpected size")
        yield at, size, kind
        at += size


def child(data, parent, kind):
    for at, size, k in boxes(data, parent[0] + 8, parent[0] + parent[1]):
        if k == kind:
            return at, size
    sys.exit("make_legit_movies: no %s box" % kind.decode())


def u32(data, at):
    return struct.unpack(">I", data[at : at + 4])[0]


def rewrite(source, target, kept):
    data = bytearray(open(source, "rb").read())
    top = {k: (at, size) for at, size, k in boxes(data, 0, len(data))}
    moov = top[b"moov"]
    if top[b"mdat"][0] > moov[0]:
        sys.exit("make_legit_movies: the movie header lies before its data in " + source)
    mvhd = child(data, moov, b"mvhd")
    movie_scale = u32(data, mvhd[0] + 20)
    length = sum(round((b - a) * movie_scale) for a, b in kept)
    traks = [(at, size) for at, size, k in boxes(data, moov[0] + 8, moov[0] + moov[1]) if k == b"trak"]
    grown = 0
    for trak in reversed(traks):
        tkhd = child(data, trak, b"tkhd")
        edts = child(data, trak, b"edts")
        elst = child(data, edts, b"elst")
        mdhd = child(data, child(data, trak, b"mdia"), b"mdhd")
        if data[tkhd[0] + 8] or data[elst[0] + 8] or data[mdhd[0] + 8] or u32(data, elst[0] + 12) != 1:
            sys.exit("make_legit_movies: not a track of one edit in version 0 boxes in " + source)
        track_scale = u32(data, mdhd[0] + 20)
        first = struct.unpack(">i", data[elst[0] + 20 : elst[0] + 24])[0]
        entries = b"".join(
            struct.pack(">IiI", round((b - a) * movie_scale), first + round(a * track_scale), 0x10000)
            for a, b in kept
        )
        body = data[elst[0] + 8 : elst[0] + 12] + struct.pack(">I", len(kept)) + entries
        grow = 8 + len(body) - elst[1]
        data[elst[0] : elst[0] + elst[1]] = struct.pack(">I4s", 8 + len(body), b"elst") + body
        for at, size in (edts, trak):
            data[at : at + 4] = struct.pack(">I", size + grow)
        data[tkhd[0] + 28 : tkhd[0] + 32] = struct.pack(">I", length)
        grown += grow
    data[mvhd[0] + 24 : mvhd[0] + 28] = struct.pack(">I", length)
    data[moov[0] : moov[0] + 4] = struct.pack(">I", moov[1] + grown)
    open(target, "wb").write(bytes(data))


times = [float(t) for t in sys.argv[1].split()]
for source, target in zip(sys.argv[2::2], sys.argv[3::2]):
    rewrite(source, target, list(zip(times[0::2], times[1::2])))
EOF
}
stretches "1 3 6 8" "$work/src10.mov" "$out/two-stretches.mov" \
  "$work/src10-silent.mov" "$out/two-stretches-silent.mov"

printf "file 'part1.mp4'\nfile 'part2.mp4'\n" >"$work/parts.txt"
# shellcheck disable=SC2086
run -f concat -i "$work/parts.txt" -c copy $each "$out/joined.mp4" -c copy $each "$out/joined.mkv"
delayed=""
for container in mp4 mkv; do
  delayed="$delayed -map 0:v -map 1:a -c copy $each $out/sound-delayed.$container"
  delayed="$delayed -map 1:v -map 0:a -c copy $each $out/pictures-delayed.$container"
done
# shellcheck disable=SC2086
run -i "$work/src10.mp4" -itsoffset 1.5 -i "$work/src10.mp4" $delayed

# made NAME PICTURE-SECONDS SOUND-START SOUND-SECONDS (0: none) SELECTION CONTAINERS CODEC-ARGUMENTS...:
# NAME.CONTAINER of each container, in one run of the tool, of the pictures the selection keeps
# and the sound made with them from SOUND-START.
made() {
  name=$1 seconds=$2 astart=$3 asec=$4 selection=$5 containers=$6
  shift 6
  codecs="$* $each -fps_mode vfr" outputs=""
  for container in $containers; do
    outputs="$outputs $codecs $out/$name.$container"
  done
  video="$(pictures "$seconds"),select='$selection'"
  if [ "$asec" = 0 ]; then
    # shellcheck disable=SC2086
    run -f lavfi -i "$video" $outputs
  else
    # shellcheck disable=SC2086
    run -f lavfi -i "$video" -itsoffset "$astart" -f lavfi -i "$(sound "$asec" "$astart")" $outputs
  fi
}
# shellcheck disable=SC2086
made bframes 5 0 5 1 "mp4 mkv ts" $h264 -bf 3 -x264-params b-adapt=0 $aac
# shellcheck disable=SC2086
made outlast 6 0 2 1 "mp4 mkv ts" $h264 $aac
# shellcheck disable=SC2086
made late-sound 5 2.5 2.5 1 "mp4 mkv ts" $h264 $aac
# shellcheck disable=SC2086
made vfr 5 0 5 "not(between(n\,31\,89))*not(mod(floor(n/30)\,2)*between(mod(n\,30)\,23\,29))" "mp4 mkv" $h264 $aac
# shellcheck disable=SC2086
made title-card 3 0 0 "not(between(n\,1\,29))" "mp4 mkv" $h264 -an
paused=""
for container in mp4 mkv ts; do
  paused="$paused $each $h264 $aac $out/sound-pause.$container"
done
# shellcheck disable=SC2086
run -f lavfi -i "$(pictures 2)" -f lavfi -i "$(sound 6 0),asetpts='PTS+gte(T\,3.8)*1.5/TB'" $paused
rm -r "$work"
