#!/usr/bin/python3
"""Prints, for each PNG named on the command line, its size, PIL's mode and
the MD5 of its pixels as 8-bit RGB, one line per file: an independent reader
for the codec tests."""
import hashlib
import sys

from PIL import Image

for path in sys.argv[1:]:
    with Image.open(path) as im:
        rgb = im.convert("RGB")
        print(path, rgb.width, rgb.height, im.mode, hashlib.md5(rgb.tobytes()).hexdigest())
