#!/usr/bin/env bash
# The bash completion that `kweave help --bash-completion` writes, sourced
# into bash and asked what it offers after each partial command line.
#   completion_test.sh KWEAVE
set -euo pipefail
kweave=$1

script=$(mktemp)
scratch=$(mktemp -d)
trap 'rm -f "$script"; rm -rf "$scratch"' EXIT
"$kweave" help --bash-completion >"$script"
# shellcheck source=/dev/null
source "$script"
[ "$(complete -p kweave)" = "complete -F _kweave kweave" ] || { echo "kweave has no completion function" >&2; exit 1; }

# Firmware images and mode files are completed from the working folder.
touch "$scratch/tx_fw.pkg" "$scratch/site.xml"
cd "$scratch"

failures=0
# The line as typed (the last word is the one being completed, may be
# empty) | what the completion must offer, sorted, space-separated.
while IFS='|' read -r line expected; do
  [ -z "$line" ] && continue
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _kweave
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//')
  if [ "$got" != "$expected" ]; then
    echo "FAIL: '$line' offered '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
done <<'CASES'
kweave sc|scan
kweave s|scan serve set set-by-mac
kweave --v|--version
kweave scan --|--all-adapters --interface --json --time --verbose
kweave scan --time |
kweave get 192.168.1.20 bitrate-h|bitrate-hd
kweave get --kind tx 192.168.1.20 encoder-v|encoder-version
kweave get 192.168.1.20 group --kind |rx tx
kweave set-by-mac 001A2B3C4D5E |group id name
kweave ro|route
kweave route Foyer Stage --|--json --time --verbose
kweave serve --l|--listen
kweave ip 001A2B3C4D5E --dhcp |off on
kweave upgrade 192.168.1.20 tx_fw.pkg --type |encoder rx tx
kweave upgrade --all-rx tx|tx_fw.pkg
kweave upgrade --|--all-adapters --all-rx --all-tx --dry-run --interface --json --parallel --time --type --verbose
kweave watch --parallel |
kweave mode |apply capture delete diff export import list show
kweave mode import s|site.xml
kweave mode apply Evening --file s|site.xml
kweave help mo|mode
kweave help --|--bash-completion --man
CASES

if [ "$failures" -ne 0 ]; then
  echo "$failures completion case(s) failed" >&2
  exit 1
fi
echo "completion: every case offered what it should"
