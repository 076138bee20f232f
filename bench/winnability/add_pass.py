#!/usr/bin/env python3
"""Records a later pass run over a table from from_bitsets.py: the seeds it decided join the
row's bitsets and its .passes list ("SEED PASS STATES", the states being the pass's own), the
take-back rows of the rule are checked not to contradict each other (a deal won without
take-back is never lost with it), the seeds it left undecided are listed in the row's
.undecided ("SEED PASS LIMIT STATES SECONDS BYTES": the limit this pass reached, what it spent),
and the pass's figures are printed for docs/winnability.md.
A long pass may be recorded in parts: TABLE.txt may hold a range of seeds (a run with --first
and --last), and then only that range's lines of .undecided change. Where a row has no
.undecided yet, the seeds outside the range are listed as last tried by the pass before, with
"-" for the figures that pass did not keep.
Usage: add_pass.py DOCDIR ROW PASS TABLE.txt
"""
import sys

from bitsets import SEEDS, contradictions, has, put, read_bits


def main():
    doc, row, pass_number, table = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    won, lost = read_bits(f"{doc}/{row}.won"), read_bits(f"{doc}/{row}.lost")
    with open(f"{doc}/{row}.passes") as f:
        later = {int(line.split()[0]): line for line in f}
    with open(table) as f:
        lines = [line.split() for line in f if not line.startswith("summary")]
    first = int(lines[0][0]) if lines else 0
    if not lines or any(int(f[0]) != first + i for i, f in enumerate(lines)) or first + len(lines) > SEEDS:
        sys.exit(f"{table}: not a table of one range of seeds")
    last = first + len(lines) - 1
    try:
        with open(f"{doc}/{row}.undecided") as f:
            untouched = {int(line.split()[0]): line for line in f}
    except FileNotFoundError:
        untouched = {s: f"{s} {pass_number - 1} - - - -\n" for s in range(SEEDS)
                     if not has(won, s) and not has(lost, s)}
    for seed in range(first, last + 1):
        untouched.pop(seed, None)
    solved = []
    for seed, f in ((first + i, f) for i, f in enumerate(lines)):
        committed = "winnable" if has(won, seed) else "not-winnable" if has(lost, seed) else "undecided"
        if committed != "undecided":
            # A table made before the row gained a verdict elsewhere (infer_rows.py) knows less:
            # only the opposite verdict is a contradiction.
            if f[1] not in (committed, "undecided"):
                sys.exit(f"{table}: seed {seed} is {f[1]}, the committed table says {committed}")
            continue
        states, seconds, memory = int(f[-3]), float(f[-2]), int(f[-1])
        solved.append((seed, f[1], states, seconds, memory))
        if f[1] == "winnable":
            put(won, seed)
        elif f[1] == "not-winnable":
            put(lost, seed)
        if f[1] != "undecided":
            later[seed] = f"{seed} {pass_number} {states}\n"
    # Checked before anything is written, so a refused pass leaves the row as it was.
    stem = row.removesuffix("-movable")
    plain_won = won if row == stem else read_bits(f"{doc}/{stem}.won")
    with_lost = lost if row != stem else read_bits(f"{doc}/{stem}-movable.lost")
    clash = contradictions(plain_won, with_lost)
    if clash:
        sys.exit(f"{stem}: won without take-back and lost with it: {clash[:20]}")
    with open(f"{doc}/{row}.won", "wb") as f:
        f.write(won)
    with open(f"{doc}/{row}.lost", "wb") as f:
        f.write(lost)
    with open(f"{doc}/{row}.passes", "w") as f:
        f.writelines(later[s] for s in sorted(later))
    with open(f"{doc}/{row}.undecided", "w") as f:
        tried = {s[0]: f"{s[0]} {pass_number} {lines[s[0] - first][2]} {s[2]} {s[3]:.1f} {s[4]}\n"
                 for s in solved if s[1] == "undecided"}
        listed = untouched | tried
        f.writelines(listed[s] for s in sorted(listed))

    n = len(solved)
    by = {v: sum(1 for s in solved if s[1] == v) for v in ("winnable", "not-winnable", "undecided")}
    times = [s[3] for s in solved]
    print(f"{row} pass {pass_number}, seeds {first}..{last}: {n} seeds solved again: {by['winnable']} won, "
          f"{by['not-winnable']} proved lost, {by['undecided']} left undecided")
    if n:
        print(f"  seconds: mean {sum(times) / n:.1f}, worst {max(times):.1f}, sum {sum(times):.0f} "
              f"(mean over the row's 65 536: +{1000 * sum(times) / SEEDS:.1f} ms)")
        print(f"  states: sum {sum(s[2] for s in solved)} (mean over the row: "
              f"+{sum(s[2] for s in solved) / SEEDS:.0f}), worst {max(s[2] for s in solved)}")
        print(f"  memory worst {max(s[4] for s in solved) / 2**20:.0f} MiB; longest new line "
              f"{max((int(lines[s[0] - first][2]) for s in solved if s[1] == 'winnable'), default=0)} moves")


main()
