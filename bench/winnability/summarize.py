#!/usr/bin/env python3
"""The six-row winnability table from the output of `tollvane-solve --table --stats`.

Reads PASS/rule{0,1,2}[-movable].txt for each pass in order: the first pass's tables, then
those of each later pass (`--again` over the one before, so each is a whole table and the
last holds the verdicts). Writes into OUT the per-seed verdicts as bitsets (one bit a seed,
seed s at byte s // 8, bit s % 8; .won for winnable, .lost for proved not winnable, neither
for undecided) and, for each row, the seeds a later pass decided (.passes: one line a seed,
"SEED PASS STATES", the pass counted from 1 and the states that pass spent on it) and the
seeds still undecided (.undecided: "SEED PASS LIMIT STATES SECONDS BYTES", the row's last pass,
the limit it reached and what it spent); prints the markdown table of the run's costs. The
plot is drawn from the bitsets afterwards (plot.sh).
Usage: summarize.py OUT PASS...
"""
import os
import statistics
import sys

ROWS = [(1, False), (2, False), (0, False), (1, True), (2, True), (0, True)]
NAMES = {0: "Harbour", 1: "Tollvane", 2: "Lane & Row"}


def stem(rule, movable):
    return f"rule{rule}" + ("-movable" if movable else "")


def read_table(path):
    """The seed lines of a table: seed -> (verdict, fields)."""
    lines = {}
    with open(path) as table:
        for line in table:
            if not line.startswith("summary"):
                f = line.split()
                lines[int(f[0])] = (f[1], f)
    return lines


def main():
    out = sys.argv[1]
    passes = sys.argv[2:]
    print("| rule | take-back | winnable | not winnable | undecided | passes | decided by a later pass |"
          " time mean / median / worst | states mean / median / worst | memory worst | longest line |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for rule, movable in ROWS:
        won = bytearray(8192)
        lost = bytearray(8192)
        times, states, memory, lines = [], [], [], []
        counts = {"winnable": 0, "not-winnable": 0, "undecided": 0}
        # A later pass not (yet) run on a row has no file for it: the row stops at the pass before.
        tables = [(k + 1, read_table(f"{p}/{stem(rule, movable)}.txt"))
                  for k, p in enumerate(passes) if k == 0 or os.path.exists(f"{p}/{stem(rule, movable)}.txt")]
        tables = tables[:next((i for i, (k, _) in enumerate(tables) if k != i + 1), len(tables))]
        last = tables[-1][1]
        later, undecided = [], []
        for seed in sorted(last):
            verdict, f = last[seed]
            if verdict == "undecided":
                before = tables[-2][1][seed][1] if len(tables) > 1 else ["0"] * 6
                undecided.append(f"{seed} {tables[-1][0]} {f[2]} {int(f[-3]) - int(before[-3])} "
                                 f"{float(f[-2]) - float(before[-2]):.1f} {f[-1]}\n")
            if tables[0][1][seed][0] == "undecided" and verdict != "undecided":
                i = next(i for i, (_, t) in enumerate(tables) if t[seed][0] != "undecided")
                spent = int(tables[i][1][seed][1][-3]) - int(tables[i - 1][1][seed][1][-3])
                later.append(f"{seed} {tables[i][0]} {spent}\n")
            counts[verdict] += 1
            if verdict == "winnable":
                won[seed // 8] |= 1 << (seed % 8)
                lines.append(int(f[2]))
            elif verdict == "not-winnable":
                lost[seed // 8] |= 1 << (seed % 8)
            states.append(int(f[-3]))
            times.append(float(f[-2]))
            memory.append(int(f[-1]))
        with open(f"{out}/{stem(rule, movable)}.won", "wb") as w:
            w.write(won)
        with open(f"{out}/{stem(rule, movable)}.lost", "wb") as w:
            w.write(lost)
        with open(f"{out}/{stem(rule, movable)}.passes", "w") as w:
            w.writelines(later)
        with open(f"{out}/{stem(rule, movable)}.undecided", "w") as w:
            w.writelines(undecided)
        n = len(times)
        pct = lambda k: f"{counts[k]} ({100.0 * counts[k] / n:.1f} %)"
        print(f"| {NAMES[rule]} | {'on' if movable else 'off'} | {pct('winnable')} | "
              f"{pct('not-winnable')} | {pct('undecided')} | {len(tables)} | {len(later)} | "
              f"{1000 * statistics.mean(times):.1f} / {1000 * statistics.median(times):.1f} / "
              f"{1000 * max(times):.0f} ms | "
              f"{statistics.mean(states):.0f} / {statistics.median(states):.0f} / {max(states)} | "
              f"{max(memory) / 2**20:.0f} MiB | {max(lines) if lines else 0} |")


main()
