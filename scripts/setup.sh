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

# npm ci again only when the lock file changed since the last install.
lock_digest=$(sha256sum package-lock.json | cut -d' ' -f1)
if [ "$(cat node_modules/.installed-lock 2>/dev/null)" != "$lock_digest" ]; then
  npm ci --no-audit --no-fund
  echo "$lock_digest" > node_modules/.installed-lock
fi
