#!/usr/bin/env bash
# zaxctl's bash completion, called as bash calls it (COMP_WORDS, COMP_CWORD), for a table of
# command lines; and for every command and action, the options it offers are those that
# `zaxctl … --help` lists, so that a new option cannot be forgotten here.
# usage: CompletionTest.sh COMPLETION-FILE ZAXCTL
set -u
export LC_ALL=C
completion=$1
zaxctl=$2
failures=0
# shellcheck disable=SC1090
. "$completion"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir sub
touch a.zax b.preset c.txt sub/d.zax

# The completions of LINE (the cursor at its end; a trailing space starts an empty word), sorted,
# one line.
complete_line() {
  local line=$1
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _zaxctl zaxctl "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort -u | tr '\n' ' ' | sed 's/ $//'
}

expect() {
  local got
  got=$(complete_line "$1")
  if [[ $got != "$2" ]]; then
    echo "FAIL: '$1'"
    echo "   expected: $2"
    echo "   got:      $got"
    failures=$((failures + 1))
  fi
}

inputs=$(printf 'input.%s ' {A..P} | sed 's/ $//')
outputs_1x='output.1 output.10 output.11 output.12 output.13 output.14 output.15 output.16'

# The command line (a trailing space: completing a new word) and what it completes to.
expect 'zaxctl ' '--help --version apply backup copy curve diff discover eq get info journal link links log password preset serve set unlink watch'
expect 'zaxctl ba' 'backup'
expect 'zaxctl backup ' '--all --help inspect log make restore save'
expect 'zaxctl eq a' 'apply auto'
expect 'zaxctl backup inspect ' 'a.zax sub'
expect 'zaxctl backup inspect --json ' 'a.zax sub'
expect 'zaxctl backup inspect a.zax ' ''
expect 'zaxctl backup log sub/' 'sub/d.zax'
expect 'zaxctl backup save ' ''
expect 'zaxctl backup restore 192.168.1.20 ' 'a.zax sub'
expect 'zaxctl backup save --timeout 3 192.168.1.20 ' 'a.zax sub'
expect 'zaxctl backup make --from-presets b.preset ' 'a.zax b.preset sub'
expect 'zaxctl backup --all ' 'sub'
expect 'zaxctl preset ' '--help apply dump'
expect 'zaxctl preset dump ' 'b.preset sub'
expect 'zaxctl preset 192.168.1.20 ' 'available load recall rename save store store-as'
expect 'zaxctl preset Hall load 3 ' 'b.preset sub'
expect 'zaxctl preset Hall available 3 ' 'off on'
expect 'zaxctl preset Hall recall ' ''
expect 'zaxctl copy ' 'a.zax b.preset sub'
expect 'zaxctl copy a.zax ' ''
expect 'zaxctl diff a.zax ' 'a.zax b.preset sub'
expect 'zaxctl copy a.zax 10.0.0.2 --ch' '--channel'
expect 'zaxctl copy a.zax 10.0.0.2 --channel ' "$inputs $(printf 'output.%s ' {1..16} | sed 's/ $//' | tr ' ' '\n' | sort | tr '\n' ' ' | sed 's/ $//')"
expect 'zaxctl eq import c.txt --channel input.' "$inputs"
expect 'zaxctl eq import c.txt --channel output.1' "$outputs_1x"
expect 'zaxctl eq import ' 'a.zax b.preset c.txt sub'
expect 'zaxctl eq import c.txt --preset ' 'b.preset sub'
expect 'zaxctl eq auto c.txt --target t' 'tilt:'
expect 'zaxctl eq apply Hall c.txt --eq-target f' 'flat'
expect 'zaxctl eq apply Hall ' 'a.zax b.preset c.txt sub'
expect 'zaxctl eq export ' 'b.preset sub'
expect 'zaxctl eq export Hall --format ' 'apo rew'
expect 'zaxctl discover --target ' ''
expect 'zaxctl get --ti' '--timeout'
expect 'zaxctl log Hall --s' '--save'
expect 'zaxctl journal --' '--csv --help --since'
expect 'zaxctl link Hall output.1 output.1' "$outputs_1x"
expect 'zaxctl link ' ''
expect 'zaxctl unlink Hall --settings ' 'sub'
expect 'zaxctl link Hall output.1 --take input.' "$inputs"
expect 'zaxctl link Hall output.1 output.2 --scope e' 'eq'
expect 'zaxctl set --no' '--no-link'

if [[ $(complete -p zaxctl) != 'complete -o filenames -F _zaxctl zaxctl' ]]; then
  echo "FAIL: complete -p zaxctl says: $(complete -p zaxctl)"
  failures=$((failures + 1))
fi

# Every command and action offers the options of its --help, no more, no fewer.
forms=(apply 'backup inspect' 'backup log' 'backup make' 'backup save' 'backup restore' 'backup --all' copy curve
  diff discover 'eq import' 'eq auto' 'eq apply' 'eq export' get set info journal link links unlink log password 'preset dump'
  'preset apply' 'preset Hall' serve watch)
for form in "${forms[@]}"; do
  read -r -a words <<<"$form"
  help=$("$zaxctl" "${words[@]}" --help 2>&1 | grep -oE '^  (-[a-zA-Z], )?--[a-z][a-z-]*' | grep -oE -- '--[a-z-]+' | sort -u | tr '\n' ' ' | sed 's/ $//')
  offered=$(complete_line "zaxctl $form -")
  if [[ -z $help || $help != "$offered" ]]; then
    echo "FAIL: options of 'zaxctl $form'"
    echo "   --help lists: $help"
    echo "   completed:    $offered"
    failures=$((failures + 1))
  fi
done

if ((failures > 0)); then
  echo "$failures failures"
  exit 1
fi
echo "completion: all cases pass"
