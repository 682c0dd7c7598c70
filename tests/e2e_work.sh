# Sourced by the end-to-end scripts after they read their arguments: a fresh
# temporary directory as the working directory, removed at exit, and fail,
# which shows what the engine printed into "out".
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

fail() {
  echo "FAIL: $*"
  echo "--- output"
  cat out 2>/dev/null
  exit 1
}
