#!/usr/bin/env bash
# Draws the pictures of the demo's title, world map and system screens as PNG files with
# ImageMagick (scripts/install-deps.sh window) and the IPA Gothic and DejaVu fonts:
#
#   title_bg.png               the title screen's art (800 x 600, the fixed background picture)
#   deco/qm_title1_menu1.png   title entries: new game, continue, options, end (normal, pressed)
#   deco/qm_title1_menu2.png   the memories entry (normal, pressed)
#   deco/sys_hany_win.png      the window frame (3 x 3 cells of 16) and the button faces
#   deco/deco_LD.png           the lower-left corner ornament and its menu button
#   deco/stmap_route.png       the world map's route strip: start, middle, end pieces
#   deco/wm_labels.png         the labels over the world map's points
#   deco/memories.png          the thumbnails of the memories gallery
#   ../models/pic/wmap01.png   the world map's ground: land, sea, forests and hills
#   ../models/pic/wmap01_far.png  the land around it, as far as the camera looks
#
# The build converts them with `datakit pic`; the PNGs are committed, so the build does not need
# this script. Run it from anywhere: `demo/pic/draw_screens.sh`.
set -euo pipefail
cd "$(dirname "$0")"
IM=${IM:-convert-im6.q16}
command -v "$IM" >/dev/null || IM=convert
JP=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
SERIF=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
out() { echo "PNG32:$1"; }

# ---- Title entries: a dark band with a white caption; pressed: a warm band, golden caption ----
entry() { # caption pressed -> one 256 x 32 row on stdout
  local band="rgba(16,22,52,0.62)" edge="rgba(170,190,255,0.55)" ink="white"
  if [ "$2" = 1 ]; then band="rgba(120,70,20,0.78)"; edge="rgba(255,220,140,0.9)"; ink="rgb(255,228,150)"; fi
  "$IM" -size 256x32 xc:none -fill "$band" -stroke "$edge" -strokewidth 1.5 \
    -draw "roundrectangle 10,3 245,28 12,12" -stroke none \
    -font "$JP" -pointsize 19 -gravity center -fill "rgba(0,0,0,0.85)" -annotate +1+1 "$1" \
    -fill "$ink" -annotate +0+0 "$1" -depth 8 png:-
}
rows=()
for caption in "はじめから" "つづきから" "オプション" "ゲーム終了"; do
  entry "$caption" 0 > /tmp/qm_row_a.png; entry "$caption" 1 > /tmp/qm_row_b.png
  cp /tmp/qm_row_a.png "/tmp/qm_row_${#rows[@]}.png"; rows+=("/tmp/qm_row_${#rows[@]}.png")
  cp /tmp/qm_row_b.png "/tmp/qm_row_${#rows[@]}.png"; rows+=("/tmp/qm_row_${#rows[@]}.png")
done
"$IM" "${rows[@]}" -append +repage -depth 8 "$(out deco/qm_title1_menu1.png)"
entry "おもいで" 0 > /tmp/qm_mem_a.png; entry "おもいで" 1 > /tmp/qm_mem_b.png
"$IM" /tmp/qm_mem_a.png /tmp/qm_mem_b.png -append +repage -depth 8 "$(out deco/qm_title1_menu2.png)"
rm -f /tmp/qm_row_*.png /tmp/qm_mem_*.png

