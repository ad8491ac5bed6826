#!/usr/bin/env bash
# Draws the pictures of the demo's battle windows, arrangement and status screen as PNG files
# with ImageMagick (scripts/install-deps.sh window) and the IPA Gothic and DejaVu fonts:
#
#   deco/sys_hen_win.png    panels: the stat and arrangement cards, gauges, pips, tabs, condition
#                           icons, the "戻る" and "出撃" buttons, the description panel frame
#   deco/deco_RU.png        the upper right corner: weather, time of day, terrain, victory condition
#   deco/deco_radar.png     the radar's ring, its eight camera buttons and its cursor
#   deco/sys_icon.png       24 x 24 icons: attributes, unit classes, weapon kinds, equipment
#   deco/sys_secret.png     40 x 40 secret stones
#   deco/sys_buka_icon.png  32 x 32 soldier icons of the deployment list
#   deco/rank_a.png, rank_b.png, rank_c.png, rank.png   the award window's rank and frame
#   award_bg.png            the backdrop behind the award window
#   deco/status_etc.png     the status page's gauge, HP cells, MP orb and the arrows
#   deco/arrange_bg.png, deco/status_bg.png             the fixed backgrounds of both screens
#   mface/nel_sface.png, mface/ene_sface.png   small faces of the other unit types (48 x 64)
#
# The group badges (battle_effect.png), the commanders' small faces and the second commander's
# face come from draw_battle_windows.py.
#
# The build converts them with `datakit pic`; the PNGs are committed, so the build does not need
# this script. Run it from anywhere: `demo/pic/draw_battle_windows.sh`.
set -euo pipefail
cd "$(dirname "$0")"
IM=${IM:-convert-im6.q16}
command -v "$IM" >/dev/null || IM=convert
JP=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
SANS=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
SERIF=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
mkdir -p deco mface face
PANEL="rgb(20,28,66)"   # opaque: the windows tint it, and panels stack over other windows
EDGE="rgba(200,214,255,0.95)"
GOLD="rgba(255,220,140,1)"

