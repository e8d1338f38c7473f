#!/usr/bin/env python3
# Reads `tmux capture-pane -e -p` output and prints the screen cell by cell: each cell's
# character with its colours. A blank's foreground does not show, so it is left out; with
# --mask-clock the clock of the top row is masked.
import re
import sys

text = sys.stdin.read()
mask_clock = "--mask-clock" in sys.argv
out = []
fg = bg = "d"  # the colours carry on from one line to the next
other = ""
for row, line in enumerate(text.split("\n")):
    cells = []
    for part in re.split(r"(\x1b\[[0-9;]*m)", line):
        if part.startswith("\x1b["):
            for code in part[2:-1].split(";"):
                c = int(code) if code else 0
                if c == 0:
                    fg = bg = "d"
                    other = ""
                elif 30 <= c <= 37 or 90 <= c <= 97:
                    fg = str(c)
                elif c == 39:
                    fg = "d"
                elif 40 <= c <= 47 or 100 <= c <= 107:
                    bg = str(c)
                elif c == 49:
                    bg = "d"
                else:
                    other += "+" + str(c)
            continue
        for ch in part:
            cells.append(("_" if ch == " " else ch) + "/" + bg + ("" if ch == " " else "/" + fg) + other)
    if row == 0 and mask_clock:
        joined = "".join(c[0] for c in cells)
        for m in re.finditer(r"[0-9]{2}[:_][0-9]{2}", joined):
            for i in range(m.start(), m.end()):
                cells[i] = "clock"
    out.append(" ".join(cells))
print("\n".join(out))