# ---- Title art: night sky over a moor, a castle on the hill, the name in the sky ----
"$IM" -size 800x600 gradient:"rgb(14,18,52)-rgb(120,96,140)" \
  -fill "rgba(255,255,240,0.8)" -draw "point 331,77" -draw "point 404,24" -draw "point 74,274" -draw "point 96,187" -draw "point 596,29" -draw "point 519,109" -draw "point 38,44" -draw "point 444,214" -draw "point 71,123" -draw "point 92,282" -draw "point 434,30" -draw "point 579,63" -draw "point 228,322" -draw "point 642,298" -draw "point 63,295" -draw "point 599,203" -draw "point 50,113" -draw "point 47,285" -draw "point 136,148" -draw "point 429,73" -draw "point 553,60" -draw "point 584,157" -draw "point 573,92" -draw "point 105,297" -draw "point 584,327" -draw "point 192,190" -draw "point 99,280" -draw "point 729,32" -draw "point 577,30" -draw "point 633,105" -draw "point 508,272" -draw "point 437,160" -draw "point 476,299" -draw "point 464,185" -draw "point 306,127" -draw "point 184,124" -draw "point 83,294" -draw "point 307,268" -draw "point 506,175" -draw "point 746,229" -draw "point 294,311" -draw "point 74,60" -draw "point 524,214" -draw "point 168,175" -draw "point 155,250" -draw "point 431,20" -draw "point 684,39" -draw "point 782,285" -draw "point 586,160" -draw "point 348,179" -draw "point 608,254" -draw "point 593,233" -draw "point 70,47" -draw "point 276,242" -draw "point 713,33" -draw "point 62,158" -draw "point 662,295" -draw "point 697,228" -draw "point 291,197" -draw "point 684,177" -draw "point 23,236" -draw "point 363,86" -draw "point 625,59" -draw "point 505,30" -draw "point 223,147" -draw "point 132,126" -draw "point 407,200" -draw "point 508,41" -draw "point 170,229" -draw "point 411,281" -draw "point 284,70" -draw "point 440,281" -draw "point 285,212" -draw "point 367,194" -draw "point 236,77" -draw "point 84,90" -draw "point 154,118" -draw "point 674,119" -draw "point 12,248" -draw "point 603,93" -draw "point 269,144" -draw "point 4,74" -draw "point 429,273" -draw "point 378,312" -draw "point 579,163" -draw "point 128,263" -draw "point 632,27" -draw "point 467,286" -draw "point 401,203" -draw "point 408,201" \
  -fill "rgba(255,250,220,0.9)" -draw "circle 700,84 700,118" \
  -fill "rgba(255,250,220,0.18)" -draw "circle 700,84 700,146" \
  -fill "rgb(40,44,78)" -draw "path 'M 0,430 C 160,360 300,400 420,380 C 560,356 680,330 800,372 L 800,600 L 0,600 Z'" \
  -fill "rgb(26,30,56)" -draw "path 'M 0,470 C 200,430 340,470 520,446 C 640,430 720,440 800,452 L 800,600 L 0,600 Z'" \
  -fill "rgb(18,20,40)" \
  -draw "rectangle 560,300 650,372" -draw "rectangle 548,270 572,372" -draw "rectangle 638,270 662,372" \
  -draw "rectangle 592,250 618,300" -draw "polygon 545,270 560,246 575,270" -draw "polygon 635,270 650,246 665,270" \
  -draw "polygon 589,250 605,222 621,250" \
  -fill "rgba(255,220,140,0.85)" -draw "rectangle 600,270 608,282" -draw "rectangle 556,300 562,310" \
  -fill "rgb(12,14,30)" -draw "path 'M 0,520 C 240,500 420,540 800,512 L 800,600 L 0,600 Z'" \
  -font "$SERIF" -pointsize 84 -gravity north -fill "rgba(0,0,0,0.55)" -annotate +4+104 "Quen Moor" \
  -fill "rgb(236,226,190)" -stroke "rgb(120,90,40)" -strokewidth 2 -annotate +0+100 "Quen Moor" -stroke none \
  -font "$JP" -pointsize 20 -fill "rgba(220,225,255,0.9)" -annotate +0+206 "― 荒れ野の王国 ―" \
  +repage -depth 8 "$(out title_bg.png)"