# ---- sys_hen_win: the panel sheet ----
"$IM" -size 256x256 xc:none \
  `# stat / arrangement card (0,0,128,80) and the member card (0,80,128,80)` \
  -fill "$PANEL" -stroke "$EDGE" -strokewidth 2 -draw "roundrectangle 1,1 126,78 8,8" \
  -fill "rgba(8,12,30,0.9)" -stroke "rgba(120,140,220,0.7)" -strokewidth 1 -draw "rectangle 8,8 55,71" \
  -draw "rectangle 59,20 124,27" -draw "rectangle 59,40 124,47" \
  -fill "rgba(34,46,96,0.9)" -stroke "$EDGE" -strokewidth 2 -draw "roundrectangle 1,81 126,158 8,8" \
  -fill "rgba(8,12,30,0.9)" -stroke "rgba(120,140,220,0.7)" -strokewidth 1 -draw "rectangle 15,95 40,120" \
  -draw "rectangle 59,100 124,107" -draw "rectangle 59,120 124,127" -stroke none \
  -font "$SANS" -pointsize 9 -fill "rgba(200,214,255,1)" \
  -annotate +60+15 "HP" -annotate +60+37 "MP" -annotate +60+95 "HP" -annotate +60+117 "MP" \
  `# HP fill (0,162,64,6), MP pips of 12 + 1 (0,170,64,6)` \
  -fill "rgb(90,220,110)" -draw "rectangle 0,162 63,164" -fill "rgb(40,160,70)" -draw "rectangle 0,165 63,167" \
  -fill "rgb(110,170,255)" \
  -draw "rectangle 0,170 11,175" -draw "rectangle 13,170 24,175" -draw "rectangle 26,170 37,175" \
  -draw "rectangle 39,170 50,175" -draw "rectangle 52,170 63,175" \
  `# tabs (x,176.5,16,31): plain, two acting shades, three pointed shades` \
  -fill "rgba(120,140,200,0.8)" -draw "roundrectangle 1,177 14,206 4,4" \
  -fill "rgba(255,200,80,0.9)" -draw "roundrectangle 17,177 30,206 4,4" \
  -fill "rgba(255,230,150,1)" -draw "roundrectangle 33,177 46,206 4,4" \
  -fill "rgba(120,220,255,0.8)" -draw "roundrectangle 49,177 62,206 4,4" \
  -fill "rgba(160,235,255,0.9)" -draw "roundrectangle 65,177 78,206 4,4" \
  -fill "rgba(210,250,255,1)" -draw "roundrectangle 81,177 94,206 4,4" \
  `# detail button idle (0,208,64,24) and pressed (64,208,64,24)` \
  -fill "rgba(52,64,120,0.95)" -stroke "$EDGE" -strokewidth 1.5 -draw "roundrectangle 1,209 62,230 6,6" \
  -fill "rgba(150,110,40,0.95)" -stroke "$GOLD" -draw "roundrectangle 65,209 126,230 6,6" -stroke none \
  -font "$JP" -pointsize 13 -fill white -annotate +19+225 "詳細" -fill "rgb(255,240,200)" -annotate +83+226 "詳細" \
  `# small figures (0,232,12,16) and (12,232,12,16); mini HP (24,232,14,4); mini MP pips (24,236,29,4)` \
  -fill "rgb(200,214,255)" -draw "circle 6,235 6,237" -draw "rectangle 3,238 9,246" \
  -fill "rgb(255,200,120)" -draw "polygon 12,246 18,233 23,246" \
  -fill "rgb(90,220,110)" -draw "rectangle 24,232 37,235" \
  -fill "rgb(110,170,255)" -draw "rectangle 24,236 28,239" -draw "rectangle 30,236 34,239" \
  -draw "rectangle 36,236 40,239" -draw "rectangle 42,236 46,239" -draw "rectangle 48,236 52,239" \
  `# the arrangement card's label (64,232,64,24)` \
  -fill "rgba(150,110,40,0.9)" -stroke "$GOLD" -strokewidth 1 -draw "roundrectangle 65,233 126,254 6,6" -stroke none \
  -font "$JP" -pointsize 12 -fill "rgb(255,240,200)" -annotate +78+249 "指揮官" \
  `# "戻る" (128,0) and (128,32), "出撃" (128,64) and (128,96), 80 x 32 each` \
  -fill "rgba(52,64,120,0.95)" -stroke "$EDGE" -strokewidth 2 -draw "roundrectangle 130,2 205,29 8,8" \
  -fill "rgba(150,110,40,0.95)" -stroke "$GOLD" -draw "roundrectangle 130,34 205,61 8,8" \
  -fill "rgba(150,40,30,0.95)" -stroke "$GOLD" -draw "roundrectangle 130,66 205,93 8,8" \
  -fill "rgba(110,24,20,0.95)" -stroke "$EDGE" -draw "roundrectangle 130,98 205,125 8,8" -stroke none \
  -font "$JP" -pointsize 16 -fill white -annotate +151+23 "戻る" -fill "rgb(255,240,200)" -annotate +152+56 "戻る" \
  -fill "rgb(255,240,200)" -annotate +152+88 "出撃" -fill white -annotate +151+119 "出撃" \
  `# the description panel: frame cells from (128,128), its lower row from (128,160) 40 high` \
  -fill "$PANEL" -stroke "$EDGE" -strokewidth 2 -draw "roundrectangle 129,129 254,198 9,9" -stroke none \
  -fill "rgba(52,64,120,0.95)" -stroke "$EDGE" -strokewidth 1.5 -draw "roundrectangle 200,168 246,190 6,6" \
  -fill "rgba(150,110,40,0.95)" -stroke "$GOLD" -draw "roundrectangle 209,105 254,126 6,6" -stroke none \
  -font "$JP" -pointsize 12 -fill white -annotate +205+184 "閉じる" -fill "rgb(255,240,200)" -annotate +214+121 "閉じる" \
  +repage -depth 8 "$TMP/hen.png"
# The nine condition icons (128 + 16 (i mod 4), 208 + 16 (i div 4)): poison, confusion, sleep,
# charm, fear, regeneration, barrier, last stand, immunity.
icons=("rgb(150,60,200)|毒" "rgb(230,160,40)|混" "rgb(70,90,200)|眠" "rgb(230,90,160)|魅" "rgb(120,120,120)|恐" \
       "rgb(60,180,90)|再" "rgb(60,170,220)|壁" "rgb(220,60,50)|根" "rgb(40,120,130)|免")
