#!/bin/sh
# Makes the movies whose pictures and sound the sync tests hold together, with the ffmpeg tool (the
# build runs this). Each shows black pictures with a white flash of ten pictures (0.4 s: no slow
# frame passes over one whole) where its sound has 0.1 s of a 1 kHz beep in silence, at irregular
# times (so that no flash pairs with a neighbour's beep); a flash where the movie has no sound (before
# its sound starts, after it ends, in a pause of it, or in a silent movie) has no beep. Beside each
# movie NAME, NAME.flashes lists its flashes, one a line: "flash TIME LENGTH beep|quiet" (seconds from
# the movie's start), and "ends PICTURES SOUND", where each stream ends (0 for a sound it has not).
# - flash.mpg (MPEG-1 video with MP2 sound, as the demo's opening), flash.mp4 (MPEG-4 video, AAC):
#   64 x 48 at 25 a second, 5.2 s.
# - first-flash.mpg (MPEG-1, MP2, 640 x 480), first-flash.mkv (H.264, Vorbis, 1280 x 720),
#   first-flash.mp4 (H.264, AAC, 640 x 480): the first picture is a flash with its beep.
# - late-sound-3s.mp4 (640 x 480, MPEG-4, AAC), late-sound-5s.mpg (1280 x 720, MPEG-1, MP2) and
#   late-sound-6.5s.mp4 (512 x 256, the demo's size, MPEG-4, AAC): the sound starts 3, 5 and 6.5 s
#   after the pictures (the muxer writes those seconds of pictures before the first sound packet).
# - late-sound-7s.mpg (MPEG-1, MP2), late-sound-8s.ts (MPEG-2, MP2), late-sound-12s.mkv (H.264,
#   Vorbis, 20 s), all 640 x 480: the sound starts 7, 8 and 12 s after the pictures, which flash
#   before it too.
# - gap.mpg (MPEG-1, MP2), gap.mp4 (MPEG-4, AAC), gap.mkv (H.264, Vorbis), gap.ts (MPEG-2, MP2), all
#   640 x 480: the sound's stamps leave out 1 s (2.0 to 3.0 s), as a cut made with its times kept.
# - pause.mp4 (H.264, AAC, 640 x 480, 20 s): the sound's stamps leave out 12 s (4 to 16 s).
# - outlast.mpg (MPEG-1, MP2), outlast.mkv (H.264, Vorbis), both 640 x 480: 24 s of pictures over
#   4 s of sound.
# - title-card.mp4 (H.264, 640 x 480, no sound): a white title card of 1.0 s as the first picture,
#   then flashes.
# - flash60.mp4 (H.264, AAC, 640 x 480): 60 pictures a second, its first picture a flash.
# - clean.mpg (MPEG-1, MP2 in small packets, 640 x 480): the tests zero its sound packets of about a
#   second to make it damaged.
# - late-pictures.asf (640 x 480, WMV2, WMA2): the pictures start 0.5 s after the sound.
# - bframes.avi (640 x 480, H.264 with two B-frames, MP2): no picture has a time of its own.
# - trimmed.mp4 (640 x 480, H.264 with three B-frames, AAC): cut 1.6 s into a longer movie without
#   re-encoding, as the ffmpeg tool cuts with -ss and -c copy: its edits leave out the pictures and
#   sound before the cut, the last of them a lit picture whose packet lies after the first kept.
# - tone.mpg (MPEG-1, MP2, 640 x 480): 5 s of an unbroken 440 Hz tone, and no flash.
# Usage: make_flash_movies.sh FFMPEG OUTDIR
set -eu
ffmpeg=$1
out=$2
mkdir -p "$out"
# flash NAME SIZE SECONDS VIDEO-START SOUND-START "FLASH TIMES" [OPTION...] -- CODEC-ARGUMENTS...
# The flash times count from the movie's start, where the earlier stream starts, and lie on the
# pictures' grid; the sound, which starts SOUND-START seconds after the movie's start, has its beeps
# at the same times. Options:
#   rate=N       N pictures a second (25)
#   sound-end=S  the sound ends S seconds after the movie's start (at SECONDS)
#   cut=A-B      the sound's stamps leave out A to B seconds of the movie, as a cut made with its
#                times kept (the sound must start at 0)
#   card=S       the first flash lasts S seconds: a title card
#   noise=FLAGS  the pictures' noise filter's flags (t, noise changing in time; u, uniform)
#   silent       no sound
flash() {
  name=$1 size=$2 seconds=$3 vstart=$4 astart=$5 times=$6
  shift 6
  rate=25 aend=$seconds cut="" card="" silent="" noise=t
  while [ "$1" != -- ]; do
    case $1 in
      rate=*) rate=${1#rate=} ;;
      sound-end=*) aend=${1#sound-end=} ;;
      cut=*) cut=${1#cut=} ;;
      card=*) card=${1#card=} ;;
      noise=*) noise=${1#noise=} ;;
      silent) silent=1 ;;
      *) echo "flash: unknown option $1" >&2; exit 1 ;;
    esac
    shift
  done
  shift
  cutfrom=0 cutto=0
  [ -z "$cut" ] || cutfrom=${cut%-*} cutto=${cut#*-}
  lit="" beeps=""
  : >"$out/$name.flashes"
  for t in $times; do
    # A picture short of the flash's length, so that the next picture is dark.
    length=${card:-0.4}
    card=""
    lit="$lit+between(t\,$t-$vstart\,$t-$vstart+$length-0.001)"
    beeps="$beeps+between(t\,$t-$astart\,$t-$astart+0.1)"
    heard=$(awk "BEGIN { q = \"$silent\" != \"\" || $t < $astart || $t + 0.1 > $aend ||
                          ($t + 0.1 > $cutfrom && $t < $cutto); print q ? \"quiet\" : \"beep\" }")
    echo "flash $t $length $heard" >>"$out/$name.flashes"
  done
  vlength=$(awk "BEGIN { print $seconds - $vstart }")
  alength=$(awk "BEGIN { print $aend - $astart }")
  echo "ends $seconds $([ -n "$silent" ] && echo 0 || echo "$aend")" >>"$out/$name.flashes"
  video="color=c=black:s=$size:r=$rate:d=$vlength,drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:enable='0$lit'"
  # Pictures larger than the smallest carry a little noise, so that each is a packet of an
  # ordinary size and none repeats the one before.
  [ "$size" = 64x48 ] || video="$video,noise=alls=8:allf=$noise"
  if [ -n "$silent" ]; then
    "$ffmpeg" -nostdin -hide_banner -loglevel error -y -filter_threads 1 \
      -itsoffset "$vstart" -f lavfi -i "$video" -threads 1 -bitexact "$@" "$out/$name"
    return
  fi
  afilter=anull
  [ -z "$cut" ] || afilter="aselect='not(between(t\,$cutfrom\,$cutto))'"
  audio="aevalsrc=0.5*sin(2*PI*1000*t)*(0$beeps):s=44100:c=stereo:d=$alength"
  "$ffmpeg" -nostdin -hide_banner -loglevel error -y -filter_threads 1 \
    -itsoffset "$vstart" -f lavfi -i "$video" -itsoffset "$astart" -f lavfi -i "$audio" \
    -af "$afilter" -threads 1 -bitexact "$@" "$out/$name"
}
mpg="-c:v mpeg1video -q:v 4 -c:a mp2 -b:a 192k"
mp4="-c:v mpeg4 -q:v 4 -c:a aac -b:a 128k"
mkv="-c:v libx264 -preset ultrafast -crf 30 -c:a libvorbis -b:a 96k"
ts="-c:v mpeg2video -q:v 4 -c:a mp2 -b:a 192k"
h264="-c:v libx264 -preset ultrafast -crf 30 -pix_fmt yuv420p"
times="0.60 1.40 2.08 3.00 3.72 4.60"
flash flash.mpg 64x48 5.2 0 0 "$times" -- $mpg
flash flash.mp4 64x48 5.2 0 0 "$times" -- $mp4
first="0 1.24 2.32 3.36"
flash first-flash.mpg 640x480 4.2 0 0 "$first" -- $mpg
flash first-flash.mkv 1280x720 4.2 0 0 "$first" -- $mkv
flash first-flash.mp4 640x480 4.2 0 0 "$first" -- $h264 -c:a aac -b:a 128k
flash late-sound-3s.mp4 640x480 6.4 0 3 "3.00 3.84 4.92 5.60" -- $mp4
flash late-sound-5s.mpg 1280x720 8.2 0 5 "5.40 6.12 7.28" -- -c:v mpeg1video -q:v 6 -c:a mp2 -b:a 192k
flash late-sound-6.5s.mp4 512x256 9.4 0 6.5 "6.52 7.36 8.44" -- $mp4
flash late-sound-7s.mpg 640x480 10 0 7 "1.20 4.40 7.32 8.44" -- $mpg
flash late-sound-8s.ts 640x480 11 0 8 "1.60 5.00 8.36 9.12 10.04" -- $ts
flash late-sound-12s.mkv 640x480 20 0 12 "2.00 6.52 12.40 15.08 18.64" -- $mkv
gap="0.60 1.36 3.32 4.16"
flash gap.mpg 640x480 5 0 0 "$gap" cut=2-3 -- $mpg
flash gap.mp4 640x480 5 0 0 "$gap" cut=2-3 -- $mp4
flash gap.mkv 640x480 5 0 0 "$gap" cut=2-3 -- $mkv
flash gap.ts 640x480 5 0 0 "$gap" cut=2-3 -- $ts
flash pause.mp4 640x480 20 0 0 "1.00 3.24 7.60 12.84 16.60 18.92" cut=4-16 -- $h264 -c:a aac -b:a 128k
outlast="0.60 2.32 8.04 15.48 23.00"
flash outlast.mpg 640x480 24 0 0 "$outlast" sound-end=4 -- $mpg
flash outlast.mkv 640x480 24 0 0 "$outlast" sound-end=4 -- $mkv
flash title-card.mp4 640x480 4 0 0 "0 1.80 2.52 3.24" card=1.0 silent -- $h264
flash flash60.mp4 640x480 5 0 0 "0 1.40 2.10 3.05 4.25" rate=60 -- $h264 -c:a aac -b:a 128k
flash clean.mpg 640x480 5 0 0 "0.60 1.36 3.32 4.16" -- $mpg -packetsize 2048
flash late-pictures.asf 640x480 5 0.5 0 "0.62 1.50 2.58 3.62" -- -fps_mode vfr -c:v wmv2 -q:v 4 -c:a wmav2 -b:a 128k
flash bframes.avi 640x480 5 0 0 "0.60 1.44 2.52 3.56" -- -c:v libx264 -preset veryfast -bf 2 -g 25 \
  -c:a mp2 -b:a 192k
