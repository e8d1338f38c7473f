#!/bin/sh
# Stands for strip in `cmake --install --strip` and cpack: strips what Debian's packaging strips
# (the symbols no loader needs, and the .comment and .note sections).
exec strip --remove-section=.comment --remove-section=.note --strip-unneeded "$@"
