# What the project's shell scripts share: running as root, installing Debian packages, and
# clean-up at exit that always runs to the end. Sourced by bash scripts under `set -euo
# pipefail`.
# shellcheck shell=bash

# as_root COMMAND...: runs COMMAND as root, through sudo when this script is not root.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
  fi
}

# packages_install PACKAGE...: installs those of the Debian packages that are missing, the
# package lists brought up to date once first; does nothing when all are there.
packages_install() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# on_exit COMMAND: runs the shell command COMMAND when the script exits, after the ones
# registered before it. Every one runs even when another fails (set -e does not stop the
# clean-up halfway), and the script's exit status stays what it was.
exit_commands=()
on_exit() {
  exit_commands+=("$1")
  trap exit_commands_run EXIT
}
exit_commands_run() {
  local status=$? command
  set +e
  for command in "${exit_commands[@]}"; do
    eval "$command"
  done
  exit "$status"
}
