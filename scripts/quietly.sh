# Sourced by the scripts: quietly CMD... runs CMD with its output held back, and shows that
# output only when CMD fails, so a broken build explains itself.
quietly() {
  local log status=0
  log=$(mktemp)
  "$@" > "$log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || cat "$log" >&2
  rm -f "$log"
  return "$status"
}
