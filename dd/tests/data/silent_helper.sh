#!/bin/sh
# Stands in for the solver helper: never answers.
exec sleep 60
