#!/usr/bin/env bash
# Tries the README's two commands as a new user would, on a fresh machine of a Debian release: makes
# a minbase root (debootstrap) in a temporary folder, clones the repository's current commit into
# it (only committed files count), and runs `bash scripts/run.sh`, then `bash scripts/test.sh`, as
# root in a chroot with /proc, /sys and /dev mounted. Shows their output as it comes, and at the end
# what each command installed, as apt reported it, and how long it took, and how much of that apt
# took (timed by a wrapper placed before apt-get on the root's PATH, which changes nothing else).
# Removes the root and every mount in it when done, when a step fails and when interrupted.
# Not part of the test command: it takes a quarter of an hour or more.
# Usage: scripts/fresh-machine.sh bookworm|trixie   (Debian 12 or 13; as root, needs debootstrap)
set -euo pipefail
# The whole script is read before it runs, so that editing the file meanwhile cannot change a run.
{
cd "$(dirname "$0")/.."

case "${1:-}" in
  bookworm) number=12 ;;
  trixie) number=13 ;;
  *) echo "fresh-machine: say which release, bookworm (Debian 12) or trixie (Debian 13), not '${1:-}'" >&2; exit 2 ;;
esac
release=$1
if [ $# -ne 1 ]; then
  echo "fresh-machine: takes one argument, the release, not $#" >&2; exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-machine: needs root, for debootstrap, mount and chroot" >&2; exit 2
fi
if ! command -v debootstrap > /dev/null; then
  echo "fresh-machine: needs debootstrap (apt-get install debootstrap)" >&2; exit 2
fi
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
commit=$(git rev-parse HEAD)

work=$(mktemp -d "${TMPDIR:-/var/tmp}/fresh-machine.XXXXXX")
root=$work/root
child="" tailer=""

# Mount points under the work folder, deepest first (debootstrap mounts some of its own).
mounts_inside() {
  awk -v prefix="$work/" 'index($2, prefix) == 1 { print $2 }' /proc/mounts | sort -r
}

cleanup() {
  local status=$? pid mount left
  trap - EXIT INT TERM HUP
  # What still runs in the root (a command interrupted, a Wine server) holds its mounts.
  for pid in $child $tailer; do kill "$pid" 2> /dev/null || true; done
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    if [ "$(readlink "/proc/$pid/root" 2> /dev/null)" = "$root" ]; then
      kill -KILL "$pid" 2> /dev/null || true
    fi
  done
  sleep 1
  for mount in $(mounts_inside); do
    umount "$mount" 2> /dev/null || umount -l "$mount" || true
  done
  left=$(mounts_inside)
  if [ -n "$left" ]; then
    echo "fresh-machine: could not unmount $(echo $left); $work is left in place" >&2
    [ "$status" -ne 0 ] || status=1
  else
    rm -rf --one-file-system "$work"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# "N min S s" for a number of seconds.
duration() {
  if [ "$1" -ge 60 ]; then echo "$(($1 / 60)) min $(($1 % 60)) s"; else echo "$1 s"; fi
}

# Runs a command in the background and waits for it, so that a signal is handled at once.
waited() {
  "$@" &
  child=$!
  wait "$child"
}

echo "== Debian $number ($release) minbase root in $work"
start=$(date +%s)
if ! waited debootstrap --variant=minbase "$release" "$root" "$mirror" > "$work/debootstrap.log" 2>&1; then
  tail -n 20 "$work/debootstrap.log" >&2
  echo "fresh-machine: debootstrap failed" >&2; exit 1
fi
echo "made in $(duration $(($(date +%s) - start)))"
# A machine's /etc/hosts is written by the installer, not by a package, so debootstrap leaves
# none and "localhost" would not resolve, as it does on every installed machine (the browser
# tests' driver is reached by that name). Written as the installer writes it, if missing.
if [ ! -e "$root/etc/hosts" ]; then
  printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' > "$root/etc/hosts"
fi

mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs shm "$root/dev/shm"

git clone -q --no-hardlinks . "$root/root/campspawn"
git -C "$root/root/campspawn" checkout -q --detach "$commit"
echo "the repository at $(git log -1 --format='%h %s' "$commit" | cut -c1-80)"

# apt-get as the user calls it, timed: each run adds its milliseconds to a file.
cat > "$root/usr/local/sbin/apt-get" << 'EOF'
#!/bin/sh
# Placed by fresh-machine.sh: runs Debian's apt-get and adds the time it took to a file.
start=$(date +%s%N)
status=0
/usr/bin/apt-get "$@" || status=$?
echo $(( ($(date +%s%N) - start) / 1000000 )) >> /var/tmp/fresh-machine-apt-ms
exit $status
EOF
chmod +x "$root/usr/local/sbin/apt-get"

# Sums apt's summary lines in a command's output: packages, download and disk sizes (SI units,
# as apt gives them).
installed() {
  awk '
    function bytes(value, unit) {
      return value * (unit == "kB" ? 1e3 : unit == "MB" ? 1e6 : unit == "GB" ? 1e9 : 1)
    }
    function size(b) {
      return b >= 1e9 ? sprintf("%.1f GB", b / 1e9) : sprintf("%.0f MB", b / 1e6)
    }
    / newly installed/ { for (i = 2; i <= NF; i++) if ($i == "newly") packages += $(i - 1) }
    /^Need to get / { split($4, value, "/"); download += bytes(value[1], $5) }
    /^After this operation, .* will be used/ { disk += bytes($4, $5) }
    END {
      if (packages == 0) print "nothing"
      else printf "%d packages: %s to download, %s on disk\n", packages, size(download), size(disk)
    }' "$1"
}

status=0
summary=()
for command in "bash scripts/run.sh" "bash scripts/test.sh"; do
  echo
  echo "== $command"
  log=$work/$(echo "$command" | tr -c 'a-z\n' '_').log
  rm -f "$root/var/tmp/fresh-machine-apt-ms"
  start=$(date +%s)
  result=0
  : > "$log"
  chroot "$root" /usr/bin/env -i HOME=/root \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "cd /root/campspawn && $command" > "$log" 2>&1 &
  child=$!
  tail -n +1 -f --pid="$child" "$log" &
  tailer=$!
  wait "$child" || result=$?
  wait "$tailer" || true
  child="" tailer=""
  took=$(($(date +%s) - start))
  apt_ms=$({ cat "$root/var/tmp/fresh-machine-apt-ms" 2> /dev/null || true; } | awk '{ ms += $1 } END { print ms + 0 }')
  outcome=$([ "$result" -eq 0 ] && echo "passed" || echo "FAILED (exit $result)")
  summary+=("| \`$command\` | $(installed "$log") | $(duration "$took"), $(duration $(((apt_ms + 500) / 1000))) of it apt; $outcome |")
  if [ "$result" -ne 0 ]; then status=1; break; fi
done

echo
echo "== Debian $number ($release), fresh minbase root, $(nproc) cores, $(git log -1 --format=%h "$commit")"
echo "| Command | Installs | Took |"
echo "|---|---|---|"
printf '%s\n' "${summary[@]}"
exit $status
}
