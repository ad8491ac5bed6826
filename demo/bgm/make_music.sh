#!/bin/sh
# Makes the demo's music with the ffmpeg tool (the build runs this): small pieces synthesised from
# note lists, written as Windows Media audio with their loop points ("#loop START END" in the
# description, in seconds): the first pass plays from the start to the loop end, every later pass
# from the loop start to the loop end, so each piece has a short opening that is heard once.
#   BGM01  the title            a calm arpeggio over slow chords        loops
#   BGM02  the world map        a walking tune                          loops
#   BGM03  the battles          a driving bass under a tense line       loops
#   BGM04  the ending           a slow, bright closing                  played once
#   BGM05  the story's talks    a soft, gentle waltz                    loops
# Usage: make_music.sh FFMPEG OUTDIR
set -eu
ffmpeg=$1
out=$2

# One voice of a piece: the notes of LIST (semitones from the A at 440 Hz, "r" for a rest), each
# lasting STEP seconds, played with a timbre (a sum of harmonics) under an envelope that begins
# and ends every note at silence, so that the loop points, which fall on note boundaries, join
# without a click. Prints an ffmpeg expression of t. Arguments: LIST STEP GAIN KIND SLOT, KIND
# being "pluck" (a quick rise and a decay) or "pad" (a slow swell), SLOT the expression variable
# (0 to 9) that holds the note's number, a different one for each voice of a piece.
voice() {
  list=$1 step=$2 gain=$3 kind=$4 slot=$5
  pitch="" on=""
  i=0
  for note in $list; do
    if [ "$note" != r ]; then
      pitch="$pitch+if(eq(ld($slot),$i),$note,0)"
      on="$on+eq(ld($slot),$i)"
    fi
    i=$((i + 1))
  done
  phase="2*PI*440*pow(2,(0$pitch)/12)*t"
  position="(mod(t,$step)/$step)"
  if [ "$kind" = pluck ]; then
    envelope="min(1,$position*30)*pow(1-$position,2)"
    tone="(sin($phase)+0.35*sin(2*$phase)+0.12*sin(3*$phase))"
  else
    envelope="sin(PI*$position)"
    tone="(sin($phase)+0.2*sin(2*$phase))"
  fi
  echo "(st($slot,floor(t/$step));$gain*(0$on)*$envelope*$tone)"
}

# Writes OUTDIR/NAME.wma of SECONDS from the voices' sum (each voice a `voice` expression), with
# the loop points LOOP_START and LOOP_END. The sum is worked out once per sample at 22,050 Hz
# (the tones stay far below its limit) and then resampled to the 44,100 Hz stereo that the
# music is played at.
piece() {
  name=$1 seconds=$2 loop_start=$3 loop_end=$4
  shift 4
  mix=0
  for v in "$@"; do
    mix="$mix+$v"
  done
  "$ffmpeg" -nostdin -hide_banner -loglevel error -y \
    -f lavfi -i "aevalsrc='$mix':s=22050:d=$seconds,aresample=44100" \
    -ac 2 -c:a wmav2 -b:a 96k -map_metadata -1 -fflags +bitexact -flags:a +bitexact \
    -metadata "comment=#loop $loop_start $loop_end" "$out/$name.wma"
}

mkdir -p "$out"

# The title: 8 bars of 3/4 at 0.25 s a step; bars 1-2 are heard once, 3-8 loop (3 to 12 s).
title_arp="-9 -5 -2 -9 -5 -2  -11 -7 -4 -11 -7 -4
-9 -5 -2 3 -2 -5  -14 -9 -5 0 -5 -9  -12 -7 -4 0 -4 -7  -16 -12 -9 -4 -9 -12
-14 -9 -5 -2 -5 -9  -11 -7 -4 -2 -4 -7"
title_melody="r r r r r r  r r r r r r
3 r r 2 r 0  -2 r r r r r  0 r r 3 r 7  5 r r 3 r r
2 r r 0 r -2  -4 r r r r r"
title_bass="-33 -35 -33 -38 -36 -40 -38 -35"
piece BGM01 12 3 12 \
  "$(voice "$title_arp" 0.25 0.16 pluck 0)" \
  "$(voice "$title_melody" 0.25 0.2 pluck 1)" \
  "$(voice "$title_bass" 1.5 0.22 pad 2)"

