#!/usr/bin/env python3
"""Sets the level of every factory sound by playing it.

Usage: tools/factory/calibrate_levels.py BUILD_FOLDER

Plays the program tour of each factory bank file (orlo-render --program-tour
on resources/banks/PNBank00N.pnb), moves each program's "Volume" so that its
loudness (the highest 100 ms RMS) comes to TARGET_LOUDNESS dBFS without its
peak passing PEAK_LIMIT dBFS, writes tools/factory/factory_levels.inc and the
bank files again, and repeats a few times. Commit both afterwards; the suite
checks that the committed bank files are what the recipes and levels give.
"""
import os
import re
import subprocess
import sys
import tempfile

TARGET_LOUDNESS = -24.0
PEAK_LIMIT = -3.0
BYTES_PER_DB = 127.0 / 80.0  # the volume byte moves the level by 80 dB over its range
ROUNDS = 3
BANKS = (1, 2, 3)

HEADER_SIZE = 1024
ENTRY_SIZE = 1440
VOLUME_OFFSET = 32 + 20  # name, then byte 20 of the value record

LINE = re.compile(r"^(\d{3}) (.+?)\s+peak\s+(-?[\d.]+) dBFS, loudness\s+(-?[\d.]+) dBFS")


def source_folder():
    return os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def bank_path(bank):
    return os.path.join(source_folder(), "resources", "banks", "PNBank%03d.pnb" % bank)


def volumes(bank):
    with open(bank_path(bank), "rb") as f:
        data = f.read()
    return [data[HEADER_SIZE + k * ENTRY_SIZE + VOLUME_OFFSET] for k in range(128)]


def tour(build, bank):
    with tempfile.TemporaryDirectory() as folder:
        out = subprocess.run(
            [os.path.join(build, "orlo-render"), "--program-tour", bank_path(bank), "-o", folder],
            check=True, capture_output=True, text=True).stdout
    results = {}
    for line in out.splitlines():
        m = LINE.match(line)
        if m:
            results[int(m.group(1)) - 1] = (m.group(2), float(m.group(3)), float(m.group(4)))
    return results


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    levels_path = os.path.join(source_folder(), "tools", "factory", "factory_levels.inc")
    for _ in range(ROUNDS):
        lines = []
        for bank in BANKS:
            current = volumes(bank)
            for program, (name, peak, loudness) in sorted(tour(build, bank).items()):
                change = TARGET_LOUDNESS - loudness
                change = min(change, PEAK_LIMIT - peak)
                volume = max(1, min(127, current[program] + round(change * BYTES_PER_DB)))
                lines.append("{%d, %d, %d},  // %s" % (bank, program, volume, name))
        with open(levels_path, "w") as f:
            f.write("// Written by tools/factory/calibrate_levels.py: bank, program, volume.\n")
            f.write("\n".join(lines) + "\n")
        subprocess.run(["cmake", "--build", build, "--target", "make_factory_banks"], check=True,
                       capture_output=True)
        subprocess.run([os.path.join(build, "tools", "make_factory_banks"),
                        os.path.dirname(bank_path(1))], check=True)


if __name__ == "__main__":
    main()