# The encoder makes no B-frames of pictures whose noise changes in time.
flash trimmed-source.mp4 640x480 6 0 0 "0.40 1.20 2.48 3.52 4.64" noise=u -- -c:v libx264 -preset veryfast \
  -bf 3 -x264-params b-adapt=0 -g 50 -crf 30 -pix_fmt yuv420p -c:a aac -b:a 128k
"$ffmpeg" -nostdin -hide_banner -loglevel error -y -ss 1.6 -i "$out/trimmed-source.mp4" -c copy -bitexact \
  "$out/trimmed.mp4"
# The flash lit up to the cut is left out with it.
awk '$1 == "flash" && $2 >= 1.6 { printf "flash %.2f %s %s\n", $2 - 1.6, $3, $4 }
     $1 == "ends" { printf "ends %.1f %.1f\n", $2 - 1.6, $3 - 1.6 }' \
  "$out/trimmed-source.mp4.flashes" >"$out/trimmed.mp4.flashes"
rm "$out/trimmed-source.mp4" "$out/trimmed-source.mp4.flashes"
"$ffmpeg" -nostdin -hide_banner -loglevel error -y -filter_threads 1 \
  -f lavfi -i "color=c=black:s=640x480:r=25:d=5,noise=alls=8:allf=t" \
  -f lavfi -i "sine=f=440:d=5:sample_rate=44100" -threads 1 -bitexact -ac 2 \
  -c:v mpeg1video -q:v 4 -c:a mp2 -b:a 192k "$out/tone.mpg"
