#!/usr/bin/env python3
"""The committed table counted from its files alone: each row's bitsets (.won, .lost), the
seeds a later pass decided (.passes), those decided from the other take-back row (.inferred)
and those still undecided (.undecided).

Prints the markdown of docs/winnability.md's results: the six rows' counts, what the two
take-back rows of each rule say of the same seeds, and the seeds still undecided with what the
last pass that tried each spent. With --check MARKDOWN it prints nothing and fails when the
blocks of MARKDOWN between "<!-- ROWS -->" and "<!-- /ROWS -->", "<!-- RULES -->" and
"<!-- /RULES -->", "<!-- UNDECIDED -->" and "<!-- /UNDECIDED -->" are not what it would print.
With --plot DIR it writes the plot's data: DIR/rows.dat (a row's label, won, lost, undecided) and DIR/ROW.left (the
seeds left undecided after each pass, a seed decided from the other take-back row counted at
the pass that decided it there).
Usage: committed_rows.py DOCDIR [--check MARKDOWN] [--plot DIR]
"""
import argparse
import re
import sys

from bitsets import SEEDS, has, read_bits

# In the order of the docs: without take-back, then with it.
ROWS = [(1, False), (2, False), (0, False), (1, True), (2, True), (0, True)]
NAMES = {0: "Harbour", 1: "Tollvane", 2: "Lane & Row"}
LIMITS = {"states": "state", "time": "time", "memory": "memory", "disk-space": "disk"}


def stem(rule, movable):
    return f"rule{rule}" + ("-movable" if movable else "")


def grouped(n):
    """A count as the docs write it: 65 536, a space between thousands."""
    return f"{n:,}".replace(",", " ")


def read_lines(path):
    try:
        with open(path) as f:
            return [line.split() for line in f if line.strip()]
    except FileNotFoundError:
        return []


class Row:
    def __init__(self, doc, rule, movable):
        self.rule, self.movable, self.stem = rule, movable, stem(rule, movable)
        self.other = None  # the same rule's other take-back row, once every row is read
        self.won = read_bits(f"{doc}/{self.stem}.won")
        self.lost = read_bits(f"{doc}/{self.stem}.lost")
        both = [s for s in range(SEEDS) if has(self.won, s) and has(self.lost, s)]
        if both:
            sys.exit(f"{self.stem}: seeds both winnable and not winnable: {both[:20]}")
        self.later = {int(f[0]): int(f[1]) for f in read_lines(f"{doc}/{self.stem}.passes")}
        self.inferred = {int(f[0]) for f in read_lines(f"{doc}/{self.stem}.inferred")}
        self.undecided = [s for s in range(SEEDS) if not has(self.won, s) and not has(self.lost, s)]
        self.tried = {int(f[0]): f for f in read_lines(f"{doc}/{self.stem}.undecided")}
        if sorted(self.tried) != self.undecided:
            sys.exit(f"{self.stem}.undecided does not list the seeds its bitsets leave undecided")
        for name, seeds in (("passes", self.later), ("inferred", self.inferred)):
            wrong = [s for s in seeds if not (has(self.won, s) or has(self.lost, s))]
            if wrong:
                sys.exit(f"{self.stem}.{name} lists seeds the bitsets leave undecided: {wrong[:20]}")
        if set(self.later) & self.inferred:
            sys.exit(f"{self.stem}: seeds both decided by a pass and from the other row")

    def name(self):
        return f"{NAMES[self.rule]}{', take-back' if self.movable else ''}"

    def count(self, bits):
        return sum(has(bits, s) for s in range(SEEDS))

    def decided_at(self):
        """seed -> the pass that decided it: the first unless a later one did; a seed decided from
        the other take-back row counts at the pass that decided it there."""
        at = {s: self.later.get(s, 1) for s in range(SEEDS) if has(self.won, s) or has(self.lost, s)}
        for s in self.inferred:
            at[s] = self.other.later.get(s, 1)
        return at

    def left_after(self, passes):
        """The seeds left undecided after each pass, 1 to PASSES."""
        at = self.decided_at()
        return [SEEDS - sum(1 for p in at.values() if p <= k) for k in range(1, passes + 1)]


def verdict_of(row, seed):
    return "won" if has(row.won, seed) else "lost" if has(row.lost, seed) else "undecided"


