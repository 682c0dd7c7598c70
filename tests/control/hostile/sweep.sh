#!/bin/sh
# The hostile sweep where python3 is installed; elsewhere it is skipped.
command -v python3 >/dev/null 2>&1 || { echo "SKIP: python3 is not installed"; exit 0; }
exec python3 "$(dirname "$0")/sweep.py" "$@"