# ---- Window frame: 3 x 3 cells of 16 at (0, 0); button faces of 3 cells of 16 x 24 at y 48 and 72 ----
# Opaque inside: the windows tint the frame translucent themselves, and where windows stack (a
# menu over a menu, a box over the title) a frame that let more through would show the text below.
"$IM" -size 64x96 xc:none \
  -fill "rgb(18,26,64)" -stroke "rgb(200,214,255)" -strokewidth 2 -draw "roundrectangle 1,1 46,46 9,9" \
  -stroke "rgb(100,118,190)" -strokewidth 1 -draw "roundrectangle 4,4 43,43 6,6" -stroke none \
  -fill "rgb(52,64,120)" -stroke "rgb(210,220,255)" -strokewidth 1.5 -draw "roundrectangle 1,49 46,70 7,7" \
  -fill "rgb(150,110,40)" -stroke "rgb(255,230,160)" -strokewidth 1.5 -draw "roundrectangle 1,73 46,94 7,7" \
  -stroke none +repage -depth 8 "$(out deco/sys_hany_win.png)"

# ---- Lower-left ornament: a curved plate along the corner and a round menu button ----
"$IM" -size 256x256 xc:none \
  -fill "rgba(24,30,70,0.85)" -stroke "rgba(200,210,255,0.9)" -strokewidth 2 \
  -draw "path 'M 0,90 C 60,100 110,150 120,256 L 0,256 Z'" \
  -draw "path 'M 128,250 C 150,200 190,160 256,146 L 256,256 L 128,256 Z'" \
  -draw "path 'M 132,8 C 180,10 220,18 256,20 L 256,32 L 132,32 Z'" \
  -fill "rgba(60,80,160,0.95)" -draw "circle 48,208 48,178" \
  -stroke none -font "$SERIF" -pointsize 13 -fill white -annotate +30+213 "MENU" \
  -fill "rgba(200,150,60,0.95)" -stroke "rgba(255,235,170,1)" -strokewidth 2 -draw "circle 176,64 176,36" \
  -stroke none -fill "rgb(255,240,200)" -annotate +158+69 "MENU" \
  +repage -depth 8 "$(out deco/deco_LD.png)"

# ---- Route strip: start piece (top left), middle pattern (bottom left), end piece (right) ----
"$IM" -size 64x64 xc:none \
  -fill "rgba(255,236,170,0.95)" -draw "circle 10,16 10,21" -draw "circle 24,16 24,20" \
  -draw "rectangle 0,42 20,54" -stroke "rgba(120,80,20,0.9)" -strokewidth 1 -draw "line 0,42 20,42" -draw "line 0,54 20,54" \
  -stroke none -fill "rgba(255,236,170,0.95)" -draw "polygon 34,6 60,16 34,26" -draw "polygon 34,38 60,48 34,58" \
  +repage -depth 8 "$(out deco/stmap_route.png)"

# ---- Point labels: cells of 128 x 64, the label in the top half over a clear bottom half (the
# board rises from below the point's banner, the label stands above the figures): the capital,
# the forest village, the port, the fort, the pass; the rest of the 256 x 256 picture is clear ----
label() { "$IM" -size 128x64 xc:none -fill "rgba(12,16,40,0.8)" -stroke "rgba(230,210,150,0.95)" -strokewidth 1.5 \
  -draw "roundrectangle 2,2 125,29 8,8" -stroke none -font "$JP" -pointsize 18 -gravity north \
  -fill "rgb(255,240,200)" -annotate +0+5 "$1" +repage -depth 8 png:-; }
label "王都" > /tmp/wm_a.png; label "森の村" > /tmp/wm_b.png; label "港町" > /tmp/wm_c.png; label "砦" > /tmp/wm_d.png
label "峠" > /tmp/wm_e.png
"$IM" \( /tmp/wm_a.png /tmp/wm_b.png +append \) \( /tmp/wm_c.png /tmp/wm_d.png +append \) \
  \( /tmp/wm_e.png -size 128x64 xc:none +append \) -size 256x64 xc:none -append \
  +repage -depth 8 "$(out deco/wm_labels.png)"
rm -f /tmp/wm_?.png

