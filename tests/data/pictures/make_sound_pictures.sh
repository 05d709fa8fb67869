#!/bin/sh
# Writes sound pictures of every kind the program reads with independent
# writers (ImageMagick, Pillow) into sound/: every TIFF compression and
# layout, run-length bitmaps, a GIF whose frame is smaller than its screen,
# 16-bit PNG and TIFF, a CMYK JPEG, icons holding a PNG and a bitmap. The
# large ones (2100 x 2000) are as compressed as their writer makes them, so
# that they show what a format's best compression gives. Run from this
# folder.
set -e
out=sound
mkdir -p "$out"
draw() { convert -size 2100x2000 xc:white -fill red -draw 'rectangle 10,10 300,200' -alpha off "$@"; }
draw -type Palette -compress RLE "BMP3:$out/rle8-2100x2000.bmp"
draw -type TrueColor -depth 8 -compress LZW "$out/lzw-rgb-2100x2000.tif"
draw -type TrueColor -depth 8 -compress Zip -define tiff:tile-geometry=256x256 "$out/deflate-tiled-2100x2000.tif"
draw -type TrueColor -depth 8 -compress Zip -interlace Plane "$out/deflate-planar-2100x2000.tif"
draw -type Grayscale -depth 8 -compress RLE "$out/packbits-grey-2100x2000.tif"
draw -type Bilevel -compress Group4 "$out/group4-2100x2000.tif"
draw -type Bilevel -compress Fax "$out/group3-2100x2000.tif"
draw -type TrueColor -depth 16 -compress Zip "$out/deflate-16bit-2100x2000.tif"
draw -type TrueColor -depth 16 "PNG48:$out/16bit-2100x2000.png"
draw -type Palette "$out/frame-2100x2000.gif"
convert -size 64x48 xc:red -fill blue -draw 'rectangle 8,8 30,30' -alpha off -type TrueColor -depth 8 \
    -compress JPEG "$out/jpeg-64x48.tif"
convert -size 64x48 xc:red -fill blue -draw 'rectangle 8,8 30,30' -alpha off -type TrueColor -depth 8 \
    -compress None "$out/none-64x48.tif"
# A screen of 5000 x 5000 holding one frame of 100 x 100.
convert -size 100x100 xc:red -repage 5000x5000+0+0 "$out/screen-5000-frame-100.gif"
convert -size 256x256 xc:red -fill blue -draw 'rectangle 64,64 160,160' "$out/png-inside-256.ico"
convert -size 48x48 xc:red -fill blue -draw 'rectangle 8,8 30,30' "$out/bitmap-inside-48.ico"
/usr/bin/python3 - "$out" <<'PY'
import sys
from PIL import Image
out = sys.argv[1]
cmyk = Image.new("CMYK", (64, 48), (0, 200, 200, 0))
for x in range(16, 40):
    for y in range(8, 30):
        cmyk.putpixel((x, y), (200, 0, 0, 30))
cmyk.save(out + "/cmyk-64x48.jpg", quality=90)
PY
