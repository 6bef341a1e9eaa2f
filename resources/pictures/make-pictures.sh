#!/usr/bin/env bash
# Draws the pictures of the run folder with ImageMagick: the ten of the main
# window and the three of the about box. The PNG files are committed; run
# this again only to change them.
set -euo pipefail
cd "$(dirname "$0")"
FONT=DejaVu-Sans-Bold
STRIP="-depth 8 -strip -define png:exclude-chunks=date,time -define png:color-type=6"

# A logo: rounded band with a gradient, a play mark and the name.
logo() { # file width subtitle
  local file=$1 w=$2 sub=$3 h=34
  convert -size "${w}x${h}" gradient:'#1d3557-#2a9d8f' \
    \( -size "${w}x${h}" xc:black -fill white -draw "roundrectangle 0,0 $((w-1)),$((h-1)) 8,8" \) \
    -alpha off -compose CopyOpacity -composite -compose over \
    -fill '#f4a261' -draw "polygon 10,8 10,26 26,17" \
    -font "$FONT" -pointsize 20 -fill white -annotate +34+24 "Strimora2" \
    -font DejaVu-Sans -pointsize 12 -fill '#e9f5f3' -gravity East -annotate +12+0 "$sub" \
    $STRIP "$file"
}
logo PellavoLogo.png 273 "downloader"
logo PellavoPSPLogo.png 360 "for portable players"
logo PellavoiPodLogo.png 340 "for pocket players"

# The about box's logos, 128 x 128: the same band colours in a rounded
# square, a large play mark, the name and the edition.
square_logo() { # file edition
  local file=$1 sub=$2 s=128
  convert -size "${s}x${s}" gradient:'#1d3557-#2a9d8f' \
    \( -size "${s}x${s}" xc:black -fill white -draw "roundrectangle 0,0 $((s-1)),$((s-1)) 20,20" \) \
    -alpha off -compose CopyOpacity -composite -compose over \
    -fill '#f4a261' -draw "polygon 44,20 44,68 86,44" \
    -font "$FONT" -pointsize 20 -fill white -gravity North -annotate +0+78 "Strimora2" \
    -font DejaVu-Sans -pointsize 11 -fill '#e9f5f3' -gravity North -annotate +0+104 "$sub" \
    $STRIP "$file"
}
square_logo Pellavo128.png "downloader"
square_logo PellavoiPod128.png "pocket players"
square_logo PellavoPSP128.png "portable players"

# Folder: a tab and a body.
convert -size 22x18 xc:none -stroke '#8a6d1f' -strokewidth 1 \
  -fill '#e9c46a' -draw "roundrectangle 1,2 9,6 1,1" \
  -fill '#f4d58d' -draw "roundrectangle 1,4 20,16 2,2" $STRIP folder.png

# Play: a triangle.
# Small enough for its 25-pixel-wide button.
convert -size 10x12 xc:none -fill '#2a9d8f' -stroke '#1d6f65' -draw "polygon 1,0 1,11 9,6" $STRIP Play.png

# HD mark.
convert -size 20x11 xc:none -fill '#d62828' -draw "roundrectangle 0,0 19,10 2,2" \
  -font "$FONT" -pointsize 9 -fill white -gravity center -annotate +0+0 "HD" $STRIP hd.png

# Stop (a square) and Rec Start (a dot), each with its disabled form.
button() { # file fill shape
  convert -size 32x32 xc:none -fill '#f1f1f1' -stroke '#9a9a9a' -draw "roundrectangle 0,0 31,31 6,6" \
    -stroke none -fill "$2" -draw "$3" $STRIP "$1"
}
button stop.png '#3d3d3d' "rectangle 10,10 21,21"
button stop_disabled.png '#bdbdbd' "rectangle 10,10 21,21"
button rec.png '#d62828' "circle 16,16 16,7"
button rec_disabled.png '#c9a7a7' "circle 16,16 16,7"
