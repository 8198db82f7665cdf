# Shared by the README's commands: install what is missing, then configure and
# build a preset's tree. Sourced, not run.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$repo"
jobs="$(nproc 2>/dev/null || echo 2)"

install_dependencies() {
    if [ "$(id -u)" -eq 0 ]; then
        tools/setup/install-deps.sh
    elif command -v sudo >/dev/null 2>&1; then
        sudo tools/setup/install-deps.sh
    else
        echo "run as root (or with sudo) so that the packages can be installed" >&2
        exit 1
    fi
}

build_preset() {  # build_preset PRESET [TARGET...]
    local preset="$1"; shift
    cmake --preset "$preset" >/dev/null
    if [ $# -gt 0 ]; then
        cmake --build --preset "$preset" -j "$jobs" --target "$@"
    else
        cmake --build --preset "$preset" -j "$jobs"
    fi
}
