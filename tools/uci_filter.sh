#!/usr/bin/env bash
# Runs a UCI engine with every input line containing WORD dropped, for engines that fail on
# an option their front end always sends.  Usage: tools/uci_filter.sh WORD COMMAND [ARGS...]
word=$1
shift
grep --line-buffered -v -- "$word" | exec "$@"
