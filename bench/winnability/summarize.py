#!/usr/bin/env python3
"""The six-row winnability table from the output of `tollvane-solve --table --stats`.

Reads DIR/rule{0,1,2}[-movable].txt, writes the per-seed verdicts as bitsets (one bit a
seed, seed s at byte s // 8, bit s % 8; .won for winnable, .lost for proved not winnable,
neither for undecided) into OUT, prints the markdown table, and writes the data of the plot.
Usage: summarize.py DIR OUT PLOTDATA
"""
import statistics
import sys

ROWS = [(1, False), (2, False), (0, False), (1, True), (2, True), (0, True)]
NAMES = {0: "Harbour", 1: "Tollvane", 2: "Lane & Row"}


def stem(rule, movable):
    return f"rule{rule}" + ("-movable" if movable else "")


def main():
    src, out, plot = sys.argv[1:4]
    print("| rule | take-back | winnable | not winnable | undecided | time mean / median / worst |"
          " states mean / median / worst | memory worst | longest line |")
    print("|---|---|---|---|---|---|---|---|---|")
    bars = []
    for rule, movable in ROWS:
        won = bytearray(8192)
        lost = bytearray(8192)
        times, states, memory, lines = [], [], [], []
        counts = {"winnable": 0, "not-winnable": 0, "undecided": 0}
        with open(f"{src}/{stem(rule, movable)}.txt") as table:
            for line in table:
                if line.startswith("summary"):
                    continue
                f = line.split()
                seed, verdict = int(f[0]), f[1]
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
        with open(f"{plot}/{stem(rule, movable)}.times", "w") as w:
            w.writelines(f"{t:.6f}\n" for t in sorted(times))
        n = len(times)
        pct = lambda k: f"{counts[k]} ({100.0 * counts[k] / n:.1f} %)"
        print(f"| {NAMES[rule]} | {'on' if movable else 'off'} | {pct('winnable')} | "
              f"{pct('not-winnable')} | {pct('undecided')} | "
              f"{1000 * statistics.mean(times):.1f} / {1000 * statistics.median(times):.1f} / "
              f"{1000 * max(times):.0f} ms | "
              f"{statistics.mean(states):.0f} / {statistics.median(states):.0f} / {max(states)} | "
              f"{max(memory) / 2**20:.0f} MiB | {max(lines) if lines else 0} |")
        bars.append((f"{NAMES[rule]} {'+tb' if movable else ''}".strip(), counts))
    with open(f"{plot}/rows.dat", "w") as w:
        for label, c in bars:
            w.write(f'"{label}" {c["winnable"]} {c["not-winnable"]} {c["undecided"]}\n')


main()
