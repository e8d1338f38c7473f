#!/usr/bin/env python3
# Compares two screens printed by screen_cells.py: prints each differing cell as
# "row col: want | got", and fails when there is one.
import sys

want = open(sys.argv[1], encoding="utf-8").read().split("\n")
got = open(sys.argv[2], encoding="utf-8").read().split("\n")
bad = 0
for r in range(max(len(want), len(got))):
    a = want[r].split(" ") if r < len(want) else []
    b = got[r].split(" ") if r < len(got) else []
    for c in range(max(len(a), len(b))):
        x = a[c] if c < len(a) else "-"
        y = b[c] if c < len(b) else "-"
        if x != y:
            bad += 1
            if bad <= 20:
                print("row %d col %d: %s | %s" % (r + 1, c + 1, x, y))
sys.exit(1 if bad else 0)
