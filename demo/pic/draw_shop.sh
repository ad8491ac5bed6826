#!/usr/bin/env bash
# Draws the demo's shop picture with ImageMagick (scripts/install-deps.sh window):
#
#   deco/qm_shopback1.png   the port's shop seen over its counter (256 x 256, round-cornered):
#                           shelves with bottles, an axe and a shield on the wall, the keeper's
#                           lamp
#
# The build converts it with `datakit pic`; the PNG is committed, so the build does not need this
# script. Run it from anywhere: `demo/pic/draw_shop.sh`.
set -euo pipefail
cd "$(dirname "$0")"
IM=${IM:-convert-im6.q16}
command -v "$IM" >/dev/null || IM=convert

"$IM" -size 256x256 gradient:"rgb(92,62,38)-rgb(52,34,22)" \
  `# wall planks` \
  -stroke "rgba(30,18,10,0.55)" -strokewidth 1 \
  -draw "line 0,40 256,40" -draw "line 0,80 256,80" -draw "line 0,120 256,120" -draw "line 0,160 256,160" \
  -stroke none \
  `# window onto the harbour` \
  -fill "rgb(48,30,18)" -draw "rectangle 160,18 236,82" \
  -fill "rgb(120,170,210)" -draw "rectangle 166,24 230,58" \
  -fill "rgb(70,110,160)" -draw "rectangle 166,58 230,76" \
  -fill "rgb(250,250,240)" -draw "polygon 190,56 200,34 200,56" -draw "polygon 202,56 202,38 212,56" \
  -fill "rgb(60,40,24)" -draw "rectangle 186,56 214,60" \
  -stroke "rgb(48,30,18)" -strokewidth 3 -draw "line 198,24 198,76" -draw "line 166,50 230,50" -stroke none \
  `# shelves with bottles` \
  -fill "rgb(70,44,26)" -draw "rectangle 14,60 140,66" -draw "rectangle 14,108 140,114" \
  -fill "rgb(200,60,60)" -draw "roundrectangle 22,40 32,60 3,3" -draw "rectangle 25,34 29,40" \
  -fill "rgb(70,160,90)" -draw "roundrectangle 40,44 52,60 3,3" -draw "rectangle 44,38 48,44" \
  -fill "rgb(80,120,210)" -draw "roundrectangle 60,38 70,60 3,3" -draw "rectangle 63,32 67,38" \
  -fill "rgb(220,190,80)" -draw "roundrectangle 78,46 90,60 3,3" -draw "rectangle 82,40 86,46" \
  -fill "rgb(170,90,200)" -draw "roundrectangle 98,40 108,60 3,3" -draw "rectangle 101,34 105,40" \
  -fill "rgb(210,200,170)" -draw "rectangle 116,48 134,60" -fill "rgb(160,120,70)" -draw "rectangle 116,44 134,48" \
  -fill "rgb(200,180,140)" -draw "roundrectangle 22,88 40,108 4,4" -draw "roundrectangle 46,92 62,108 4,4" \
  -fill "rgb(230,220,190)" -draw "roundrectangle 70,86 90,108 2,2" -fill "rgb(170,60,40)" -draw "line 70,96 90,96" \
  -fill "rgb(120,200,200)" -draw "roundrectangle 100,90 112,108 3,3" -draw "rectangle 103,84 109,90" \
  `# an axe and a shield on the wall` \
  -fill "rgb(120,80,40)" -draw "rectangle 176,96 180,150" \
  -fill "rgb(200,200,210)" -draw "path 'M 180,98 C 200,92 206,110 200,122 L 180,114 Z'" \
  -fill "rgb(150,40,40)" -draw "ellipse 222,124 18,24 0,360" \
  -fill "rgb(220,190,90)" -draw "ellipse 222,124 8,11 0,360" \
  `# the lamp` \
  -fill "rgba(255,210,120,0.22)" -draw "circle 128,150 128,190" \
  -fill "rgb(60,40,20)" -draw "line 128,120 128,140" \
  -fill "rgb(255,220,140)" -draw "roundrectangle 120,140 136,160 4,4" \
  `# the counter` \
  -fill "rgb(120,76,40)" -draw "rectangle 0,176 256,256" \
  -fill "rgb(150,100,56)" -draw "rectangle 0,170 256,184" \
  -stroke "rgba(60,36,18,0.7)" -strokewidth 2 -draw "line 0,184 256,184" \
  -draw "line 64,184 64,256" -draw "line 128,184 128,256" -draw "line 192,184 192,256" -stroke none \
  `# goods on the counter: a potion, a scroll, coins` \
  -fill "rgb(90,200,120)" -draw "roundrectangle 40,150 54,172 4,4" -draw "rectangle 44,144 50,150" \
  -fill "rgb(235,225,190)" -draw "roundrectangle 150,160 196,170 4,4" -fill "rgb(180,50,40)" -draw "rectangle 170,159 176,171" \
  -fill "rgb(240,200,80)" -draw "ellipse 218,166 8,4 0,360" -draw "ellipse 226,162 8,4 0,360" \
  -depth 8 /tmp/qm_shop_body.png

# Round corners and a thin golden edge, so that the picture sits on the world map as a panel.
"$IM" -size 256x256 xc:none -fill white -draw "roundrectangle 0,0 255,255 18,18" /tmp/qm_shop_mask.png
"$IM" /tmp/qm_shop_body.png /tmp/qm_shop_mask.png -alpha off -compose CopyOpacity -composite \
  -fill none -stroke "rgba(230,200,120,0.9)" -strokewidth 3 -draw "roundrectangle 2,2 253,253 16,16" \
  -depth 8 PNG32:deco/qm_shopback1.png
rm -f /tmp/qm_shop_body.png /tmp/qm_shop_mask.png