args=()
for i in "${!icons[@]}"; do
  colour=${icons[$i]%%|*}; mark=${icons[$i]##*|}
  x=$((128 + 16 * (i % 4))); y=$((208 + 16 * (i / 4)))
  args+=(-fill "$colour" -draw "roundrectangle $((x + 1)),$((y + 1)) $((x + 14)),$((y + 14)) 3,3"
         -fill white -font "$JP" -pointsize 11 -annotate "+$((x + 2))+$((y + 12))" "$mark")
done
"$IM" "$TMP/hen.png" "${args[@]}" +repage -depth 8 "PNG32:deco/sys_hen_win.png"

# ---- deco_RU: the upper right corner ----
"$IM" -size 256x256 xc:none \
  `# the top band (0,0,256,96) and the tab on its left (48,111,80,33), whose tag holds for` \
  `# every battle: the picture is the same in each` \
  -fill "$PANEL" -stroke "$EDGE" -strokewidth 2 -draw "path 'M 0,4 L 252,4 L 252,92 L 120,92 C 80,92 60,60 0,56 Z'" \
  -stroke none -font "$SERIF" -pointsize 22 -fill "rgba(255,230,170,0.95)" -annotate +134+44 "BATTLE" \
  -font "$JP" -pointsize 13 -fill "rgba(200,214,255,1)" -annotate +150+72 "戦況" \
  -fill "$PANEL" -stroke "$EDGE" -strokewidth 2 -draw "roundrectangle 50,113 126,142 8,8" -stroke none \
  -font "$JP" -pointsize 14 -fill "rgb(255,240,200)" -annotate +66+133 "交戦中" \
  `# the column (128,96,128,160): label buttons on the left, values on the right` \
  -fill "$PANEL" -stroke "$EDGE" -strokewidth 2 -draw "rectangle 130,96 252,255" \
  -fill "rgba(52,64,120,0.95)" -strokewidth 1.5 \
  -draw "roundrectangle 132,130 190,158 6,6" -draw "roundrectangle 132,162 190,190 6,6" \
  -draw "roundrectangle 132,194 190,222 6,6" \
  -fill "rgba(150,110,40,0.95)" -stroke "$GOLD" -draw "roundrectangle 162,226 238,262 8,8" -stroke none \
  -font "$JP" -pointsize 15 -fill white -annotate +146+150 "天候" -annotate +146+182 "時刻" -annotate +146+214 "地形" \
  -fill "rgb(255,240,200)" -annotate +170+248 "勝利条件" \
  `# the bottom cap (32,96,112,12)` \
  -fill "$PANEL" -stroke "$EDGE" -strokewidth 1.5 -draw "roundrectangle 33,96 143,106 5,5" -stroke none \
  `# the pressed pieces (0,144) (64,176) (0,176) 64 x 32 and (0,208) 80 x 48` \
  -fill white -draw "roundrectangle 4,146 62,174 6,6" -draw "roundrectangle 68,178 126,206 6,6" \
  -draw "roundrectangle 4,178 62,206 6,6" -draw "roundrectangle 2,210 78,254 8,8" \
  +repage -depth 8 "PNG32:deco/deco_RU.png"

# ---- deco_radar: the ring, the pad of camera buttons, the cursor ----
"$IM" -size 256x256 xc:none \
  `# the body (0,0,176,240): a ring round the map at (96, 96), the pad below` \
  -fill "$PANEL" -stroke "$EDGE" -strokewidth 2 -draw "circle 96,96 96,20" \
  -fill none -stroke "rgba(255,220,140,0.7)" -strokewidth 1 -draw "circle 96,96 96,30" \
  -fill "$PANEL" -stroke "$EDGE" -strokewidth 2 -draw "roundrectangle 30,158 162,238 12,12" -stroke none \
  -fill "rgba(200,214,255,0.95)" \
  -draw "path 'M 44,200 C 40,176 56,164 74,168 L 72,160 L 84,172 L 70,180 L 72,174 C 58,172 50,182 54,200 Z'" \
  -draw "path 'M 148,198 C 152,176 138,164 120,168 L 122,160 L 110,172 L 124,180 L 122,174 C 136,172 142,182 138,198 Z'" \
  -draw "polygon 96,164 106,182 86,182" -draw "polygon 56,216 72,206 72,226" -draw "polygon 136,216 120,206 120,226" \
  -fill "rgba(255,220,140,0.95)" -draw "polygon 96,199 104,210 88,210" -draw "polygon 96,238 104,227 88,227" \
  `# the label pieces (16,240) and (64,240), 48 x 16; the back button's face` \
  -fill "$PANEL" -stroke "$EDGE" -strokewidth 1.5 -draw "roundrectangle 17,241 62,254 5,5" \
  -draw "roundrectangle 65,241 110,254 5,5" -stroke none \
  -fill "rgba(200,214,255,0.95)" -draw "polygon 88,244 104,244 96,253" \
  `# pressed pieces of the eight buttons, white (the buttons tint them)` \
  -fill white -draw "circle 200,104 200,82" -draw "roundrectangle 226,82 254,116 6,6" \
  -draw "roundrectangle 178,2 214,36 6,6" -draw "roundrectangle 186,122 222,150 6,6" \
  -draw "roundrectangle 226,118 254,134 5,5" -draw "roundrectangle 226,146 254,158 5,5" \
  -draw "roundrectangle 178,42 214,70 6,6" -draw "roundrectangle 226,2 254,30 6,6" \
  `# the cursor (192,160,64,64): corner brackets` \
  -fill none -stroke white -strokewidth 3 \
  -draw "polyline 202,178 202,170 210,170" -draw "polyline 238,170 246,170 246,178" \
  -draw "polyline 202,206 202,214 210,214" -draw "polyline 238,214 246,214 246,206" \
  -strokewidth 1.5 -draw "circle 224,192 224,186" \
  +repage -depth 8 "PNG32:deco/deco_radar.png"

# ---- sys_icon: 24 x 24 cells, five a row ----
cells=("rgb(150,110,60)|地" "rgb(50,110,210)|水" "rgb(220,70,40)|火" "rgb(60,170,110)|風" "rgb(230,200,60)|光" \
       "rgb(90,50,130)|闇" "rgb(140,140,140)|無" "rgb(60,80,150)|騎" "rgb(70,110,70)|兵" "rgb(110,90,60)|銃" \
       "rgb(130,50,40)|賊" "rgb(170,60,40)|竜" "rgb(120,130,150)|剣" "rgb(120,100,80)|斧" "rgb(110,120,140)|刀" \
       "rgb(120,80,140)|杖" "rgb(90,90,90)|銃" "rgb(100,110,120)|重" "rgb(140,120,90)|軽" "rgb(200,150,60)|飾" \
       "rgb(80,150,120)|品" "rgb(170,140,90)|巻" "rgb(90,70,50)|本")
args=()
for i in "${!cells[@]}"; do
  colour=${cells[$i]%%|*}; mark=${cells[$i]##*|}
  x=$((24 * (i % 5))); y=$((24 * (i / 5)))
  args+=(-fill "$colour" -stroke "rgba(255,255,255,0.9)" -strokewidth 1 -draw "roundrectangle $((x + 1)),$((y + 1)) $((x + 22)),$((y + 22)) 5,5"
         -stroke none -fill white -font "$JP" -pointsize 16 -annotate "+$((x + 4))+$((y + 18))" "$mark")
done
"$IM" -size 128x128 xc:none "${args[@]}" +repage -depth 8 "PNG32:deco/sys_icon.png"

# ---- sys_secret: twenty 40 x 40 stones, three a row ----
args=()
for i in $(seq 0 19); do
  x=$((40 * (i % 3))); y=$((40 * (i / 3))); hue=$((i * 18))
  args+=(-fill "hsl($hue,70%,45%)" -stroke "hsl($hue,80%,80%)" -strokewidth 2
         -draw "polygon $((x + 20)),$((y + 3)) $((x + 36)),$((y + 16)) $((x + 20)),$((y + 37)) $((x + 4)),$((y + 16))"
         -stroke none -fill "rgba(255,255,255,0.55)" -draw "polygon $((x + 20)),$((y + 7)) $((x + 30)),$((y + 16)) $((x + 20)),$((y + 16))")
done
"$IM" -size 128x512 xc:none "${args[@]}" +repage -depth 8 "PNG32:deco/sys_secret.png"

# ---- sys_buka_icon: the foot soldier (0,0) and the dragon (32,0) ----
"$IM" -size 64x32 xc:none \
  -fill "rgb(70,110,70)" -stroke white -strokewidth 1 -draw "roundrectangle 1,1 30,30 6,6" \
  -fill "rgb(170,60,40)" -draw "roundrectangle 33,1 62,30 6,6" -stroke none \
  -font "$JP" -pointsize 20 -fill white -annotate +6+24 "歩" -annotate +38+24 "竜" \
  +repage -depth 8 "PNG32:deco/sys_buka_icon.png"

# ---- The award window's ranks (128 x 128) and frame (256 x 256) ----
rank() { # letter colour file
  "$IM" -size 128x128 xc:none -fill "rgba(20,24,50,0.9)" -stroke "$2" -strokewidth 5 -draw "circle 64,64 64,8" \
    -stroke none -font "$SERIF" -pointsize 76 -gravity center -fill "rgba(0,0,0,0.6)" -annotate +3+5 "$1" \
    -fill "$2" -annotate +0+2 "$1" +repage -depth 8 "PNG32:deco/$3"
}
rank A "rgb(255,210,80)" rank_a.png
rank B "rgb(210,220,235)" rank_b.png
rank C "rgb(210,140,80)" rank_c.png
# The frame, drawn over the rank: the window puts it at (160, 52) and
# the rank's disc (radius 61) at (240, 128) of it, so everything here keeps left of x = 176 and
# the disc shows whole. A laurel branch curves round the left from below to above; a banner
# with swallowtail ends carries "VICTORY" across it and stops short of the disc.
# The stem as short straight lines (a stroked open path or polyline would come out closed).
stem=()
while read -r x0 y0 x1 y1; do
  stem+=(-draw "line $x0,$y0 $x1,$y1")
done < <(awk 'BEGIN { for (a = 108; a < 252; a += 4) { r = a * 3.14159265 / 180; s = (a + 4) * 3.14159265 / 180;
  printf "%.1f %.1f %.1f %.1f\n", 116 + 100 * cos(r), 128 + 96 * sin(r), 116 + 100 * cos(s), 128 + 96 * sin(s) } }')
laurel=()
for angle in 112 128 144 160 176 192 208 224 240; do
  read -r x y tangent < <(awk -v a="$angle" 'BEGIN { r = a * 3.14159265 / 180;
    printf "%.1f %.1f %d\n", 116 + 100 * cos(r), 128 + 96 * sin(r), a + 90 }')
  laurel+=(-draw "translate $x,$y rotate $((tangent + 35)) ellipse 0,-9 5,11 0,360"
           -draw "translate $x,$y rotate $((tangent - 35)) ellipse 0,9 5,11 0,360")
done
"$IM" -size 256x256 xc:none \
  -fill none -stroke "rgb(120,150,60)" -strokewidth 3 "${stem[@]}" \
  -stroke "rgb(60,90,40)" -strokewidth 1 -fill "rgb(140,200,110)" "${laurel[@]}" \
  -fill "rgb(255,220,140)" -stroke "rgb(120,80,20)" -draw "ellipse 78,222 5,5 0,360" -draw "ellipse 78,34 5,5 0,360" \
  -fill "rgb(96,18,16)" -stroke "rgb(255,220,140)" -strokewidth 2 \
  -draw "path 'M 4,112 L 26,112 L 26,152 L 4,152 L 14,132 Z'" -draw "path 'M 176,112 L 154,112 L 154,152 L 176,152 L 166,132 Z'" \
  -fill "rgb(128,26,22)" -strokewidth 3 -draw "path 'M 16,104 L 164,104 L 164,144 L 16,144 Z'" \
  -stroke none -font "$SERIF" -pointsize 24 -fill "rgba(0,0,0,0.6)" -annotate +34+133 "VICTORY" \
  -fill "rgb(255,236,180)" -annotate +32+131 "VICTORY" \
  +repage -depth 8 "PNG32:deco/rank.png"

# ---- The award's backdrop (800 x 600, a fixed background picture): the field at sunset after the
# battle, the sun low behind the hills and a fort's walls on the ridge ----
"$IM" -size 800x600 gradient:"rgb(40,50,110)-rgb(240,150,70)" \
  -fill "rgba(255,230,150,0.12)" -draw "circle 560,380 560,220" -draw "circle 560,380 560,265" -draw "circle 560,380 560,300" \
  -fill "rgb(255,226,150)" -draw "circle 560,380 560,336" \
  -fill "rgb(70,60,70)" -draw "path 'M 0,400 C 140,340 260,360 380,380 C 520,400 640,330 800,360 L 800,600 L 0,600 Z'" \
  -fill "rgb(50,44,52)" -draw "rectangle 196,318 300,372" -draw "rectangle 186,300 214,372" -draw "rectangle 282,300 310,372" \
  -draw "polygon 186,300 200,284 214,300" -draw "polygon 282,300 296,284 310,300" \
  -fill "rgb(56,86,48)" -draw "path 'M 0,470 C 200,430 420,470 800,440 L 800,600 L 0,600 Z'" \
  -fill "rgb(40,66,36)" -draw "path 'M 0,540 C 260,510 520,560 800,520 L 800,600 L 0,600 Z'" \
  +repage -depth 8 "PNG24:award_bg.png"

# ---- status_etc: gauge piece (0,0,128,16), HP cells (1,17) and (17,17), MP orb (0,32,48,48),
# the arrows (64,32) left and (96,32) right, 32 x 64 ----
"$IM" -size 256x128 xc:none \
  -fill "rgba(255,255,255,0.95)" -draw "rectangle 0,2 127,13" -fill "rgba(255,255,255,0.6)" -draw "rectangle 0,3 127,5" \
  -fill "rgb(230,70,60)" -draw "rectangle 1,17 14,30" -fill "rgb(255,150,130)" -draw "rectangle 1,17 14,20" \
  -fill "rgb(50,30,40)" -draw "rectangle 17,17 30,30" \
  -fill "rgb(40,90,220)" -stroke "rgb(180,210,255)" -strokewidth 2 -draw "circle 24,56 24,36" -stroke none \
  -fill "rgba(255,255,255,0.7)" -draw "circle 18,49 18,44" \
  -fill white -draw "polygon 90,40 68,64 90,88" -draw "polygon 98,40 120,64 98,88" \
  +repage -depth 8 "PNG32:deco/status_etc.png"

# ---- Fixed backgrounds, 800 x 600 ----
"$IM" -size 800x600 gradient:"rgb(24,40,60)-rgb(70,60,40)" \
  -fill "rgba(255,255,255,0.05)" -draw "circle 400,300 400,40" \
  -font "$JP" -pointsize 30 -fill "rgba(255,240,200,0.9)" -annotate +32+120 "出撃準備" \
  -font "$JP" -pointsize 14 -fill "rgba(200,214,255,0.9)" -annotate +34+146 "指揮官に配下を配備してください" \
  -alpha off +repage -depth 8 "PNG24:deco/arrange_bg.png"
"$IM" -size 800x600 gradient:"rgb(18,22,48)-rgb(48,52,90)" \
  -fill "rgba(8,12,30,0.7)" -draw "rectangle 16,176 360,420" -draw "rectangle 380,160 660,380" \
  -draw "rectangle 380,400 660,590" -draw "rectangle 16,470 360,590" -draw "rectangle 630,230 790,400" \
  -font "$SANS" -pointsize 12 -fill "rgba(200,214,255,0.9)" \
  -annotate +24+199 "STR" -annotate +24+238 "DEF" -annotate +24+277 "AGL" -annotate +24+316 "MAG" \
  -annotate +24+374 "MOV" -annotate +24+410 "COM-LV" -annotate +180+92 "HP" -annotate +152+130 "MP" \
  -font "$JP" -pointsize 13 -annotate +24+478 "スキル" -annotate +388+174 "特殊技" -annotate +638+240 "魔法" \
  -annotate +388+268 "秘石" -annotate +388+410 "装備" \
  -alpha off +repage -depth 8 "PNG24:deco/status_bg.png"

# ---- Small faces of the other unit types: the companion's cut from her face, a plain enemy ----
sface() { # face picture, out name
  "$IM" "face/$1" -crop 120x160+20+8 +repage -resize 48x64! -depth 8 "PNG32:mface/$2"
}
sface ren_face.png nel_sface.png
enemy() { # colour out name
  "$IM" -size 48x64 gradient:"rgb(60,60,70)-rgb(20,20,26)" -fill "$1" -draw "circle 24,26 24,8" \
    -draw "path 'M 4,64 C 6,44 18,40 24,40 C 30,40 42,44 44,64 Z'" \
    -fill "rgb(255,60,40)" -draw "circle 18,25 18,27" -draw "circle 30,25 30,27" \
    -alpha off +repage -depth 8 "PNG32:mface/$2"
}
enemy "rgb(90,90,100)" ene_sface.png

# Without the time of drawing, so that drawing again changes no byte.
for f in deco/sys_hen_win.png deco/deco_RU.png deco/deco_radar.png deco/sys_icon.png deco/sys_secret.png \
         deco/sys_buka_icon.png deco/rank_a.png deco/rank_b.png deco/rank_c.png deco/rank.png \
         deco/status_etc.png mface/nel_sface.png mface/ene_sface.png; do
  "$IM" "$f" -strip -define png:exclude-chunks=date,time "PNG32:$f"
done
for f in deco/arrange_bg.png deco/status_bg.png award_bg.png; do
  "$IM" "$f" -strip -define png:exclude-chunks=date,time "PNG24:$f"
done
echo "drawn"