# ---- Memories: two thumbnails of 128 x 96 ----
"$IM" -size 256x96 xc:none \
  -fill "rgb(40,44,90)" -draw "rectangle 0,0 127,95" -fill "rgb(70,110,70)" -draw "path 'M 0,70 C 40,50 80,66 127,56 L 127,95 L 0,95 Z'" \
  -fill "rgba(255,250,220,0.9)" -draw "circle 96,24 96,34" \
  -fill "rgb(90,60,40)" -draw "rectangle 128,0 255,95" -fill "rgb(200,170,110)" -draw "rectangle 150,40 232,95" \
  -fill "rgb(60,40,30)" -draw "polygon 140,40 191,10 242,40" \
  -font "$JP" -pointsize 14 -fill white -annotate +8+88 "旅立ち" -annotate +136+88 "森の村" \
  +repage -depth 8 "$(out deco/memories.png)"
# ---- The world map's ground (512 x 512 over 480 x 480 units): meadows, the sea to the west,
# forests and hills ----
"$IM" -seed 7 -size 512x512 xc:"rgb(112,150,82)" \
  +noise Gaussian -attenuate 0.2 -blur 0x2 \
  -fill "rgb(52,96,150)" -draw "path 'M 0,0 L 70,0 C 90,120 40,220 60,320 C 80,420 40,470 50,512 L 0,512 Z'" \
  -fill "rgb(210,200,150)" -draw "path 'M 70,0 C 90,120 40,220 60,320 C 80,420 40,470 50,512 L 62,512 C 52,470 92,420 72,320 C 52,220 102,120 82,0 Z'" \
  -fill "rgb(60,100,52)" -draw "circle 330,150 330,205" -draw "circle 380,120 380,160" -draw "circle 300,420 300,460" \
  -draw "circle 210,90 210,120" \
  -fill "rgb(140,120,90)" -draw "polygon 400,330 440,270 480,330" -draw "polygon 430,360 470,290 510,360" \
  -draw "polygon 360,380 395,330 430,380" \
  -fill "rgb(235,235,235)" -draw "polygon 428,286 440,270 452,286" -draw "polygon 458,306 470,290 482,306" \
  -alpha off +repage -depth 8 "PNG24:../models/pic/wmap01.png"
# ---- The land around it (256 x 256 over 5120 x 5120 units, 20 units a pixel): the world map's
# ground lies in its middle (pixels 116 to 140), so the meadow and the sea go on as far as the
# camera sees; forests and hills further out ----
"$IM" -seed 9 -size 256x256 xc:"rgb(112,150,82)" \
  +noise Gaussian -attenuate 0.2 -blur 0x1 \
  -fill "rgb(52,96,150)" -draw "path 'M 0,0 L 112,0 C 116,60 110,100 119,115 L 119,141 C 112,170 122,200 110,256 L 0,256 Z'" \
  -fill "rgb(60,100,52)" -draw "circle 170,80 170,92" -draw "circle 184,94 184,102" -draw "circle 160,190 160,204" \
  -draw "circle 200,160 200,170" -draw "circle 140,60 140,68" -draw "circle 150,220 150,228" \
  -fill "rgb(140,120,90)" -draw "polygon 160,140 172,122 184,140" -draw "polygon 174,146 188,126 202,146" \
  -fill "rgb(235,235,235)" -draw "polygon 169,126 172,122 175,126" -draw "polygon 185,130 188,126 191,130" \
  -alpha off +repage -depth 8 "PNG24:../models/pic/wmap01_far.png"
# Without the time of drawing, so that drawing again changes no byte.
for f in title_bg.png deco/qm_title1_menu1.png deco/qm_title1_menu2.png deco/sys_hany_win.png deco/deco_LD.png \
         deco/stmap_route.png deco/wm_labels.png deco/memories.png; do
  "$IM" "$f" -strip -define png:exclude-chunks=date,time "PNG32:$f"
done
for f in ../models/pic/wmap01.png ../models/pic/wmap01_far.png; do
  "$IM" "$f" -strip -define png:exclude-chunks=date,time "PNG24:$f"
done
echo "drawn"
