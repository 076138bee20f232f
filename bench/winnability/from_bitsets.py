#!/usr/bin/env python3
"""A table to run a later pass over when the earlier passes' tables are gone: the committed
verdicts of one row (docs/winnability/ROW.won and .lost) as the lines of a --table --stats
run, every cost zero and every winning line 0 moves long. `tollvane-solve --table --again`
over it solves exactly the seeds the committed table leaves undecided, and its lines for them
then hold that pass's own states, seconds and bytes, which add_pass.py records.
Usage: from_bitsets.py DOCDIR ROW > TABLE.txt   (ROW: rule0 .. rule2, rule0-movable ..)
"""
import sys

from bitsets import SEEDS, has, read_bits


def main():
    doc, row = sys.argv[1:3]
    rule = int(row[4])
    movable = row.endswith("-movable")
    won, lost = read_bits(f"{doc}/{row}.won"), read_bits(f"{doc}/{row}.lost")
    counts = [0, 0, 0]
    out = []
    for seed in range(SEEDS):
        if has(won, seed) and has(lost, seed):
            sys.exit(f"{row}: seed {seed} is both winnable and not winnable")
        if has(won, seed):
            out.append(f"{seed} winnable 0 0 0.000000 0\n")
            counts[0] += 1
        elif has(lost, seed):
            out.append(f"{seed} not-winnable 0 0.000000 0\n")
            counts[1] += 1
        else:
            out.append(f"{seed} undecided states 0 0.000000 0\n")
            counts[2] += 1
    out.append(f"summary: rule {rule}, take-back {'on' if movable else 'off'}, seeds 0..65535: "
               f"{counts[0]} winnable, {counts[1]} not winnable, {counts[2]} undecided, "
               f"longest winning line 0 moves\n")
    sys.stdout.writelines(out)


main()
