#!/usr/bin/env bash
# Makes the pictures and the sound of the sample project, so that the
# repository carries no third-party media. Needs ImageMagick's `convert` and
# `ffmpeg`. Run it from anywhere; it writes next to itself.
set -euo pipefail
cd "$(dirname "$0")"
font=DejaVu-Sans-Bold

# A sunrise: sky gradient, a sun and a label.
convert -size 640x400 gradient:'#ff9a3c-#3b1d6e' \
  -fill '#ffe066' -stroke '#ffb703' -strokewidth 6 -draw 'circle 320,300 320,220' \
  -fill '#1d3557' -stroke none -draw 'rectangle 0,320 640,400' \
  -font "$font" -pointsize 40 -fill white -gravity north -annotate +0+30 'Sunrise' \
  -strip -quality 82 sunrise.jpg

# Shapes on a light ground.
convert -size 640x400 xc:'#f1faee' \
  -fill '#e63946' -draw 'circle 140,200 140,110' \
  -fill '#457b9d' -draw 'rectangle 250,110 420,290' \
  -fill '#2a9d8f' -draw 'polygon 540,100 620,300 460,300' \
  -font "$font" -pointsize 32 -fill '#1d3557' -gravity south -annotate +0+25 'Circle, square, triangle' \
  -strip shapes.png

# Waves: sine bands in two colours.
convert -size 640x400 xc: -fx '0.5+0.5*sin(2*pi*(i/160+0.5*sin(2*pi*j/200)))' \
  +level-colors '#023e8a,#90e0ef' \
  -font "$font" -pointsize 44 -fill white -stroke '#03045e' -strokewidth 2 -gravity center -annotate +0+0 'Waves' \
  -strip -quality 80 waves.jpg

# Tiles: a checkerboard with a framed label.
convert -size 480x300 pattern:checkerboard -scale 400% -crop 480x300+0+0 +repage \
  +level-colors '#6a4c93,#ffca3a' \
  -fill '#00000099' -draw 'roundrectangle 90,110 390,190 20,20' \
  -font "$font" -pointsize 36 -fill white -gravity center -annotate +0+0 'Tiles' \
  -strip tiles.png

# A three-second tone that fades in and out, 8-bit mono at 11025 Hz. Its
# sample count is kept even: GStreamer 1.22 reads a WAV file whose data chunk
# has an odd length (and so ends in a pad byte) as empty and ends it at once.
ffmpeg -loglevel error -y -f lavfi -i 'sine=frequency=440:duration=3:sample_rate=11025' \
  -af 'afade=t=in:d=0.5,afade=t=out:st=2.3:d=0.7,atrim=end_sample=33074' -ac 1 -ar 11025 -c:a pcm_u8 \
  -fflags +bitexact -flags:a +bitexact tone.wav

ls -l sunrise.jpg shapes.png waves.jpg tiles.png tone.wav