# The world map: 4/4 at 0.2 s a step, 10 bars; the first 2 once, then a loop of 8 (3.2 to 16 s).
map_melody="-9 r -5 r -2 r -5 r  -4 r -7 r -11 r r r
-9 r -5 r -2 r 0 r  3 r 0 r -2 r r r  -4 r -2 r 0 r 3 r  5 r 3 r 0 r r r
-2 r 0 r 3 r 7 r  5 r 3 r 2 r r r  0 r -2 r -4 r -7 r  -9 r r r r r r r"
map_bass="-33 r -26 r -33 r -26 r  -28 r -35 r -28 r -35 r
-33 r -26 r -33 r -26 r  -36 r -29 r -36 r -29 r  -40 r -33 r -40 r -33 r  -31 r -38 r -31 r -38 r
-36 r -29 r -36 r -29 r  -38 r -31 r -38 r -31 r  -35 r -28 r -35 r -28 r  -33 r -28 r -33 r r r"
piece BGM02 16 3.2 16 \
  "$(voice "$map_melody" 0.2 0.22 pluck 0)" \
  "$(voice "$map_bass" 0.2 0.3 pluck 1)"

# The battles: 4/4 at 0.15 s a step, 10 bars; 2 bars of drums-like bass alone, then a loop of 8
# (2.4 to 12 s).
battle_bass="-33 -33 -21 -33 -33 -21 -33 -21  -33 -33 -21 -33 -32 -32 -20 -32
-33 -33 -21 -33 -33 -21 -33 -21  -32 -32 -20 -32 -32 -20 -32 -20
-36 -36 -24 -36 -36 -24 -36 -24  -35 -35 -23 -35 -35 -23 -35 -23
-33 -33 -21 -33 -33 -21 -33 -21  -32 -32 -20 -32 -32 -20 -32 -20
-30 -30 -18 -30 -30 -18 -30 -18  -31 -31 -19 -31 -31 -19 -31 -19"
battle_line="r r r r r r r r  r r r r r r r r
0 r r -1 0 r 3 r  2 r r 0 -1 r r r  -4 r r -2 0 r 2 r  3 r r 2 -1 r r r
0 r r -1 0 r 3 r  7 r r 5 3 r 2 r  3 r 2 r 0 r -1 r  -4 r r r r r r r"
piece BGM03 12 2.4 12 \
  "$(voice "$battle_bass" 0.15 0.3 pluck 0)" \
  "$(voice "$battle_line" 0.15 0.18 pluck 1)"

# The ending: 4/4 at 0.4 s a step, 8 bars, played once to its end (its loop points span it all).
end_melody="-9 r -5 -2 3 r 2 r  0 r -2 r -5 r r r  -4 r 0 3 7 r 5 r  3 r 2 r 0 r r r
-2 r 0 2 3 r 7 r  10 r 7 r 3 r 2 r  3 r r r r r r r  r r r r r r r r"
end_chords="-21 -21 -23 -23 -16 -16 -18 -18  -19 -19 -17 -17 -21 -21 -21 -21"
end_bass="-33 -35 -28 -30 -31 -29 -33 -33"
piece BGM04 25.6 0 25.6 \
  "$(voice "$end_melody" 0.4 0.2 pluck 0)" \
  "$(voice "$end_chords" 1.6 0.12 pad 1)" \
  "$(voice "$end_bass" 3.2 0.2 pad 2)"

# The talks: 3/4 at 0.3 s a step, 9 bars; the first once, then a loop of 8 (0.9 to 8.1 s).
talk_melody="r r r
3 r 7  5 r 3  2 r r  r r r  0 r 3  2 r 0  -2 r r  r r r"
talk_bass="-33 -26 -21  -33 -26 -21  -35 -28 -23  -31 -24 -19  -36 -29 -24  -33 -26 -21  -35 -28 -23  -28 -23 -16  -33 -28 -21"
piece BGM05 8.1 0.9 8.1 \
  "$(voice "$talk_melody" 0.3 0.2 pluck 0)" \
  "$(voice "$talk_bass" 0.3 0.14 pluck 1)"
