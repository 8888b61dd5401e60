#!/bin/sh
# A disk of 64 KiB for the picture saving test's full-disk case: "mount DIR" makes it at DIR (a tmpfs; only
# root may mount, and without it DIR stays an ordinary folder and the case is skipped, saying why),
# "unmount DIR" takes it away again.
set -u
dir=$2
case $1 in
  mount)
    mkdir -p "$dir"
    mountpoint -q "$dir" && umount "$dir"
    if mount -t tmpfs -o size=64k,mode=0777 cubrix-small-disk "$dir" 2>/dev/null; then
      echo "a 64 KiB disk at $dir"
    else
      echo "no small disk at $dir: mounting needs root"
    fi ;;
  unmount)
    if mountpoint -q "$dir"; then umount "$dir"; fi ;;
esac
exit 0
