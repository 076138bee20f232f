#!/usr/bin/env python3
"""Decides seeds of one take-back row from the other row of its rule. Taking cards back only
adds moves, so a deal won without take-back is won with it (the same line wins), and a deal
proved lost with take-back is lost without it (every line without is a line with). Such seeds
are set in the row's bitsets, listed in ROW.inferred (one seed a line) and dropped from its
.undecided; a deal won without take-back and lost with it is refused, and nothing is written.
Usage: infer_rows.py DOCDIR
"""
import sys

from bitsets import SEEDS, contradictions, has, put, read_bits


def update(doc, row, bits_name, bits, seeds):
    """Sets the seeds in ROW.BITS_NAME and records them in ROW.inferred and ROW.undecided."""
    if not seeds:
        return
    for s in seeds:
        put(bits, s)
    with open(f"{doc}/{row}.{bits_name}", "wb") as f:
        f.write(bits)
    try:
        with open(f"{doc}/{row}.inferred") as f:
            listed = {int(line) for line in f}
    except FileNotFoundError:
        listed = set()
    with open(f"{doc}/{row}.inferred", "w") as f:
        f.writelines(f"{s}\n" for s in sorted(listed | set(seeds)))
    try:
        with open(f"{doc}/{row}.undecided") as f:
            decided = set(seeds)
            undecided = [line for line in f if int(line.split()[0]) not in decided]
    except FileNotFoundError:
        return
    with open(f"{doc}/{row}.undecided", "w") as f:
        f.writelines(undecided)


def main():
    doc = sys.argv[1]
    rows = {}
    for rule in range(3):
        plain, movable = f"rule{rule}", f"rule{rule}-movable"
        rows[rule] = [read_bits(f"{doc}/{name}.{kind}") for name in (plain, movable) for kind in ("won", "lost")]
        plain_won, _, _, with_lost = rows[rule]
        clash = contradictions(plain_won, with_lost)
        if clash:
            sys.exit(f"{plain}: won without take-back and lost with it: {clash[:20]}")
    for rule, (plain_won, plain_lost, with_won, with_lost) in rows.items():
        won_with = [s for s in range(SEEDS) if has(plain_won, s) and not has(with_won, s)]
        lost_without = [s for s in range(SEEDS) if has(with_lost, s) and not has(plain_lost, s)]
        update(doc, f"rule{rule}-movable", "won", with_won, won_with)
        update(doc, f"rule{rule}", "lost", plain_lost, lost_without)
        print(f"rule {rule}: {len(won_with)} seeds won with take-back as they are without it, "
              f"{len(lost_without)} lost without take-back as they are with it")


main()
