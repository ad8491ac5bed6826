#!/bin/sh
# Makes the movies whose time fields the flash sweep damages, with the ffmpeg tool (the build runs
# this), in one run of the tool (the pictures and the sound made once): 20 s of 64 x 64 pictures at
# 30 a second, each showing its number n (due at n / 30 s) in its top 48 rows as the timed movies
# do (bit k white in the k-th 16 x 16 block, four to a row, from the top left), its bottom 16 rows
# white for the six pictures of each flash and black elsewhere; the sound, where there is one, a
# 0.1 s beep of 1 kHz at each flash, in silence. The flashes come at irregular times (no two
# intervals between them within two pictures of each other), listed in flash-sweep.flashes as the
# flash movies list theirs ("flash TIME LENGTH beep" a line, then "ends" and the streams' ends).
# Most have a silent twin, NAME-silent.EXT:
# - flash-sweep.mpg: MPEG program stream, MPEG-1 video with B-frames and a little noise, in packets
#   of 256 bytes (most pictures start a packet of their own and bear their own stamps), MP2 sound;
#   its silent twin's times start at 1 h. flash-sweep-64x48.mpg and flash-sweep-320x240.mpg: the
#   pictures scaled to that size (each block and the band scaled alike), MPEG-1 video with
#   B-frames, MP2 sound, in packets of the muxer's own size (often several pictures to a packet,
#   which bears the stamps of the first that starts in it); no silent twins.
# - flash-sweep.ts: MPEG transport stream, MPEG-2 video, MP2 sound.
# - flash-sweep.mp4: MPEG-4 video, AAC sound; flash-sweep-h264.mp4: H.264 with two B-frames
#   (composition offsets in a ctts box), AAC; flash-sweep.mov: the first in a QuickTime file.
# - flash-sweep.mkv: Matroska, MPEG-4 video, Vorbis sound, a cluster every 2 s;
#   flash-sweep-pcm.mkv: the same pictures with 16-bit PCM sound at 48,000 Hz (whose rate only the
#   track's header gives; no silent twin).
# - flash-sweep.webm: VP8 video, Opus sound, a cluster every 2 s.
# - flash-sweep.avi: MPEG-4 video, MP2 sound at 22,050 Hz; flash-sweep-pcm.avi: the same pictures
#   with 16-bit PCM sound at 22,050 Hz, flash-sweep-mp3.avi with MP3 sound at 44,100 Hz (no
#   silent twins: that of flash-sweep.avi is the same).
# - flash-sweep.asf: WMV2 video, WMA2 sound at 22,050 Hz.
# - flash-sweep.flv: Flash video (FLV1), MP3 sound.
# Usage: make_flash_sweep_movies.sh FFMPEG OUTDIR
set -eu
ffmpeg=$1
out=$2
mkdir -p "$out"
seconds=20
# The first picture of each flash.
flashes="12 48 100 132 196 238 294 324 396 434 482 542"
lit="" beeps=""
: >"$out/flash-sweep.flashes"
for n in $flashes; do
  lit="$lit+between(N\,$n\,$n+5)"
  t=$(awk "BEGIN { printf \"%.6f\", $n / 30 }")
  beeps="$beeps+between(t\,$t\,$t+0.1)"
  echo "flash $t 0.2 beep" >>"$out/flash-sweep.flashes"
done
echo "ends $seconds $seconds" >>"$out/flash-sweep.flashes"
number="255*mod(floor(N/pow(2\,floor(X/16)+4*floor(Y/16)))\,2)"
pictures="color=c=black:s=64x64:r=30:d=$seconds,geq=lum='if(lt(Y\,48)\,$number\,255*(0$lit))':cb=128:cr=128"
sound="aevalsrc=0.5*sin(2*PI*1000*t)*(0$beeps):s=44100:c=mono:d=$seconds"
each="-threads 1 -bitexact"
# twin NAME SOUND-ARGUMENTS VIDEO-ARGUMENTS: the movie with sound and its silent twin.
twins=""
twin() {
  twins="$twins $each $3 $2 $out/$1 $each $3 -an $out/${1%.*}-silent.${1##*.}"
}
# The scaled program streams' pictures, in the muxer's own packets.
scaled="-c:v mpeg1video -bf 2 -g 15 -q:v 6 -f mpeg"
ps="-c:v mpeg1video -bf 2 -g 15 -q:v 6 -vf noise=alls=12:allf=t -packetsize 256 -f mpeg"
twin flash-sweep.ts "-c:a mp2 -b:a 64k" "-c:v mpeg2video -q:v 6"
twin flash-sweep.mp4 "-c:a aac -b:a 64k" "-c:v mpeg4 -q:v 6"
twin flash-sweep-h264.mp4 "-c:a aac -b:a 64k" "-c:v libx264 -preset veryfast -bf 2 -g 30 -qp 20 -pix_fmt yuv420p"
twin flash-sweep.mov "-c:a aac -b:a 64k" "-c:v mpeg4 -q:v 6"
twin flash-sweep.mkv "-c:a libvorbis -q:a 2" "-c:v mpeg4 -q:v 6 -cluster_time_limit 2000"
twin flash-sweep.webm "-c:a libopus -b:a 48k -ar 48000" \
  "-c:v libvpx -deadline realtime -cpu-used 8 -b:v 200k -cluster_time_limit 2000"
twin flash-sweep.avi "-c:a mp2 -b:a 64k -ar 22050" "-c:v mpeg4 -q:v 6"
twin flash-sweep.asf "-c:a wmav2 -b:a 32k -ar 22050" "-c:v wmv2 -q:v 6"
twin flash-sweep.flv "-c:a libmp3lame -b:a 64k" "-c:v flv -q:v 6"
# shellcheck disable=SC2086
"$ffmpeg" -nostdin -hide_banner -loglevel error -y -filter_threads 1 \
  -f lavfi -i "$pictures" -f lavfi -i "$sound" \
  $each $ps -c:a mp2 -b:a 64k "$out/flash-sweep.mpg" \
  $each $ps -an -output_ts_offset 3600 "$out/flash-sweep-silent.mpg" \
  $each -c:v mpeg4 -q:v 6 -c:a pcm_s16le -ar 22050 "$out/flash-sweep-pcm.avi" \
  $each -c:v mpeg4 -q:v 6 -c:a libmp3lame -b:a 64k "$out/flash-sweep-mp3.avi" \
  $each -c:v mpeg4 -q:v 6 -cluster_time_limit 2000 -c:a pcm_s16le -ar 48000 "$out/flash-sweep-pcm.mkv" \
  $each $scaled -vf scale=64:48 -c:a mp2 -b:a 64k "$out/flash-sweep-64x48.mpg" \
  $each $scaled -vf scale=320:240 -c:a mp2 -b:a 64k "$out/flash-sweep-320x240.mpg" \
  $twins
