#!/usr/bin/env bash
# A manual page: groff and man format it without a single warning; what it says of the program's interface is the program's own (the dialogue
# texts of offset-survey, the options of offset-survey-batch); and every example in its
# EXAMPLES section, run as written against the program, prints what the page says it prints.
#   manual_test.sh MANUAL_PAGE PROGRAM
#
# The examples are the page's displays (.EX/.EE) in EXAMPLES, in two forms:
#   - a script, whose first line starts with the program's name, followed by a display of
#     exactly what it writes to standard output;
#   - a command typed at the prompt: a first line "$ COMMAND", then what the terminal shows,
#     standard output and standard error together (end a command with
#     `; echo "exit status $?"` to show its exit status).
# A command "$ cat NAME" shows a file the examples after it use: the file is made from
# what the display shows, and every example runs in a folder that holds it.
set -uo pipefail
manual=$1 program=$2
name=$(basename "$program")
. "$(dirname "$0")/common.sh"
require groff groff-base

groff -man -ww -z "$manual" >"$work/groff.out" 2>&1 || fail "groff exited with status $?: $(cat "$work/groff.out")"
[ -s "$work/groff.out" ] && fail "groff -man -ww -z: $(cat "$work/groff.out")"

require man man-db
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$manual" >"$work/man.out" 2>"$work/man.err" ||
  fail "man -l exited with status $?: $(cat "$work/man.err")"
[ -s "$work/man.err" ] && fail "man -l: $(cat "$work/man.err")"
grep -q 'EXAMPLES' "$work/man.out" || fail "man -l rendered no EXAMPLES section"

# Plain text, one paragraph a line, so that a quoted text is never broken or hyphenated.
text="$work/manual.txt"
groff -man -Tascii -P-cbou -rLL=2000n "$manual" >"$text" 2>/dev/null || fail "groff -Tascii failed"

# The questions and the result heading, as the program writes them for point 1, with the
# point number written n as in the manual.
check_dialogue_quoted() {
  printf '1000\n2000\n1300\n2400\n500\n1\n100\n20\nleft\n\n' | "$program" 2>&1 | tr -d '\r' |
    grep -E '^(Enter|Specify|The coordinates|\*Press)' | sed -E "s/ +$//; s/point 1([ ']|$)/point n\1/g" \
    >"$work/dialogue.txt"
  [ "$(wc -l <"$work/dialogue.txt")" -eq 11 ] || fail "unexpected dialogue: $(cat "$work/dialogue.txt")"
  while IFS= read -r line; do
    grep -qF -- "$line" "$text" || fail "the manual does not quote the line: $line"
  done <"$work/dialogue.txt"
}

# The long options --help lists and those the OPTIONS section describes (its tagged
# paragraphs) are the same: an option added, renamed or dropped in one shows in the other.
check_options_described() {
  "$program" --help >"$work/help.txt" 2>&1 || fail "$name --help exited with status $?"
  awk '/^  -/ { n = split($1, names, ","); for (i = 1; i <= n; i++) if (names[i] ~ /^--/) print names[i] }' \
    "$work/help.txt" | sort -u >"$work/help-options.txt"
  awk '/^[A-Z]/ { inside = ($0 == "OPTIONS"); next }
    inside && /^       -/ { while (match($0, /--[a-z][a-z-]*/)) { print substr($0, RSTART, RLENGTH); $0 = substr($0, RSTART + RLENGTH) } }' \
    "$text" | sort -u >"$work/page-options.txt"
  [ -s "$work/help-options.txt" ] || fail "no options found in $name --help: $(cat "$work/help.txt")"
  diff -u "$work/help-options.txt" "$work/page-options.txt" >"$work/options.diff" ||
    fail "the options of $name --help (-) and of the manual's OPTIONS (+) differ: $(cat "$work/options.diff")"
}

case $name in
  offset-survey)
    check_dialogue_quoted
    min_scripts=2 min_commands=1
    ;;
  offset-survey-batch)
    check_options_described
    min_scripts=2 min_commands=3
    ;;
  *) fail "no checks for a manual of $name" ;;
esac

# The EXAMPLES section, cut into its displays (the lines indented beyond the text's margin,
# with the empty lines inside them).
awk -v dir="$work" '
  /^EXAMPLES/ { inside = 1; next }
  inside && /^[^ ]/ { inside = 0 }
  !inside { next }
  /^              / || /^$/ {
    if (!open && /^$/) next
    if (!open) { n++; open = 1; pending = 0 }
    if (/^$/) { pending++; next }
    for (; pending > 0; pending--) print "" > (dir "/display" n)
    print substr($0, 15) > (dir "/display" n)
    next
  }
  { open = 0 }
  END { print n > (dir "/displays") }
' "$text"
displays=$(cat "$work/displays")

bindir=$(cd "$(dirname "$program")" && pwd)
files="$work/files"
mkdir -p "$files"
scripts=0 commands=0
for ((i = 1; i <= displays; i++)); do
  display="$work/display$i"
  run="$work/run$i"
  if [[ $(head -n 1 "$display") =~ ^\$\ cat\ ([A-Za-z0-9._-]+)$ ]]; then
    tail -n +2 "$display" >"$files/${BASH_REMATCH[1]}"
  fi
  mkdir -p "$run"
  cp -R "$files/." "$run/"
  if head -n 1 "$display" | grep -q "^$name "; then
    # A script; the next display is what it prints.
    ((i++))
    [ -f "$work/display$i" ] || fail "the example script has no output shown after it: $(cat "$display")"
    (cd "$run" && PATH="$bindir:$PATH" bash "$display") >"$run/stdout" 2>"$run/stderr" ||
      fail "example script exited with status $?: $(cat "$display") $(cat "$run/stderr")"
    [ -s "$run/stderr" ] && fail "example script wrote to standard error: $(cat "$run/stderr")"
    diff -u "$work/display$i" "$run/stdout" >"$run/diff" ||
      fail "example script prints something else than the manual shows: $(cat "$display") $(cat "$run/diff")"
    ((scripts++))
  elif head -n 1 "$display" | grep -q '^\$ '; then
    # A command typed at the shell prompt, then what the terminal shows.
    command=$(head -n 1 "$display" | cut -c 3-)
    status=0
    (cd "$run" && PATH="$bindir:$PATH" bash -c "$command") >"$run/shown" 2>&1 || status=$?
    tail -n +2 "$display" >"$run/expected"
    # The location in a report differs from one build to another; the empty line that
    # ends a report cannot be seen in the manual.
    mask() {
      tr -d '\r' <"$1" | sed 's/ at [0-9A-F]\{8\}\.$/ at LOCATION./' |
        awk '/^$/ { empty++; next } { for (; empty > 0; empty--) print ""; print }'
    }
    diff -u <(mask "$run/expected") <(mask "$run/shown") >"$run/diff" ||
      fail "\$ $command shows something else than the manual: $(cat "$run/diff")"
    if grep -q '^Exception ' "$run/expected"; then
      [ "$status" -eq 1 ] || fail "\$ $command: exit status $status after a report"
    fi
    ((commands++))
  else
    fail "an example display that is neither a script nor a command: $(cat "$display")"
  fi
done
[ "$scripts" -ge "$min_scripts" ] && [ "$commands" -ge "$min_commands" ] ||
  fail "found $scripts example scripts and $commands example commands in the manual"
echo "PASS: the manual of $name formats without warnings, agrees with the program's interface, and its $scripts scripts and $commands commands print what it shows"
