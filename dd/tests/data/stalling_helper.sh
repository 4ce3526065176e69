#!/bin/sh
# Stands in for the solver helper: starts well (state 0, par available), then never answers.
printf '\000\000\000\000\001\000\000\000'
exec sleep 60
