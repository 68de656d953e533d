#!/usr/bin/env bash
# Installs what the build and the tests need and is missing; safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

missing_packages() {
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || echo "$package"
  done
}

apt_install() {
  local missing
  missing=$(missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ -z "${apt_updated:-}" ]; then apt-get update -q; apt_updated=1; fi
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

mapfile -t packages < <(grep -v -e '^#' -e '^$' scripts/packages.txt)
apt_install "${packages[@]}"
apt_install chromium
# The fonts above are large; fontconfig's cache of them is built here rather than at a first start.
fc-cache

# Node with its npm: Debian's when there is no Node at all. A Node from elsewhere brings an npm of
# its own, which Debian's npm package conflicts with.
if ! command -v node > /dev/null; then apt_install nodejs npm; fi
if [ "$(node -p 'process.versions.node.split(".")[0]')" -lt 18 ]; then
  echo "Lessora needs Node 18 or newer; $(command -v node) is $(node --version)." >&2
  exit 1
fi
if ! command -v npm > /dev/null; then
  echo "npm is missing beside $(command -v node) $(node --version): install the npm that goes with that Node." >&2
  exit 1
fi

# npm ci again only when the lock file changed since the last install. The optional packages are
# pdfjs-dist's canvas, a native module built on the spot for PDF.js in Node, which nothing here runs.
lock_digest=$(sha256sum package-lock.json | cut -d' ' -f1)
if [ "$(cat node_modules/.installed-lock 2>/dev/null)" != "$lock_digest" ]; then
  npm ci --no-audit --no-fund --omit=optional
  echo "$lock_digest" > node_modules/.installed-lock
fi
