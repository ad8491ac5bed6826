#!/bin/sh
# Makes the movies whose pictures and sound the sync tests hold together, with the ffmpeg tool (the
# build runs this). Each shows black pictures with a white flash of ten pictures (0.4 s: no slow
# frame passes over one whole) where its sound has 0.1 s of a 1 kHz beep in silence, at irregular
# times (so that no flash pairs with a neighbour's beep). Beside each movie NAME, NAME.flashes
# lists its flash times in seconds from its first picture, one a line.
# - flash.mpg (MPEG-1 video with MP2 sound, as the demo's opening), flash.mp4 (MPEG-4 video, AAC):
#   64 x 48 at 25 a second, 5.2 s.
# - first-flash.mpg (MPEG-1, MP2, 640 x 480), first-flash.mkv (H.264, Vorbis, 1280 x 720): the first
#   picture is a flash with its beep.
# - late-sound-3s.mp4 (640 x 480, MPEG-4, AAC), late-sound-5s.mpg (1280 x 720, MPEG-1, MP2) and
#   late-sound-6.5s.mp4 (512 x 256, the demo's size, MPEG-4, AAC): the sound starts 3, 5 and 6.5 s
#   after the pictures (the muxer writes those seconds of pictures before the first sound packet).
# - gap.mpg (MPEG-1, MP2), gap.mp4 (MPEG-4, AAC), gap.mkv (H.264, Vorbis), gap.ts (MPEG-2, MP2), all
#   640 x 480: the sound's stamps leave out 1 s (2.0 to 3.0 s), as a cut made with its times kept.
# - clean.mpg (MPEG-1, MP2 in small packets, 640 x 480): the tests zero its sound packets of about a
#   second to make it damaged.
# - late-pictures.asf (640 x 480, WMV2, WMA2): the pictures start 0.5 s after the sound.
# - bframes.avi (640 x 480, H.264 with two B-frames, MP2): no picture has a time of its own.
# - tone.mpg (MPEG-1, MP2, 640 x 480): 5 s of an unbroken 440 Hz tone, and no flash.
# Usage: make_flash_movies.sh FFMPEG OUTDIR
set -eu
ffmpeg=$1
out=$2
mkdir -p "$out"
# flash NAME SIZE SECONDS VIDEO-START SOUND-START "FLASH TIMES" [AUDIO-FILTER] -- CODEC-ARGUMENTS...
# The flash times count from the movie's start, where the earlier stream starts, and lie on the
# pictures' 25-a-second grid; the sound, which starts SOUND-START seconds after the movie's start,
# has its beeps at the same times.
flash() {
  name=$1 size=$2 seconds=$3 vstart=$4 astart=$5 times=$6
  shift 6
  afilter=anull
  if [ "$1" != -- ]; then afilter=$1; shift; fi
  shift
  lit="" beeps=""
  : >"$out/$name.flashes"
  for t in $times; do
    lit="$lit+between(t\,$t-$vstart\,$t-$vstart+0.399)"
    beeps="$beeps+between(t\,$t-$astart\,$t-$astart+0.1)"
    echo "$t" >>"$out/$name.flashes"
  done
  vlength=$(awk "BEGIN { print $seconds - $vstart }")
  alength=$(awk "BEGIN { print $seconds - $astart }")
  video="color=c=black:s=$size:r=25:d=$vlength,drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:enable='0$lit'"
  # Pictures larger than the smallest carry a little noise, so that each is a packet of an
  # ordinary size and none repeats the one before.
  [ "$size" = 64x48 ] || video="$video,noise=alls=8:allf=t"
  audio="aevalsrc=0.5*sin(2*PI*1000*t)*(0$beeps):s=44100:c=stereo:d=$alength"
  "$ffmpeg" -nostdin -hide_banner -loglevel error -y -filter_threads 1 \
    -itsoffset "$vstart" -f lavfi -i "$video" -itsoffset "$astart" -f lavfi -i "$audio" \
    -af "$afilter" -threads 1 -bitexact "$@" "$out/$name"
}
times="0.60 1.40 2.08 3.00 3.72 4.60"
flash flash.mpg 64x48 5.2 0 0 "$times" -- -c:v mpeg1video -q:v 4 -c:a mp2 -b:a 192k
flash flash.mp4 64x48 5.2 0 0 "$times" -- -c:v mpeg4 -q:v 4 -c:a aac -b:a 128k
first="0 1.24 2.32 3.36"
flash first-flash.mpg 640x480 4.2 0 0 "$first" -- -c:v mpeg1video -q:v 4 -c:a mp2 -b:a 192k
flash first-flash.mkv 1280x720 4.2 0 0 "$first" -- -c:v libx264 -preset ultrafast -crf 30 -c:a libvorbis -b:a 96k
flash late-sound-3s.mp4 640x480 6.4 0 3 "3.00 3.84 4.92 5.60" -- -c:v mpeg4 -q:v 4 -c:a aac -b:a 128k
flash late-sound-5s.mpg 1280x720 8.2 0 5 "5.40 6.12 7.28" -- -c:v mpeg1video -q:v 6 -c:a mp2 -b:a 192k
flash late-sound-6.5s.mp4 512x256 9.4 0 6.5 "6.52 7.36 8.44" -- -c:v mpeg4 -q:v 4 -c:a aac -b:a 128k
gap="0.60 1.36 3.32 4.16"
cut="aselect='not(between(t\,2\,3))'"
flash gap.mpg 640x480 5 0 0 "$gap" "$cut" -- -c:v mpeg1video -q:v 4 -c:a mp2 -b:a 192k
flash gap.mp4 640x480 5 0 0 "$gap" "$cut" -- -c:v mpeg4 -q:v 4 -c:a aac -b:a 128k
flash gap.mkv 640x480 5 0 0 "$gap" "$cut" -- -c:v libx264 -preset ultrafast -crf 30 -c:a libvorbis -b:a 96k
flash gap.ts 640x480 5 0 0 "$gap" "$cut" -- -c:v mpeg2video -q:v 4 -c:a mp2 -b:a 192k
flash clean.mpg 640x480 5 0 0 "0.60 1.36 3.32 4.16" -- -c:v mpeg1video -q:v 4 -c:a mp2 -b:a 192k \
  -packetsize 2048
flash late-pictures.asf 640x480 5 0.5 0 "0.62 1.50 2.58 3.62" -- -fps_mode vfr -c:v wmv2 -q:v 4 -c:a wmav2 -b:a 128k
flash bframes.avi 640x480 5 0 0 "0.60 1.44 2.52 3.56" -- -c:v libx264 -preset veryfast -bf 2 -g 25 \
  -c:a mp2 -b:a 192k
"$ffmpeg" -nostdin -hide_banner -loglevel error -y -filter_threads 1 \
  -f lavfi -i "color=c=black:s=640x480:r=25:d=5,noise=alls=8:allf=t" \
  -f lavfi -i "sine=f=440:d=5:sample_rate=44100" -threads 1 -bitexact -ac 2 \
  -c:v mpeg1video -q:v 4 -c:a mp2 -b:a 192k "$out/tone.mpg"
