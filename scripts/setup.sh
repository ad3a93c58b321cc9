#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, and only
# what is missing. Safe to run again.
set -euo pipefail

# The preview, print and PDF find glyphs through Qt's font fallback:
# fonts-wqy-zenhei for Chinese, Japanese and Korean, fonts-hanazono for the
# rarer ideographs beyond the first plane, fonts-noto-core for the other
# scripts (Devanagari, Bengali, Tamil, Thai, Ethiopic, Gothic, ...) and
# fonts-symbola for emoji in outlines (so a PDF keeps them as text).
# libicu-dev gives the report engine its grapheme clusters, display widths
# and line-break opportunities.
packages=(cmake g++ ninja-build make pkg-config libgtest-dev qt6-base-dev libicu-dev fonts-liberation2 fonts-wqy-zenhei fonts-hanazono fonts-noto-core fonts-symbola python3-networkx clang-14 libclang-rt-14-dev xvfb xauth x11-utils poppler-utils libzstd-dev)

# What the install check and the Debian package need: the desktop-entry and
# MIME tools, xmllint, man, file, dpkg-shlibdeps, lintian, the AppStream
# validator and gio (what a file manager makes of a model file).
packages+=(desktop-file-utils shared-mime-info libxml2-utils man-db file dpkg-dev lintian appstream libglib2.0-bin)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; then
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
