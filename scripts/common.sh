# Shared by the scripts: installs what is missing and configures a build folder.
# shellcheck shell=bash
set -euo pipefail
REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

q72_install_packages() {
  local wanted=() pkg
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    dpkg -s "$pkg" >/dev/null 2>&1 || wanted+=("$pkg")
  done < "$REPO/scripts/packages.txt"
  ((${#wanted[@]} == 0)) && return 0
  echo "Installing: ${wanted[*]}"
  local sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${wanted[@]}"
}

# q72_configure DIR [cmake options...]: configure a build folder (once).
# Compiles go through ccache when it is there; its cache lives in the user's
# cache folder, so a second build of the same sources on this machine is quick,
# also from another clone (paths inside the clone are hashed relative to it).
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$REPO}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
q72_configure() {
  local dir=$1; shift
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$REPO" -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
}

# q72_build DIR [cmake options...]: configure and build everything with two jobs.
q72_build() {
  q72_configure "$@"
  cmake --build "$1" -j2
}
