#!/usr/bin/env python3
"""Fake tool: writes its arguments, NUL-separated, to the file named by
$ARGV_DUMP, and a line to standard error; exits with $ARGV_EXIT (default 0)."""
import os
import sys

with open(os.environ["ARGV_DUMP"], "wb") as f:
    f.write(b"\0".join(os.fsencode(a) for a in sys.argv[1:]))
sys.stderr.write("argv_dump ran\n")
sys.exit(int(os.environ.get("ARGV_EXIT", "0")))
