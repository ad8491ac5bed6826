#!/bin/sh
# Makes the demo's opening movie with the ffmpeg tool (the build runs this): four seconds of a sun
# rising over dark hills under a dawn sky, with a soft chord, as MPEG-1 video of 512 x 256 at 30
# frames per second with MP2 sound. Usage: make_movie.sh FFMPEG OUT.mpg
set -eu
ffmpeg=$1
out=$2
sky="gradients=s=512x256:r=30:d=4:c0=0x0a1030:c1=0x2a4070:c2=0xd07030:c3=0xf0c060:nb_colors=4:speed=0.01:seed=7"
sun="color=c=0xfff0b0:s=512x256:r=30:d=4,format=rgba,geq=r='255':g='236':b='170':a='255*clip(24-hypot(X-360\,Y-215+24*T)\,0\,1)'"
hills="color=c=0x101418:s=512x256:r=30:d=4,format=rgba,geq=r='16':g='20':b='26':a='if(gt(Y\,190-22*sin(X/70)-9*sin(X/23+1))\,255\,0)'"
video="$sky[sky];$sun[sun];$hills[hills];[sky][sun]overlay[lit];[lit][hills]overlay,fade=in:0:20,fade=out:st=3.3:d=0.7"
chord="aevalsrc=0.18*sin(2*PI*220*t)+0.14*sin(2*PI*277.2*t)+0.12*sin(2*PI*329.6*t):s=44100:d=4"
audio="$chord,afade=in:st=0:d=0.6,afade=out:st=3.2:d=0.8"
"$ffmpeg" -nostdin -hide_banner -loglevel error -y -filter_threads 1 -f lavfi -i "$video" -f lavfi -i "$audio" \
  -threads 1 -c:v mpeg1video -q:v 4 -c:a mp2 -ac 2 -shortest "$out"
