#!/usr/bin/env python3
"""Fake tool: writes its arguments, NUL-separated, to the file named by
$ARGV_DUMP, and a line to standard error; exits with $ARGV_EXIT (default 0).
The file appears whole (written aside, then renamed), so a test may read it
as soon as it exists."""
import os
import sys

dump = os.environ["ARGV_DUMP"]
with open(dump + ".part", "wb") as f:
    f.write(b"\0".join(os.fsencode(a) for a in sys.argv[1:]))
os.replace(dump + ".part", dump)
sys.stderr.write("argv_dump ran\n")
sys.exit(int(os.environ.get("ARGV_EXIT", "0")))
