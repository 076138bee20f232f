"""The committed rows' bitsets: one bit a seed of the 65 536, seed s in byte s // 8, bit s % 8."""
import sys

SEEDS = 65536


def read_bits(path):
    """A row's .won or .lost, refused when it is not one bit for each seed."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    if len(data) != SEEDS // 8:
        sys.exit(f"{path}: not a bitset of the 65 536 seeds")
    return data


def has(bits, seed):
    return bits[seed // 8] >> (seed % 8) & 1


def put(bits, seed):
    bits[seed // 8] |= 1 << (seed % 8)


def contradictions(plain_won, with_lost):
    """The seeds won without take-back and lost with it: none may be, since taking cards back
    only adds moves, so the same line wins with it."""
    return [s for s in range(SEEDS) if has(plain_won, s) and has(with_lost, s)]
