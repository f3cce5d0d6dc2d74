#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the preview need; skips what is present.
# Run as root on Debian (apt-get). Usage: scripts/install-deps.sh [extra packages...]
set -euo pipefail

packages=(
  cmake ninja-build g++ clang clang-format python3 pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev libxml2-dev libxslt1-dev libzip-dev libglib2.0-dev nlohmann-json3-dev
  libreoffice-writer-nogui python3-uno jing libxml2-utils poppler-utils
  texlive-latex-base texlive-latex-recommended texlive-latex-extra texlive-plain-generic lmodern
  epubcheck unzip chromium default-jre-headless
  libjs-mathjax fonts-mathjax libjs-highlight.js libcpp-httplib-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libgdk-pixbuf-2.0-dev librsvg2-dev
  neovim emacs-nox elpa-eglot
  dpkg-dev debhelper lintian fakeroot
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The Nu HTML checker the HTML tests run: npm's vnu-jar, in a folder of its own (no global npm
# change), run with the Java above. Node's own npm is used where one is installed.
vnu_folder=/opt/tolv-vnu
if [ ! -f "$vnu_folder/node_modules/vnu-jar/build/dist/vnu.jar" ]; then
  if ! command -v npm >/dev/null; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends npm
  fi
  npm install --prefix "$vnu_folder" --no-audit --no-fund vnu-jar
fi