def table(columns, lines):
    return ["| " + " | ".join(columns) + " |", "|" + "---|" * len(columns)] + lines


def rows_markdown(rows):
    lines, total = [], [0, 0, 0]
    for r in rows:
        won, lost, undecided = r.count(r.won), r.count(r.lost), len(r.undecided)
        total = [total[0] + won, total[1] + lost, total[2] + undecided]
        first = won + lost - len(r.later) - len(r.inferred)
        pct = lambda n: f"{grouped(n)} ({100.0 * n / SEEDS:.2f} %)"
        lines.append(f"| {NAMES[r.rule]} | {'on' if r.movable else 'off'} | {pct(won)} | {pct(lost)} | "
                     f"{undecided} | {grouped(first)} | {grouped(len(r.later))} | {grouped(len(r.inferred))} |")
    lines.append(f"| all six | | {grouped(total[0])} | {grouped(total[1])} | {total[2]} | | | |")
    return table(["row", "take-back", "winnable", "not winnable", "undecided", "decided by the first pass",
                  "by a later pass", "from the other row"], lines)


def rules_markdown(rows):
    """What the two take-back rows of each rule say of the same seed."""
    lines = []
    for plain in (r for r in rows if not r.movable):
        pairs = [(verdict_of(plain, s), verdict_of(plain.other, s)) for s in range(SEEDS)]
        n = lambda a, b: grouped(sum(1 for p in pairs if p == (a, b)))
        one = sum(1 for p in pairs if (p[0] == "undecided") != (p[1] == "undecided"))
        lines.append(f"| {NAMES[plain.rule]} | {n('won', 'won')} | {n('lost', 'lost')} | {n('lost', 'won')} | "
                     f"{n('won', 'lost')} | {one} | {n('undecided', 'undecided')} |")
    return table(["rule", "won in both rows", "lost in both", "lost without take-back, won with it",
                  "won without, lost with", "undecided in one row", "in both"], lines)


def undecided_markdown(rows):
    lines = []
    for r in rows:
        for seed in r.undecided:
            f = r.tried[seed]
            positions = f"{int(f[3]) / 1e6:,.1f} million".replace(",", " ") if f[3] != "-" else "-"
            seconds = f"{float(f[4]):.0f}" if f[4] != "-" else "-"
            memory = f"{int(f[5]) / 2**30:.1f} GiB" if f[5] != "-" else "-"
            lines.append(f"| {r.name()} | {seed} | {verdict_of(r.other, seed)} | {f[1]} | "
                         f"{LIMITS.get(f[2], f[2])} | {positions} | {seconds} | {memory} |")
    return table(["row", "seed", "the other take-back row", "last pass", "its limit reached", "positions",
                  "seconds", "memory"], lines)


def block(text, name):
    found = re.search(rf"<!-- {name} -->\n(.*?)<!-- /{name} -->", text, re.S)
    return found.group(1).strip().splitlines() if found else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("doc")
    parser.add_argument("--check")
    parser.add_argument("--plot")
    args = parser.parse_args()
    rows = [Row(args.doc, rule, movable) for rule, movable in ROWS]
    by_rule = {(r.rule, r.movable): r for r in rows}
    for r in rows:
        r.other = by_rule[(r.rule, not r.movable)]
    tables = {"ROWS": rows_markdown(rows), "RULES": rules_markdown(rows),
              "UNDECIDED": undecided_markdown(rows)}
    if args.check:
        with open(args.check) as f:
            text = f.read()
        stale = [name for name, lines in tables.items() if block(text, name) != lines]
        if stale:
            sys.exit(f"{args.check}: blocks not what the committed files count: {', '.join(stale)} "
                     f"(bench/winnability/committed_rows.py {args.doc} prints them)")
    else:
        for lines in tables.values():
            print("\n".join(lines) + "\n")
    if args.plot:
        with open(f"{args.plot}/rows.dat", "w") as w:
            for r in rows:
                label = NAMES[r.rule] + ("\\n(take-back)" if r.movable else "")
                w.write(f'"{label}" {r.count(r.won)} {r.count(r.lost)} {len(r.undecided)}\n')
        passes = max(max(r.later.values(), default=1) for r in rows)
        for r in rows:
            with open(f"{args.plot}/{r.stem}.left", "w") as w:
                left = r.left_after(passes)
                w.writelines(f"{k + 1} {n}\n" for k, n in enumerate(left))


main()
