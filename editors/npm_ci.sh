#!/bin/bash
# Installs the packages that a package-lock.json pins, with npm ci, into a
# folder of the build directory; again only when the lock has changed.
#   npm_ci.sh PACKAGE_DIR INSTALL_DIR
# PACKAGE_DIR holds package.json and package-lock.json; INSTALL_DIR gets a
# copy of both and node_modules.
set -euo pipefail
from=$1
to=$2
mkdir -p "$to"
if [ -d "$to/node_modules" ] && cmp -s "$from/package-lock.json" "$to/installed-lock.json"; then
  exit 0
fi
rm -f "$to/installed-lock.json"
cp "$from/package.json" "$from/package-lock.json" "$to/"
(cd "$to" && npm ci --no-audit --no-fund --prefer-offline --loglevel=error)
cp "$from/package-lock.json" "$to/installed-lock.json"
