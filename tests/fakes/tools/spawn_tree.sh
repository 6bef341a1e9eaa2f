#!/bin/sh
# Fake tool: starts a child of its own, writes both ids to $1, then waits.
sleep 300 &
echo "$$ $!" > "$1"
wait
