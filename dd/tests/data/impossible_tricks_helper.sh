#!/bin/sh
# Stands in for the solver helper: answers one board with trick counts no deal can give, 99 and
# -7, and no par.
printf '\000\000\000\000\000\000\000\000'
head -c 68 >/dev/null
printf '\001\000\000\000'
printf '\143\000\000\000\371\377\377\377'
head -c 72 /dev/zero
head -c 1168 /dev/zero
head -c 4 >/dev/null
