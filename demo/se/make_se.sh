#!/usr/bin/env bash
# Synthesises the demo's sound effects of the screens with ffmpeg as small OGG files (the build
# turns each into the wave record se\<name>.wvc of snd.pak):
#   qmse01  setting out on the world map     qmse02  a refusal
#   qmse03  a step or a cancel               qmse07  a confirmation
#   qmse08  the volume options' sound test   tam_freebattle  a free battle's call
# and those of the events:
#   swing   a blade cutting the air          hit     a blow that lands
#   spark   a bright crackle                 wind    the wind over the hills (a loop)
# The OGG files are committed; run this again only to change them: `demo/se/make_se.sh`.
set -euo pipefail
cd "$(dirname "$0")"
make() { # name, filter graph of the source, extra filters
  ffmpeg -loglevel error -y -f lavfi -i "$2" -af "$3" -ar 22050 -ac 1 -c:a libvorbis -q:a 2 \
    -map_metadata -1 -fflags +bitexact -flags:a +bitexact "$1.ogg"
}
make qmse01 "sine=frequency=660:duration=0.18" "aeval='val(0)*(1+0.6*sin(2*PI*1320*t))':c=same,afade=t=out:st=0.06:d=0.12,volume=0.4"
make qmse02 "sine=frequency=180:duration=0.16" "aeval='sgn(val(0))*0.5':c=same,afade=t=out:st=0.08:d=0.08,volume=0.35"
make qmse03 "sine=frequency=990:duration=0.07" "afade=t=out:st=0.02:d=0.05,volume=0.4"
make qmse07 "sine=frequency=1320:duration=0.22" "aeval='val(0)*0.6+0.4*sin(2*PI*1980*t)':c=same,afade=t=out:st=0.05:d=0.17,volume=0.4"
make qmse08 "sine=frequency=523:duration=0.45" "aeval='val(0)*0.5+0.3*sin(2*PI*784*t)+0.2*sin(2*PI*1046*t)':c=same,afade=t=out:st=0.1:d=0.35,volume=0.45"
make tam_freebattle "anoisesrc=duration=0.35:color=pink:seed=7" "highpass=f=900,afade=t=in:d=0.03,afade=t=out:st=0.08:d=0.27,volume=0.6"
make swing "anoisesrc=duration=0.3:color=white:seed=3" "bandpass=f=1800:width_type=o:w=2,afade=t=in:d=0.12:curve=qsin,afade=t=out:st=0.12:d=0.18,volume=0.7"
make hit "sine=frequency=90:duration=0.25" "aeval='val(0)*0.7+0.3*sin(2*PI*140*t)*exp(-20*t)':c=same,afade=t=out:st=0.03:d=0.22,volume=0.6"
make spark "anoisesrc=duration=0.4:color=violet:seed=11" "highpass=f=2500,aeval='val(0)*(0.6+0.4*sin(2*PI*31*t))':c=same,afade=t=out:st=0.05:d=0.35,volume=0.5"
# The wind loops: its ends fade into each other's level, so the loop does not click.
make wind "anoisesrc=duration=4:color=brown:seed=5" "lowpass=f=500,aeval='val(0)*(0.7+0.3*sin(2*PI*t/4))':c=same,afade=t=in:d=0.05,afade=t=out:st=3.95:d=0.05,volume=0.8"
echo made
