#!/usr/bin/python3
"""PSNR in dB of a picture against a reference, both binary PPM (P6) of
the same size: /usr/bin/python3 bench/psnr.py reference.ppm picture.ppm"""
import sys

import numpy as np


def read_ppm(path):
    with open(path, 'rb') as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b'#':
            at = data.index(b'\n', at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b'P6' or fields[3] != b'255':
        sys.exit(f'{path}: not an 8-bit binary PPM')
    width, height = int(fields[1]), int(fields[2])
    pixels = np.frombuffer(data, np.uint8, width * height * 3, at + 1)
    return pixels.reshape(height, width, 3).astype(np.float64)


reference, picture = read_ppm(sys.argv[1]), read_ppm(sys.argv[2])
if reference.shape != picture.shape:
    sys.exit(f'sizes differ: {reference.shape} and {picture.shape}')
mse = np.mean((reference - picture) ** 2)
print(f'{10 * np.log10(255 * 255 / mse):.2f}' if mse > 0 else 'inf')
