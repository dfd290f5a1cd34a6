#!/usr/bin/env bash
# The bash completion (completions/tesk.bash): loaded in bash, it completes
# the options --help lists, their values and file names, as bash splits the
# words; under tmux, in an interactive bash, as typed. The zsh completion
# is checked for its syntax where zsh is installed.
. "$(dirname "$0")/lib.sh" completion_test "$@"

if ! complete -p >/dev/null 2>&1 || ! type compopt >/dev/null 2>&1; then
  echo "SKIP: this bash has no programmable completion"
  exit 77
fi
script=$root/completions/tesk.bash
mkdir -p "$work/bin" "$work/files"
ln -s "$bin" "$work/bin/tesk"
PATH=$work/bin:$PATH
. "$script"

# completes WORD... : the replies for the last word, sorted, one a line.
completes() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _tesk
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

# replies_are EXPECTED WORD... : the replies, joined by blanks, are EXPECTED.
replies_are() {
  local want=$1
  shift
  local got
  got=$(completes "$@" | paste -sd ' ')
  [ "$got" = "$want" ] || { echo "  completing '$*' gave '$got', not '$want'"; return 1; }
}

touch "$work/files/prog.bas" "$work/files/prog.mrg" "$work/files/other.bas"
cd "$work/files" || exit 2

check "--comp completes to --compare" replies_are "--compare" tesk --comp
# bash breaks "--eol=" into "--eol" "=" "" (COMP_WORDBREAKS holds "=").
check "--eol= offers keep, lf and crlf" replies_are "crlf keep lf" tesk --eol = ""
check "--eol=c completes to crlf" replies_are "crlf" tesk --eol = c
check "--eol= in one word keeps the option" \
  replies_are "--eol=crlf --eol=keep --eol=lf" tesk --eol=
check "an option that needs a value is offered with its =" replies_are "--edit --eol=" tesk --e
check "an optional argument is not forced" replies_are "--in-place" tesk --in
check "-L and --label are both there" replies_are "--label=" tesk --lab
check "operands complete file names" replies_are "prog.bas prog.mrg" tesk --apply pro
check "-o takes a file name" replies_are "prog.bas prog.mrg" tesk -o pro
check "--output= takes a file name" replies_are "prog.bas prog.mrg" tesk --output = pro
check "--config FILE takes a file name" replies_are "other.bas" tesk --config oth
check "a value-less option takes none: -D completes nothing" replies_are "" tesk -D ""

# An option the program gains is completed without a change to the script:
# the options come from its --help.
cat >"$work/bin/newer" <<HELP
#!/bin/sh
"$bin" --help
echo "      --format=numbered|general  the body's form"
HELP
chmod +x "$work/bin/newer"
complete -F _tesk newer
check "an option new in --help is completed" replies_are "--format=" newer --for
check "and so are its values" replies_are "general numbered" newer --format = ""

# The real thing: an interactive shell under tmux, the keys typed.
# typed SHELL SETUP: SETUP loads the completion; then "tesk --comp<Tab>
# --eol=<Tab><Tab>" must read "tesk --compare --eol=" above the choices.
typed() {
  local shell=$1 setup=$2 session=tesk-completion-$$ screen="" i
  tmux -L "$session" new-session -d -s "$session" -x 100 -y 10 \
    "env -i PATH=$PATH HOME=$work TERM=xterm $shell" || return 1
  tmux -L "$session" send-keys -t "$session" "$setup; cd '$work/files'" Enter
  tmux -L "$session" send-keys -t "$session" "tesk --comp" Tab
  tmux -L "$session" send-keys -t "$session" " --eol=" Tab Tab
  for ((i = 0; i < 50; i++)); do
    screen=$(tmux -L "$session" capture-pane -p -t "$session")
    grep -q "crlf  keep  lf" <<<"$screen" && break
    sleep 0.1
  done
  tmux -L "$session" kill-server
  grep -Eq "tesk --compare +--eol=" <<<"$screen" && grep -q "crlf  keep  lf" <<<"$screen" ||
    { echo "  the screen was:"; echo "$screen"; return 1; }
}
if command -v tmux >/dev/null 2>&1; then
  check "typed in bash: tesk --comp<Tab> --eol=<Tab><Tab>" \
    typed "bash --norc --noprofile" ". '$script'"
else
  echo "skipped: the interactive checks need tmux"
fi

if command -v zsh >/dev/null 2>&1; then
  check "the zsh completion parses" zsh -n "$root/completions/_tesk"
  if command -v tmux >/dev/null 2>&1; then
    check "typed in zsh: tesk --comp<Tab> --eol=<Tab><Tab>" typed "zsh -f" \
      "fpath=('$root/completions' \$fpath); autoload -U compinit; compinit -u -D"
  fi
else
  echo "skipped: zsh is not installed, the zsh completion is not checked"
fi
finish
